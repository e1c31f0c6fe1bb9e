#pragma once
// The navigation of a World: a navigation mesh built with Recast from the geometry content
// marks walkable (NavMeshSurface) minus the obstacles (NavMeshObstacle), and the agents
// (NavMeshAgent) that walk it, steered as one crowd by DetourCrowd. Obtain it with
// world.getOrAddSystem<Navigation>(). docs/physics.md holds the decisions, docs/navigation.md
// how agents far from the player are stepped coarsely.
//
// When a scene has loaded the mesh is read from the scene's bake (bakeFile) if that was made
// from the same geometry and settings; otherwise it is built as a build() would. It is built
// again whenever build() is called (a world
// built in code calls it once its surfaces exist). Agents move in the frame step, after the
// per-frame calls, by the frame's scaled time: a time scale of 0 freezes them.

#include <glm/glm.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

class NavMeshAgent;
namespace navigation_detail {
struct Impl;
}

// How the navigation mesh is made. The defaults suit a man-sized agent.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // metres kept clear of walls, ledges and obstacles
    float agentHeight = 2.0f;  // metres of headroom a walkable place needs
    float agentClimb = 0.4f;   // metres: the highest step agents walk up or down
    float agentSlope = 45.0f;  // degrees: the steepest walkable slope
    float cellSize = 0.25f;    // metres: the horizontal grid the ground is sampled on
    float cellHeight = 0.1f;   // metres: the vertical grid
    int tileSize = 64;         // cells along a tile's side (tiles bound build memory)
    float minRegionArea = 4;   // m²: smaller walkable islands are dropped
};

// A path over the mesh: its corners from start to end.
struct NavMeshPath {
    std::vector<glm::vec3> corners;  // world space, metres
    bool complete = false;           // false: it ends at the nearest reachable point
    float length() const;            // metres along the corners
};

class Navigation : public WorldSystem {
  public:
    explicit Navigation(World& world);
    ~Navigation() override;
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // Applies to the next build.
    NavMeshBuildSettings& settings();

    // Builds the mesh from the enabled surfaces and obstacles of active objects, replacing the
    // old one; agents are placed on the new mesh. False (after a log line) when there is
    // walkable geometry but no mesh could be made; false without a word when there is none.
    bool build();
    // Reads the mesh from `bake` when that file was made from the current inputs, else builds
    // it (one info line when the bake is missing or stale, one error line when it is broken).
    // An empty path: build() only.
    bool buildOrLoad(const std::filesystem::path& bake);
    // Whether the current mesh was read from a bake.
    bool loadedFromBake() const;
    // The current mesh and the hash of its inputs, as one mesh of a bake (empty: no mesh).
    std::vector<unsigned char> bakedMesh() const;
    // Writes a scene's bake of the meshes its variants made; false with `problem` when not.
    static bool writeBake(const std::filesystem::path& file,
                          const std::vector<std::vector<unsigned char>>& meshes,
                          std::string& problem);
    // Where scenes' bakes are: the navmesh/ folder of the content a ContentLibrary binds, for
    // as long as it lives; empty (no content, as in worlds built in code): never read.
    static std::filesystem::path& bakeFolder();
    static std::filesystem::path bakeFile(const std::string& scene);
    // Drops the mesh; agents wait off it until the next build.
    void clear();
    bool isBuilt() const;
    int tileCount() const;
    int polygonCount() const;

    // The point on the mesh nearest to `position`, if one lies within `maxDistance` metres.
    std::optional<glm::vec3> samplePosition(const glm::vec3& position, float maxDistance) const;
    // A path between the points on the mesh nearest to `from` and `to`; nothing when either
    // is off the mesh (more than 50 m from it).
    std::optional<NavMeshPath> calculatePath(const glm::vec3& from, const glm::vec3& to) const;

    // --- WorldSystem ---
    void frameStep(float dt) override;
    void sceneLoaded() override;

    // --- used by NavMeshAgent ---
    void add(NavMeshAgent& a);
    void remove(NavMeshAgent& a);

  private:
    friend class NavMeshAgent;
    std::unique_ptr<navigation_detail::Impl> impl_;
};

}  // namespace tr
