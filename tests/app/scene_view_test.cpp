// What the window's 3D view makes of a scene: which object it looks through, which parts and
// colours the colliders give, and that the picture is not mirrored.

#include "window/scene_view.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include <functional>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/cable.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"
#include "platform/render_hint.h"

namespace tr::app {
namespace {

// Stand-ins for the game's own follow camera and level markers: the view knows them by name.
class FollowStandIn : public Component {};
class CheckPointStandIn : public Component {};
class DeathZoneStandIn : public Component {};

void registerTypes() {
    registerPlatformTypes(registry());
    registerPhysicsTypes(registry());
    registry().type<FollowStandIn>("CameraScript").base<Component>();
    registry().type<CheckPointStandIn>("CheckPoint").base<Component>();
    registry().type<DeathZoneStandIn>("DeathZone").base<Component>();
}

// A world to build one case in.
struct Stage {
    // The world member is built before this body runs, so the types are known by the time a case
    // adds its first component.
    Stage() { registerTypes(); }
    // An empty tag leaves the object with whatever tag createObject gave it. The object has no
    // parent, so `at` is its place in the world.
    SceneObject* object(const std::string& name, const std::string& tag = "",
                        glm::vec3 at = {0, 0, 0}) {
        SceneObject* o = world.createObject(name);
        if (!tag.empty()) o->setTag(tag);
        o->transform().setPosition(at);
        return o;
    }
    // The size is in the object's own space, before its scale. The collider is returned so that a
    // case can go on to set isTrigger, the centre or the enabled flag.
    BoxCollider* box(SceneObject* o, glm::vec3 size) {
        auto* b = o->addComponent<BoxCollider>();
        b->size = size;
        return b;
    }
    World world;
};

// Deriving from Stage lets a test build straight into its own world with object() and box(). The
// table tests make a separate Stage for each row instead, so nothing left by one row can be found
// by the next.
class SceneViewTest : public ::testing::Test, public Stage {};

// Where two candidates compete, the one that should lose is created first. A search that took the
// first camera it met would therefore fail these rows.
TEST_F(SceneViewTest, LooksThroughTheFollowCameraThenTheMainCameraThenTheEars) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> build;
        const char* expected;  // null: no camera
    };
    auto ears = [](Stage& t) { t.object("Ears")->addComponent<AudioListener>(); };
    auto tagged = [](Stage& t) { t.object("Camera", "MainCamera"); };
    auto follow = [](Stage& t) { t.object("Follow")->addComponent<FollowStandIn>(); };
    const Case cases[] = {
        {"nothing to look through", [](Stage&) {}, nullptr},
        {"only ears", ears, "Ears"},
        {"the main camera before the ears",
         [&](Stage& t) {
             ears(t);
             tagged(t);
         },
         "Camera"},
        {"the follow camera before the main camera",
         [&](Stage& t) {
             tagged(t);
             follow(t);
         },
         "Follow"},
        {"a follow camera switched off is passed over",
         [&](Stage& t) {
             tagged(t);
             t.object("Follow")->addComponent<FollowStandIn>()->setEnabled(false);
         },
         "Camera"},
        {"an inactive follow camera is passed over",
         [&](Stage& t) {
             tagged(t);
             follow(t);
             // The component stays enabled here and its object is put away, which is a different
             // switch from the setEnabled(false) of the row before; either one rules the camera
             // out.
             t.world.find("Follow")->setActive(false);
         },
         "Camera"},
        {"an inactive main camera is passed over",
         [&](Stage& t) {
             ears(t);
             tagged(t);
             t.world.find("Camera")->setActive(false);
         },
         "Ears"},
        {"ears switched off are no camera",
         [](Stage& t) { t.object("Ears")->addComponent<AudioListener>()->setEnabled(false); },
         nullptr},
    };
    for (const Case& c : cases) {
        Stage t;
        c.build(t);
        const auto camera = findCamera(t.world);
        if (!c.expected) {
            // The name is streamed only when the expectation fails, that is when a camera was
            // found, so an empty result is not dereferenced.
            EXPECT_FALSE(camera) << c.what << ": saw " << camera->object->name();
            continue;
        }
        ASSERT_TRUE(camera) << c.what;
        EXPECT_EQ(camera->object->name(), c.expected) << c.what;
    }
}

TEST_F(SceneViewTest, TheCameraSeesWhatIsInFrontOfItTheRightWayRound) {
    SceneObject* eye = object("Eye", "MainCamera", {10, 2, 0});
    // Unturned, the camera looks along +z with +x on its right; a quarter turn about y takes these
    // to +x and -z. A view matrix that ignored this handedness would show the scene mirrored.
    eye->transform().setEulerAngles({0, 90, 0});  // looking along +x; its right is -z
    const auto camera = findCamera(world);
    ASSERT_TRUE(camera);
    const glm::mat4 clip = projectionMatrix(16.0f / 9) * viewMatrix(*camera);
    // Dividing by w gives picture coordinates, with x and y from -1 to 1 across the window. It
    // suits points in front of the camera, where w is positive.
    auto ndc = [&](glm::vec3 p) {
        const glm::vec4 c = clip * glm::vec4(p, 1);
        return glm::vec3(c) / c.w;
    };
    // This point is ten metres straight ahead at the eye's own height, so it lands in the middle
    // of the picture, between the near and far limits of -1 and 1.
    const glm::vec3 ahead = ndc({20, 2, 0});
    EXPECT_NEAR(ahead.x, 0, 1e-5);
    EXPECT_NEAR(ahead.y, 0, 1e-5);
    EXPECT_GT(ahead.z, -1);
    EXPECT_LT(ahead.z, 1);
    // Three metres towards -z is the camera's right; in a mirrored picture this x would be
    // negative.
    EXPECT_GT(ndc({20, 2, -3}).x, 0.1f) << "what is on the camera's right shows on the right";
    EXPECT_GT(ndc({20, 4, 0}).y, 0.1f) << "what is above shows above";
    EXPECT_LT(ndc({20, 0, 0}).y, -0.1f);
    // The point is ten metres behind the eye. Its w is tested before any division, because
    // dividing by a negative w would fold the point back into the picture as if it were ahead.
    EXPECT_LT((clip * glm::vec4(0, 2, 0, 1)).w, 0) << "behind the camera is clipped";
    // At 99% of the far distance the depth is nearly 1 but still inside, which pins the default
    // far plane to kFarPlane.
    EXPECT_GT(ndc({10 + kFarPlane * 0.99f, 2, 0}).z, 0.99f);
    EXPECT_LE(ndc({10 + kFarPlane * 0.99f, 2, 0}).z, 1);
}

// Where a part's unit shape puts one of its corners.
glm::vec3 corner(const DrawPart& p, glm::vec3 unit) {
    // The unit shapes reach 0.5 from their origin, so a coordinate of 0.5 or -0.5 asks for the
    // surface. The fourth component is 1 so that the matrix's translation counts.
    return glm::vec3(p.model * glm::vec4(unit, 1));
}

// The offset centre, uneven size, uneven scale and turn are combined so that applying them in the
// wrong order moves the corner. Here the local corner (0.5, 2, 1.5) scales to (1, 2, 1.5), turns
// to (1.5, 2, -1) and ends at (6.5, 3, -3).
TEST_F(SceneViewTest, ABoxIsDrawnWhereItsColliderIs) {
    SceneObject* crate = object("Crate", "", {5, 1, -2});
    crate->transform().setEulerAngles({0, 90, 0});
    crate->transform().setLocalScale({2, 1, 1});
    BoxCollider* b = box(crate, {1, 2, 3});
    b->center = {0, 1, 0};
    const SceneDraw d = collectScene(world);
    ASSERT_EQ(d.parts.size(), 1u);
    const DrawPart& p = d.parts[0];
    EXPECT_EQ(p.shape, UnitShape::Cube);
    // The collider's far corner (+x, +y, +z in its own space) after the scale and the turn.
    const glm::vec3 expected = crate->transform().transformPoint(b->center + 0.5f * b->size);
    const glm::vec3 seen = corner(p, {0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(seen.x, expected.x, 1e-4);
    EXPECT_NEAR(seen.y, expected.y, 1e-4);
    EXPECT_NEAR(seen.z, expected.z, 1e-4);
    EXPECT_FALSE(d.hasGround);
}

TEST_F(SceneViewTest, SpheresAndCapsulesTakeTheScaleAsThePhysicsDoes) {
    SceneObject* ball = object("Ball", "", {0, 3, 0});
    // The uneven scale would stretch a plain unit sphere into an egg. The largest factor is taken
    // for the whole ball instead: 0.5 times 3 gives a radius of 1.5 even along x, where the scale
    // is 1.
    ball->transform().setLocalScale({1, 3, 1});
    ball->addComponent<SphereCollider>()->radius = 0.5f;
    SceneObject* log = object("Log", "", {10, 0, 0});
    auto* c = log->addComponent<CapsuleCollider>();
    c->radius = 0.25f;
    // The height includes the round ends. With radius 0.25 their centres lie 1.75 either side of x
    // = 10, and the capsule reaches from 8 to 12; ends added outside the height would reach from
    // 7.75 to 12.25.
    c->height = 4;
    c->direction = 0;  // lying along x
    const SceneDraw d = collectScene(world);
    ASSERT_EQ(d.parts.size(), 4u);  // the sphere; the capsule's middle and two ends
    EXPECT_EQ(d.parts[0].shape, UnitShape::Sphere);
    EXPECT_NEAR(corner(d.parts[0], {0.5f, 0, 0}).x, 1.5f, 1e-4) << "round, at the largest scale";
    float lo = 1e9f, hi = -1e9f, across = 0;
    // Starting at 1 skips the ball, which was created first. The check relies on parts coming in
    // the order the objects were made.
    for (size_t i = 1; i < d.parts.size(); ++i)
        for (float s : {-0.5f, 0.5f}) {
            // Points on the part's own y and x axes are both tried, since a cylinder turned to lie
            // along the world's x has its length on a different axis of its own than an unturned
            // sphere has.
            for (glm::vec3 u : {glm::vec3(0, s, 0), glm::vec3(s, 0, 0)}) {
                const glm::vec3 at = corner(d.parts[i], u);
                lo = std::min(lo, at.x);
                hi = std::max(hi, at.x);
                across = std::max(across, std::abs(at.z));
            }
        }
    EXPECT_NEAR(lo, 8, 1e-4) << "end to end along x";
    EXPECT_NEAR(hi, 12, 1e-4);
    // An upper bound only: no probed point may stick out sideways by more than the capsule's
    // radius.
    EXPECT_LE(across, 0.25f + 1e-4);
}

TEST_F(SceneViewTest, ColoursAndFiguresByTagRoleAndHint) {
    struct Case {
        const char* what;
        std::function<void(Stage&)> build;
        // Compared with the first part alone, so the other parts of a figure may be coloured
        // differently without failing the row.
        glm::vec4 firstColor;
        // The count tells which drawing was chosen: 13 parts for a horse, 7 for a rider, 1 for the
        // bare collider shape.
        size_t parts;  // figures are made of several
    };
    // The fourth number is the opacity. Yellow at 0.40 and glass at 0.15 let the scene behind show
    // through; the rest are solid.
    const glm::vec4 brown{0.50f, 0.31f, 0.16f, 1}, blue{0.20f, 0.36f, 0.78f, 1},
        yellow{1.00f, 0.86f, 0.15f, 0.40f}, red{0.80f, 0.12f, 0.10f, 1},
        wood{0.56f, 0.46f, 0.36f, 1}, glass{1, 1, 1, 0.15f};
    const Case cases[] = {
        {"a horse is a horse figure in brown",
         [](Stage& t) {
             t.box(t.object("Horse", "Horse"), {1.2f, 2, 2.4f});
         },
         brown, 13},
        {"the player is a rider figure in blue",
         [](Stage& t) { t.object("Jack", "Player")->addComponent<CapsuleCollider>(); }, blue, 7},
        {"a checkpoint is see-through yellow",
         [](Stage& t) {
             // The box is a trigger as well, which alone would give faint glass as in the zone row
             // below. The marker's role has to be asked before the trigger flag.
             SceneObject* o = t.object("PostOffice");
             t.box(o, {6, 4, 6})->isTrigger = true;
             o->addComponent<CheckPointStandIn>();
         },
         yellow, 1},
        {"a death zone is red",
         [](Stage& t) {
             SceneObject* o = t.object("Cactus");
             t.box(o, {2, 2, 2});
             o->addComponent<DeathZoneStandIn>();
         },
         red, 1},
        {"anything else is weathered wood",
         [](Stage& t) {
             t.box(t.object("Fence"), {4, 1, 0.2f});
         },
         wood, 1},
        {"any other trigger is faint glass",
         [](Stage& t) {
             t.box(t.object("Zone"), {4, 1, 4})->isTrigger = true;
         },
         glass, 1},
        {"a hint's colour comes before the tag's",
         [](Stage& t) {
             SceneObject* o = t.object("Horse", "Horse");
             t.box(o, {1.2f, 2, 2.4f});
             // Only the colour is set. The hint's shape keeps its default, which leaves the choice
             // to the tag, so there are still 13 parts.
             o->addComponent<RenderHint>()->color = {0.9f, 0.9f, 0.9f, 1};
         },
         {0.9f, 0.9f, 0.9f, 1},
         13},
        {"a hint's shape comes before the tag's",
         [](Stage& t) {
             SceneObject* o = t.object("Statue", "Horse");
             t.box(o, {1.2f, 2, 2.4f});
             // The mirror of the row above: the shape is forced back to the plain box while the
             // colour still comes from the tag. Shape and colour are settled separately.
             o->addComponent<RenderHint>()->shape = RenderShape::Collider;
         },
         brown, 1},
        {"a hint draws any collider as a figure",
         [](Stage& t) {
             SceneObject* o = t.object("Pony");
             // There is neither a Horse tag nor a box here, so the figure comes from the hint
             // alone, and the colour falls back to wood.
             o->addComponent<SphereCollider>();
             o->addComponent<RenderHint>()->shape = RenderShape::Horse;
         },
         wood, 13},
        {"a hint switched off is not read",
         [](Stage& t) {
             SceneObject* o = t.object("Crate");
             t.box(o, {1, 1, 1});
             // Both fields are set to values that would show, a rider's 7 parts and pure green, so
             // a disabled hint that was read for either one is noticed.
             auto* h = o->addComponent<RenderHint>();
             h->shape = RenderShape::Rider;
             h->color = {0, 1, 0, 1};
             h->setEnabled(false);
         },
         wood, 1},
    };
    for (const Case& c : cases) {
        Stage t;
        c.build(t);
        const SceneDraw d = collectScene(t.world);
        // This stops the test on a wrong count, which also guards the parts[0] below against an
        // empty list.
        ASSERT_EQ(d.parts.size(), c.parts) << c.what;
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(d.parts[0].color[i], c.firstColor[i], 1e-5) << c.what;
    }
}

// Three objects must leave no part, each for a different reason: its collider is off, the object
// is inactive though its collider is on, or it has no collider.
TEST_F(SceneViewTest, OnlyActiveObjectsWithCollidersSwitchedOnAreDrawn) {
    box(object("Shown"), {1, 1, 1});
    box(object("Off"), {1, 1, 1})->setEnabled(false);
    SceneObject* hidden = object("Hidden");
    box(hidden, {1, 1, 1});
    hidden->setActive(false);
    object("Empty");
    // The two sizes run along x and z, so the plane's corner lies at half of each, 50 and 25. A
    // plane is also what sets the ground flags checked below.
    object("Ground")->addComponent<PlaneCollider>()->size = {100, 50};
    const SceneDraw d = collectScene(world);
    ASSERT_EQ(d.parts.size(), 2u);
    EXPECT_FALSE(d.parts[0].ground);
    EXPECT_TRUE(d.parts[1].ground);
    EXPECT_TRUE(d.hasGround);
    EXPECT_NEAR(corner(d.parts[1], {0.5f, 0, 0.5f}).x, 50, 1e-4);
    EXPECT_NEAR(corner(d.parts[1], {0.5f, 0, 0.5f}).z, 25, 1e-4);
}

// Mesh corners come out already in world space and in their own list, not as parts with a matrix.
// The third vertex (0, 1, 0) on an object at z = 5 becomes (0, 1, 5).
TEST_F(SceneViewTest, MeshCollidersAreDrawnAsTheirTriangles) {
    SceneObject* ramp = object("Ramp", "", {0, 0, 5});
    ramp->addComponent<MeshCollider>()->setMesh({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 1, 2});
    const SceneDraw d = collectScene(world);
    EXPECT_TRUE(d.parts.empty());
    ASSERT_EQ(d.meshes.size(), 1u);
    ASSERT_EQ(d.meshes[0].corners.size(), 3u);
    EXPECT_NEAR(d.meshes[0].corners[2].y, 1, 1e-5);
    EXPECT_NEAR(d.meshes[0].corners[2].z, 5, 1e-5);
}

// A rope that is on is drawn as a chain of thin rods from one end to the other, hanging
// below the straight line by its slack; off, or with an end missing, it is not drawn.
TEST_F(SceneViewTest, ARopeThatIsOnIsDrawnFromEndToEnd) {
    SceneObject* horse = object("Horse", "", {0, 1, 0});
    SceneObject* mare = object("Mare", "", {10, 1, 0});
    SceneObject* holder = object("Rope");
    auto* rope = holder->addComponent<Cable>();
    // The ends are 10 m apart, so 12 m of rope leaves 2 m of slack to hang. None of the three
    // objects has a collider, which means that the parts counted are rods.
    rope->length = 12;
    rope->segments = 6;
    rope->endA = horse;
    rope->endB = mare;

    const SceneDraw on = collectScene(world);
    ASSERT_EQ(on.parts.size(), 6u) << "one rod a piece";
    // Starts at the height of both ends, so it falls below 0.5 only if some rod really hangs half
    // a metre under the straight line.
    float lowest = 1;
    for (const DrawPart& rod : on.parts) {
        // The matrix's last column is where the unit shape's origin goes, which is the middle of
        // the rod. Middles lie strictly between the ends, hence the open bounds on x.
        const glm::vec3 centre(rod.model[3]);
        EXPECT_GT(centre.x, 0);
        EXPECT_LT(centre.x, 10);
        lowest = std::min(lowest, centre.y);
    }
    EXPECT_LT(lowest, 0.5f) << "a slack rope hangs";

    rope->setEnabled(false);
    EXPECT_TRUE(collectScene(world).parts.empty()) << "a rope switched off";
    // Switched on again before the end is cleared; otherwise the last check would pass because of
    // the switch and say nothing about the missing end.
    rope->setEnabled(true);
    rope->endB = nullptr;
    EXPECT_TRUE(collectScene(world).parts.empty()) << "a rope with one end";
}

// The view draws no further than the game's camera settings say: a small device's camera
// clip (150 m) or a rig's lens clip (100 m) is what the player sees.
TEST_F(SceneViewTest, TheViewFarClipIsTheGamesCameraSetting) {
    struct Case {
        const char* what;
        std::function<void(Stage&, SceneObject& eye)> build;
        float expected;
    };
    const Case cases[] = {
        {"no camera settings", [](Stage&, SceneObject&) {}, kFarPlane},
        {"the viewed camera's clip",
         [](Stage&, SceneObject& eye) { eye.addComponent<Camera>()->farClipPlane = 150; }, 150},
        {"another camera of the scene when the viewed one has none",
         [](Stage& t, SceneObject&) {
             // The eye itself has no Camera in this row, so the setting has to be found on an
             // object that is not being looked through.
             t.object("Lens")->addComponent<Camera>()->farClipPlane = 150;
         },
         150},
        {"a switched-off camera is not read",
         [](Stage&, SceneObject& eye) {
             auto* c = eye.addComponent<Camera>();
             c->farClipPlane = 150;
             // The result is the default and not 150, so a disabled Camera counts as no setting at
             // all.
             c->setEnabled(false);
         },
         kFarPlane},
        {"the rig's shot above the camera takes over",
         [](Stage& t, SceneObject& eye) {
             eye.addComponent<Camera>()->farClipPlane = 150;
             SceneObject* rig = t.object("Rig");
             rig->addComponent<VirtualCamera>()->lensFarClipPlane = 100;
             // Both clips are present, 150 on the eye and 100 on its parent, and the parent's
             // wins. The rig stands unturned at the origin, so the eye's place in the world is the
             // same after this.
             eye.setParent(rig);
         },
         100},
    };
    for (const Case& c : cases) {
        Stage t;
        SceneObject* eye = t.object("Eye", "MainCamera", {0, 2, 0});
        c.build(t, *eye);
        const auto camera = findCamera(t.world);
        ASSERT_TRUE(camera) << c.what;
        EXPECT_EQ(camera->farClip, c.expected) << c.what;
        // What lies just past the clip is out of the picture.
        const glm::mat4 clip = projectionMatrix(16.0f / 9, camera->farClip) * viewMatrix(*camera);
        // The unturned eye looks along +z from the origin's x and z, so z is the distance ahead.
        // For a clip of 150 the point is at 151.5, and its depth must exceed 1. This shows that
        // the projection uses the clip it is handed.
        const glm::vec4 past = clip * glm::vec4(0, 2, c.expected * 1.01f, 1);
        EXPECT_GT(past.z / past.w, 1) << c.what;
    }
}

}  // namespace
}  // namespace tr::app
