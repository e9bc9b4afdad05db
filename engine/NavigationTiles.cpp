// Navigation's rebuild by tile: when colliders change (a wall taken away, a unit put
// down), only the tiles whose triangles changed are rasterised again; the rest of the mesh,
// and the obstacles cut into it away from the change, stay as they are. The result is the
// mesh a whole build would make: the same grid, the same settings, the same input per tile.
#include <algorithm>
#include <cmath>

#include "engine/NavigationInternal.h"

namespace engine {
namespace nav_detail {
namespace {

constexpr int kMaxLayersPerTile = 32;

}  // namespace

void NavImpl::Rebuild() {
    const double start = NowMs();
    BuildPlan plan = Plan();
    if (!UpdateTiles(plan)) BuildWhole(plan, start);
    lastBuildMs = NowMs() - start;
}

bool NavImpl::UpdateTiles(const BuildPlan& plan) {
    if (!built || dirty || !navMesh || !tileCache || !crowd || plan.empty()) return false;
    if (!(owner.settings == builtWith) || !plan.SameGrid(grid, gridTw, gridTh)) return false;
    if (tileKeys.size() != std::size_t(plan.tw) * std::size_t(plan.th)) return false;

    // Rasterise what changed before touching the mesh, so that a change that no longer
    // fits the room the mesh was made with falls back to a whole build untouched.
    rcContext ctx(false);
    std::vector<int> changed;  // tile index, tx + ty * tw
    std::vector<std::vector<TileLayerData>> layers;
    std::vector<std::vector<float>> keys;
    int delta = 0;
    for (int ty = 0; ty < plan.th; ++ty)
        for (int tx = 0; tx < plan.tw; ++tx) {
            const int index = tx + ty * plan.tw;
            TileInput in = CullTile(plan, tx, ty);
            if (in.key == tileKeys[std::size_t(index)]) continue;
            changed.push_back(index);
            layers.emplace_back();
            delta += RasterizeTile(ctx, plan, in, tx, ty, tcomp, layers.back());
            dtCompressedTileRef old[kMaxLayersPerTile];
            delta -= tileCache->getTilesAt(tx, ty, old, kMaxLayersPerTile);
            keys.push_back(std::move(in.key));
        }
    if (layerCount + delta > layerRoom) {
        for (auto& tile : layers)
            for (auto& l : tile) dtFree(l.data);
        return false;
    }

    ++builds;
    ++meshChanges;
    UncutObstaclesOn(changed);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        ReplaceTile(changed[i] % plan.tw, changed[i] / plan.tw, layers[i]);
        tileKeys[std::size_t(changed[i])] = std::move(keys[i]);
    }
    grid = plan.cfg;
    tilesRasterised += changed.size();
    lastTilesRebuilt = int(changed.size());
    ResetCrowd();
    return true;
}

// Obstacles cut into a tile about to be replaced would not be cut into its new layers:
// they are taken out (their tiles rebuilt now) and cut again at the next frame.
void NavImpl::UncutObstaclesOn(const std::vector<int>& tiles) {
    const float tileWorld = float(grid.tileSize) * grid.cs;
    const int tw = gridTw;
    bool any = false;
    for (auto& ref : obstacles) {
        NavMeshObstacle* o = ref.get();
        if (!o || !IsCut(*o)) continue;
        const dtTileCacheObstacle* ob = tileCache->getObstacleByRef(o->ref_);
        if (!ob) continue;
        float bmin[3], bmax[3];
        tileCache->getObstacleBounds(ob, bmin, bmax);
        const int x0 = int(std::floor((bmin[0] - grid.bmin[0]) / tileWorld));
        const int x1 = int(std::floor((bmax[0] - grid.bmin[0]) / tileWorld));
        const int y0 = int(std::floor((bmin[2] - grid.bmin[2]) / tileWorld));
        const int y1 = int(std::floor((bmax[2] - grid.bmin[2]) / tileWorld));
        const bool touches = std::any_of(tiles.begin(), tiles.end(), [&](int t) {
            const int tx = t % tw, ty = t / tw;
            return tx >= x0 && tx <= x1 && ty >= y0 && ty <= y1;
        });
        if (touches) {
            Uncut(*o);
            any = true;
        }
    }
    if (any) FlushTileCache();
}

void NavImpl::ReplaceTile(int tx, int ty, std::vector<TileLayerData>& layers) {
    dtCompressedTileRef old[kMaxLayersPerTile];
    const int n = tileCache->getTilesAt(tx, ty, old, kMaxLayersPerTile);
    for (int i = 0; i < n; ++i)
        if (dtStatusSucceed(tileCache->removeTile(old[i], nullptr, nullptr))) --layerCount;
    const dtMeshTile* meshTiles[kMaxLayersPerTile];
    const int m = navMesh->getTilesAt(tx, ty, meshTiles, kMaxLayersPerTile);
    for (int i = 0; i < m; ++i) navMesh->removeTile(navMesh->getTileRef(meshTiles[i]), nullptr, nullptr);
    for (auto& l : layers)
        if (dtStatusFailed(tileCache->addTile(l.data, l.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
            dtFree(l.data);
        else
            ++layerCount;
    tileCache->buildNavMeshTilesAt(tx, ty, navMesh);
}

void NavImpl::ResetCrowd() {
    // Cut obstacles keep their refs into the tile cache under the new epoch; agents lose
    // their crowd indices and are placed again where they stand.
    const std::uint32_t next = epoch + 1;
    for (auto& ref : obstacles)
        if (NavMeshObstacle* o = ref.get(); o && IsCut(*o)) o->epoch_ = next;
    for (auto& ref : slots)
        if (NavMeshAgent* a = ref.get()) a->crowdIndex_ = -1;
    slots.clear();
    dtFreeCrowd(crowd);
    crowd = nullptr;
    epoch = next;
    MakeCrowd();
}

}  // namespace nav_detail
}  // namespace engine
