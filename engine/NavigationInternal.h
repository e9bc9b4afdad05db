// Inside navigation: the Recast build, the Detour tile cache and crowd, and the tables
// that tie Detour's indices to our components. Only the navigation sources and the debug
// drawing include this.
#pragma once

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <DetourTileCache.h>
#include <DetourTileCacheBuilder.h>
#include <Recast.h>

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "engine/ColliderGeometry.h"
#include "engine/Navigation.h"

namespace engine::nav_detail {

// The crowd's avoidance settings: one per quality (0 .. 3), then one per quality for a
// walker pressed on every side in a thick crowd (NavMeshBuildSettings::thickCrowdWalkers).
constexpr int kAvoidanceQualities = 4;
constexpr int PressedSlot(int quality) { return kAvoidanceQualities + quality; }
static_assert(PressedSlot(kAvoidanceQualities - 1) < DT_CROWD_MAX_OBSTAVOIDANCE_PARAMS);

// The crowd steps 30 times a game second, whatever the frame rate; what it does reaches the
// transforms a step late, in between the last two steps, so they move every frame.
constexpr float kCrowdStep = 1.f / 30.f;

// How far around a point the mesh is searched for a target or a path's ends.
constexpr float kTargetExtents[3] = {2.f, 4.f, 2.f};
inline Vector3 ToVec(const float* p) { return Vector3(p[0], p[1], p[2]); }
// The turn of a transform about the vertical, in radians.
inline float YawOf(const Transform& t) {
    const Vector3 f = t.forward();
    return std::atan2(f.x, f.z);
}

// Tile-cache helpers: plain memory, no compression, every polygon walkable.
struct TempAllocator final : dtTileCacheAlloc {
    std::vector<void*> blocks;
    ~TempAllocator() override { reset(); }
    void reset() override;
    void* alloc(size_t size) override;
    void free(void*) override {}  // everything goes at the next reset
};

struct RawCompressor final : dtTileCacheCompressor {
    int maxCompressedSize(int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, int bufferSize, unsigned char* compressed, int maxCompressedSize,
                      int* compressedSize) override;
    dtStatus decompress(const unsigned char* compressed, int compressedSize, unsigned char* buffer, int maxBufferSize,
                        int* bufferSize) override;
};

struct MeshProcess final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas, unsigned short* polyFlags) override;
};

inline constexpr unsigned short kWalkFlag = 1;

struct TileLayerData {
    unsigned char* data;
    int size;
};

// What the mesh is made from: the scene's triangles, each walkable or blocking, and the
// tile grid laid over their bounds.
struct BuildPlan {
    TriangleSoup soup;
    std::vector<unsigned char> areas;     // per triangle
    std::vector<Vector3> triMin, triMax;  // per triangle, for culling
    rcConfig cfg{};
    int tw = 0, th = 0;  // tiles along x and z

    bool empty() const { return areas.empty(); }
    float tileWorld() const { return float(cfg.tileSize) * cfg.cs; }
    // Lays the same tiles as a build over `o` with tw x th tiles: the same cells from the
    // same corner. The top of the bounds does not count: it only clips what lies above
    // every triangle.
    bool SameGrid(const rcConfig& o, int otw, int oth) const;
};

// One tile's input: the triangles that reach into it (border included) as Recast gets them.
struct TileInput {
    std::vector<int> tris;
    std::vector<unsigned char> areas;
    // Their corners and areas, in order: equal keys rasterise to the same layers.
    std::vector<float> key;
};
double NowMs();  // a steady clock, for the build's own timing
TileInput CullTile(const BuildPlan& plan, int tx, int ty);
// Rasterises one tile into tile-cache layers appended to `out`; the number appended.
int RasterizeTile(rcContext& ctx, const BuildPlan& plan, const TileInput& in, int tx, int ty, RawCompressor& comp,
                  std::vector<TileLayerData>& out);

struct NavImpl {
    explicit NavImpl(Runtime& runtime, NavigationWorld& owner);
    ~NavImpl();

    // The whole mesh from scratch; agents and obstacles are placed again at the next frame.
    void Build();
    // Only the tiles whose input changed since the last build; the whole mesh when the
    // grid, the settings or the room for tiles no longer fit.
    void Rebuild();
    BuildPlan Plan() const;
    void BuildWhole(const BuildPlan& plan, double start);
    bool UpdateTiles(const BuildPlan& plan);
    void ReplaceTile(int tx, int ty, std::vector<TileLayerData>& layers);
    void UncutObstaclesOn(const std::vector<int>& tiles);
    bool MakeCrowd();
    // A new crowd on the same mesh: every agent is placed again, cut obstacles stay cut.
    void ResetCrowd();
    void FreeMesh();
    void Frame(float dt);
    void SyncObstacles();
    void FlushTileCache();
    void SyncAgents();
    float StepCrowd(float dt);  // the game time stepped
    void HoldLoneStanders(float h);
    void ReleaseHeld();
    void AfterStep(float dt, float stepped);
    void WatchHeldUp(NavMeshAgent& a, const dtCrowdAgent& ag, float stepped);
    bool ClearOfOthers(const NavMeshAgent& a, const Vector3& at) const;
    void WriteBack(NavMeshAgent& a, const dtCrowdAgent& ag, float dt);

    // Agents.
    void AddAgent(NavMeshAgent& a);
    void RemoveAgent(NavMeshAgent& a);
    bool Place(NavMeshAgent& a, const Vector3& at);
    void Unplace(NavMeshAgent& a);
    bool IsPlaced(const NavMeshAgent& a) const;
    const dtCrowdAgent* CrowdAgent(const NavMeshAgent& a) const;
    bool Request(NavMeshAgent& a);
    void Settle(NavMeshAgent& a, dtCrowdAgent& ag);
    void ApplyParams(NavMeshAgent& a, bool force);
    // Arrived, stopped or without a destination.
    static bool Standing(const NavMeshAgent& a) { return a.settled_ || a.stopped_ || !a.hasDestination_; }
    // How the agent takes part in the crowd now.
    CrowdRole Role(const NavMeshAgent& a) const;
    void Widen(const NavMeshAgent& a);  // counts the agent's radius into widestRadius
    float RemainingDistance(const NavMeshAgent& a) const;
    // True when the remaining distance is surely longer than `d`, told without the path.
    bool FartherThan(const NavMeshAgent& a, float d) const;

    // Obstacles.
    void AddObstacle(NavMeshObstacle& o);
    void RemoveObstacle(NavMeshObstacle& o);
    bool Cut(NavMeshObstacle& o);
    void Uncut(NavMeshObstacle& o);
    bool IsCut(const NavMeshObstacle& o) const;

    bool Nearest(const Vector3& p, const float* halfExtents, dtPolyRef& ref, Vector3& out) const;

    Runtime& rt;
    NavigationWorld& owner;
    TempAllocator talloc;
    RawCompressor tcomp;
    MeshProcess tmproc;
    dtTileCache* tileCache = nullptr;
    dtNavMesh* navMesh = nullptr;
    dtNavMeshQuery* query = nullptr;
    dtCrowd* crowd = nullptr;
    dtQueryFilter filter;
    std::uint32_t epoch = 1;   // moves on with every build: older indices and refs are stale
    bool built = false;
    bool dirty = false;        // a scene was loaded: build again before the next use
    double lastBuildMs = 0;
    std::uint32_t builds = 0;
    // The grid and settings of the last whole build, each tile's input since, and the
    // room the tile cache and mesh were made with (layers, across all tiles).
    rcConfig grid{};
    int gridTw = 0, gridTh = 0;
    NavMeshBuildSettings builtWith;
    std::vector<std::vector<float>> tileKeys;  // tx + ty * tw
    int layerCount = 0;
    int layerRoom = 0;
    std::uint64_t tilesRasterised = 0;  // tiles built from triangles, since the world was made
    int lastTilesRebuilt = 0;
    // Moves on whenever the mesh changes (a build, an obstacle cut or removed): a
    // destination that had to be moved onto the mesh is looked up again after it.
    std::uint32_t meshChanges = 0;
    bool obstaclesChanged = false;  // cut or removed since the tile cache was last flushed

    float widestRadius = 0.f;     // of any agent placed in this crowd so far
    int walkersLastStep = 0;       // agents on their way after the last step
    // The build and mesh change the crowd last stepped on; the crowd indices of those
    // held out of the current step, and the most held out of one step in the last frame.
    std::pair<std::uint32_t, std::uint32_t> steppedAt{0, 0};
    std::vector<int> held;
    std::vector<int> inCrowd;  // HoldLoneStanders' list of the crowd's agents, kept for its room
    int heldLastStep = 0;
    float crowdClock = 0.f;  // game time not yet stepped, under one step
    std::vector<Ref<NavMeshAgent>> agents;        // enabled agents
    std::vector<Ref<NavMeshAgent>> syncList;      // SyncAgents' copy of `agents`, kept for its room
    std::vector<Ref<NavMeshAgent>> slots;         // crowd index -> the agent there
    std::vector<Ref<NavMeshObstacle>> obstacles;  // enabled obstacles
};

}  // namespace engine::nav_detail
