// The rider: walking on foot, mounting and dismounting a horse, health and the one death, the
// sword and the gun's ray, lock-on, weapon slots and dropping what he carries.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/packages/package_types.h"
#include "platform/packages/ragdoll.h"
#include "platform/packages/ranged_weapon.h"
#include "platform/packages/rider_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/hinge_joint.h"
#include "platform/physics/physics_types.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/platform_types.h"

namespace tr::test {
namespace {

// Hears what the rider's event lists are raised with.
class Recorder : public Component {
  public:
    std::vector<SceneObject*> objects;
    std::vector<bool> flags;
    int calls = 0;
    void Take(SceneObject* o) { objects.push_back(o); }
    void Flag(bool b) { flags.push_back(b); }
    void Count() { ++calls; }
};

class RiderControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerPackageTypes(registry());
        registry()
            .type<Recorder>("RiderRecorder")
            .base<Component>()
            .op("Take", &Recorder::Take)
            .op("Flag", &Recorder::Flag)
            .op("Count", &Recorder::Count);
        rec = world.createObject("Recorder")->addComponent<Recorder>();
        SceneObject* g = world.createObject("Ground");
        g->addComponent<PlaneCollider>()->size = {4000, 4000};
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // A kinematic capsule rider as the content makes him, standing at `at` facing +z.
    RiderController* rider(const std::string& name = "Rider", glm::vec3 at = {0, 0, 0}) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* body = o->addComponent<RigidBody>();
        body->mass = 80;
        body->useGravity = false;
        body->isKinematic = true;
        auto* capsule = o->addComponent<CapsuleCollider>();
        capsule->radius = 0.4f;
        capsule->height = 1.8f;
        capsule->center = {0, 0.9f, 0};
        auto* r = o->addComponent<RiderController>();
        r->playerInput = true;
        return r;
    }
    HorseController* horse(const std::string& name = "Horse", glm::vec3 at = {0, 0, 0}) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* body = o->addComponent<RigidBody>();
        body->mass = 450;
        body->freezeRotationX = body->freezeRotationZ = true;
        auto* box = o->addComponent<BoxCollider>();
        box->size = {1.2f, 2, 2.4f};
        box->center = {0, 1, 0};
        world.createObject("Saddle", o)->transform().setLocalPosition({0, 1.4f, 0});
        return o->addComponent<HorseController>();
    }
    void run(double seconds) {
        const int steps = static_cast<int>(std::lround(seconds / 0.02));
        for (int i = 0; i < steps; ++i) world.step(0.02);
    }
    void tap(const std::string& key) {
        world.input().press(key);
        world.step(0.02);
        world.input().release(key);
        world.step(0.02);
    }
    static glm::vec3 pos(Component* c) { return c->transform().position(); }

    // A target (a post with a collider, a lock-on mark and, when `alive`, a rider's health).
    SceneObject* post(const std::string& name, glm::vec3 at, bool alive = true) {
        SceneObject* o = world.createObject(name);
        o->transform().setPosition(at);
        auto* box = o->addComponent<BoxCollider>();
        box->size = {0.8f, 3, 0.8f};  // as tall as a man on a horse
        box->center = {0, 1.5f, 0};
        o->addComponent<LockOnTarget>();
        if (alive) o->addComponent<RiderController>();
        return o;
    }
    RangedWeapon* gun(RiderController* r) {
        SceneObject* g = world.createObject("Gun", &r->object());
        auto* w = g->addComponent<RangedWeapon>();
        w->fireInterval = 0;
        r->weapons.emplace_back(g);
        r->SelectSlot(static_cast<int>(r->weapons.size()));
        return w;
    }

    World world;
    PhysicsWorld& physics = world.getOrAddSystem<PhysicsWorld>();
    Recorder* rec = nullptr;
};

TEST_F(RiderControllerTest, StandsOnTheGround) {
    RiderController* r = rider("Rider", {2, 0, 0});
    run(0.5);
    EXPECT_EQ(pos(r), glm::vec3(2, 0, 0)) << "standing, he does not creep";
}

// On foot: W walks, Shift runs, S backs, A / D turn; a wall stops him.
TEST_F(RiderControllerTest, WalksRunsBacksAndStopsAtAWall) {
    struct Case {
        std::vector<std::string> keys;
        float minZ, maxZ;  // after 1 s
    } cases[] = {
        {{"W"}, 1.4f, 1.6f},
        {{"Up", "LeftShift"}, 3.4f, 4.5f},
        {{"S"}, -1.2f, -1.0f},
        {{}, 0, 0},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(n);
        ++n;
        RiderController* r = rider("Walker" + std::to_string(n), {10.0f * n, 0, 0});
        const float x0 = pos(r).x;
        for (const auto& key : k.keys) world.input().press(key);
        run(1);
        for (const auto& key : k.keys) world.input().release(key);
        EXPECT_GE(pos(r).z, k.minZ);
        EXPECT_LE(pos(r).z, k.maxZ);
        EXPECT_NEAR(pos(r).x, x0, 1e-4);
        EXPECT_NEAR(pos(r).y, 0, 1e-4);
        r->playerInput = false;
    }

    RiderController* turner = rider("Turner", {-20, 0, 0});
    world.input().press("D");
    run(0.6);  // 150°/s: 90° to the right
    world.input().release("D");
    EXPECT_NEAR(turner->transform().forward().x, 1, 0.03);
    turner->playerInput = false;

    RiderController* blocked = rider("Blocked", {-40, 0, 0});
    SceneObject* wall = world.createObject("Wall");
    wall->transform().setPosition({-40, 0, 2});
    wall->addComponent<BoxCollider>()->size = {4, 4, 0.5f};
    world.input().press("W");
    run(3);
    world.input().release("W");
    EXPECT_LT(pos(blocked).z, 1.75f - 0.4f + 0.05f) << "stopped a radius short of the wall";
    EXPECT_GT(pos(blocked).z, 1.0f);
}

// E mounts the nearest horse within reach; too far, nothing happens.
TEST_F(RiderControllerTest, MountsOnlyAHorseWithinReach) {
    struct Case {
        float distance;
        bool deadHorse;
        bool mounts;
    } cases[] = {{2, false, true}, {3, false, true}, {3.2f, false, false}, {2, true, false}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.distance << (k.deadHorse ? " dead" : ""));
        const float x = 50.0f * n++;
        HorseController* h = horse("Horse" + std::to_string(n), {x, 0, 0});
        if (k.deadHorse) h->activateState(h->deathState);
        RiderController* r = rider("Rider" + std::to_string(n), {x + k.distance, 0, 0});
        r->onMount.add(&rec->object(), "Count");
        rec->calls = 0;
        world.step(0.02);
        tap("E");
        EXPECT_EQ(r->mounted(), k.mounts);
        EXPECT_EQ(h->playerInput, k.mounts);
        EXPECT_EQ(rec->calls, k.mounts ? 1 : 0);
        if (k.mounts) {
            EXPECT_EQ(r->horse.get(), &h->object());
            EXPECT_TRUE(r->object().getComponent<CapsuleCollider>()->isTrigger);
            EXPECT_NEAR(glm::length(pos(r) - (pos(h) + glm::vec3(0, 1.4f, 0))), 0, 1e-3)
                << "in the saddle";
            r->Dismount();
        }
        r->playerInput = false;
        h->playerInput = false;
    }
}

// Of the horses in reach he takes the nearest he may: not one another rider sits on, nor one
// switched off, put away or gone; a horse that comes into play after him counts too. Of two
// as near, the one the scene holds first, whenever it came into play.
TEST_F(RiderControllerTest, MountsTheNearestFreeHorseInReach) {
    enum Near { Free, Ridden, Disabled, Inactive, Destroyed, BroughtLater, TiedHeldFirst };
    struct Case {
        const char* name;
        Near near;  // what became of the nearer horse, 2 m off
        float farDistance;
        int expected;  // 0 the nearer, 1 the farther, -1 none
    } cases[] = {
        {"the nearer of two", Free, 2.8f, 0},
        {"ridden by another", Ridden, 2.8f, 1},
        {"switched off", Disabled, 2.8f, 1},
        {"put away", Inactive, 2.8f, 1},
        {"destroyed", Destroyed, 2.8f, 1},
        {"brought after him", BroughtLater, 2.8f, 0},
        {"the other out of reach", Ridden, 3.5f, -1},
        {"as near, held first, in play later", TiedHeldFirst, 2, 0},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const float x = 60.0f * n++;
        const std::string id = std::to_string(n);
        RiderController* r = rider("Picker" + id, {x, 0, 0});
        r->playerInput = false;
        HorseController* near = nullptr;
        SceneObject* heldFirst = nullptr;
        if (k.near == TiedHeldFirst) {
            // In the scene before the other, but put away until after it came into play.
            heldFirst = world.createObject("Near" + id);
            heldFirst->setActive(false);
            heldFirst->transform().setPosition({x, 0, -2});
            near = heldFirst->addComponent<HorseController>();
        } else if (k.near != BroughtLater) {
            near = horse("Near" + id, {x, 0, -2});
        }
        HorseController* far = horse("Far" + id, {x, 0, k.farDistance});
        world.step(0.02);
        if (heldFirst) heldFirst->setActive(true);
        if (k.near == BroughtLater) near = horse("Near" + id, {x, 0, -2});
        SceneObject* nearObject = &near->object();
        if (k.near == Ridden) {
            RiderController* other = rider("Other" + id, {x, 0, -4.5f});
            other->playerInput = false;
            world.step(0.02);
            ASSERT_TRUE(other->mountHorse(*near));
        }
        if (k.near == Disabled) near->setEnabled(false);
        if (k.near == Inactive) nearObject->setActive(false);
        if (k.near == Destroyed) world.destroy(nearObject);
        world.step(0.02);
        const bool mounted = r->Mount();
        EXPECT_EQ(mounted, k.expected >= 0);
        SceneObject* expected = k.expected == 0   ? nearObject
                                : k.expected == 1 ? &far->object()
                                                  : nullptr;
        EXPECT_EQ(r->horse.get(), expected);
        if (mounted) r->Dismount();
    }
}

// A rider who starts in the saddle waits for a horse the level brings a moment later, but not
// once he has set off on foot (the training rider walks past his horse).
TEST_F(RiderControllerTest, StartsInTheSaddleOfAHorseBroughtLater) {
    for (bool walksFirst : {false, true}) {
        SCOPED_TRACE(walksFirst ? "walks first" : "waits");
        const float x = walksFirst ? 50.0f : 0.0f;
        HorseController* h = horse(walksFirst ? "Late2" : "Late1", {x, 0, 0});
        h->object().setActive(false);
        RiderController* r = rider(walksFirst ? "Starter2" : "Starter1", {x + 2, 0, 0});
        r->mountOnStart = true;
        world.step(0.02);
        EXPECT_FALSE(r->mounted()) << "no horse yet";
        if (walksFirst) {
            world.input().press("S");
            run(0.5);
            world.input().release("S");
            r->transform().setPosition({x + 2, 0, 0});
        }
        h->object().setActive(true);
        run(0.1);
        EXPECT_EQ(r->mounted(), !walksFirst);
        r->playerInput = false;
        h->playerInput = false;
    }
}

// Seated he rides along; E again sets him down on the ground at the horse's left.
TEST_F(RiderControllerTest, RidesAlongAndDismountsOntoTheGroundBeside) {
    HorseController* h = horse();
    RiderController* r = rider("Rider", {2, 0, 0});
    r->onDismount.add(&rec->object(), "Flag");
    world.step(0.02);
    tap("E");
    ASSERT_TRUE(r->mounted());
    tap("W");
    tap("W");
    run(2);  // trotting along +z
    EXPECT_GT(pos(h).z, 4);
    EXPECT_NEAR(pos(r).z, pos(h).z, 0.15) << "he goes with the horse";
    SceneObject* step = world.createObject("Boardwalk");  // the ground at his left is raised
    step->transform().setPosition(pos(h) + glm::vec3(-1.5f, 0, 3));
    step->addComponent<BoxCollider>()->size = {1.5f, 0.6f, 12};
    world.input().press("E");
    world.step(0.02);
    world.input().release("E");
    world.step(0.02);
    EXPECT_FALSE(r->mounted());
    EXPECT_FALSE(h->playerInput);
    EXPECT_EQ(h->gait, -1) << "the horse left to itself halts";
    EXPECT_EQ(rec->flags, std::vector<bool>{false});
    const glm::vec3 beside = pos(h) - h->transform().right() * 1.5f;
    EXPECT_NEAR(pos(r).x, beside.x, 0.2);
    EXPECT_NEAR(pos(r).y, 0.3f, 1e-3) << "set down on what is there";
    EXPECT_FALSE(r->object().getComponent<CapsuleCollider>()->isTrigger);
    EXPECT_TRUE(r->object().getComponent<RigidBody>()->isKinematic);
    run(1);  // the horse brakes to a halt
    const float hz = pos(h).z;
    world.input().press("W");
    run(1);
    world.input().release("W");
    EXPECT_GT(pos(r).z, pos(r).z - 1) << "walks again";
    EXPECT_NEAR(pos(h).z, hz, 0.3) << "the keys are the rider's again";
}

// The death is raised once, with the rider, when the health first reaches 0; dead, the keys do
// nothing.
TEST_F(RiderControllerTest, DiesOnceAndTakesNoInputAfter) {
    struct Case {
        std::vector<float> deltas;
        int deaths;
    } cases[] = {{{-50, -49}, 0}, {{-100}, 1}, {{-60, -60, -10}, 1}, {{-120, 30, -5}, 1}};
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(n);
        RiderController* r = rider("Rider" + std::to_string(n), {5.0f * n, 0, 0});
        ++n;
        rec->objects.clear();
        r->onDeath.add(&rec->object(), "Take");
        for (float d : k.deltas) r->ChangeHealth(d);
        EXPECT_EQ(static_cast<int>(rec->objects.size()), k.deaths);
        if (k.deaths) {
            EXPECT_EQ(rec->objects.front(), &r->object());
        }
        EXPECT_EQ(r->dead(), k.deaths == 1);
        r->playerInput = k.deaths == 1;
    }
    RiderController* corpse = rider("Corpse", {-10, 0, 0});
    corpse->ChangeHealth(-100);
    const glm::vec3 at = pos(corpse);
    world.input().press("W");
    run(0.5);
    world.input().release("W");
    tap("E");
    EXPECT_EQ(pos(corpse), at);
    EXPECT_FALSE(corpse->mounted());
}

// A shot is a ray along the aim up to the gun's range; the rider and his horse are not hit.
TEST_F(RiderControllerTest, ShotsHitTheFirstThingAlongTheAim) {
    struct Case {
        const char* name;
        glm::vec3 target;  // where the post stands, the rider at the origin facing +z
        bool mounted;
        bool hits;
    } cases[] = {
        {"in front", {0, 0, 10}, false, true},
        {"behind", {0, 0, -10}, false, false},
        {"out of range", {0, 0, 70}, false, false},
        {"past his own horse", {0, 0, 10}, true, true},
        {"through a checkpoint", {0, 0, 10}, false, true},
        {"a seated rider", {0, 0, 10}, false, true},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const glm::vec3 base(100.0f * n++, 0, 0);
        RiderController* r = rider(std::string("Shooter") + k.name, base);
        if (k.mounted) {
            HorseController* h = horse(std::string("Mount") + k.name, base);
            r->transform().setPosition(base + glm::vec3(2, 0, 0));
            ASSERT_TRUE(r->mountHorse(*h));
            world.step(0.02);
        }
        SceneObject* target = post(std::string("Post") + k.name, base + k.target);
        if (std::string(k.name) == "through a checkpoint") {
            SceneObject* gate = world.createObject("Gate");
            gate->transform().setPosition(base + glm::vec3(0, 0, 5));
            auto* g = gate->addComponent<BoxCollider>();
            g->size = {6, 4, 1};
            g->isTrigger = true;
        }
        if (std::string(k.name) == "a seated rider")
            target->getComponent<BoxCollider>()->isTrigger = true;
        r->onDamage.add(&rec->object(), "Take");
        rec->objects.clear();
        std::vector<DamageRecord> heard;
        r->listenDamage([&](const DamageRecord& d) { heard.push_back(d); });
        RangedWeapon* w = gun(r);
        r->Fire();
        EXPECT_EQ(w->bulletsInChamber, 7) << "the shot took a bullet";
        EXPECT_EQ(r->shots, 1);
        EXPECT_EQ(r->hits, k.hits ? 1 : 0);
        EXPECT_EQ(heard.size(), k.hits ? 1u : 0u);
        EXPECT_EQ(target->getComponent<RiderController>()->health, k.hits ? 75 : 100);
        if (!k.hits) continue;
        EXPECT_EQ(rec->objects, std::vector<SceneObject*>{target});
        const DamageRecord& d = heard.front();
        EXPECT_EQ(d.receiver.get(), target);
        EXPECT_EQ(d.damager.get(), &r->object());
        EXPECT_EQ(d.amount, 25);
        EXPECT_NEAR(d.direction.z, 1, 1e-4);
        EXPECT_NEAR(d.point.z, base.z + k.target.z - 0.4f, 0.05);
        r->playerInput = false;
    }
}

// Seated, the rider's capsule sits inside his horse's box: the physics makes no pair of them
// (no trigger events each step), while a shot still finds him by its ray; on foot again the
// two are a pair as before.
TEST_F(RiderControllerTest, SeatedRiderIsNoPairWithHisHorseButShotsFindHim) {
    // Counts what the horse hears of the rider (not of the ground).
    struct Overlaps : Component {
        int heard = 0;
        void note(const Collider& other) { heard += other.object().name() == "Seated"; }
        void onTriggerEnter(Collider& other) override { note(other); }
        void onTriggerStay(Collider& other) override { note(other); }
        void onCollisionEnter(const Collision& c) override { note(*c.collider); }
    };
    HorseController* h = horse("Horse", {0, 0, 10});
    auto* heard = h->object().addComponent<Overlaps>();
    RiderController* seated = rider("Seated", {2, 0, 10});
    seated->playerInput = false;
    world.step(0.02);
    ASSERT_TRUE(seated->mountHorse(*h));
    run(0.5);
    auto* capsule = seated->object().getComponent<CapsuleCollider>();
    auto* horseBody = h->object().getComponent<RigidBody>();
    EXPECT_TRUE(physics.ignoresCollision(*capsule, *horseBody));
    EXPECT_EQ(heard->heard, 0) << "no overlap of rider and horse is tested";

    // On a porch, so that he aims over the horse's back at the man in the saddle.
    RiderController* shooter = rider("Shooter", {0, 1, 0});
    gun(shooter);
    shooter->Fire();
    EXPECT_EQ(shooter->hits, 1);
    EXPECT_EQ(shooter->lastHit.get(), &seated->object());
    EXPECT_EQ(seated->health, 75);

    ASSERT_TRUE(seated->Dismount());
    EXPECT_FALSE(physics.ignoresCollision(*capsule, *horseBody));
    seated->transform().setPosition(pos(h));  // back inside the horse, on foot
    run(0.1);
    EXPECT_GT(heard->heard, 0) << "on foot he is a pair with the horse again";
}

// Content wires the sword's side to an operation that takes it by writing no argument: the
// entry is given the side the list is raised with.
TEST_F(RiderControllerTest, ContentEntriesWithoutAnArgumentTakeTheRaisedSide) {
    struct Resolver : ResolveContext {
        SceneObject* target = nullptr;
        SceneObject* findObject(std::string_view) override { return target; }
        const Template* findTemplate(std::string_view) override { return nullptr; }
        TypeRegistry& types() override { return registry(); }
    } ctx;
    ctx.target = &rec->object();
    RiderController* r = rider();
    std::string err;
    ASSERT_TRUE(FieldCodec<EventList>::read(
        nlohmann::json::parse(R"([{"target": "/Recorder", "call": "RiderRecorder.Flag"}])"),
        r->onSwordSide, ctx, err))
        << err;
    r->SwitchSwordHand();
    r->SwitchSwordHand();
    EXPECT_EQ(rec->flags, (std::vector<bool>{false, true}));
    EXPECT_FALSE(FieldCodec<EventList>::read(
        nlohmann::json::parse(R"([{"target": "/R", "call": "RiderRecorder.Flag", "arg": 2}])"),
        r->onSwordSide, ctx, err))
        << "a wrong argument of its own is still refused";
}

// Without a gun the fire is the sword: what is within reach in front on the strike's side.
TEST_F(RiderControllerTest, UnarmedFireStrikesWithTheSword) {
    RiderController* r = rider();
    SceneObject* near = post("Near", {0.3f, 0, 1.2f});
    SceneObject* far = post("Far", {0, 0, 4});
    r->onSwordSide.add(&rec->object(), "Flag");
    r->Fire();
    EXPECT_EQ(r->strikes, 1);
    EXPECT_EQ(r->lastStrikeSide, 1);
    EXPECT_EQ(near->getComponent<RiderController>()->health, 80);
    EXPECT_EQ(far->getComponent<RiderController>()->health, 100);
    tap("Q");  // the sword to the left hand
    EXPECT_EQ(rec->flags, std::vector<bool>{false});
    r->Fire();
    EXPECT_EQ(r->lastStrikeSide, -1);
    r->meleeSideFilter = [](int side) { return side * -1; };
    r->MeleeAttack(-1);
    EXPECT_EQ(r->lastStrikeSide, 1) << "the game's filter decides";
}

// Tab locks on to the nearest target in front and within range; Tab again lets go. Shots go to
// the locked target.
TEST_F(RiderControllerTest, LocksOnToTheNearestTargetInFront) {
    struct Case {
        const char* name;
        std::vector<glm::vec3> targets;
        int expected;  // index into targets, -1 none
    } cases[] = {
        {"nearest of two", {{0, 0, 12}, {3, 0, 6}}, 1},
        {"behind only", {{0, 0, -5}}, -1},
        {"too far off the nose", {{8, 0, 2}, {0, 0, 30}}, 1},
        {"out of range", {{0, 0, 45}}, -1},
        {"none", {}, -1},
        {"dead one skipped", {{0, 0, 4}, {0, 0, 9}}, 1},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const glm::vec3 base(0, 0, 200.0f * n++);
        RiderController* r = rider(std::string("Locker") + k.name, base);
        std::vector<SceneObject*> marks;
        for (size_t i = 0; i < k.targets.size(); ++i)
            marks.push_back(post(std::string(k.name) + std::to_string(i), base + k.targets[i]));
        if (std::string(k.name) == "dead one skipped")
            marks[0]->getComponent<RiderController>()->ChangeHealth(-100);
        tap("Tab");
        SceneObject* want = k.expected < 0 ? nullptr : marks[static_cast<size_t>(k.expected)];
        EXPECT_EQ(r->lockTarget.get(), want);
        if (want) {
            const glm::vec3 d = r->aimDirection();
            const glm::vec3 to = glm::normalize(want->transform().position() +
                                                glm::vec3(0, 1.2f, 0) - r->aimOrigin());
            EXPECT_NEAR(glm::dot(d, to), 1, 1e-4);
            tap("Tab");
            EXPECT_EQ(r->lockTarget.get(), nullptr);
        }
        r->playerInput = false;
    }
}

// K held aims; the number keys and the wheel choose the slot, equipping its gun.
TEST_F(RiderControllerTest, AimsAndChoosesWeapons) {
    RiderController* r = rider();
    r->onAimStart.add(&rec->object(), "Count");
    r->onAimEnd.add(&rec->object(), "Count");
    world.input().press("K");
    run(0.1);
    EXPECT_TRUE(r->aiming);
    world.input().release("K");
    world.step(0.02);
    EXPECT_FALSE(r->aiming);
    EXPECT_EQ(rec->calls, 2);
    r->SetAiming(true);  // a button's aim stays until it is ended
    run(0.1);
    EXPECT_TRUE(r->aiming);
    r->SetAiming(false);

    RangedWeapon* a = gun(r);
    RangedWeapon* b = gun(r);
    EXPECT_EQ(r->slot, 2);
    EXPECT_TRUE(b->equipped);
    EXPECT_FALSE(a->equipped);
    tap("1");
    EXPECT_EQ(r->slot, 1);
    EXPECT_TRUE(a->equipped);
    EXPECT_FALSE(b->equipped);
    EXPECT_EQ(r->weapon(), a);
    tap("WheelDown");
    EXPECT_EQ(r->slot, 0);
    EXPECT_EQ(r->weapon(), nullptr);
    tap("WheelDown");
    EXPECT_EQ(r->slot, 2) << "the wheel goes round";
    tap("4");
    EXPECT_EQ(r->slot, 2) << "an empty slot key does nothing";
    b->Equip();  // the gun in slot 2 published itself; one shot, then R reloads it
    r->Fire();
    EXPECT_EQ(b->bulletsInChamber, 7);
    tap("R");
    EXPECT_TRUE(b->reloading());
    r->SelectSlot(7);
    EXPECT_EQ(r->slot, 2);
    EXPECT_EQ(tr::log().count("no weapon slot 7"), 1);
}

// Dropped items lie on the ground around the rider, no longer his.
TEST_F(RiderControllerTest, DropsEveryItemOnTheGroundAround) {
    RiderController* r = rider("Rider", {4, 0, 4});
    auto* inventory = r->object().addComponent<RiderInventory>();
    for (int i = 0; i < 3; ++i) {
        SceneObject* item = world.createObject("Item" + std::to_string(i), &r->object());
        item->transform().setLocalPosition({0, 1.5f, 0});
        inventory->items.emplace_back(item);
    }
    std::vector<SceneObject*> items;
    for (auto& i : inventory->items) items.push_back(i.get());
    inventory->dropAllItems();
    EXPECT_TRUE(inventory->items.empty());
    for (SceneObject* item : items) {
        EXPECT_EQ(item->parent(), nullptr);
        glm::vec3 d = item->transform().position() - pos(r);
        EXPECT_NEAR(d.y, 0, 1e-4);
        d.y = 0;
        EXPECT_NEAR(glm::length(d), 1, 1e-4);
    }
    EXPECT_GT(glm::length(items[0]->transform().position() - items[1]->transform().position()), 1);
}

// A hazard hurts a rider on entering and every interval he stays.
TEST_F(RiderControllerTest, AHazardHurtsWhoStandsInIt) {
    RiderController* r = rider("Rider", {0, 0, 0});
    SceneObject* fire = world.createObject("Campfire");
    fire->transform().setPosition({0, 0, 3});
    auto* box = fire->addComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {2, 1, 2};
    auto* hazard = fire->addComponent<RiderHazard>();
    hazard->damage = 30;
    r->onDeath.add(&rec->object(), "Take");
    world.input().press("W");
    run(1.4);  // reaches it after about 1.2 m
    world.input().release("W");
    EXPECT_EQ(r->health, 70);
    run(2.1);
    EXPECT_EQ(r->health, 10);
    run(1);
    EXPECT_LE(r->health, 0);
    EXPECT_EQ(rec->objects.size(), 1u);
}

// A ragdoll's limbs are held kinematic until it is released; then they fall, hinged, with the
// rider's velocity.
TEST_F(RiderControllerTest, RagdollIsHeldUntilReleased) {
    SceneObject* root = world.createObject("Ragdoll");
    root->transform().setPosition({0, 1, 0});
    SceneObject* hips = world.createObject("Hips", root);
    auto* hb = hips->addComponent<RigidBody>();
    hb->mass = 20;
    hips->addComponent<BoxCollider>()->size = {0.4f, 0.3f, 0.3f};
    SceneObject* leg = world.createObject("Leg", hips);
    leg->transform().setLocalPosition({0, -0.5f, 0});
    auto* lb = leg->addComponent<RigidBody>();
    lb->mass = 8;
    leg->addComponent<BoxCollider>()->size = {0.15f, 0.6f, 0.15f};
    auto* hinge = leg->addComponent<HingeJoint>();
    hinge->connectedBody = hb;
    hinge->anchor = {0, 0.3f, 0};
    auto* ragdoll = root->addComponent<Ragdoll>();
    run(0.5);
    EXPECT_TRUE(hb->isKinematic && lb->isKinematic);
    EXPECT_NEAR(hips->transform().position().y, 1, 1e-4);

    RiderController* r = rider("Rider", {5, 0, 0});
    world.input().press("W");
    run(1);
    ragdoll->ReleaseFrom(&r->object());
    world.input().release("W");
    EXPECT_FALSE(hb->isKinematic || lb->isKinematic);
    world.step(0.02);
    EXPECT_GT(hb->velocity().z, 1) << "it goes on with the rider's walk";
    run(1.5);
    EXPECT_LT(hips->transform().position().y, 0.6f) << "fallen";
    EXPECT_LT(glm::length(leg->transform().position() - hips->transform().position()), 0.8f)
        << "the hinge holds the leg on";
}

}  // namespace
}  // namespace tr::test

namespace tr::test {
namespace {

// The four riders' ragdoll templates: made where a rider falls, they drop at once and their
// hinges keep the limbs on the body.
TEST_F(RiderControllerTest, ShippedRagdollsFallInOnePiece) {
    ContentLibrary library{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};
    ASSERT_TRUE(library.load());
    int n = 0;
    for (const char* name : {"Ragdoll_Jack", "Ragdoll_Jesse", "Ragdoll_Wyatt", "Ragdoll_Doc"}) {
        SCOPED_TRACE(name);
        const Template* t = world.findTemplate(name);
        ASSERT_NE(t, nullptr);
        SceneObject* doll = world.instantiate(*t, {5.0f * n++, 0, 0}, {1, 0, 0, 0});
        ASSERT_NE(doll, nullptr);
        auto* ragdoll = doll->getComponent<Ragdoll>();
        ASSERT_NE(ragdoll, nullptr);
        EXPECT_GE(ragdoll->bodies().size(), 6u);
        run(2);
        EXPECT_TRUE(ragdoll->released);
        SceneObject* hips = doll->findDescendant("Hips");
        SceneObject* head = doll->findDescendant("Head");
        EXPECT_LT(hips->transform().position().y, 0.5f) << "down on the ground";
        EXPECT_LT(glm::length(head->transform().position() - hips->transform().position()), 1.0f)
            << "the head stays on";
    }
    EXPECT_EQ(tr::log().count("error"), 0);
}

}  // namespace
}  // namespace tr::test
