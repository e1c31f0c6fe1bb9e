// The Recast build of a tiled navigation mesh (one layer per tile).

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>

#include "platform/navigation/navigation_internal.h"

namespace tr::navigation_detail {

namespace {

// Recast objects come from rcAlloc functions and must go back through the matching rcFree; as
// unique_ptr deleters these release them on every early return in build.
struct HeightfieldDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDeleter {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDeleter {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDeleter {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDeleter {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// Detour's standard query filter passes a polygon only if it shares a flag with the filter, so one
// left at 0 cannot be walked.
constexpr unsigned short kWalkFlag = 1;  // the one polygon flag: walkable
constexpr int kMaxVertsPerPoly = 6;
constexpr int kMaxTileBits = 14;  // with 22 bits for tile and polygon together

// Smallest power of two not below v: 10 gives 16, 16 stays 16, and 1 or less gives 1.
int nextPow2(int v) {
    int p = 1;
    while (p < v) p <<= 1;
    return p;
}

// Rounds down: 16 gives 4, 17 also gives 4, and anything below 2 gives 0. It is exact for the
// powers of two nextPow2 returns.
int log2i(int v) {
    int r = 0;
    while ((1 << (r + 1)) <= v) ++r;
    return r;
}

// Holds what all tiles share, so the triangles are flattened and bounded once. It keeps references
// to the input and settings, which must outlive it, and base must be filled in before build is
// called.
struct TileBuilder {
    const BuildInput& input;
    const NavMeshBuildSettings& s;
    rcConfig base{};
    std::vector<float> verts;               // every triangle's corners, flattened
    // The y of these vec2 values is world z.
    std::vector<glm::vec2> triMin, triMax;  // x/z bounds of each triangle
    // False turns off Recast's logging and timers, so a failure is reported only through the
    // problem text.
    rcContext ctx{false};

    TileBuilder(const BuildInput& in, const NavMeshBuildSettings& settings)
        : input(in), s(settings) {
        verts.reserve(in.triangles.size() * 3);
        for (const auto& v : in.triangles) verts.insert(verts.end(), {v.x, v.y, v.z});
        // Corners beyond the last whole triangle still reach verts, but no triangle refers to
        // them.
        const size_t n = in.triangles.size() / 3;
        triMin.resize(n);
        triMax.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const glm::vec3* t = &in.triangles[i * 3];
            triMin[i] = glm::min(glm::min(glm::vec2(t[0].x, t[0].z), glm::vec2(t[1].x, t[1].z)),
                                 glm::vec2(t[2].x, t[2].z));
            triMax[i] = glm::max(glm::max(glm::vec2(t[0].x, t[0].z), glm::vec2(t[1].x, t[1].z)),
                                 glm::vec2(t[2].x, t[2].z));
        }
    }

    // The tile's data for dtNavMesh::addTile (owned by the caller, freed with dtFree), or
    // null when the tile has nothing walkable.
    unsigned char* build(int tx, int ty, const float* worldMin, const float* worldMax,
                         int& dataSize, int& polyCount, std::string& problem) {
        // A copy, because the bounds differ per tile while base serves them all. With 64 cells of
        // 0.5, a tile is 32 wide, so tile 2 starts 64 from worldMin.
        rcConfig cfg = base;
        const float tileWorld = static_cast<float>(cfg.tileSize) * cfg.cs;
        cfg.bmin[0] = worldMin[0] + static_cast<float>(tx) * tileWorld;
        cfg.bmin[1] = worldMin[1];
        cfg.bmin[2] = worldMin[2] + static_cast<float>(ty) * tileWorld;
        cfg.bmax[0] = cfg.bmin[0] + tileWorld;
        cfg.bmax[1] = worldMax[1];
        cfg.bmax[2] = cfg.bmin[2] + tileWorld;
        // Neighbouring geometry is included around the tile because erosion also eats inward from
        // the edge of the field; without this margin, gaps would open along tile seams. The width
        // and height in base already count it.
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        cfg.bmin[0] -= border;
        cfg.bmin[2] -= border;
        cfg.bmax[0] += border;
        cfg.bmax[2] += border;

        std::vector<int> tris;
        for (size_t i = 0; i < triMin.size(); ++i) {
            // Only x and z are tested, and a triangle that just touches the border is kept. One
            // spanning several tiles is rasterized in each.
            if (triMax[i].x < cfg.bmin[0] || triMin[i].x > cfg.bmax[0] ||
                triMax[i].y < cfg.bmin[2] || triMin[i].y > cfg.bmax[2])
                continue;
            const int k = static_cast<int>(i) * 3;
            tris.insert(tris.end(), {k, k + 1, k + 2});
        }
        // Null with problem left empty means an empty tile, which buildNavMesh skips; null with
        // problem set stops the whole build.
        if (tris.empty()) return nullptr;
        const int nt = static_cast<int>(tris.size() / 3);
        const int nv = static_cast<int>(verts.size() / 3);

        std::unique_ptr<rcHeightfield, HeightfieldDeleter> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                           cfg.cs, cfg.ch))
            return fail(problem, "out of memory for the height field");
        // Triangles start unwalkable and only those within the slope limit are marked. Steep ones
        // are still rasterized, so they block as walls.
        std::vector<unsigned char> areas(static_cast<size_t>(nt), RC_NULL_AREA);
        rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, verts.data(), nv, tris.data(), nt,
                                areas.data());
        if (!rcRasterizeTriangles(&ctx, verts.data(), nv, tris.data(), areas.data(), nt, *solid,
                                  cfg.walkableClimb))
            return fail(problem, "the geometry could not be rasterized");
        // The order matters: this filter makes low steps such as kerbs walkable again, and the
        // next two then remove ledges and places without headroom, including among those just
        // restored.
        rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
        rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
        rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

        std::unique_ptr<rcCompactHeightfield, CompactDeleter> chf(rcAllocCompactHeightfield());
        if (!chf ||
            !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
            return fail(problem, "out of memory for the compact height field");
        // The compact field holds all that later steps need, so the larger one is released early
        // to lower peak memory.
        solid.reset();
        // Obstacles first, so that eroding keeps agents their radius clear of them too.
        for (const auto& o : input.obstacles) {
            if (o.cylinder) {
                rcMarkCylinderArea(&ctx, ptr(o.base), o.radius, o.top - o.bottom, RC_NULL_AREA,
                                   *chf);
            } else {
                std::vector<float> fp;
                // Only x and z of the footprint shape the area; its vertical extent comes from
                // bottom and top.
                for (const auto& p : o.footprint) fp.insert(fp.end(), {p.x, p.y, p.z});
                rcMarkConvexPolyArea(&ctx, fp.data(), static_cast<int>(o.footprint.size()),
                                     o.bottom, o.top, RC_NULL_AREA, *chf);
            }
        }
        if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
            return fail(problem, "out of memory eroding the walkable area");
        // rcBuildRegions grows its regions from this distance field, so it must be built first,
        // and after erosion has settled which cells are walkable.
        if (!rcBuildDistanceField(&ctx, *chf)) return fail(problem, "out of memory for regions");
        if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
            return fail(problem, "out of memory for regions");

        std::unique_ptr<rcContourSet, ContourDeleter> cset(rcAllocContourSet());
        if (!cset ||
            !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
            return fail(problem, "the contours could not be traced");
        // Geometry was present but nothing walkable survived, for instance only walls: an empty
        // tile, not a failure.
        if (cset->nconts == 0) return nullptr;
        std::unique_ptr<rcPolyMesh, PolyMeshDeleter> pmesh(rcAllocPolyMesh());
        if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
            return fail(problem, "the polygons could not be made");
        std::unique_ptr<rcPolyMeshDetail, DetailDeleter> dmesh(rcAllocPolyMeshDetail());
        if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                             cfg.detailSampleMaxError, *dmesh))
            return fail(problem, "the height detail could not be made");
        if (pmesh->npolys == 0) return nullptr;
        // Detour indexes a tile's vertices with 16 bits and 0xffff means "none"; checking here
        // gives a clearer message than dtCreateNavMeshData's plain refusal.
        if (pmesh->nverts >= 0xffff) return fail(problem, "a tile has too many vertices");
        for (int i = 0; i < pmesh->npolys; ++i)
            pmesh->flags[i] = pmesh->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;

        // Vertices are in cells relative to bmin, with cs and ch to scale them, but the agent's
        // sizes are in world units, hence s rather than cfg. The bounds come from pmesh because
        // Recast has already taken the border off them.
        dtNavMeshCreateParams p{};
        p.verts = pmesh->verts;
        p.vertCount = pmesh->nverts;
        p.polys = pmesh->polys;
        p.polyAreas = pmesh->areas;
        p.polyFlags = pmesh->flags;
        p.polyCount = pmesh->npolys;
        p.nvp = pmesh->nvp;
        p.detailMeshes = dmesh->meshes;
        p.detailVerts = dmesh->verts;
        p.detailVertsCount = dmesh->nverts;
        p.detailTris = dmesh->tris;
        p.detailTriCount = dmesh->ntris;
        p.walkableHeight = s.agentHeight;
        p.walkableRadius = s.agentRadius;
        p.walkableClimb = s.agentClimb;
        p.tileX = tx;
        p.tileY = ty;
        p.tileLayer = 0;
        rcVcopy(p.bmin, pmesh->bmin);
        rcVcopy(p.bmax, pmesh->bmax);
        p.cs = cfg.cs;
        p.ch = cfg.ch;
        p.buildBvTree = true;
        unsigned char* data = nullptr;
        if (!dtCreateNavMeshData(&p, &data, &dataSize))
            return fail(problem, "the tile data could not be made");
        polyCount = pmesh->npolys;
        return data;
    }

    // Returns null so that build can set the reason and leave in one statement.
    unsigned char* fail(std::string& problem, const char* why) {
        problem = why;
        return nullptr;
    }
};

}  // namespace

// Works out the shared configuration, then builds and adds the tiles row by row. A null result
// with stats.problem empty means there is nothing to walk on; with it set, the build failed and
// the partial mesh is dropped.
NavMeshPtr buildNavMesh(const BuildInput& input, const NavMeshBuildSettings& s, BuildStats& stats) {
    stats = {};
    if (input.triangles.size() < 3) return nullptr;
    // Written as !(x > 0) so that NaN is refused too.
    if (!(s.cellSize > 0) || !(s.cellHeight > 0) || !(s.agentHeight > 0) || s.agentRadius < 0 ||
        s.agentClimb < 0 || s.tileSize < 8) {
        stats.problem =
            "the build settings are out of range (sizes must be positive, tiles "
            "at least 8 cells)";
        return nullptr;
    }
    float bmin[3] = {1e30f, 1e30f, 1e30f}, bmax[3] = {-1e30f, -1e30f, -1e30f};
    for (const auto& v : input.triangles)
        for (int k = 0; k < 3; ++k) {
            bmin[k] = std::min(bmin[k], v[k]);
            bmax[k] = std::max(bmax[k], v[k]);
        }
    // Headroom above the highest walkable place.
    bmax[1] += s.agentHeight;
    int gw = 0, gh = 0;
    rcCalcGridSize(bmin, bmax, s.cellSize, &gw, &gh);

    TileBuilder tb(input, s);
    rcConfig& cfg = tb.base;
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Rounding goes against the agent: with cells 0.2 high, a height of 1.7 needs 9 cells but a
    // climb of 0.5 allows only 2. The radius rounds up likewise.
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    // Converted from world area to cells: 2 with cells of 0.5 gives 8. The merge limit below is a
    // plain 400 cells, so its world area changes with the cell size.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (s.cellSize * s.cellSize));
    cfg.mergeRegionArea = static_cast<int>(20.0f * 20.0f);
    cfg.maxVertsPerPoly = kMaxVertsPerPoly;
    // Tiles grow when the area would need more than the polygon references can name.
    int tileSize = s.tileSize;
    // For a grid of 20000 by 20000 cells, 64-cell tiles would number 313 x 313 = 97969, over the
    // limit of 16384; doubling twice to 256 gives 79 x 79 = 6241.
    while (((gw + tileSize - 1) / tileSize) * ((gh + tileSize - 1) / tileSize) >
           (1 << kMaxTileBits))
        tileSize *= 2;
    cfg.tileSize = tileSize;
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + cfg.borderSize * 2;
    cfg.height = cfg.tileSize + cfg.borderSize * 2;
    cfg.detailSampleDist = s.cellSize * 6.0f;
    cfg.detailSampleMaxError = s.cellHeight;

    const int tw = (gw + tileSize - 1) / tileSize;
    const int th = (gh + tileSize - 1) / tileSize;
    // 6241 tiles round up to 8192, so 13 bits, leaving 9 bits or 512 polygons per tile. Detour
    // wants at least 10 of a 32-bit reference's bits for its salt, hence the total of 22.
    const int tileBits = std::min(log2i(nextPow2(tw * th)), kMaxTileBits);
    const int polyBits = 22 - tileBits;
    dtNavMeshParams params{};
    // Origin and tile size must match what build uses for its bounds, or Detour would look up
    // positions in the wrong tile.
    rcVcopy(params.orig, bmin);
    params.tileWidth = static_cast<float>(tileSize) * s.cellSize;
    params.tileHeight = static_cast<float>(tileSize) * s.cellSize;
    params.maxTiles = 1 << tileBits;
    params.maxPolys = 1 << polyBits;
    NavMeshPtr mesh(dtAllocNavMesh());
    if (!mesh || dtStatusFailed(mesh->init(&params))) {
        stats.problem = "the navigation mesh could not be made";
        return nullptr;
    }
    for (int ty = 0; ty < th; ++ty)
        for (int tx = 0; tx < tw; ++tx) {
            int size = 0, polys = 0;
            std::string problem;
            unsigned char* data = tb.build(tx, ty, bmin, bmax, size, polys, problem);
            if (!problem.empty()) {
                stats.problem =
                    "tile " + std::to_string(tx) + "," + std::to_string(ty) + ": " + problem;
                return nullptr;
            }
            if (!data) continue;
            // A larger index would not fit in the polygon bits of a reference.
            if (polys > params.maxPolys) {
                dtFree(data);
                stats.problem = "a tile has more polygons than the mesh can name";
                return nullptr;
            }
            // With DT_TILE_FREE_DATA the mesh owns the data once the call succeeds; on failure it
            // is still ours to free.
            if (dtStatusFailed(mesh->addTile(data, size, DT_TILE_FREE_DATA, 0, nullptr))) {
                dtFree(data);
                stats.problem = "a tile could not be added";
                return nullptr;
            }
            ++stats.tiles;
            stats.polygons += polys;
        }
    if (stats.tiles == 0) return nullptr;
    return mesh;
}

}  // namespace tr::navigation_detail
