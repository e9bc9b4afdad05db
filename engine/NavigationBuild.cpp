// Navigation's build: the Recast passes that make the tiled mesh from the scene's
// colliders, the tile cache that obstacles cut, and the crowd that walks on it.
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
    // Everything handed out since the last reset goes at once, so a pointer from alloc() must not
    // be used past this point.
    for (void* p : blocks) std::free(p);
    blocks.clear();
}

void* TempAllocator::alloc(size_t size) {
    // malloc(0) may return null, so an empty request takes one byte; null then means only that
    // memory ran out, and is not recorded.
    void* p = std::malloc(size ? size : 1);
    if (p) blocks.push_back(p);
    return p;
}

// Stores the bytes unchanged, so the stored size equals the input size. The check comes before the
// copy: on failure neither the output nor *compressedSize has been touched.
dtStatus RawCompressor::compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed,
                                 int maxCompressedSize, int* compressedSize) {
    if (bufferSize > maxCompressedSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(compressed, buffer, std::size_t(bufferSize));
    *compressedSize = bufferSize;
    return DT_SUCCESS;
}

// The mirror of compress(): a plain copy back, refused whole if the target is too small.
dtStatus RawCompressor::decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer,
                                   int maxBufferSize, int* bufferSize) {
    if (compressedSize > maxBufferSize) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
    std::memcpy(buffer, compressed, std::size_t(compressedSize));
    *bufferSize = compressedSize;
    return DT_SUCCESS;
}

// A polygon of the null area gets no flags at all, so a filter that asks for kWalkFlag, as the
// queries and the crowd do, passes it over.
void MeshProcess::process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) {
    for (int i = 0; i < params->polyCount; ++i) polyFlags[i] = polyAreas[i] == DT_TILECACHE_NULL_AREA ? 0 : kWalkFlag;
}

// Counts from an arbitrary start and never runs backwards: only the difference of two calls means
// anything.
double NowMs() {
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

namespace {

// Rounds up: 5 gives 8, 8 stays 8, and both 0 and 1 give 1.
unsigned NextPow2(unsigned v) {
    unsigned p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds up as well (5 gives 3), and is exact for the powers of two that NextPow2 returns.
unsigned Log2(unsigned v) {
    unsigned r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

// The walk starts at the object itself and goes on to the root, so a component on any ancestor
// counts for everything below it.
template <class T>
bool InHierarchy(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (p->gameObject().GetComponent<T>()) return true;
    return false;
}

// A modifier that does not ignore is no answer: the search goes on upwards, and one ignoring
// ancestor is enough to leave the whole branch out.
bool IgnoredByModifier(const Transform& t) {
    for (const Transform* p = &t; p; p = p->parent())
        if (auto* m = p->gameObject().GetComponent<NavMeshModifier>(); m && m->ignoreFromBuild) return true;
    return false;
}

bool Contributes(const Collider& c) {
    if (!c.enabled() || c.isTrigger() || !c.gameObject().activeInHierarchy()) return false;
    // What a rigidbody moves would leave its shape behind in a mesh that is built once.
    if (c.attachedRigidbody()) return false;
    const Transform& t = c.transform();
    // Agents would otherwise stand in the mesh as obstructions to themselves, and obstacles would
    // be built in as well as cut by the tile cache.
    return !IgnoredByModifier(t) && !InHierarchy<NavMeshAgent>(t) && !InHierarchy<NavMeshObstacle>(t);
}

// Gives one tile's box, widened by the border on all four sides; the heights stay those of the
// whole grid. With 64 cells of 0.25 and a border of 5, tile 1 covers 16 to 32 from the origin, its
// box 14.75 to 33.25, and its width is 74 cells.
rcConfig TileConfig(const rcConfig& base, int tx, int ty) {
    rcConfig cfg = base;
    const float tileWorld = float(cfg.tileSize) * cfg.cs;
    cfg.bmin[0] = base.bmin[0] + float(tx) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[2] = base.bmin[2] + float(ty) * tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = base.bmin[0] + float(tx + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[2] = base.bmin[2] + float(ty + 1) * tileWorld + float(cfg.borderSize) * cfg.cs;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    return cfg;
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
    // Samples a step: (1 + directions x rings) x refinements; 11 at 0 and 1, 30 at 2, 75 at 3.
    p.adaptiveDivs = static_cast<unsigned char>(quality >= 2 ? 7 : 5);
    p.adaptiveRings = 2;
    // Each refinement repeats the whole pattern, so depth alone takes quality 2 to quality 3: 15
    // samples twice make 30, five times 75.
    p.adaptiveDepth = static_cast<unsigned char>(quality >= 3 ? 5 : quality >= 2 ? 2 : 1);
    return p;
}

}  // namespace

// ---------------------------------------------------------------- tiles

bool BuildPlan::SameGrid(const rcConfig& o, int otw, int oth) const {
    // Tells whether tile (tx, ty) covers the same ground in both grids. The floats must match
    // exactly, as a small shift of the origin moves every cell. Agent sizes and slope are not
    // compared here.
    return cfg.cs == o.cs && cfg.ch == o.ch && cfg.tileSize == o.tileSize && tw == otw && th == oth &&
           std::equal(std::begin(cfg.bmin), std::end(cfg.bmin), std::begin(o.bmin));
}

// Picks the triangles whose bounds meet the tile's widened box, so one near an edge goes to
// several tiles. The key holds ten floats a triangle, nine coordinates and the area: the same
// triangles in the same order give an equal key.
TileInput CullTile(const BuildPlan& plan, int tx, int ty) {
    const rcConfig cfg = TileConfig(plan.cfg, tx, ty);
    TileInput in;
    for (std::size_t i = 0; i < plan.areas.size(); ++i) {
        // Only x and z are tested, since a tile takes in every height, and a triangle that just
        // touches the box is kept.
        if (plan.triMax[i].x < cfg.bmin[0] || plan.triMin[i].x > cfg.bmax[0] || plan.triMax[i].z < cfg.bmin[2] ||
            plan.triMin[i].z > cfg.bmax[2])
            continue;
        for (int k = 0; k < 3; ++k) {
            const int v = plan.soup.indices[3 * i + std::size_t(k)];
            in.tris.push_back(v);
            const Vector3& p = plan.soup.vertices[std::size_t(v)];
            // Positions rather than indices: an index shifts when another collider adds vertices
            // ahead of it, though this tile's shape is unchanged.
            in.key.insert(in.key.end(), {p.x, p.y, p.z});
        }
        in.areas.push_back(plan.areas[i]);
        in.key.push_back(float(plan.areas[i]));
    }
    return in;
}

// Turns a tile's triangles into solid spans, then open space, then layers, one for each floor that
// overlaps another, and appends them packed to out. Returns how many were added; 0 stands for an
// empty tile and for a failed pass alike. The caller owns the data in out.
int RasterizeTile(rcContext& ctx, const BuildPlan& plan, const TileInput& in, int tx, int ty, RawCompressor& comp,
                  std::vector<TileLayerData>& out) {
    if (in.tris.empty()) return 0;
    const rcConfig cfg = TileConfig(plan.cfg, tx, ty);
    rcHeightfield* solid = rcAllocHeightfield();
    rcCompactHeightfield* chf = nullptr;
    rcHeightfieldLayerSet* lset = nullptr;
    // Captures by reference, so it frees whatever has been allocated by the time it is called;
    // Recast's free functions accept null for the rest.
    auto cleanup = [&] {
        rcFreeHeightField(solid);
        rcFreeCompactHeightfield(chf);
        rcFreeHeightfieldLayerSet(lset);
    };
    const auto* verts = reinterpret_cast<const float*>(plan.soup.vertices.data());
    const bool rasterised =
        solid && rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) &&
        rcRasterizeTriangles(&ctx, verts, int(plan.soup.vertices.size()), in.tris.data(), in.areas.data(),
                             int(in.areas.size()), *solid, cfg.walkableClimb);
    if (!rasterised) {
        cleanup();
        return 0;
    }
    // This filter makes low steps walkable again and the next two take ground away, so it goes
    // first: run last, it could bring back ledges they had removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);
    chf = rcAllocCompactHeightfield();
    lset = rcAllocHeightfieldLayerSet();
    // Erosion draws the walkable ground in by the agent's radius, so that its centre can go
    // anywhere that is left. It must come before the layers are cut, while the border cells still
    // show walls just outside the tile.
    if (!chf || !lset || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
        !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) ||
        !rcBuildHeightfieldLayers(&ctx, *chf, cfg.borderSize, cfg.walkableHeight, *lset)) {
        cleanup();
        return 0;
    }
    int added = 0;
    for (int i = 0; i < lset->nlayers; ++i) {
        const rcHeightfieldLayer& layer = lset->layers[i];
        dtTileCacheLayerHeader header{};
        header.magic = DT_TILECACHE_MAGIC;
        header.version = DT_TILECACHE_VERSION;
        header.tx = tx;
        header.ty = ty;
        // Floors above one another share tx and ty; the layer number tells them apart.
        header.tlayer = i;
        std::memcpy(header.bmin, layer.bmin, sizeof header.bmin);
        std::memcpy(header.bmax, layer.bmax, sizeof header.bmax);
        // One byte is enough: a layer is the tile without its border, and Plan() keeps tiles to
        // 240 cells.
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
        // The block is allocated by Detour and has to go back through dtFree or to a tile cache. A
        // layer that fails is skipped and the others still go in.
        if (dtStatusSucceed(dtBuildTileCacheLayer(&comp, &header, layer.heights, layer.areas, layer.cons, &data, &size))) {
            out.push_back({data, size});
            ++added;
        }
    }
    cleanup();
    return added;
}

// ---------------------------------------------------------------- build

NavImpl::NavImpl(Runtime& runtime, NavigationWorld& o) : rt(runtime), owner(o) {
    filter.setIncludeFlags(kWalkFlag);
    filter.setExcludeFlags(0);
}

NavImpl::~NavImpl() {
    // Components can outlive this object, so their way back to it is cut here; FreeMesh() resets
    // only their places in the crowd and tile cache.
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

// Also serves as the reset before a rebuild. The components' handles are cleared first, then the
// crowd and the query go before the mesh they point into.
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
    // IsPlaced() and IsCut() compare this number, so an index or obstacle ref from the old mesh
    // cannot pass for one in the new.
    ++epoch;
}

// Only reads the scene and the settings, leaving the present mesh alone. Without triangles it
// returns early, with the grid not filled in.
BuildPlan NavImpl::Plan() const {
    const NavMeshBuildSettings& s = owner.settings;
    BuildPlan plan;
    TriangleSoup& soup = plan.soup;
    if (PhysicsWorld* pw = PhysicsWorld::Find(rt))
        for (const Collider* c : pw->colliders())
            if (Contributes(*c)) AppendColliderTriangles(*c, soup);
    // Recast reports a flat surface at the top of the cell it falls in, one cell height
    // above where it is: lower the input by that much so that floors come out where they are.
    for (Vector3& v : soup.vertices) v.y -= s.cellHeight;
    const std::size_t ntri = soup.indices.size() / 3;
    if (ntri == 0) return plan;

    plan.areas.resize(ntri);
    plan.triMin.resize(ntri);
    plan.triMax.resize(ntri);
    // Compared with the upward part of a unit normal. For a 45 degree limit it is about 0.707: a
    // 30 degree slope has 0.866 and is walkable, a 60 degree one has 0.5 and is not.
    const float walkableThr = std::cos(glm::radians(s.maxSlope));
    Vector3 bmin(std::numeric_limits<float>::max()), bmax(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < ntri; ++i) {
        const Vector3& a = soup.vertices[std::size_t(soup.indices[3 * i])];
        const Vector3& b = soup.vertices[std::size_t(soup.indices[3 * i + 1])];
        const Vector3& c = soup.vertices[std::size_t(soup.indices[3 * i + 2])];
        const Vector3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        // A triangle without area has no normal; 0 treats it as upright and avoids dividing by
        // zero.
        const float ny = len > 0 ? n.y / len : 0.f;
        const bool walkable = ny > walkableThr || (soup.twoSided[i] && -ny > walkableThr);
        // Steep triangles are kept with the null area: they still fill cells, and so block the way
        // as walls and ceilings.
        plan.areas[i] = walkable ? RC_WALKABLE_AREA : RC_NULL_AREA;
        plan.triMin[i] = glm::min(a, glm::min(b, c));
        plan.triMax[i] = glm::max(a, glm::max(b, c));
        bmin = glm::min(bmin, plan.triMin[i]);
        bmax = glm::max(bmax, plan.triMax[i]);
    }
    // Heights on a whole number of cells from a multiple of the cell height, so that a
    // floor at y = 0 comes out at exactly 0.
    bmin.y = std::floor(bmin.y / s.cellHeight) * s.cellHeight - s.cellHeight;
    bmax.y += s.agentHeight + s.cellHeight;

    rcConfig& cfg = plan.cfg;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.maxSlope;
    // Height and radius round up and climb rounds down, so the mesh never promises more than the
    // agent can do: with cells 0.3 high, a height of 2 needs 7 cells and a climb of 0.4 gets 1.
    cfg.walkableHeight = int(std::ceil(s.agentHeight / cfg.ch));
    cfg.walkableClimb = int(std::floor(s.agentClimb / cfg.ch));
    cfg.walkableRadius = int(std::ceil(s.agentRadius / cfg.cs));
    cfg.maxEdgeLen = int(s.maxEdgeLength / cfg.cs);
    cfg.maxSimplificationError = s.maxSimplificationError;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = std::clamp(s.tileSize, 16, 240);
    // Wide enough for the erosion at a tile's edge to see the walls beyond it, with three cells to
    // spare.
    cfg.borderSize = cfg.walkableRadius + 3;
    std::memcpy(cfg.bmin, &bmin.x, sizeof cfg.bmin);
    std::memcpy(cfg.bmax, &bmax.x, sizeof cfg.bmax);
    // A part tile counts as a whole one: 33 units with tiles of 16 make 3. At least one is kept
    // for geometry with no extent on this axis.
    plan.tw = std::max(1, int(std::ceil((bmax.x - bmin.x) / plan.tileWorld())));
    plan.th = std::max(1, int(std::ceil((bmax.z - bmin.z) / plan.tileWorld())));
    return plan;
}

void NavImpl::Build() {
    // Taken before Plan(), so that the build time includes gathering the colliders.
    const double start = NowMs();
    BuildWhole(Plan(), start);
}

void NavImpl::BuildWhole(const BuildPlan& plan, double start) {
    FreeMesh();
    // Set before the early returns: a scene with nothing to walk on counts as built too, and
    // Frame() does not try again each frame.
    built = true;
    dirty = false;
    ++builds;
    ++meshChanges;
    tileKeys.clear();
    layerCount = layerRoom = 0;
    lastTilesRebuilt = 0;
    const NavMeshBuildSettings& s = owner.settings;
    auto done = [&] { lastBuildMs = NowMs() - start; };
    if (plan.empty()) return done();

    rcContext ctx(false);
    std::vector<TileLayerData> layers;
    std::vector<std::vector<float>> keys;
    for (int ty = 0; ty < plan.th; ++ty)
        for (int tx = 0; tx < plan.tw; ++tx) {
            TileInput in = CullTile(plan, tx, ty);
            RasterizeTile(ctx, plan, in, tx, ty, tcomp, layers);
            // One key for every tile, empty ones included, so tile (tx, ty) is at ty * tw + tx.
            // The key may be moved out only now that the tile has been rasterised.
            keys.push_back(std::move(in.key));
        }
    tilesRasterised += std::uint64_t(plan.tw) * std::uint64_t(plan.th);
    lastTilesRebuilt = plan.tw * plan.th;
    if (layers.empty()) return done();

    const float* orig = plan.cfg.bmin;
    dtTileCacheParams tcp{};
    std::memcpy(tcp.orig, orig, sizeof tcp.orig);
    tcp.cs = plan.cfg.cs;
    tcp.ch = plan.cfg.ch;
    tcp.width = plan.cfg.tileSize;
    tcp.height = plan.cfg.tileSize;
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
    std::memcpy(nmp.orig, orig, sizeof nmp.orig);
    nmp.tileWidth = plan.tileWorld();
    nmp.tileHeight = plan.tileWorld();
    nmp.maxTiles = int(maxTiles);
    // Tile and polygon numbers share 22 bits of Detour's 32-bit ref, the rest being its salt. 20
    // layers make 32 tiles, 5 bits, and the polygons get the most allowed, 16 bits; 1000 layers
    // take 10 bits and leave 12, or 4096 polygons a tile.
    nmp.maxPolys = 1 << std::min(22u - std::min(tileBits, 12u), 16u);
    navMesh = dtAllocNavMesh();
    query = dtAllocNavMeshQuery();
    if (!tileCache || !navMesh || !query || dtStatusFailed(tileCache->init(&tcp, &talloc, &tcomp, &tmproc)) ||
        dtStatusFailed(navMesh->init(&nmp)) || dtStatusFailed(query->init(navMesh, 4096))) {
        // The tile cache has taken none of the layers yet, so they are freed here; FreeMesh() sees
        // to whichever objects were allocated.
        for (auto& l : layers) dtFree(l.data);
        Debug::LogError("NavMesh: could not set up the navigation mesh.");
        FreeMesh();
        return done();
    }
    // With this flag the tile cache owns the data once addTile succeeds; after a failure it is
    // still ours to free.
    for (auto& l : layers)
        if (dtStatusFailed(tileCache->addTile(l.data, l.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
            dtFree(l.data);
        else
            ++layerCount;
    // The mesh comes out whole, without obstacles: FreeMesh() cleared their refs, so
    // SyncObstacles() cuts them in afterwards.
    for (int ty = 0; ty < plan.th; ++ty)
        for (int tx = 0; tx < plan.tw; ++tx) tileCache->buildNavMeshTilesAt(tx, ty, navMesh);
    grid = plan.cfg;
    gridTw = plan.tw;
    gridTh = plan.th;
    builtWith = s;
    tileKeys = std::move(keys);
    // The smaller limit holds: 20 layers give 28 in the cache and 32 in the mesh, so 28; 30 layers
    // give 38 and 32, so 32.
    layerRoom = std::min(tcp.maxTiles, nmp.maxTiles);

    MakeCrowd();
    done();
}

// On failure the crowd is null but the mesh stays, so Nearest() still answers while no agent can
// be placed.
bool NavImpl::MakeCrowd() {
    const NavMeshBuildSettings& s = owner.settings;
    crowdClock = kCrowdStep;  // a new crowd steps on its first frame
    crowd = dtAllocCrowd();
    if (!crowd || !crowd->init(std::max(1, s.maxAgents), std::max(1.f, s.agentRadius * 3.f), navMesh)) {
        Debug::LogError("NavMesh: could not set up the crowd.");
        dtFreeCrowd(crowd);
        crowd = nullptr;
        return false;
    }
    for (int q = 0; q < kAvoidanceQualities; ++q) {
        const dtObstacleAvoidanceParams p = AvoidanceParams(q);
        crowd->setObstacleAvoidanceParams(q, &p);
        // Measured in a crowd of 50 and of 100 (bench_SceneBench's ShopCrowdFrame): one
        // refinement fewer in a press costs a fifth less and reaches as many stops, with
        // as few touching.
        dtObstacleAvoidanceParams pressed = AvoidanceParams(std::max(q - 1, 0));
        // Starts from the quality below and takes one more refinement off, down to one at least: a
        // pressed walker at quality 3 tries 15 samples instead of 75, at quality 2 11 instead of
        // 30.
        pressed.adaptiveDepth = static_cast<unsigned char>(std::max(pressed.adaptiveDepth - 1, 1));
        crowd->setObstacleAvoidanceParams(PressedSlot(q), &pressed);
    }
    // The crowd filters with its own copy, apart from the one Nearest() uses; 0 is the filter type
    // MakeParams() gives each agent.
    crowd->getEditableFilter(0)->setIncludeFlags(kWalkFlag);
    // As long as the crowd's own agent list, because the index addAgent returns is used directly
    // to find the agent here.
    slots.assign(std::size_t(std::max(1, s.maxAgents)), Ref<NavMeshAgent>());
    widestRadius = 0.f;
    return true;
}

}  // namespace nav_detail
}  // namespace engine
