#pragma once
// Private to the navigation module: the Recast build and the Detour objects behind the agents.

#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"

namespace tr::navigation_detail {

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdDeleter {
    void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};
using NavMeshPtr = std::unique_ptr<dtNavMesh, NavMeshDeleter>;

// Walkable triangles (three corners each, world space).
struct BuildInput {
    std::vector<glm::vec3> triangles;
    struct Volume {
        std::vector<glm::vec3> footprint;  // convex, in order round it (x and z used)
        float bottom = 0, top = 0;         // metres
        bool cylinder = false;
        glm::vec3 base{0, 0, 0};  // cylinder: centre of its bottom
        float radius = 0;         // cylinder
    };
    std::vector<Volume> obstacles;
};

struct BuildStats {
    int tiles = 0;
    int polygons = 0;
    std::string problem;  // set when the build failed
};

// Builds a tiled navigation mesh; null with stats.problem set when it fails, null with no
// problem when the input has nothing walkable.
NavMeshPtr buildNavMesh(const BuildInput& input, const NavMeshBuildSettings& s, BuildStats& stats);

// The agent parameters as last given to the crowd.
struct AgentKey {
    float speed = 0, acceleration = 0, radius = 0, height = 0;
    bool avoid = true;
    bool operator==(const AgentKey&) const = default;
};

// Agents that do not steer round others (the game turns that off far from the player) are
// stepped coarsely: in one of this many groups, each group once in so many frames, by the
// time since its last step, without the visibility shortcuts and topology searches.
constexpr int kCoarseGroups = 4;

struct Impl;

struct AgentRec {
    NavMeshAgent* comp = nullptr;
    Impl* nav = nullptr;  // the system that holds it (no lookup on every call)
    int crowdIndex = -1;  // -1: not on a mesh
    AgentKey key;
    glm::vec3 written{0, 0, 0};  // the transform position this agent last wrote
    bool complained = false;     // logged that it is not near the mesh
    bool stale = false;          // the corridor was made for an earlier destination
    bool coarse = false;         // stepped with its group (see kCoarseGroups)
    float moved = 0;             // seconds the crowd moved it by this frame (0: not stepped)
    size_t index = 0;
};

struct Impl {
    explicit Impl(World& w) : world(w) {}

    World& world;
    NavMeshBuildSettings settings;
    NavMeshPtr mesh;
    std::unique_ptr<dtNavMeshQuery, QueryDeleter> query;
    std::unique_ptr<dtCrowd, CrowdDeleter> crowd;
    int crowdCapacity = 0;
    dtQueryFilter filter;
    int tiles = 0, polygons = 0;
    uint64_t inputHash = 0;  // of what the mesh was built from (see inputHash)
    bool fromBake = false;   // the mesh was read from its scene's bake
    std::vector<std::unique_ptr<AgentRec>> agents;
    unsigned frame = 0;                   // crowd steps so far, picks the coarse group
    float groupTime[kCoarseGroups] = {};  // seconds since each coarse group's last step

    // The nearest point of the mesh within a box of half extents; nothing when none.
    std::optional<std::pair<dtPolyRef, glm::vec3>> nearest(const glm::vec3& p,
                                                           const glm::vec3& halfExtents) const;
    // The nearest point within a few growing boxes, up to 50 m away.
    std::optional<std::pair<dtPolyRef, glm::vec3>> nearestFar(const glm::vec3& p) const;

    void makeCrowd(int capacity);
    dtCrowdAgentParams paramsFor(const NavMeshAgent& a) const;
    AgentKey keyFor(const NavMeshAgent& a) const;
    // Puts an agent into the crowd at the mesh point nearest its object (or `at`).
    bool place(AgentRec& r, const glm::vec3* at = nullptr);
    void unplace(AgentRec& r);
    void requestMove(AgentRec& r);
    void halt(AgentRec& r);
    // One frame of the crowd: the full update for the agents near enough to steer, then the
    // coarse group whose turn it is, by the time since its last step.
    void stepCrowd(float dt);
    void writeTransform(AgentRec& r);
    float remaining(const AgentRec& r) const;
    // Metres along a path searched now between two points (straight when there is none).
    float pathDistance(const glm::vec3& from, const glm::vec3& to) const;
    float straightLength(const glm::vec3& from, const glm::vec3& to, const dtPolyRef* polys,
                         int n) const;
    // After the crowd moved: agents at the end of their path stop; those close to it walk
    // straight in.
    void settleArrivals();
    bool pending(const AgentRec& r) const;
    const dtCrowdAgent* crowdAgent(const AgentRec& r) const;
    dtCrowdAgent* editableAgent(AgentRec& r);
};

inline const float* ptr(const glm::vec3& v) {
    return &v.x;
}
inline glm::vec3 gl(const float* p) {
    return {p[0], p[1], p[2]};
}

}  // namespace tr::navigation_detail
