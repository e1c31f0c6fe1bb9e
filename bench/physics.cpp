// Physics benchmarks: one physics step of a busy yard, destroying objects with colliders and
// bodies, and a step of many bodies against the same bodies in a plain Bullet world.
//
// Goal of the yard: one step with 200 moving bodies (boxes, spheres and capsules sliding and
// bumping on the ground inside four walls) and 50 trigger zones they cross stays under 1 ms.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"

namespace {

constexpr int kBodies = 200;
constexpr int kTriggers = 50;
constexpr double kGoalMicros = 1000;
constexpr float kYard = 40;  // metres across

// Counts trigger callbacks so that they are really delivered.
class Counter : public tr::Component {
  public:
    int64_t calls = 0;
    void onTriggerEnter(tr::Collider&) override { ++calls; }
    void onTriggerStay(tr::Collider&) override { ++calls; }
    void onTriggerExit(tr::Collider&) override { ++calls; }
    void onCollisionEnter(const tr::Collision&) override { ++calls; }
};

void buildYard(tr::World& world) {
    tr::SceneObject* ground = world.createObject("Ground");
    ground->addComponent<tr::PlaneCollider>()->size = {kYard + 10, kYard + 10};
    for (int i = 0; i < 4; ++i) {
        tr::SceneObject* w = world.createObject("Wall");
        const float h = kYard / 2 + 0.5f;
        w->transform().setPosition(i == 0   ? glm::vec3(h, 1, 0)
                                   : i == 1 ? glm::vec3(-h, 1, 0)
                                   : i == 2 ? glm::vec3(0, 1, h)
                                            : glm::vec3(0, 1, -h));
        w->addComponent<tr::BoxCollider>()->size =
            i < 2 ? glm::vec3(1, 2, kYard + 2) : glm::vec3(kYard + 2, 2, 1);
    }
    tr::Random& rnd = world.random();
    for (int i = 0; i < kTriggers; ++i) {
        tr::SceneObject* z = world.createObject("Zone");
        z->transform().setPosition(
            {rnd.range(-kYard / 2, kYard / 2), 1, rnd.range(-kYard / 2, kYard / 2)});
        auto* c = z->addComponent<tr::BoxCollider>();
        c->size = {4, 2, 4};
        c->isTrigger = true;
        z->addComponent<Counter>();
    }
    for (int i = 0; i < kBodies; ++i) {
        tr::SceneObject* b = world.createObject("Body");
        b->transform().setPosition({-kYard / 2 + 1 + static_cast<float>(i % 14) * 2.7f, 0.6f,
                                    -kYard / 2 + 1 + static_cast<float>(i / 14) * 2.7f});
        switch (i % 3) {
            case 0:
                b->addComponent<tr::BoxCollider>()->size = {1, 1, 1};
                break;
            case 1:
                b->addComponent<tr::SphereCollider>()->radius = 0.5f;
                break;
            default:
                b->addComponent<tr::CapsuleCollider>()->height = 1.2f;
                break;
        }
        auto* rb = b->addComponent<tr::RigidBody>();
        rb->freezeRotationX = rb->freezeRotationZ = true;  // upright, like riders and crates
        rb->drag = 0.1f;
        rb->setVelocity({rnd.range(-6.f, 6.f), 0, rnd.range(-6.f, 6.f)});
        b->addComponent<Counter>();
    }
}

void BM_PhysicsStep(benchmark::State& state) {
    tr::registerPlatformTypes(tr::registry());
    tr::registerPhysicsTypes(tr::registry());
    tr::log().setEchoToStderr(false);
    tr::World world;
    auto& physics = world.getOrAddSystem<tr::PhysicsWorld>();
    buildYard(world);
    for (int i = 0; i < 50; ++i) physics.physicsStep(0.02f);  // settle onto the ground
    // Keep them moving: every second of simulated time each body gets a fresh push.
    auto bodies = world.findObjectsOfType<tr::RigidBody>();
    tr::Random& rnd = world.random();
    int64_t steps = 0;
    double micros = 0;
    for (auto _ : state) {
        if (steps % 50 == 0) {
            state.PauseTiming();
            for (auto* b : bodies) b->setVelocity({rnd.range(-6.f, 6.f), 0, rnd.range(-6.f, 6.f)});
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        physics.physicsStep(0.02f);
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        ++steps;
    }
    const double perStep = micros / static_cast<double>(steps);
    state.counters["us_per_step"] = perStep;
    state.counters["goal_us"] = kGoalMicros;
    state.counters["ratio"] = perStep / kGoalMicros;
}

// ---------------------------------------------------------------- destroying objects
//
// Goal: destroying an object with a collider (or a collider and a rigid body) costs at most
// 1 µs, whatever else is in the world: 10,000 destroys in at most 10 ms. The time includes the
// physics world taking them all out of Bullet, which it does at the end of the destroy pass.

constexpr double kGoalMicrosPerDestroy = 1.0;
constexpr float kSpacing = 2.5f;  // metres between bodies on the ground grid

// N objects in a grid on a ground plane, each a box or a sphere, with a rigid body when
// `bodies`, under `parent` if given, `spacing` metres apart (1 m: each touches its neighbours).
std::vector<tr::SceneObject*> buildGrid(tr::World& world, int n, bool bodies,
                                        tr::SceneObject* parent = nullptr,
                                        float spacing = kSpacing) {
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    const float extent = static_cast<float>(side) * spacing + 10;
    tr::SceneObject* ground = world.createObject("Ground");
    ground->addComponent<tr::PlaneCollider>()->size = {extent, extent};
    std::vector<tr::SceneObject*> out;
    for (int i = 0; i < n; ++i) {
        tr::SceneObject* o = world.createObject("Crate", parent);
        o->transform().setPosition({(static_cast<float>(i % side) - side / 2.0f) * spacing, 0.5f,
                                    (static_cast<float>(i / side) - side / 2.0f) * spacing});
        if (i % 2 == 0)
            o->addComponent<tr::BoxCollider>()->size = {1, 1, 1};
        else
            o->addComponent<tr::SphereCollider>()->radius = 0.5f;
        if (bodies) o->addComponent<tr::RigidBody>();
        out.push_back(o);
    }
    return out;
}

// Every object lies on the ground (a pair with it); packed, each also has pairs with its
// neighbours.
void destroyAll(benchmark::State& state, bool bodies, float spacing = kSpacing) {
    tr::registerPlatformTypes(tr::registry());
    tr::registerPhysicsTypes(tr::registry());
    tr::log().setEchoToStderr(false);
    const int n = static_cast<int>(state.range(0));
    double micros = 0;
    int64_t rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto world = std::make_unique<tr::World>();
        auto& physics = world->getOrAddSystem<tr::PhysicsWorld>();
        auto objects = buildGrid(*world, n, bodies, nullptr, spacing);
        world->step(0.02);  // one frame with one physics step: everything placed and touching
        state.ResumeTiming();
        auto t0 = std::chrono::steady_clock::now();
        for (auto* o : objects) world->destroy(o);
        world->step(0.0);  // a frame without a physics step: the destroys finish at its end
        micros += std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0)
                      .count();
        state.PauseTiming();
        if (physics.colliderCount() != 1) state.SkipWithError("colliders left behind");
        world.reset();
        state.ResumeTiming();
        ++rounds;
    }
    const double perDestroy = micros / static_cast<double>(rounds) / n;
    state.counters["us_per_destroy"] = perDestroy;
    state.counters["ratio"] = perDestroy / kGoalMicrosPerDestroy;
}

void BM_DestroyColliders(benchmark::State& state) {
    destroyAll(state, false);
}
void BM_DestroyBodies(benchmark::State& state) {
    destroyAll(state, true);
}
void BM_DestroyBodiesPacked(benchmark::State& state) {
    destroyAll(state, true, 1.0f);
}

// ---------------------------------------------------------------- a step against bare Bullet
//
// Goal: a step of N dynamic bodies costs at most 1.3 times a plain Bullet world holding the
// same shapes, stepped the same way, and the cost per body stays flat from 100 to 10,000.

constexpr double kGoalRatioToBullet = 1.3;

// The same ground, boxes and spheres as buildGrid, straight in Bullet, set up and stepped the
// way the physics world does it (one step of exactly dt, no interpolation).
struct BareBullet {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<btRigidBody*> bodies;

    explicit BareBullet(const std::vector<tr::SceneObject*>& like, float extent) {
        dynamics.setGravity(btVector3(0, -9.81f, 0));
        dynamics.setSynchronizeAllMotionStates(false);
        dynamics.setForceUpdateAllAabbs(false);
        auto ground = std::make_unique<btBoxShape>(btVector3(extent / 2, 0.5f, extent / 2));
        ground->setMargin(0.04f);
        auto g = std::make_unique<btCollisionObject>();
        g->setCollisionShape(ground.get());
        g->setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        g->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        g->forceActivationState(ISLAND_SLEEPING);
        dynamics.addCollisionObject(g.get());
        shapes.push_back(std::move(ground));
        objects.push_back(std::move(g));
        for (size_t i = 0; i < like.size(); ++i) {
            std::unique_ptr<btCollisionShape> s;
            if (i % 2 == 0)
                s = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
            else
                s = std::make_unique<btSphereShape>(0.5f);
            btVector3 inertia;
            s->calculateLocalInertia(1.0f, inertia);
            btRigidBody::btRigidBodyConstructionInfo info(1.0f, nullptr, s.get(), inertia);
            info.m_linearDamping = 0;
            info.m_angularDamping = 0;
            auto b = std::make_unique<btRigidBody>(info);
            glm::vec3 p = like[i]->transform().position();
            b->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(p.x, p.y, p.z)));
            dynamics.addRigidBody(b.get());
            bodies.push_back(b.get());
            shapes.push_back(std::move(s));
            objects.push_back(std::move(b));
        }
    }
    ~BareBullet() {
        for (auto& o : objects) dynamics.removeCollisionObject(o.get());
    }
};

void BM_StepVsBullet(benchmark::State& state) {
    tr::registerPlatformTypes(tr::registry());
    tr::registerPhysicsTypes(tr::registry());
    tr::log().setEchoToStderr(false);
    const int n = static_cast<int>(state.range(0));
    tr::World world;
    auto& physics = world.getOrAddSystem<tr::PhysicsWorld>();
    // The crates sit two levels down, as a level's do (level root, yard, crate).
    tr::SceneObject* yard = world.createObject("Yard", world.createObject("Level"));
    auto objects = buildGrid(world, n, true, yard);
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    BareBullet bare(objects, static_cast<float>(side) * kSpacing + 10);
    std::vector<tr::RigidBody*> bodies;
    for (auto* o : objects) bodies.push_back(o->getComponent<tr::RigidBody>());
    tr::Random rnd(7);
    // Both get the same pushes every second of simulated time, so nothing falls asleep.
    auto push = [&] {
        for (size_t i = 0; i < bodies.size(); ++i) {
            glm::vec3 v{rnd.range(-4.f, 4.f), 0, rnd.range(-4.f, 4.f)};
            bodies[i]->setVelocity(v);
            bare.bodies[i]->setLinearVelocity(btVector3(v.x, v.y, v.z));
            bare.bodies[i]->activate(true);
        }
    };
    constexpr float dt = 0.02f;
    for (int i = 0; i < 10; ++i) {
        physics.physicsStep(dt);
        bare.dynamics.stepSimulation(dt, 0, dt);
    }
    int64_t steps = 0;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        if (steps % 50 == 0) {
            state.PauseTiming();
            push();
            state.ResumeTiming();
        }
        auto t0 = std::chrono::steady_clock::now();
        physics.physicsStep(dt);
        auto t1 = std::chrono::steady_clock::now();
        bare.dynamics.stepSimulation(dt, 0, dt);
        auto t2 = std::chrono::steady_clock::now();
        ours += std::chrono::duration<double, std::micro>(t1 - t0).count();
        theirs += std::chrono::duration<double, std::micro>(t2 - t1).count();
        ++steps;
    }
    const double s = static_cast<double>(steps);
    state.counters["us_per_step"] = ours / s;
    state.counters["bullet_us_per_step"] = theirs / s;
    state.counters["ns_per_body"] = ours / s / n * 1000.0;
    state.counters["extra_ns_per_body"] = (ours - theirs) / s / n * 1000.0;
    state.counters["ratio"] = ours / theirs;
    state.counters["goal_ratio"] = kGoalRatioToBullet;
}

}  // namespace

BENCHMARK(BM_PhysicsStep)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DestroyColliders)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyBodies)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DestroyBodiesPacked)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StepVsBullet)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
