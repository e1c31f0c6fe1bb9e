// The navigation system: building the mesh, queries, and the crowd that moves the agents.

#include "platform/navigation/navigation.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/kernel/scene_manager.h"
#include "platform/kernel/scene_object.h"
#include "platform/navigation/nav_mesh_surface.h"
#include "platform/navigation/navigation_internal.h"
#include "platform/navigation/navmesh_bake.h"

namespace tr {

namespace navigation_detail {

namespace {

// Sizes the polygon and corner arrays on the stack. A longer path is cut off there, and the
// callers then aim for the last polygon they got.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxSearchNodes = 4096;
constexpr int kFirstCrowdCapacity = 64;
constexpr float kArriveDistance = 0.05f;  // metres: closer than this to the end is there

// The box footprint of an obstacle, as its eight corners' convex hull on the ground plane.
BuildInput::Volume boxVolume(const NavMeshObstacle& o) {
    const Transform& t = o.transform();
    std::vector<glm::vec3> corners;
    const glm::vec3 half = glm::abs(o.size) * 0.5f;
    // The three bits of `i` pick the signs: i = 5 (binary 101) gives (+, -, +). The corners go
    // through the transform, so a tilted box gets the footprint of its whole outline.
    for (int i = 0; i < 8; ++i) {
        glm::vec3 sign{(i & 1) ? 1.f : -1.f, (i & 2) ? 1.f : -1.f, (i & 4) ? 1.f : -1.f};
        corners.push_back(t.transformPoint(o.center + sign * half));
    }
    BuildInput::Volume v;
    v.bottom = v.top = corners[0].y;
    for (const auto& c : corners) {
        v.bottom = std::min(v.bottom, c.y);
        v.top = std::max(v.top, c.y);
    }
    // Gift wrapping on x/z: at most eight points.
    std::sort(corners.begin(), corners.end(), [](const glm::vec3& a, const glm::vec3& b) {
        // Ties on x are settled by z, which gives the strict left-to-right order the two hull
        // passes rely on.
        return a.x != b.x ? a.x < b.x : a.z < b.z;
    });
    auto cross = [](const glm::vec3& o2, const glm::vec3& a, const glm::vec3& b) {
        return (a.x - o2.x) * (b.z - o2.z) - (a.z - o2.z) * (b.x - o2.x);
    };
    std::vector<glm::vec3> hull;
    // The first pass builds one side of the hull from left to right, the second the other side
    // from right to left. `start` keeps the second pass from popping points of the first.
    for (int pass = 0; pass < 2; ++pass) {
        const size_t start = hull.size();
        for (size_t k = 0; k < corners.size(); ++k) {
            const glm::vec3& p = pass == 0 ? corners[k] : corners[corners.size() - 1 - k];
            // Zero counts as no turn, so collinear and repeated points go too. An upright box has
            // each x/z corner twice, and its eight points come out as four.
            while (hull.size() >= start + 2 && cross(hull[hull.size() - 2], hull.back(), p) <= 0)
                hull.pop_back();
            hull.push_back(p);
        }
        // The last point of each pass is the first of the other, so it is dropped to keep it from
        // appearing twice.
        hull.pop_back();
    }
    v.footprint = std::move(hull);
    return v;
}

// The cylinder stays upright however its object is turned; only position and scale count. With
// height 2 and a y scale of 1.5 it is 3 m tall, and its base lies 1.5 m below the transformed
// centre.
BuildInput::Volume cylinderVolume(const NavMeshObstacle& o) {
    const Transform& t = o.transform();
    const glm::vec3 s = glm::abs(t.lossyScale());
    BuildInput::Volume v;
    v.cylinder = true;
    v.radius = o.radius * std::max(s.x, s.z);
    const float h = o.height * s.y;
    glm::vec3 c = t.transformPoint(o.center);
    v.base = c - glm::vec3(0, h * 0.5f, 0);
    v.bottom = v.base.y;
    v.top = v.base.y + h;
    return v;
}

}  // namespace

// Finds the closest polygon touching a box around `p`. Detour reports success with a zero
// reference when the box is empty, hence the second test. Without a query there is no result, so a
// caller holding a hit may use `query` unchecked.
std::optional<std::pair<dtPolyRef, glm::vec3>> Impl::nearest(const glm::vec3& p,
                                                             const glm::vec3& halfExtents) const {
    if (!query) return std::nullopt;
    dtPolyRef ref = 0;
    glm::vec3 out = p;
    if (dtStatusFailed(query->findNearestPoly(ptr(p), ptr(halfExtents), &filter, &ref, &out.x)) ||
        !ref)
        return std::nullopt;
    return std::make_pair(ref, out);
}

// Tries growing boxes so that a target near the mesh costs only a small search. The half height is
// at least 4 m: the boxes are 2 by 4 by 2, then 10 and 50 each way.
std::optional<std::pair<dtPolyRef, glm::vec3>> Impl::nearestFar(const glm::vec3& p) const {
    for (float r : {2.0f, 10.0f, 50.0f})
        if (auto hit = nearest(p, glm::vec3(r, std::max(4.0f, r), r))) return hit;
    return std::nullopt;
}

// Gathers, clamped to usable ranges, the agent fields that the crowd parameters depend on.
// frameStep() compares this key to notice changes made by game code, so a field newly used in
// paramsFor() must be added here too.
AgentKey Impl::keyFor(const NavMeshAgent& a) const {
    return {std::max(0.0f, a.speed), std::max(0.0f, a.acceleration), std::max(0.0f, a.radius),
            std::max(0.01f, a.height), a.avoidOthers};
}

dtCrowdAgentParams Impl::paramsFor(const NavMeshAgent& a) const {
    AgentKey k = keyFor(a);
    dtCrowdAgentParams p{};
    p.radius = k.radius;
    p.height = k.height;
    p.maxAcceleration = k.acceleration;
    p.maxSpeed = k.speed;
    // One that does not steer looks only as far as the agents it could touch (up to 1.5 m
    // round, a cart) and the walls it needs no list of.
    p.collisionQueryRange = k.avoid ? std::max(k.radius, 0.1f) * 12.0f : k.radius + 1.5f;
    // The floor of 0.1 keeps the ranges above zero for an agent of no radius. The default radius
    // of 0.5 gives 15 m here and 6 m for the collision query.
    p.pathOptimizationRange = std::max(k.radius, 0.1f) * 30.0f;
    p.separationWeight = 2.0f;
    // An agent that does not steer (far from anyone who would see) keeps to its corridor as
    // found: the per-frame visibility ray casts and topology searches are for near ones.
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS;
    if (k.avoid)
        p.updateFlags |= DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    // Slot 0 is the avoidance setup that makeCrowd() tunes.
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

void Impl::makeCrowd(int capacity) {
    // Agents keep their places and walks across a new crowd.
    struct Kept {
        AgentRec* rec;
        glm::vec3 pos, vel;
    };
    // Positions and velocities are copied out first, because they live in the old crowd, which the
    // reset below frees.
    std::vector<Kept> kept;
    for (auto& a : agents)
        if (const dtCrowdAgent* ag = crowdAgent(*a))
            kept.push_back({a.get(), gl(ag->npos), gl(ag->vel)});
    // The old indices mean nothing in the new crowd. Left in place, they would make unplace()
    // remove some other agent from it.
    for (auto& a : agents) a->crowdIndex = -1;
    crowd.reset(dtAllocCrowd());
    crowdCapacity = 0;
    if (!crowd || !mesh) {
        crowd.reset();
        return;
    }
    // dtCrowd sizes its proximity grid and its search for an agent's polygon by this radius, so it
    // is kept from getting tiny.
    const float maxRadius = std::max(settings.agentRadius, 1.0f);
    if (!crowd->init(capacity, maxRadius, mesh.get())) {
        world.log().error("navigation: the agent crowd could not be made");
        crowd.reset();
        return;
    }
    crowdCapacity = capacity;
    dtObstacleAvoidanceParams oa = *crowd->getObstacleAvoidanceParams(0);
    oa.velBias = 0.5f;
    oa.adaptiveDivs = 5;
    oa.adaptiveRings = 2;
    oa.adaptiveDepth = 2;
    crowd->setObstacleAvoidanceParams(0, &oa);
    for (auto& k : kept) {
        // place() also requests the walk again for an agent that had one. Its velocity is put back
        // afterwards, since an added agent starts at rest.
        if (!place(*k.rec, &k.pos)) continue;
        if (dtCrowdAgent* ag = editableAgent(*k.rec)) dtVcopy(ag->vel, &k.vel.x);
    }
}

// Null for an agent without a slot and also for one whose slot is inactive, as slots are for a
// moment inside stepCrowd().
const dtCrowdAgent* Impl::crowdAgent(const AgentRec& r) const {
    if (!crowd || r.crowdIndex < 0) return nullptr;
    const dtCrowdAgent* ag = crowd->getAgent(r.crowdIndex);
    return ag && ag->active ? ag : nullptr;
}

dtCrowdAgent* Impl::editableAgent(AgentRec& r) {
    if (!crowd || r.crowdIndex < 0) return nullptr;
    dtCrowdAgent* ag = crowd->getEditableAgent(r.crowdIndex);
    return ag && ag->active ? ag : nullptr;
}

// Puts the agent into the crowd at the mesh point nearest `at`, or nearest its transform when `at`
// is null. `at` is a point on the ground, without the base offset. On failure the record stays
// registered but has no crowd slot.
bool Impl::place(AgentRec& r, const glm::vec3* at) {
    // Gives up the old slot first, so that a record never holds two.
    unplace(r);
    if (!mesh) return false;
    NavMeshAgent& a = *r.comp;
    glm::vec3 from = at ? *at : a.transform().position() - glm::vec3(0, a.baseOffset, 0);
    auto hit = nearest(from, glm::vec3(2.0f, 4.0f, 2.0f));
    if (!hit) {
        // Logged once until the agent is placed successfully.
        if (!r.complained)
            world.log().errorf("NavMeshAgent on '{}' is not near the navigation mesh",
                               a.object().path());
        r.complained = true;
        return false;
    }
    if (!crowd) makeCrowd(kFirstCrowdCapacity);
    if (!crowd) return false;
    dtCrowdAgentParams p = paramsFor(a);
    int idx = crowd->addAgent(&hit->second.x, &p);
    if (idx < 0) {
        // No slot was free: a crowd of twice the size (64, then 128) replaces the full one.
        // makeCrowd() moves the others over; this agent has no slot yet and is added by the retry.
        makeCrowd(std::max(kFirstCrowdCapacity, crowdCapacity * 2));
        if (!crowd) return false;
        idx = crowd->addAgent(&hit->second.x, &p);
    }
    if (idx < 0) return false;
    r.crowdIndex = idx;
    // Starts out stepped every frame; stepCrowd() moves it to the coarse ones when its group's
    // turn comes.
    r.coarse = false;
    r.key = keyFor(a);
    r.complained = false;
    if (a.updatePosition) a.transform().setPosition(hit->second + glm::vec3(0, a.baseOffset, 0));
    // Read back from the transform rather than copied from the hit, so that rounding in the
    // transform is not taken for a move by game code in frameStep().
    r.written = a.transform().position();
    if (a.hasDestination_ && !a.stopped_ && !a.arrived_) requestMove(r);
    return true;
}

void Impl::unplace(AgentRec& r) {
    if (crowd && r.crowdIndex >= 0) crowd->removeAgent(r.crowdIndex);
    r.crowdIndex = -1;
}

void Impl::requestMove(AgentRec& r) {
    NavMeshAgent& a = *r.comp;
    if (!crowd || r.crowdIndex < 0) return;
    // The polygon is looked up afresh because only the point is stored, and polygon references do
    // not carry over to a rebuilt mesh.
    auto hit = nearestFar(a.destination_);
    if (!hit) return;
    // This only files the request; the crowd searches the path during later updates, and pending()
    // reports true meanwhile.
    crowd->requestMoveTarget(r.crowdIndex, hit->first, &hit->second.x);
    r.stale = false;
}

void Impl::halt(AgentRec& r) {
    if (!crowd || r.crowdIndex < 0) return;
    crowd->resetMoveTarget(r.crowdIndex);
    // Zeroing all three velocities makes the agent stand at once instead of braking at its
    // acceleration. The destination flags are left to the caller.
    if (dtCrowdAgent* ag = editableAgent(r)) {
        dtVset(ag->vel, 0, 0, 0);
        dtVset(ag->dvel, 0, 0, 0);
        dtVset(ag->nvel, 0, 0, 0);
    }
}

bool Impl::pending(const AgentRec& r) const {
    const dtCrowdAgent* ag = crowdAgent(r);
    if (!ag || !r.comp->hasDestination_) return false;
    // A stopped agent keeps the corridor of its last walk, made for an earlier destination
    // when one was set while it stood.
    return r.stale || ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

// Searches a path between two points and measures it. Falls back to the straight distance when
// either end is off the mesh or the search fails.
float Impl::pathDistance(const glm::vec3& from, const glm::vec3& to) const {
    auto a = nearest(from, glm::vec3(2.0f, 4.0f, 2.0f));
    auto b = nearest(to, glm::vec3(2.0f, 4.0f, 2.0f));
    dtPolyRef polys[kMaxPathPolys];
    int n = 0;
    if (!a || !b ||
        dtStatusFailed(query->findPath(a->first, b->first, &a->second.x, &b->second.x, &filter,
                                       polys, &n, kMaxPathPolys)) ||
        n == 0)
        return glm::distance(from, to);
    glm::vec3 end = b->second;
    // When the goal cannot be reached, the path ends at another polygon. The end point is pulled
    // onto that one so that it lies within the corridor being measured.
    if (polys[n - 1] != b->first)
        query->closestPointOnPoly(polys[n - 1], &b->second.x, &end.x, nullptr);
    return straightLength(from, end, polys, n);
}

float Impl::straightLength(const glm::vec3& from, const glm::vec3& to, const dtPolyRef* polys,
                           int n) const {
    float pts[kMaxPathPolys * 3];
    int np = 0;
    if (dtStatusFailed(query->findStraightPath(&from.x, &to.x, polys, n, pts, nullptr, nullptr, &np,
                                               kMaxPathPolys)) ||
        np == 0)
        return glm::distance(from, to);
    // Adds the step from `from` to the first corner, then each leg: corners (0,0,0), (3,0,0) and
    // (3,0,4) seen from the first give 0 + 3 + 4 = 7.
    float total = glm::distance(from, gl(pts));
    for (int i = 1; i < np; ++i) total += glm::distance(gl(pts + (i - 1) * 3), gl(pts + i * 3));
    return total;
}

float Impl::remaining(const AgentRec& r) const {
    const NavMeshAgent& a = *r.comp;
    const dtCrowdAgent* ag = crowdAgent(r);
    if (!a.hasDestination_) return 0;
    glm::vec3 here = ag ? gl(ag->npos) : a.transform().position() - glm::vec3(0, a.baseOffset, 0);
    // An agent that arrived stands within a few centimetres of the end of its path.
    if (!ag || pending(r) || !query || a.arrived_) return glm::distance(here, a.destination_);
    // A stopped agent has let its corridor go: the way is searched again.
    if (a.stopped_) return pathDistance(here, a.destination_);
    // A walking agent's corridor is kept current by the crowd, so it is measured directly without
    // a new search.
    const dtPathCorridor& c = ag->corridor;
    return straightLength(here, gl(c.getTarget()), c.getPath(), c.getPathCount());
}

// Steps agents that steer by `dt` every frame, and the coarse ones one group per frame by the time
// gathered since that group's last turn. With four groups at 60 frames a second, a coarse step
// covers 4/60 s. Leaves in `moved` the time each agent was stepped.
void Impl::stepCrowd(float dt) {
    const int turn = static_cast<int>(frame++ % kCoarseGroups);
    for (float& t : groupTime) t += dt;
    const float coarseDt = groupTime[turn];
    // Cleared on every turn, even with no coarse agent about, so one that joins the group after
    // this step starts with no time owed.
    groupTime[turn] = 0;
    auto inTurn = [&](const AgentRec& r) { return r.crowdIndex % kCoarseGroups == turn; };
    // dtCrowd steps every active agent by one time: the others sit out as inactive.
    auto stepOnly = [&](auto&& take, float by) {
        bool any = false;
        for (auto& rp : agents) {
            dtCrowdAgent* ag = editableAgent(*rp);
            if (!ag) continue;
            const bool in = take(*rp);
            // Only agents taking part get a time; the others keep what an earlier call in this
            // frame gave them.
            rp->moved = in ? by : rp->moved;
            any = any || in;
            ag->active = in;
        }
        // Agents in different calls do not see each other here, because the crowd leaves inactive
        // ones out of its neighbour search.
        if (any) crowd->update(by, nullptr);
        // Every slot is switched back on through the crowd itself, since editableAgent() hides
        // inactive ones. A slot left inactive would count as free and could be handed to another
        // agent.
        for (auto& rp : agents)
            if (rp->crowdIndex >= 0)
                if (dtCrowdAgent* ag = crowd->getEditableAgent(rp->crowdIndex)) ag->active = true;
        return any;
    };
    // Zero marks an agent as not stepped this frame; settleArrivals() and writeTransform() pass
    // over it.
    for (auto& rp : agents) rp->moved = 0;
    bool anyCoarse = false;
    for (auto& rp : agents) anyCoarse = anyCoarse || (rp->coarse && rp->crowdIndex >= 0);
    // The usual case of no coarse agents needs one plain update and no switching of slots.
    if (!anyCoarse) {
        crowd->update(dt, nullptr);
        for (auto& rp : agents) rp->moved = rp->crowdIndex >= 0 ? dt : 0;
    } else {
        stepOnly([](const AgentRec& r) { return !r.coarse; }, dt);
        stepOnly([&](const AgentRec& r) { return r.coarse && inTurn(r); }, coarseDt);
    }
    // Agents change over just after their group's step, so none gains or loses time.
    for (auto& rp : agents)
        if (rp->crowdIndex >= 0 && inTurn(*rp)) rp->coarse = !rp->key.avoid;
}

void Impl::writeTransform(AgentRec& r) {
    NavMeshAgent& a = *r.comp;
    const dtCrowdAgent* ag = crowdAgent(r);
    if (!ag) return;
    Transform& t = a.transform();
    // While the transform is not driven from here, `written` follows it, so that turning
    // updatePosition back on does not look like a move by game code. This comes before the test of
    // `moved` to cover agents that sat out.
    if (!a.updatePosition) r.written = t.position();
    if (!(r.moved > 0)) return;
    // An agent standing where it was left costs nothing more.
    const glm::vec3 at = gl(ag->npos) + glm::vec3(0, a.baseOffset, 0);
    if (a.updatePosition && at != r.written) {
        t.setPosition(at);
        r.written = t.position();
    }
    // The vertical part is dropped to keep the object upright on slopes.
    glm::vec3 flat(ag->vel[0], 0, ag->vel[2]);
    // Below 0.1 m/s the facing is kept, as so slow a motion gives no steady direction. The turn is
    // limited by the time stepped: 120 degrees a second over 1/60 s allows 2 degrees.
    if (a.updateRotation && glm::length(flat) > 0.1f)
        t.setRotation(math::rotateTowards(t.rotation(), math::lookRotation(flat),
                                          std::max(0.0f, a.angularSpeed) * r.moved));
}

void Impl::settleArrivals() {
    for (auto& rp : agents) {
        AgentRec& r = *rp;
        NavMeshAgent& a = *r.comp;
        dtCrowdAgent* ag = editableAgent(r);
        // One the crowd did not step this frame is where it was.
        if (!ag || !(r.moved > 0) || !a.hasDestination_ || a.stopped_ || a.arrived_ ||
            ag->targetState != DT_CROWDAGENT_TARGET_VALID)
            continue;
        // Stands for "far": the crowd keeps only the next few corners, so the distance is known
        // only once they include the end of the path.
        float left = 1e9f;
        if (ag->ncorners > 0 && (ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
            // Near the end of its path: the corners reach it.
            left = glm::distance(gl(ag->npos), gl(ag->cornerVerts));
            for (int i = 1; i < ag->ncorners; ++i)
                left +=
                    glm::distance(gl(ag->cornerVerts + (i - 1) * 3), gl(ag->cornerVerts + i * 3));
        }
        // The floor lets an agent with a stopping distance of 0 arrive at all; it need not hit the
        // end exactly.
        if (left <= std::max(a.stoppingDistance, kArriveDistance)) {
            a.arrived_ = true;
            halt(r);
            continue;
        }
        // Within two radii of the end an agent walks straight in: steering round the mesh's
        // edges would keep it from an end that lies on one.
        const bool closing = left < 2 * std::max(a.radius, 0.1f);
        const unsigned char flags = ag->params.updateFlags;
        // Recomputed from the agent's fields when it is not closing in, so avoidance comes back if
        // a new destination leads away. With a radius of 0.5 the change happens 1 m from the end.
        const unsigned char want =
            closing ? flags & ~DT_CROWD_OBSTACLE_AVOIDANCE : paramsFor(a).updateFlags;
        if (want != flags) {
            dtCrowdAgentParams p = ag->params;
            p.updateFlags = want;
            crowd->updateAgentParameters(r.crowdIndex, &p);
        }
    }
}

}  // namespace navigation_detail

using navigation_detail::gl;

float NavMeshPath::length() const {
    float total = 0;
    // Starting at 1 makes a path of no corners or a single one 0 long.
    for (size_t i = 1; i < corners.size(); ++i) total += glm::distance(corners[i - 1], corners[i]);
    return total;
}

Navigation::Navigation(World& world) : impl_(std::make_unique<navigation_detail::Impl>(world)) {}

Navigation::~Navigation() {
    // Agents may outlive the system; with `rec_` null they no longer reach into the freed records.
    for (auto& a : impl_->agents) a->comp->rec_ = nullptr;
}

NavMeshBuildSettings& Navigation::settings() {
    return impl_->settings;
}

bool Navigation::isBuilt() const {
    return impl_->mesh != nullptr;
}

int Navigation::tileCount() const {
    return impl_->tiles;
}

int Navigation::polygonCount() const {
    return impl_->polygons;
}

// Drops the mesh and all that was built on it, but keeps the agents' records so that a later build
// can place them again. The crowd and the query point into the mesh, so they go before it.
void Navigation::clear() {
    auto& im = *impl_;
    for (auto& a : im.agents) im.unplace(*a);
    im.crowd.reset();
    im.crowdCapacity = 0;
    im.query.reset();
    im.mesh.reset();
    im.tiles = im.polygons = 0;
}

bool Navigation::build() {
    // An empty path means that no bake is looked for.
    return buildOrLoad({});
}

bool Navigation::buildOrLoad(const std::filesystem::path& bake) {
    auto& im = *impl_;
    World& w = im.world;
    // The objects come in creation order and the first enabled config wins. With none, the
    // settings of the last build stay.
    for (NavMeshBuildConfig* c : w.findObjectsOfType<NavMeshBuildConfig>())
        if (c->enabled()) {
            im.settings = c->settings();
            break;
        }
    navigation_detail::BuildInput input;
    for (NavMeshSurface* s : w.findObjectsOfType<NavMeshSurface>()) {
        if (!s->enabled()) continue;
        auto tris = s->worldTriangles();
        input.triangles.insert(input.triangles.end(), tris.begin(), tris.end());
    }
    for (NavMeshObstacle* o : w.findObjectsOfType<NavMeshObstacle>()) {
        if (!o->enabled()) continue;
        input.obstacles.push_back(o->shape == NavMeshObstacle::Shape::Cylinder
                                      ? navigation_detail::cylinderVolume(*o)
                                      : navigation_detail::boxVolume(*o));
    }
    // Agents keep their places across the rebuild.
    std::vector<std::pair<navigation_detail::AgentRec*, glm::vec3>> kept;
    // Taken before clear(), which removes the agents from the crowd that holds these positions.
    for (auto& a : im.agents)
        if (const dtCrowdAgent* ag = im.crowdAgent(*a)) kept.push_back({a.get(), gl(ag->npos)});
    clear();
    im.fromBake = false;
    // Computed even when no bake is read, because bakedMesh() stores it with the mesh.
    im.inputHash = navigation_detail::inputHash(input, im.settings);
    // Three corners make one triangle; with less there is nothing to walk on and the bake is not
    // opened.
    if (!bake.empty() && input.triangles.size() >= 3) {
        navigation_detail::BakeResult r = navigation_detail::readBake(bake, im.inputHash);
        // Only a loaded bake sets `fromBake`; the other outcomes log and fall through to building
        // the mesh from the scene.
        switch (r.state) {
            case navigation_detail::BakeRead::Loaded:
                im.mesh = std::move(r.mesh);
                im.fromBake = true;
                break;
            case navigation_detail::BakeRead::Missing:
                w.log().infof(
                    "navigation: {} is missing; building the mesh (tallowreach bake makes it)",
                    bake.string());
                break;
            case navigation_detail::BakeRead::Stale:
                w.log().infof(
                    "navigation: {} is stale ({}); building the mesh (tallowreach bake "
                    "remakes it)",
                    bake.string(), r.problem);
                break;
            case navigation_detail::BakeRead::Broken:
                w.log().errorf("navigation: {} is broken ({}); building the mesh instead",
                               bake.string(), r.problem);
                break;
        }
        if (im.fromBake) {
            im.tiles = r.tiles;
            im.polygons = r.polygons;
        }
    }
    if (!im.fromBake) {
        navigation_detail::BuildStats stats;
        im.mesh = navigation_detail::buildNavMesh(input, im.settings, stats);
        // A scene without any triangles fails silently unless the builder names a problem. The old
        // mesh is already gone, so the world is left without one and its agents without crowd
        // slots.
        if (!im.mesh) {
            if (!stats.problem.empty())
                w.log().errorf("navigation: no mesh was built: {}", stats.problem);
            else if (!input.triangles.empty())
                w.log().errorf(
                    "navigation: no mesh was built: no surface is walkable for an agent "
                    "of {} m radius and {} m height",
                    im.settings.agentRadius, im.settings.agentHeight);
            return false;
        }
        im.tiles = stats.tiles;
        im.polygons = stats.polygons;
    }
    im.query.reset(dtAllocNavMeshQuery());
    if (!im.query ||
        dtStatusFailed(im.query->init(im.mesh.get(), navigation_detail::kMaxSearchNodes))) {
        w.log().error("navigation: the mesh query could not be made");
        // Without this the mesh would stay behind with no query, and isBuilt() would report true.
        clear();
        return false;
    }
    // Agents that stood on the old mesh return to their places; the rest get a null position and
    // are tried at their transforms. The first to be placed creates the crowd.
    for (auto& a : im.agents) {
        glm::vec3* at = nullptr;
        for (auto& k : kept)
            if (k.first == a.get()) at = &k.second;
        im.place(*a, at);
    }
    return true;
}

std::filesystem::path& Navigation::bakeFolder() {
    // One folder for the whole process, shared by all its worlds. Callers set it through the
    // returned reference; while it is empty, sceneLoaded() builds without looking for bakes.
    static std::filesystem::path folder;
    return folder;
}

std::filesystem::path Navigation::bakeFile(const std::string& scene) {
    // A scene called "yard" gives yard.navmesh in that folder.
    return bakeFolder() / (scene + ".navmesh");
}

bool Navigation::loadedFromBake() const {
    return impl_->mesh && impl_->fromBake;
}

std::vector<unsigned char> Navigation::bakedMesh() const {
    if (!impl_->mesh) return {};
    return navigation_detail::bakeEntry(*impl_->mesh, impl_->inputHash);
}

bool Navigation::writeBake(const std::filesystem::path& file,
                           const std::vector<std::vector<unsigned char>>& meshes,
                           std::string& problem) {
    return navigation_detail::writeBake(file, meshes, problem);
}

void Navigation::sceneLoaded() {
    const std::string& scene = impl_->world.scenes().activeName();
    if (scene.empty() || bakeFolder().empty())
        build();
    else
        buildOrLoad(bakeFile(scene));
}

std::optional<glm::vec3> Navigation::samplePosition(const glm::vec3& position,
                                                    float maxDistance) const {
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0)) return std::nullopt;
    auto hit = impl_->nearest(position, glm::vec3(maxDistance));
    // The search covers a box whose corners reach beyond the distance: for 2 m they lie about 3.46
    // m away. This test cuts it down to a sphere.
    if (!hit || glm::distance(hit->second, position) > maxDistance) return std::nullopt;
    return hit->second;
}

// Unlike pathDistance(), accepts ends well off the mesh through nearestFar() and returns nothing
// on failure instead of a straight line.
std::optional<NavMeshPath> Navigation::calculatePath(const glm::vec3& from,
                                                     const glm::vec3& to) const {
    auto& im = *impl_;
    auto a = im.nearestFar(from);
    auto b = im.nearestFar(to);
    if (!a || !b) return std::nullopt;
    dtPolyRef polys[navigation_detail::kMaxPathPolys];
    int n = 0;
    if (dtStatusFailed(im.query->findPath(a->first, b->first, &a->second.x, &b->second.x,
                                          &im.filter, polys, &n,
                                          navigation_detail::kMaxPathPolys)) ||
        n == 0)
        return std::nullopt;
    glm::vec3 end = b->second;
    if (polys[n - 1] != b->first)
        im.query->closestPointOnPoly(polys[n - 1], &b->second.x, &end.x, nullptr);
    float pts[navigation_detail::kMaxPathPolys * 3];
    int np = 0;
    if (dtStatusFailed(im.query->findStraightPath(&a->second.x, &end.x, polys, n, pts, nullptr,
                                                  nullptr, &np, navigation_detail::kMaxPathPolys)))
        return std::nullopt;
    NavMeshPath path;
    for (int i = 0; i < np; ++i) path.corners.push_back(gl(pts + i * 3));
    // False for a path that stops at another polygon than the goal's; its corners then lead only
    // as far as the search got.
    path.complete = polys[n - 1] == b->first;
    return path;
}

void Navigation::add(NavMeshAgent& a) {
    auto& im = *impl_;
    if (a.rec_) return;
    auto rec = std::make_unique<navigation_detail::AgentRec>();
    rec->comp = &a;
    rec->nav = &im;
    rec->index = im.agents.size();
    // The agent keeps a plain pointer to its record. Each record has its own allocation, so the
    // pointer holds while the vector grows or is reordered.
    a.rec_ = rec.get();
    im.agents.push_back(std::move(rec));
    // The record stays even when this fails, as it does before a mesh exists; the next build tries
    // again.
    im.place(*im.agents.back());
}

void Navigation::remove(NavMeshAgent& a) {
    auto& im = *impl_;
    navigation_detail::AgentRec* r = a.rec_;
    if (!r) return;
    im.unplace(*r);
    a.rec_ = nullptr;
    const size_t i = r->index;
    // Fills the gap with the last record, so removal does not shift the rest: taking out index 1
    // of 4 moves record 3 to 1. This changes the order of agents and frees the removed record.
    if (i + 1 != im.agents.size()) {
        im.agents[i] = std::move(im.agents.back());
        im.agents[i]->index = i;
    }
    im.agents.pop_back();
}

void Navigation::frameStep(float dt) {
    auto& im = *impl_;
    // A frame of no scaled time, as when paused, moves nobody and leaves changed fields for a
    // later frame.
    if (!im.crowd || !(dt > 0)) return;
    for (auto& rp : im.agents) {
        auto& r = *rp;
        if (r.crowdIndex < 0) continue;
        NavMeshAgent& a = *r.comp;
        navigation_detail::AgentKey k = im.keyFor(a);
        if (!(k == r.key)) {
            dtCrowdAgentParams p = im.paramsFor(a);
            im.crowd->updateAgentParameters(r.crowdIndex, &p);
            r.key = k;
        }
        // Game code moved the object: the agent goes where it was put.
        if (a.updatePosition && glm::distance(a.transform().position(), r.written) > 1e-4f) {
            // Back from the object's origin to the ground below it, which is what place() expects.
            // The destination is kept and the walk to it is requested again.
            glm::vec3 at = a.transform().position() - glm::vec3(0, a.baseOffset, 0);
            im.place(r, &at);
        }
    }
    // The order matters: the step sets `moved`, which the other two read. Arrivals come before the
    // transforms, so an agent halted there has no velocity left to turn towards.
    im.stepCrowd(dt);
    im.settleArrivals();
    for (auto& rp : im.agents) im.writeTransform(*rp);
}

}  // namespace tr
