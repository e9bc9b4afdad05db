// Navigation: the Recast build of the tiled mesh, Detour's tile cache for obstacles and
// its crowd for agents, and the components' side of them.
#include "engine/Navigation.h"

#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "engine/ColliderGeometry.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/NavigationInternal.h"
#include "engine/Physics.h"

namespace engine {
namespace nav_detail {

// ---------------------------------------------------------------- tile-cache helpers

void TempAllocator::reset() {
    for (void* p : blocks) std::free(p);
    blocks.clear();
}

void* TempAllocator::alloc(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (p) blocks.push_back(p);
    return p;
}

dtStatus RawCompressor::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                 int maxCompressedSize, int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, std::size_t(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

dtStatus RawCompressor::decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                                   int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, std::size_t(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

void MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] == DT_TILECACHE_NULL_AREA ? 0 : kWalkFlag;
}

namespace {

constexpr float kPlacementExtents[3] = {1.f, 2.f, 1.f};
constexpr float kTargetExtents[3] = {2.f, 4.f, 2.f};
constexpr float kMaxCrowdStep = 1.f / 30.f;
constexpr int kMaxCrowdSteps = 8;

float DistXZ(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }
float DistXZ(const float* a, const Vector3& b) { return std::hypot(a[0] - b.x, a[2] - b.z); }
Vector3 ToVec(const float* p) { return Vector3(p[0], p[1], p[2]); }

double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

unsigned Log2(unsigned v) {
    unsigned r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

template <class T>
bool InHierarchy(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p->gameObject().GetComponent<T>()) return true;
    return false;
}

bool IgnoredByModifier(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (auto* m = p->gameObject().GetComponent<NavMeshModifier>(); m && m->ignoreFromBuild) return true;
    return false;
}

bool Contributes(const Collider& c) {
    if (!c.enabled || c.isTrigger || !c.gameObject().activeInHierarchy()) return false;
    if (c.attachedRigidbody()) return false;
    const Transform& t = c.transform();
    return !IgnoredByModifier(t) && !InHierarchy<NavMeshAgent>(t) && !InHierarchy<NavMeshObstacle>(t);
}

float YawOf(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z);
}

struct TileLayerData {
    unsigned char* data;
    int size;
};

struct BuildInput {
    const TriangleSoup& soup;
    std::vector<unsigned char> areas;           // per triangle
    std::vector<Vector3> triMin, triMax;        // per triangle, for culling
};

void RasterizeTile(rcContext& ctx, const rcConfig& base, const BuildInput& in, int tx, int ty,
                   RawCompressor& comp, std::vector<TileLayerData>& out) {
    rcConfig cfg = base;
    const float tileWorld = float(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = base.bmin[0] + float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] = base.bmin[2] + float(ty) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = base.bmin[0] + float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] = base.bmin[2] + float(ty + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;

    std::vector<int> tris;
    std::vector<unsigned char> areas;
    const std::size_t ntri = in.areas.size();
    for (std::size_t i = 0; i < ntri; ++i) {
        if (in.triMax[i].x < cfg.bmin[0] || in.triMin[i].x > cfg.bmax[0] || in.triMax[i].z < cfg.bmin[2] ||
            in.triMin[i].z > cfg.bmax[2])
            continue;
        tris.insert(tris.end(), {in.soup.indices[3 * i], in.soup.indices[3 * i + 1], in.soup.indices[3 * i + 2]});
        areas.push_back(in.areas[i]);
    }
    if (tris.empty()) return;

    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcHeightfieldLayerSet* lset = nullptr;
    auto cleanup = [&] {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightfieldLayerSet(lset);
    };
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        cleanup();
        return;
    }
    const auto* verts = reinterpret_cast<const float*>(in.soup.vertices.data());
    if (!rcRasterizeTriangles(&ctx, verts, int(in.soup.vertices.size()), tris.data(), areas.data(),
                              int(areas.size()), *solid, cfg.walkableClimb)) {
        cleanup();
        return;
    }
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    chf = rcAllocCompactHeightfield();
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf)) {
        cleanup();
        return;
    }
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) {
        cleanup();
        return;
    }
    lset = rcAllocHeightfieldLayerSet();
    if (!lset || !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
        cleanup();
        return;
    }
    for (int i = 0; i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
        std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
        header.width = static_cast<unsigned char>(layer.width);
        header.height = static_cast<unsigned char>(layer.height);
        header.minx = static_cast<unsigned char>(layer.minx);
        header.maxx = static_cast<unsigned char>(layer.maxx);
        header.miny = static_cast<unsigned char>(layer.miny);
        header.maxy = static_cast<unsigned char>(layer.maxy);
        header.hmin = static_cast<unsigned short>(layer.hmin);
        header.hmax = static_cast<unsigned short>(layer.hmax);
        unsigned char* data = nullptr;
        int size = 0;
        if (dtStatusSucceed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &size)))
            out.push_back({data, size});
    }
    cleanup();
}

dtObstacleAvoidanceParams AvoidanceParams(int quality) {
    dtObstacleAvoidanceParams p{};
    p.velBias = 0.4f;
    p.weightDesVel = 2.0f;
    p.weightCurVel = 0.75f;
    p.weightSide = 0.75f;
    p.weightToi = 2.5f;
    p.horizTime = 2.5f;
    p.gridSize = 33;
    p.adaptiveDivs = static_cast<unsigned char>(quality >= 3 ? 7 : quality >= 2 ? 7 : 5);
    p.adaptiveRings = static_cast<unsigned char>(quality >= 2 ? 2 : 2);
    p.adaptiveDepth = static_cast<unsigned char>(quality >= 3 ? 5 : quality >= 2 ? 3 : 1);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- build

NavImpl::NavImpl(Runtime& runtime, NavigationWorld& o) : rt(runtime), owner(o) {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
}

NavImpl::~NavImpl() {
    for (auto& ref : agents)
        if (NavMeshAgent* a = ref.get()) {
            a->world_ = nullptr;
            a->crowdIndex_ = -1;
        }
    for (auto& ref : obstacles)
        if (NavMeshObstacle* o = ref.get()) {
            o->world_ = nullptr;
            o->ref_ = 0;
        }
    FreeMesh();
}

void NavImpl::FreeMesh() {
    for (auto& ref : slots)
        if (NavMeshAgent* a = ref.get()) a->crowdIndex_ = -1;
    slots.clear();
    for (auto& ref : obstacles)
        if (NavMeshObstacle* o = ref.get()) o->ref_ = 0;
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(navMesh);
    dtFreeTileCache(tileCache);
    crowd = nullptr;
    query = nullptr;
    navMesh = nullptr;
    tileCache = nullptr;
    ++epoch;
}

void NavImpl::Build() {
    const double start = NowMs();
    FreeMesh();
    built = true;
    dirty = false;
    ++builds;
    ++meshChanges;
    const NavMeshBuildSettings& s = owner.settings;

    TriangleSoup soup;
    if (PhysicsWorld* pw = PhysicsWorld::Find(rt))
        for (const Collider* c : pw->colliders())
            if (Contributes(*c)) AppendColliderTriangles(*c, soup);
    // Recast reports a flat surface at the top of the cell it falls in, one cell height
    // above where it is: lower the input by that much so that floors come out where they are.
    for (Vector3& v : soup.vertices) v.y -= s.cellHeight;
    const std::size_t ntri = soup.indices.size() / 3;
    if (ntri == 0) {
        lastBuildMs = NowMs() - start;
        return;
    }

    BuildInput in{soup, {}, {}, {}};
    in.areas.resize(ntri);
    in.triMin.resize(ntri);
    in.triMax.resize(ntri);
    const float walkableThr = std::cos(glm::radians(s.maxSlope));
    Vector3 bmin(std::numeric_limits<float>::max()), bmax(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < ntri; ++i) {
        const Vector3& a = soup.vertices[std::size_t(soup.indices[3 * i])];
        const Vector3& b = soup.vertices[std::size_t(soup.indices[3 * i + 1])];
        const Vector3& c = soup.vertices[std::size_t(soup.indices[3 * i + 2])];
        const Vector3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        const float ny = len > 0 ? n.y / len : 0.f;
        const bool walkable = ny > walkableThr || (soup.twoSided[i] && -ny > walkableThr);
        in.areas[i] = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
        in.triMin[i] = glm::min(a, glm::min(b, c));
        in.triMax[i] = glm::max(a, glm::max(b, c));
        bmin = glm::min(bmin, in.triMin[i]);
        bmax = glm::max(bmax, in.triMax[i]);
    }
    // Heights on a whole number of cells from a multiple of the cell height, so that a
    // floor at y = 0 comes out at exactly 0.
    bmin.y = std::floor(bmin.y / s.cellHeight) * s.cellHeight - s.cellHeight;
    bmax.y += s.agentHeight + s.cellHeight;

    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = std::clamp(s.tileSize, 16, 240);
    cfg.borderSize = cfg.walkableRadius + 3;
    std::memcpy(cfg.bmin, &bmin.x, sizeof cfg.bmin);
    std::memcpy(cfg.bmax, &bmax.x, sizeof cfg.bmax);
    const float tileWorld = float(cfg.tileSize) * cfg.cs;
    const int tw = std::max(1, int(std::ceil((bmax.x - bmin.x) / tileWorld)));
    const int th = std::max(1, int(std::ceil((bmax.z - bmin.z) / tileWorld)));

    rcContext ctx(false);
    std::vector<TileLayerData> layers;
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) RasterizeTile(ctx, cfg, in, tx, ty, tcomp, layers);
    if (layers.empty()) {
        lastBuildMs = NowMs() - start;
        return;
    }

    dtTileCacheParams tcp{};
    std::memcpy(tcp.orig, &bmin.x, sizeof tcp.orig);
    tcp.cs = cfg.cs;
    tcp.ch = cfg.ch;
    tcp.width = cfg.tileSize;
    tcp.height = cfg.tileSize;
    tcp.walkableHeight = s.agentHeight;
    tcp.walkableRadius = s.agentRadius;
    tcp.walkableClimb = s.agentClimb;
    tcp.maxSimplificationError = s.maxSimplificationError;
    tcp.maxTiles = int(layers.size()) + 8;
    tcp.maxObstacles = std::max(8, s.maxObstacles);
    tileCache = dtAllocTileCache();
    const unsigned maxTiles = NextPow2(unsigned(layers.size()));
    const unsigned tileBits = Log2(maxTiles);
    dtNavMeshParams nmp{};
    std::memcpy(nmp.orig, &bmin.x, sizeof nmp.orig);
    nmp.tileWidth = tileWorld;
    nmp.tileHeight = tileWorld;
    nmp.maxTiles = int(maxTiles);
    nmp.maxPolys = 1 << std::min(22u - std::min(tileBits, 12u), 16u);
    navMesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (!tileCache || !navMesh || !query || dtStatusFailed(tileCache->init(&tcp, &talloc, &tcomp, &tmproc)) ||
        dtStatusFailed(navMesh->init(&nmp)) || dtStatusFailed(query->init(navMesh, 4096))) {
        for (auto& l : layers) dtFree(l.data);
        Debug::LogError("NavMesh: could not set up the navigation mesh.");
        FreeMesh();
        lastBuildMs = NowMs() - start;
        return;
    }
    for (auto& l : layers)
        if (dtStatusFailed(tileCache->addTile(l.data, l.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr))) dtFree(l.data);
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) tileCache->buildNavMeshTilesAt(tx, ty, navMesh);

    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(std::max(1, s.maxAgents), std::max(1.f, s.agentRadius * 3.f), navMesh)) {
        Debug::LogError("NavMesh: could not set up the crowd.");
        dtFreeCrowd(crowd);
        crowd = nullptr;
    } else {
        for (int q = 0; q < 4; ++q) {
            const dtObstacleAvoidanceParams p = AvoidanceParams(q);
            crowd->setObstacleAvoidanceParams(q, &p);
        }
        crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
        slots.assign(std::size_t(std::max(1, s.maxAgents)), Ref<NavMeshAgent>());
    }
    lastBuildMs = NowMs() - start;
}

// ---------------------------------------------------------------- frame

void NavImpl::Frame(float dt) {
    for (auto it = agents.begin(); it != agents.end();) it = it->get() ? it + 1 : agents.erase(it);
    for (auto it = obstacles.begin(); it != obstacles.end();) it = it->get() ? it + 1 : obstacles.erase(it);
    if ((dirty || !built) && (!agents.empty() || !obstacles.empty())) Build();
    if (!navMesh) {
        SyncAgents();  // reports agents that cannot be placed
        return;
    }
    SyncObstacles();
    FlushTileCache();
    SyncAgents();
    StepCrowd(dt);
    AfterStep(dt);
}

bool NavImpl::Nearest(const Vector3& p, const float* ext, dtPolyRef& ref, Vector3& out) const {
    if (!query) return false;
    ref = 0;
    float pt[3];
    if (dtStatusFailed(query->findNearestPoly(&p.x, ext, &filter, &ref, pt)) || !ref) return false;
    out = ToVec(pt);
    return true;
}

void NavImpl::FlushTileCache() {
    if (!tileCache || !navMesh) return;
    bool upToDate = false;
    for (int i = 0; i < 512 && !upToDate; ++i)
        if (dtStatusFailed(tileCache->update(0.f, navMesh, &upToDate))) break;
    // Counted once the tiles are rebuilt, so a lookup between an obstacle's change and
    // the flush is made again after it.
    if (obstaclesChanged) ++meshChanges;
    obstaclesChanged = false;
}

// ---------------------------------------------------------------- obstacles

bool NavImpl::IsCut(const NavMeshObstacle& o) const { return tileCache && o.ref_ != 0 && o.epoch_ == epoch; }

bool NavImpl::Cut(NavMeshObstacle& o) {
    if (!tileCache) return false;
    const Transform& t = o.transform();
    const Vector3 s = t.lossyScale();
    const Vector3 centre = t.TransformPoint(o.center);
    const float yaw = YawOf(t);
    const float inflate = owner.settings.agentRadius;
    auto add = [&](dtObstacleRef* ref) -> dtStatus {
        if (o.shape == NavMeshObstacleShape::Capsule) {
            const float r = o.radius * std::max(std::abs(s.x), std::abs(s.z)) + inflate;
            const float h = o.height * std::abs(s.y);
            const float below = owner.settings.agentClimb;
            const Vector3 bottom = centre - Vector3(0, h * 0.5f + below, 0);
            return tileCache->addObstacle(&bottom.x, r, h + below, ref);
        }
        Vector3 half = glm::abs(o.size * s) * 0.5f + Vector3(inflate, owner.settings.agentClimb, inflate);
        return tileCache->addBoxObstacle(&centre.x, &half.x, yaw, ref);
    };
    dtObstacleRef ref = 0;
    dtStatus st = add(&ref);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        FlushTileCache();
        st = add(&ref);
    }
    if (dtStatusFailed(st)) {
        Debug::LogWarning("NavMeshObstacle '" + o.name() + "' could not be carved (too many obstacles).");
        return false;
    }
    o.ref_ = ref;
    o.epoch_ = epoch;
    obstaclesChanged = true;
    o.placedAt_ = t.position();
    o.placedYaw_ = yaw;
    return true;
}

void NavImpl::Uncut(NavMeshObstacle& o) {
    if (!IsCut(o)) {
        o.ref_ = 0;
        return;
    }
    dtStatus st = tileCache->removeObstacle(o.ref_);
    if (dtStatusDetail(st, DT_BUFFER_TOO_SMALL)) {
        FlushTileCache();
        tileCache->removeObstacle(o.ref_);
    }
    o.ref_ = 0;
    obstaclesChanged = true;
}

void NavImpl::SyncObstacles() {
    for (auto& ref : obstacles) {
        NavMeshObstacle* o = ref.get();
        if (!o) continue;
        if (!o->carving) {
            if (IsCut(*o)) Uncut(*o);
            continue;
        }
        if (!IsCut(*o)) {
            Cut(*o);
            continue;
        }
        const Transform& t = o->transform();
        const float moved = glm::length(t.position() - o->placedAt_);
        float turn = std::abs(YawOf(t) - o->placedYaw_);
        turn = std::min(turn, 2.f * 3.14159265f - turn);
        if (moved > o->carvingMoveThreshold || turn > glm::radians(2.f)) {
            Uncut(*o);
            Cut(*o);
        }
    }
}

void NavImpl::AddObstacle(NavMeshObstacle& o) {
    for (auto& r : obstacles)
        if (r.get() == &o) return;
    obstacles.emplace_back(&o);
}

void NavImpl::RemoveObstacle(NavMeshObstacle& o) {
    Uncut(o);
    std::erase_if(obstacles, [&](const Ref<NavMeshObstacle>& r) { return !r || r.get() == &o; });
}

// ---------------------------------------------------------------- agents

bool NavImpl::IsPlaced(const NavMeshAgent& a) const {
    return crowd && a.epoch_ == epoch && a.crowdIndex_ >= 0 && std::size_t(a.crowdIndex_) < slots.size() &&
           slots[std::size_t(a.crowdIndex_)].get() == &a;
}

const dtCrowdAgent* NavImpl::CrowdAgent(const NavMeshAgent& a) const {
    return IsPlaced(a) ? crowd->getAgent(a.crowdIndex_) : nullptr;
}

namespace {

dtCrowdAgentParams MakeParams(const NavMeshAgent& a, int avoidance) {
    dtCrowdAgentParams p{};
    p.radius = std::max(a.radius, 0.01f);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.f);
    p.maxSpeed = std::max(a.speed, 0.f);
    // DetourCrowd has no priorities: a less important agent looks further ahead and so
    // starts giving way sooner.
    const float importance = 1.f - float(std::clamp(a.avoidancePriority, 0, 99)) / 99.f;
    p.collisionQueryRange = p.radius * (14.f - 6.f * importance);
    p.pathOptimizationRange = p.radius * 30.f;
    p.separationWeight = 0.f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    // Sampling the ways past others is most of the crowd's cost: one who stands has no way
    // to choose (the others still steer round it).
    if (avoidance >= 0) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = static_cast<unsigned char>(std::max(avoidance, 0));
    p.queryFilterType = 0;
    p.userData = nullptr;
    return p;
}

}  // namespace

int NavImpl::Avoidance(const NavMeshAgent& a) const {
    const bool standing = a.settled_ || a.stopped_ || !a.hasDestination_;
    return standing ? -1 : std::clamp(owner.settings.avoidanceQuality, 0, 3);
}

void NavImpl::ApplyParams(NavMeshAgent& a, bool force) {
    if (!IsPlaced(a)) return;
    const int avoidance = Avoidance(a);
    if (!force && a.appliedSpeed_ == a.speed && a.appliedAccel_ == a.acceleration && a.appliedRadius_ == a.radius &&
        a.appliedHeight_ == a.height && a.appliedPriority_ == a.avoidancePriority && a.appliedAvoidance_ == avoidance)
        return;
    const dtCrowdAgentParams p = MakeParams(a, avoidance);
    crowd->updateAgentParameters(a.crowdIndex_, &p);
    a.appliedSpeed_ = a.speed;
    a.appliedAccel_ = a.acceleration;
    a.appliedRadius_ = a.radius;
    a.appliedHeight_ = a.height;
    a.appliedPriority_ = a.avoidancePriority;
    a.appliedAvoidance_ = avoidance;
}

bool NavImpl::Place(NavMeshAgent& a, const Vector3& at) {
    Unplace(a);
    dtPolyRef ref = 0;
    Vector3 nearest;
    if (!crowd || !Nearest(at, kPlacementExtents, ref, nearest)) {
        if (!a.placementFailed_)
            Debug::LogWarning("Failed to create agent because it is not close enough to the NavMesh ('" + a.name() + "').");
        a.placementFailed_ = true;
        a.failedAt_ = a.transform().position();
        return false;
    }
    const dtCrowdAgentParams p = MakeParams(a, Avoidance(a));
    const int idx = crowd->addAgent(&nearest.x, &p);
    if (idx < 0) {
        if (!a.placementFailed_)
            Debug::LogError("NavMeshAgent '" + a.name() + "': the crowd is full (" +
                            std::to_string(owner.settings.maxAgents) + " agents).");
        a.placementFailed_ = true;
        a.failedAt_ = a.transform().position();
        return false;
    }
    slots[std::size_t(idx)] = &a;
    a.crowdIndex_ = idx;
    a.epoch_ = epoch;
    a.placementFailed_ = false;
    a.settled_ = false;
    ApplyParams(a, true);
    if (a.updatePosition) a.transform().SetPosition(nearest + Vector3(0, a.baseOffset, 0));
    a.lastWritten_ = a.transform().position();
    if (a.hasDestination_) a.needsRequest_ = true;
    return true;
}

void NavImpl::Unplace(NavMeshAgent& a) {
    if (IsPlaced(a)) {
        crowd->removeAgent(a.crowdIndex_);
        slots[std::size_t(a.crowdIndex_)] = nullptr;
    }
    a.crowdIndex_ = -1;
}

void NavImpl::AddAgent(NavMeshAgent& a) {
    for (auto& r : agents)
        if (r.get() == &a) return;
    agents.emplace_back(&a);
    a.placementFailed_ = false;
}

void NavImpl::RemoveAgent(NavMeshAgent& a) {
    Unplace(a);
    std::erase_if(agents, [&](const Ref<NavMeshAgent>& r) { return !r || r.get() == &a; });
    a.hasDestination_ = a.needsRequest_ = a.settled_ = false;
}

bool NavImpl::Request(NavMeshAgent& a) {
    if (!IsPlaced(a) || a.stopped_) return IsPlaced(a);
    dtPolyRef ref = 0;
    Vector3 p;
    a.needsRequest_ = false;
    a.resolvedAt_ = meshChanges;
    if (!Nearest(a.destination_, kTargetExtents, ref, p)) {
        a.hasDestination_ = false;
        crowd->resetMoveTarget(a.crowdIndex_);
        return false;
    }
    a.target_ = p;
    dtCrowdAgent* ag = crowd->getEditableAgent(a.crowdIndex_);
    if (DistXZ(ag->npos, p) <= a.stoppingDistance + NavMeshAgent::kArrivalTolerance) {
        Settle(a, *ag);
        return true;
    }
    a.settled_ = false;
    return crowd->requestMoveTarget(a.crowdIndex_, ref, &p.x);
}

void NavImpl::Settle(NavMeshAgent& a, dtCrowdAgent& ag) {
    const float tol = NavMeshAgent::kArrivalTolerance;
    Vector3 pos = ToVec(ag.npos);
    if (a.stoppingDistance <= tol) {
        pos = a.target_;
        if (DistXZ(a.destination_, a.target_) <= tol) {
            pos.x = a.destination_.x;
            pos.z = a.destination_.z;
        }
        const float ext[3] = {0.2f, 1.f, 0.2f};
        dtPolyRef ref = 0;
        Vector3 on;
        if (Nearest(pos, ext, ref, on)) {
            pos.y = on.y;
            ag.corridor.reset(ref, &pos.x);
        }
        std::memcpy(ag.npos, &pos.x, sizeof ag.npos);
    }
    crowd->resetMoveTarget(a.crowdIndex_);
    std::fill(std::begin(ag.vel), std::end(ag.vel), 0.f);
    std::fill(std::begin(ag.dvel), std::end(ag.dvel), 0.f);
    std::fill(std::begin(ag.nvel), std::end(ag.nvel), 0.f);
    a.settled_ = true;
    a.target_ = a.stoppingDistance <= tol ? pos : a.target_;
}

void NavImpl::SyncAgents() {
    const std::vector<Ref<NavMeshAgent>> list = agents;
    for (const auto& ref : list) {
        NavMeshAgent* a = ref.get();
        if (!a || !a->isActiveAndEnabled()) continue;
        const Vector3 at = a->transform().position();
        if (!IsPlaced(*a)) {
            if (a->placementFailed_ && at == a->failedAt_) continue;  // try again once it is moved
            Place(*a, at - Vector3(0, a->baseOffset, 0));
            continue;
        }
        if (a->updatePosition && at != a->lastWritten_) {
            // The game moved the object: the agent goes with it.
            Place(*a, at - Vector3(0, a->baseOffset, 0));
            continue;
        }
        if (a->hasDestination_ && a->resolvedAt_ != meshChanges &&
            (!a->settled_ || DistXZ(a->target_, a->destination_) > NavMeshAgent::kArrivalTolerance))
            a->needsRequest_ = true;  // the mesh changed: look the destination up again
        if (a->needsRequest_ && a->hasDestination_ && !a->stopped_) Request(*a);
        ApplyParams(*a, false);  // after the request: one who sets off samples from its first step
    }
}

void NavImpl::StepCrowd(float dt) {
    if (!crowd || !(dt > 0.f)) return;
    // A long frame is walked in short steps: one big step scatters agents.
    float remaining = dt;
    for (int i = 0; i < kMaxCrowdSteps && remaining > 1e-6f; ++i) {
        const float h = std::min(remaining, kMaxCrowdStep);
        crowd->update(h, nullptr);
        remaining -= h;
    }
}

void NavImpl::AfterStep(float dt) {
    if (!crowd) return;
    const float tol = NavMeshAgent::kArrivalTolerance;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        NavMeshAgent* a = slots[i].get();
        if (!a || !IsPlaced(*a)) continue;
        dtCrowdAgent* ag = crowd->getEditableAgent(int(i));
        if (a->settled_) {
            // Others may push a standing agent: it holds its place unless pushed off it.
            if (a->stoppingDistance <= tol) {
                if (DistXZ(ag->npos, a->target_) <= tol) {
                    std::memcpy(ag->npos, &a->target_.x, sizeof ag->npos);
                    std::fill(std::begin(ag->vel), std::end(ag->vel), 0.f);
                } else if (a->hasDestination_) {
                    a->settled_ = false;
                    a->needsRequest_ = true;
                }
            }
        } else if (a->hasDestination_ && !a->stopped_ && !a->needsRequest_ &&
                   ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
                   DistXZ(ag->npos, a->target_) <= a->stoppingDistance + tol) {
            Settle(*a, *ag);
        }
        Transform& t = a->transform();
        if (a->updatePosition) {
            t.SetPosition(ToVec(ag->npos) + Vector3(0, a->baseOffset, 0));
            a->lastWritten_ = t.position();
        }
        if (a->updateRotation) {
            const Vector3 v(ag->vel[0], 0.f, ag->vel[2]);
            if (glm::length(v) > 0.05f) {
                const float want = std::atan2(v.x, v.z);
                const float yaw = YawOf(t);
                float delta = std::remainder(want - yaw, 2.f * 3.14159265f);
                const float maxStep = glm::radians(std::max(a->angularSpeed, 0.f)) * dt;
                delta = std::clamp(delta, -maxStep, maxStep);
                t.SetRotation(glm::angleAxis(yaw + delta, Vector3(0, 1, 0)));
            }
        }
    }
}

float NavImpl::RemainingDistance(const NavMeshAgent& a) const {
    const dtCrowdAgent* ag = CrowdAgent(a);
    if (!ag || !a.hasDestination_) return 0.f;
    if (a.settled_) return DistXZ(ag->npos, a.target_);
    if (a.needsRequest_ || ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
        ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH)
        return std::numeric_limits<float>::infinity();
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return std::numeric_limits<float>::infinity();
    constexpr int kMax = 128;
    float pts[kMax * 3];
    int count = 0;
    const dtPathCorridor& c = ag->corridor;
    if (dtStatusFailed(query->findStraightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), pts, nullptr,
                                               nullptr, &count, kMax)) ||
        count == 0)
        return glm::length(ToVec(ag->npos) - a.target_);
    float total = glm::length(ToVec(pts) - ToVec(ag->npos));
    for (int i = 1; i < count; ++i) total += glm::length(ToVec(pts + 3 * i) - ToVec(pts + 3 * (i - 1)));
    if (ag->partial) total += glm::length(ToVec(c.getTarget()) - a.target_);
    return total;
}

}  // namespace nav_detail

// ---------------------------------------------------------------- components

namespace {
constexpr float kSameDestination = 1e-4f;
}

void NavMeshAgent::OnEnable() {
    world_ = &NavigationWorld::Of(gameObject().runtime());
    world_->impl().AddAgent(*this);
}

void NavMeshAgent::OnDisable() {
    if (world_) world_->impl().RemoveAgent(*this);
}

NavMeshAgent::~NavMeshAgent() {
    if (world_) world_->impl().RemoveAgent(*this);
}

bool NavMeshAgent::SetDestination(const Vector3& target) {
    if (!world_ || !isActiveAndEnabled() || placementFailed_) {
        Debug::LogError("\"SetDestination\" can only be called on an active agent that has been placed on a NavMesh.");
        return false;
    }
    auto& impl = world_->impl();
    if (hasDestination_ && glm::length(target - destination_) <= kSameDestination && (settled_ || needsRequest_ || impl.IsPlaced(*this)))
        return true;
    destination_ = target;
    hasDestination_ = true;
    settled_ = false;
    needsRequest_ = true;
    if (impl.IsPlaced(*this)) return impl.Request(*this);
    return true;  // placed at the end of this frame, then sent on its way
}

Vector3 NavMeshAgent::destination() const { return hasDestination_ ? destination_ : transform().position(); }

Vector3 NavMeshAgent::velocity() const {
    if (!world_ || settled_) return Vector3(0.f);
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag ? Vector3(ag->vel[0], ag->vel[1], ag->vel[2]) : Vector3(0.f);
}

bool NavMeshAgent::pathPending() const {
    if (!world_ || !hasDestination_ || settled_ || stopped_) return false;
    if (needsRequest_) return true;
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag && (ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
                  ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH);
}

bool NavMeshAgent::hasPath() const {
    if (!world_ || !hasDestination_) return false;
    if (settled_) return true;
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID;
}

float NavMeshAgent::remainingDistance() const { return world_ ? world_->impl().RemainingDistance(*this) : 0.f; }

bool NavMeshAgent::isOnNavMesh() const {
    if (!world_) return false;
    const dtCrowdAgent* ag = world_->impl().CrowdAgent(*this);
    return ag && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

void NavMeshAgent::SetStopped(bool stopped) {
    if (stopped == stopped_) return;
    stopped_ = stopped;
    if (!world_) return;
    auto& impl = world_->impl();
    if (!impl.IsPlaced(*this)) return;
    if (stopped) {
        const float zero[3] = {0, 0, 0};
        impl.crowd->requestMoveVelocity(crowdIndex_, zero);
    } else if (hasDestination_ && !settled_) {
        needsRequest_ = true;
        impl.Request(*this);
    }
}

void NavMeshAgent::ResetPath() {
    hasDestination_ = needsRequest_ = settled_ = false;
    if (world_ && world_->impl().IsPlaced(*this)) world_->impl().crowd->resetMoveTarget(crowdIndex_);
}

bool NavMeshAgent::Warp(const Vector3& position) {
    if (!world_ || !isActiveAndEnabled()) return false;
    auto& impl = world_->impl();
    impl.Frame(0.f);  // make sure the mesh exists
    hasDestination_ = needsRequest_ = settled_ = false;
    placementFailed_ = false;
    return impl.Place(*this, position - Vector3(0, baseOffset, 0));
}

bool NavMeshAgent::hasArrived() const {
    return hasDestination_ && !pathPending() && remainingDistance() <= stoppingDistance + kArrivalTolerance;
}

void NavMeshObstacle::OnEnable() {
    world_ = &NavigationWorld::Of(gameObject().runtime());
    world_->impl().AddObstacle(*this);
}

void NavMeshObstacle::OnDisable() {
    if (world_) world_->impl().RemoveObstacle(*this);
}

NavMeshObstacle::~NavMeshObstacle() {
    if (world_) world_->impl().RemoveObstacle(*this);
}

bool NavMeshObstacle::isCarving() const {
    if (!world_ || !isActiveAndEnabled() || !carving) return false;
    return true;
}

// ---------------------------------------------------------------- world

NavigationWorld& NavigationWorld::Of(Runtime& rt) {
    if (NavigationWorld* w = rt.GetSystem<NavigationWorld>()) return *w;
    if (!rt.GetSystem<PhysicsWorld>()) {
        PhysicsWorld::Of(rt);  // makes both
        return *rt.GetSystem<NavigationWorld>();
    }
    return rt.AddSystem(std::make_unique<NavigationWorld>(rt));
}

NavigationWorld::NavigationWorld(Runtime& rt) : impl_(std::make_unique<nav_detail::NavImpl>(rt, *this)) {}
NavigationWorld::~NavigationWorld() = default;

void NavigationWorld::OnLateUpdate(float dt) { impl_->Frame(dt); }

void NavigationWorld::OnSceneLoaded() {
    // A scene with agents (pooled ones too) gets its mesh now, not at its first walker's
    // first step; other scenes pay nothing until something asks.
    Runtime& rt = impl_->rt;
    if (!rt.FindObjectsOfType<NavMeshAgent>(true).empty() || !rt.FindObjectsOfType<NavMeshObstacle>(true).empty()) {
        impl_->Build();
        impl_->Frame(0.f);
    } else if (impl_->built) {
        impl_->dirty = true;
    }
}

void NavigationWorld::Rebuild() {
    impl_->Build();
    impl_->Frame(0.f);  // cut obstacles and place every agent again now
}

void NavigationWorld::EnsureBuilt() {
    if (!impl_->built || impl_->dirty) impl_->Build();
}

bool NavigationWorld::built() const { return impl_->built && impl_->navMesh; }

std::vector<NavigationWorld::Polygon> NavigationWorld::Polygons() const {
    std::vector<Polygon> out;
    const dtNavMesh* nm = impl_->navMesh;
    if (!nm) return out;
    for (int i = 0; i < nm->getMaxTiles(); ++i) {
        const dtMeshTile* tile = nm->getTile(i);
        if (!tile || !tile->header) continue;
        for (int j = 0; j < tile->header->polyCount; ++j) {
            const dtPoly& p = tile->polys[j];
            if (p.getType() == DT_POLYTYPE_OFFMESH_CONNECTION) continue;
            Polygon poly;
            for (int k = 0; k < p.vertCount; ++k) {
                const float* v = &tile->verts[p.verts[k] * 3];
                poly.vertices.emplace_back(v[0], v[1], v[2]);
            }
            out.push_back(std::move(poly));
        }
    }
    return out;
}

std::vector<NavigationWorld::ObstacleOutline> NavigationWorld::Obstacles() const {
    std::vector<ObstacleOutline> out;
    const float inflate = settings.agentRadius;
    for (const auto& ref : impl_->obstacles) {
        const NavMeshObstacle* o = ref.get();
        if (!o || !impl_->IsCut(*o)) continue;
        const Transform& t = o->transform();
        const Vector3 s = t.lossyScale();
        const Vector3 c = t.TransformPoint(o->center);
        ObstacleOutline ol;
        if (o->shape == NavMeshObstacleShape::Capsule) {
            const float r = o->radius * std::max(std::abs(s.x), std::abs(s.z)) + inflate;
            const float bottom = c.y - o->height * std::abs(s.y) * 0.5f;
            for (int i = 0; i < 16; ++i) {
                const float a = float(i) / 16.f * 6.2831853f;
                ol.outline.emplace_back(c.x + std::cos(a) * r, bottom, c.z + std::sin(a) * r);
            }
        } else {
            const Vector3 half = glm::abs(o->size * s) * 0.5f + Vector3(inflate, 0, inflate);
            const Quaternion q = glm::angleAxis(nav_detail::YawOf(t), Vector3(0, 1, 0));
            const float bottom = c.y - half.y;
            for (const glm::vec2 k : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)}) {
                const Vector3 p = c + q * Vector3(half.x * k.x, 0, half.z * k.y);
                ol.outline.emplace_back(p.x, bottom, p.z);
            }
        }
        out.push_back(std::move(ol));
    }
    return out;
}

std::size_t NavigationWorld::agentCount() const {
    std::size_t n = 0;
    for (const auto& r : impl_->slots)
        if (r) ++n;
    return n;
}

std::size_t NavigationWorld::obstacleCount() const {
    std::size_t n = 0;
    for (const auto& r : impl_->obstacles)
        if (const NavMeshObstacle* o = r.get(); o && impl_->IsCut(*o)) ++n;
    return n;
}

double NavigationWorld::lastBuildMilliseconds() const { return impl_->lastBuildMs; }
std::uint32_t NavigationWorld::buildCount() const { return impl_->builds; }

// ---------------------------------------------------------------- statics

void NavMesh::Rebuild() { NavigationWorld::Of(Runtime::Current()).Rebuild(); }

NavMeshBuildSettings& NavMesh::settings() { return NavigationWorld::Of(Runtime::Current()).settings; }

bool NavMesh::SamplePosition(const Vector3& position, NavMeshHit& hit, float maxDistance) {
    NavigationWorld& w = NavigationWorld::Of(Runtime::Current());
    w.EnsureBuilt();
    hit = NavMeshHit{};
    const float d = std::max(maxDistance, 0.f);
    const float ext[3] = {d, d, d};
    dtPolyRef ref = 0;
    Vector3 p;
    if (!w.impl().Nearest(position, ext, ref, p)) return false;
    const float dist = glm::length(p - position);
    if (dist > d) return false;
    hit = {p, dist, true};
    return true;
}

bool NavMesh::CalculatePath(const Vector3& from, const Vector3& to, std::vector<Vector3>& corners) {
    corners.clear();
    NavigationWorld& w = NavigationWorld::Of(Runtime::Current());
    w.EnsureBuilt();
    auto& impl = w.impl();
    dtPolyRef a = 0, b = 0;
    Vector3 pa, pb;
    if (!impl.Nearest(from, nav_detail::kTargetExtents, a, pa) ||
        !impl.Nearest(to, nav_detail::kTargetExtents, b, pb))
        return false;
    constexpr int kMax = 256;
    dtPolyRef path[kMax];
    int n = 0;
    if (dtStatusFailed(impl.query->findPath(a, b, &pa.x, &pb.x, &impl.filter, path, &n, kMax)) || n == 0) return false;
    float pts[kMax * 3];
    int count = 0;
    if (dtStatusFailed(impl.query->findStraightPath(&pa.x, &pb.x, path, n, pts, nullptr, nullptr, &count, kMax))) return false;
    for (int i = 0; i < count; ++i) corners.emplace_back(pts[3 * i], pts[3 * i + 1], pts[3 * i + 2]);
    return count > 0;
}

}  // namespace engine
