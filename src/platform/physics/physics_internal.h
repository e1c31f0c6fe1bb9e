#pragma once
// Private to the physics module: the Bullet objects behind the components, and the records
// that tie them together. Nothing outside src/platform/physics includes this.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"

namespace tr::physics_detail {

// Contacts closer than this count as touching for collision enter, metres.
inline constexpr float kContactSlop = 0.01f;

inline btVector3 bt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion bt(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline glm::vec3 gl(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat gl(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

// A world pose as the transform reports it.
struct Pose {
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    bool operator==(const Pose&) const = default;
};
Pose worldPose(const Transform& t);
// A world pose and the transform's world version it was read at.
struct SyncedPose {
    Pose pose;
    uint64_t version = ~uint64_t{0};  // none yet
    // False when the transform has certainly not moved since; true when it may have.
    bool mayDiffer(const Transform& t) const { return t.worldVersion() != version; }
    void read(const Transform& t) {
        pose = worldPose(t);
        version = t.worldVersion();
    }
};
inline btTransform bt(const Pose& p) {
    return btTransform(bt(p.rotation), bt(p.position));
}

// What a collider's shape was built from; any change rebuilds the shape.
struct ShapeKey {
    ColliderGeometry::Kind kind = ColliderGeometry::Kind::Box;
    glm::vec3 center{0, 0, 0}, size{0, 0, 0}, scale{0, 0, 0};
    float radius = 0, height = 0;
    int direction = 0;
    uint32_t meshVersion = 0;
    size_t vertexCount = 0, indexCount = 0;
};
ShapeKey shapeKey(const ColliderGeometry& g, const glm::vec3& scale);
// Whether a shape built for `k` still fits geometry `g` (the scale aside): only the fields
// its kind is built from are compared, so the check each step stays a handful of compares.
bool geometryFits(const ShapeKey& k, const ColliderGeometry& g);

// A Bullet shape made from a collider, with its frame relative to the object's (unscaled)
// frame.
struct BuiltShape {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleMesh> mesh;  // the triangles a mesh shape points into
    btTransform offset = btTransform::getIdentity();
};
// The shape, or nothing with `problem` saying why (zero size, bad triangle indices, ...).
std::optional<BuiltShape> buildShape(const ColliderGeometry& g, const glm::vec3& scale,
                                     std::string& problem);

struct Impl;
struct BodyRec;
struct ColliderRec;
struct HingeRec;
struct PairState;

// What a Bullet collision object stands for: its user pointer. Exactly one is set.
struct Owner {
    BodyRec* body = nullptr;          // a rigid body; its compound shape holds its parts
    ColliderRec* collider = nullptr;  // a collider with a collision object of its own
    // The other proxies Bullet keeps a broadphase pair with, for the pair cache: each pair
    // knows its place in both lists, so a pair leaves without a search.
    std::vector<btBroadphaseProxy*> partners;
    bool leaving = false;  // set while Bullet takes many objects out at once
};

// The outcome of a trigger overlap test, kept by the collider of the lower id: the same two
// shapes in the same places overlap the same way, so a pair where neither side moved (a far
// walker between his coarse steps, men standing) is not tested again.
struct OverlapMemo {
    uint32_t other = 0;                  // the other collider's id
    uint32_t shape = 0, otherShape = 0;  // both shapes' builds (ColliderRec::shapeBuild)
    bool overlap = false;
    bool otherFirst = false;  // the test was made with the other collider's shape first
    uint64_t step = 0;        // the step it was last asked for
    btTransform where, otherWhere;
};

struct ColliderRec {
    // First and together, what the step's check reads of every collider: a scene of many
    // still props is walked through a few cache lines a collider.
    Collider* comp = nullptr;
    // A box collider's size, read in place by the step's check: boxes are most of a scene's
    // colliders, and this spares them building their whole geometry each step.
    const glm::vec3* boxSize = nullptr;
    // The transform's world version when key.scale was last seen to hold: while the version
    // stays, so does the scale, and the step need not read it again.
    uint64_t keyVersion = ~uint64_t{0};
    bool attached = false;  // placed (as a part or with its own object)
    bool trigger = false;   // as placed
    bool keyed = false;
    ShapeKey key;
    std::unique_ptr<btCollisionObject> object;  // the collision object of its own, if any
    SyncedPose synced;                          // its object's world pose when last synced

    Impl* impl = nullptr;  // the physics world it is registered with
    uint32_t id = 0;       // new for every registration, so an old pair can never match it
    Owner owner;
    BodyRec* body = nullptr;  // the body it moves with, null when static
    int part = -1;            // index in the body's compound; -1 with an object of its own
    bool refused = false;     // the shape could not be built or placed; logged once
    std::string refusal;      // why, to log a change of reason
    BuiltShape built;
    uint32_t shapeBuild = 0;  // counts the shape's builds, for the overlap memos
    // A sphere round the whole shape (margin included), in the shape's frame.
    btVector3 boundCenter{0, 0, 0};
    float boundRadius = 0;
    std::vector<OverlapMemo> memos;  // with colliders of higher ids
    bool inWorld = false;
    btTransform localInBody;  // parts: the shape's frame in the body's frame
    // The entries of the pair table naming this collider, so that it forgets them without a
    // search of the table; each pair knows its place in both colliders' lists.
    std::vector<uint32_t> pairs;
    bool leaving = false;         // removed; its pairs and Bullet object go at the flush
    ColliderRec* next = nullptr;  // in the list of leaving ones, then of spare ones
    size_t memberSlot = 0;        // place in its body's members, while it has a body
    size_t index = 0;             // place in Impl::colliders
    BodyRec* ignored = nullptr;   // the body it makes no pair with (a rider's own horse)
    bool replace = false;         // to be placed afresh at the next placement
};

// The parameters of a body as last applied to Bullet.
struct BodyKey {
    float mass = -1;
    bool kinematic = false, gravity = true;
    bool freeze[6] = {false, false, false, false, false, false};
    bool operator==(const BodyKey&) const = default;
};

struct BodyRec {
    RigidBody* comp = nullptr;
    Impl* impl = nullptr;
    Owner owner;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    // One part at the body's origin is the body's shape itself, without the compound (the
    // common case, and cheaper to collide).
    bool direct = false;
    std::vector<ColliderRec*> parts;
    // Every collider that moves with it: its parts and the triggers of its own that it carries.
    std::vector<ColliderRec*> members;
    std::vector<HingeRec*> hinges;        // the hinges joined to it, on either side
    std::vector<ColliderRec*> ignoredBy;  // the colliders that make no pair with it
    bool inWorld = false;
    bool compoundDirty = true;
    bool keyed = false;
    BodyKey key;
    SyncedPose synced;  // its object's world pose when last synced
    // Kinematic: the velocity was last worked out from a sweep that did not move it, by this
    // step length; worked out again from where it stands, it would be the same.
    bool sweptStill = false;
    float sweptDt = 0;
    btVector3 stepVelocity{0, 0, 0};         // at the start of the latest step, m/s
    btVector3 stepAngularVelocity{0, 0, 0};  // rad/s
    size_t index = 0;                        // place in Impl::bodies
    BodyRec* next = nullptr;                 // in the list of leaving ones, then of spare ones
};

struct HingeRec {
    HingeJoint* comp = nullptr;
    std::unique_ptr<btHingeConstraint> constraint;
    BodyRec* a = nullptr;
    BodyRec* b = nullptr;
    bool complained = false;
    size_t index = 0;
};

// Two colliders found touching (or overlapping, for triggers); a has the lower id.
struct PairState {
    uint64_t key = 0;
    ColliderRec* a = nullptr;
    ColliderRec* b = nullptr;
    uint32_t slotA = 0, slotB = 0;  // places in a->pairs and b->pairs
    bool trigger = false;
    bool fresh = true;  // found in the latest step for the first time
    uint64_t seen = 0;  // the step it was last found in
    glm::vec3 point{0, 0, 0};
    glm::vec3 normal{0, 1, 0};  // from b towards a
};

// Pair keys to places in the pair table: open addressing, so that it can be filled again in
// one pass after many pairs went at once. Key 0 is never a pair (ids start at 1).
class PairIndex {
  public:
    // The place filed under `key`, or -1.
    int64_t find(uint64_t key) const;
    void insert(uint64_t key, uint32_t place);  // key not yet filed
    void update(uint64_t key, uint32_t place);  // key filed
    void erase(uint64_t key);
    // Empties it, keeping room for `n` keys.
    void reset(size_t n);

  private:
    struct Slot {
        uint64_t key = 0;
        uint32_t place = 0;
    };
    size_t home(uint64_t key) const;
    void grow();
    std::vector<Slot> slots_;
    size_t count_ = 0;
};

enum class EventKind { TriggerExit = 0, TriggerEnter = 1, TriggerStay = 2, CollisionEnter = 3 };

struct PendingEvent {
    EventKind kind;
    uint64_t key;
    uint32_t idA, idB;
    const ColliderRec* recA;  // records outlive their registrations (they are reused)
    const ColliderRec* recB;
    Collider* a;
    Collider* b;
    SceneObject* receiversA[2];  // a's object and a's body's object (or null)
    SceneObject* receiversB[2];
    Collision forA, forB;
};

// Decides which pairs of collision objects Bullet looks at (docs/physics.md, "Triggers").
class PairFilter : public btOverlapFilterCallback {
  public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// Bullet's pair cache, except that it knows each proxy's partners: a proxy that leaves drops
// its own pairs instead of Bullet searching every pair in the world for them (the search made
// destroying many objects at once cost the square of their number). The partners are kept in
// the proxy's Owner, and each pair keeps its places in both lists in its spare word, so adding
// and dropping a pair allocate nothing and search nothing, even for a ground under thousands.
// Every collision object in the world must have an Owner as its user pointer.
class PairCache : public btHashedOverlappingPairCache {
  public:
    btBroadphasePair* addOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1) override;
    void* removeOverlappingPair(btBroadphaseProxy* p0, btBroadphaseProxy* p1,
                                btDispatcher* dispatcher) override;
    void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy,
                                               btDispatcher* dispatcher) override;
    void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;

    // Drops, in one pass over the pairs, every pair with a proxy marked as leaving, then
    // files the pairs left again (hash table and partner lists): for when a large share of
    // the pairs goes at once, which pair by pair would be a cold lookup each.
    void dropLeaving(btDispatcher* dispatcher);
    static void markLeaving(btBroadphaseProxy* proxy);
    static bool leaving(const btBroadphaseProxy* proxy);

  private:
    // Takes `other` out of `proxy`'s partners, found at `slot` when the hint is right.
    void unlink(btBroadphaseProxy* proxy, size_t slot, btBroadphaseProxy* other);
};

// Bullet's dynamics world, except that a rigid body leaves its list of moving bodies by its
// place in it (kept in the body's third user index) rather than by a search of the list, and
// a leaving object's pairs are dropped once rather than cleaned and then dropped.
class Dynamics : public btDiscreteDynamicsWorld {
  public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;
    // Takes many objects out at once: their pairs in one pass when they hold a large share of
    // all pairs, and the world's lists mended once.
    void removeAll(const std::vector<btCollisionObject*>& objects);

  protected:
    // Bullet's, over the moving bodies rather than every collision object.
    void saveKinematicState(btScalar timeStep) override;

  public:
    // Bullet's over the moving bodies only (the colliders' own objects sleep), except that a
    // kinematic body keeps the bounds it was given when it was last placed or moved (the
    // physics world refreshes them then): only the pose and the shape make them, and Bullet
    // would work out the same ones again every step.
    void updateAabbs() override;

  protected:
  private:
    void noteAdded(btRigidBody* body);
    // Makes again each broadphase tree that most of `objects` leave; true for those made.
    std::array<bool, 2> rebuildTrees(const std::vector<btCollisionObject*>& objects);
    std::vector<std::pair<btDbvtProxy*, btDbvtVolume>> kept_;
    void leave(btCollisionObject* object);
};

struct Impl;

// Blocks of one size, handed out and taken back without the allocator: the pool grows by
// chunks and keeps what it has, and its list of free blocks is kept apart from the blocks,
// so that taking back a block touches nothing of it. Chunks are laid out in the order they
// are handed out, so records made together (the contacts of one step) lie together.
class BlockPool {
  public:
    explicit BlockPool(size_t blockSize);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    size_t blockSize() const { return size_; }
    void* take();
    void give(void* p) { free_.push_back(p); }
    bool owns(const void* p) const;

  private:
    size_t size_;
    std::vector<std::pair<char*, char*>> chunks_;  // [begin, end)
    std::vector<void*> free_;                      // handed out from the back
};

// Bullet's dispatcher, except that pairs with a trigger in them get a plain overlap test
// instead of contact points (a trigger needs no penetration depth, the costly part), and its
// contact records (manifolds and collision algorithms) come from pools that grow: Bullet's
// own pools hold 4,096 of each, and past that every record is its own malloc and free.
class Dispatcher : public btCollisionDispatcher {
  public:
    Dispatcher(btCollisionConfiguration* config, Impl& impl);
    Impl& impl;

    btPersistentManifold* getNewManifold(const btCollisionObject* b0,
                                         const btCollisionObject* b1) override;
    void releaseManifold(btPersistentManifold* manifold) override;
    void* allocateCollisionAlgorithm(int size) override;
    void freeCollisionAlgorithm(void* ptr) override;
    // While batched, a released manifold leaves a hole in the list, closed by endBatch.
    void beginBatch() { batched_ = true; }
    void endBatch();

  private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d,
                             const btDispatcherInfo& info);
    BlockPool manifolds_{sizeof(btPersistentManifold)};
    BlockPool algorithms_;
    bool batched_ = false;
    bool holes_ = false;
};

// A collider of a collision object, where its shape is in the world.
struct Placed {
    ColliderRec* rec;
    btTransform where;
};

struct Impl {
    Impl(World& w);
    ~Impl();

    World& world;
    btDefaultCollisionConfiguration config;
    // A sphere on a box (a horse's feet on the ground) gets Bullet's exact sphere-box test
    // rather than the general convex one: one point, no iterations.
    btSphereBoxCollisionAlgorithm::CreateFunc sphereBox, boxSphere;
    Dispatcher dispatcher{&config, *this};
    PairCache pairCache;
    btDbvtBroadphase broadphase{&pairCache};
    btSequentialImpulseConstraintSolver solver;
    Dynamics dynamics{&dispatcher, &broadphase, &solver, &config};
    PairFilter filter;
    glm::vec3 gravity{0, -9.81f, 0};

    // Every record made (they are kept for reuse), and the registered ones.
    std::vector<std::unique_ptr<ColliderRec>> colliderStore;
    std::vector<std::unique_ptr<BodyRec>> bodyStore;
    std::vector<ColliderRec*> colliders;
    std::vector<BodyRec*> bodies;
    std::vector<std::unique_ptr<HingeRec>> hinges;
    // What each component type is to the physics world (bits of Role), learnt once a type.
    enum Role : uint8_t { IsCollider = 1, IsHinge = 2, IsBody = 4 };
    std::vector<std::pair<const std::type_info*, uint8_t>> roles;
    uint8_t roleOf(const Component& c);
    // Every pair of colliders found touching or overlapping, in no set order.
    std::vector<PairState> pairs;
    PairIndex pairIndex;
    std::vector<PendingEvent> events;
    // Records that left and whose Bullet objects are still in Bullet's world, taken out
    // together by flush(): at the end of a destroy pass, or before the next step or query.
    // Linked through the records, so that a burst of destroys allocates nothing.
    BodyRec* leavingBodies = nullptr;
    ColliderRec* leavingColliders = nullptr;
    std::vector<btCollisionObject*> leavingObjects;  // kept for its room
    // Records of ones that left, for the next ones made.
    BodyRec* spareBodies = nullptr;
    ColliderRec* spareColliders = nullptr;
    // Trigger overlaps the dispatcher found in the current step.
    std::vector<std::pair<ColliderRec*, ColliderRec*>> triggerHits;
    uint32_t nextId = 1;
    uint64_t steps = 0;
    bool placementDirty = true;  // a collider or body came or went: re-place colliders
    bool aabbsStale = false;     // bodies moved in a step since the broadphase last looked

    // --- registration (physics_world.cpp) ---
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(RigidBody& b);
    void removeBody(RigidBody& b);
    void ignore(ColliderRec& r, BodyRec* body);
    void joinWorld(BodyRec& b);
    void ignoreCollision(Collider& c, RigidBody& b, bool on);
    bool ignoresCollision(const Collider& c, const RigidBody& b) const;
    void addHinge(HingeJoint& h);
    void removeHinge(HingeJoint& h);
    void flush();

    // --- bringing Bullet up to date (physics_sync.cpp) ---
    // Everything the components and transforms say, before a step or a query.
    void prepare();
    void placeColliders();
    void place(ColliderRec& r, BodyRec* body, bool trigger);
    // `keepObject`: the collider is leaving, and its own collision object goes at the flush.
    void unplace(ColliderRec& r, bool keepObject = false);
    void rebuildShape(ColliderRec& r);
    void refuse(ColliderRec& r, const std::string& why);
    void addOwnObject(ColliderRec& r);
    void removeOwnObject(ColliderRec& r);
    void rebuildCompound(BodyRec& b);
    void applyBodyKey(BodyRec& b);
    void syncBody(BodyRec& b);
    void syncParts(BodyRec& b);
    // A collider's own object to where its transform `t` now puts it; only for a collider with
    // an object of its own whose transform may have moved (the step tests both first).
    void syncOwnObject(ColliderRec& r, const Transform& t);
    // Whether the collider's shape was built from what it and its transform hold now.
    bool shapeHolds(ColliderRec& r, const Transform& t);
    void resolveHinges();
    void dropHinges(BodyRec& b);
    void joinHinge(HingeRec& h, BodyRec* a, BodyRec* b);
    void beforeStep(float dt);
    void writeBack();
    void freshenAabbs();
    BodyRec* bodyFor(const Collider& c) const;

    // --- pairs and callbacks (physics_events.cpp) ---
    void collectPairs();
    void deliverEvents();
    void forgetPairs(ColliderRec& r);
    void erasePair(uint32_t place);
    // The pairs of leaving colliders: one by one, or in one pass when they are many.
    void dropLeavingPairs();
    // Tests a broadphase pair with a trigger in it for overlaps, part by part; false when a
    // shape is not convex (a mesh) and Bullet's contact points must decide.
    bool testTriggerPair(const btCollisionObject* o0, const btCollisionObject* o1);
    // Whether two colliders overlap, remembered while neither moves nor changes its shape.
    bool overlapsNow(const Placed& a, const Placed& b);
    void touch(ColliderRec* c0, ColliderRec* c1, const glm::vec3& point, const glm::vec3& normal01);
    ColliderRec* resolve(const btCollisionObject* obj, int index) const;
    bool gone(const ColliderRec& r) const;
    // One collider stands for the whole collision object (its own, or a body of one part).
    bool isSingle(const btCollisionObject* obj) const;
};

// A kinematic body's velocity from its sweep over the step (what Bullet works out before each
// step), skipped when the body stood still through this sweep and the last one.
void saveKinematicState(BodyRec& b, float dt);

// The body's object pose as a Bullet transform, and a collider's shape frame in world space.
btTransform colliderWorld(const ColliderRec& r, const Pose& objectPose);
void setUserOwner(btCollisionObject& o, Owner& owner);
inline const Owner* ownerOf(const btCollisionObject* o) {
    return o ? static_cast<const Owner*>(o->getUserPointer()) : nullptr;
}

}  // namespace tr::physics_detail
