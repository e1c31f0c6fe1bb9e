// The physics and navigation components as content declares them: a scene file with a ground,
// a trigger, a falling crate, a hinge and a walker, loaded through the content loader.

#include "platform/content/content_loader.h"
#include "platform/content/json_scene.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/navigation/navigation.h"
#include "platform/physics/hinge_joint.h"

#include "physics_fixture.h"

namespace tr::test {
namespace {

constexpr const char* kYard = R"({
  "name": "Yard",
  "objects": [
    {"name": "Ground", "components": [
      {"type": "PlaneCollider", "size": [30, 30]},
      {"type": "NavMeshSurface"}]},
    {"name": "Barn", "position": [0, 1, 0], "components": [
      {"type": "BoxCollider", "size": [2, 2, 2]},
      {"type": "NavMeshObstacle", "size": [2, 2, 2]}]},
    {"name": "Gate", "position": [8, 0.5, 0], "components": [
      {"type": "BoxCollider", "size": [3, 1, 3], "isTrigger": true}]},
    {"name": "Crate", "position": [8, 4, 0], "components": [
      {"type": "BoxCollider", "size": [1, 1, 1]},
      {"type": "RigidBody", "mass": 20, "drag": 0.5, "freezeRotationX": true,
       "freezeRotationZ": true}]},
    {"name": "Mill", "position": [-8, 3, 0], "components": [
      {"type": "CapsuleCollider", "radius": 0.2, "height": 3, "direction": 0},
      {"type": "RigidBody", "useGravity": false},
      {"type": "HingeJoint", "axis": [0, 0, 1], "useMotor": true, "motorTargetVelocity": 45,
       "motorForce": 100}]},
    {"name": "Walker", "position": [-5, 0, 5], "components": [
      {"type": "SphereCollider", "radius": 0.4, "center": [0, 0.5, 0]},
      {"type": "RigidBody", "isKinematic": true},
      {"type": "NavMeshAgent", "speed": 2, "stoppingDistance": 0.5}]}
  ]
})";

TEST_F(PhysicsTest, ContentDeclaresEveryPart) {
    nlohmann::json doc;
    std::string error;
    ASSERT_TRUE(parseContent(kYard, "yard.json", doc, error)) << error;
    world.scenes().addScene("Yard", std::make_shared<JsonScene>(doc, "yard.json", "Yard"));
    ASSERT_TRUE(world.scenes().loadNow("Yard"));
    for (const auto& l : tr::log().lines()) ADD_FAILURE() << l.text;
    listen(world.find("Gate"));

    auto& nav = world.getOrAddSystem<Navigation>();
    EXPECT_TRUE(nav.isBuilt());
    EXPECT_FALSE(nav.samplePosition({0, 0, 0}, 0.5f));  // the barn is cut out
    auto* walker = world.find("Walker")->getComponent<NavMeshAgent>();
    ASSERT_TRUE(walker->isOnNavMesh());
    ASSERT_TRUE(walker->setDestination({8, 0, 0}));  // into the gate

    world.runSeconds(10);
    // The crate fell into the gate and came to rest on the ground.
    EXPECT_NEAR(world.find("Crate")->transform().position().y, 0.5f, 0.05f);
    // The mill turns at its motor's speed.
    EXPECT_NEAR(world.find("Mill")->getComponent<HingeJoint>()->velocity(), 45, 2);
    // The walker (a kinematic body) walked into the gate too, its stopping distance short.
    EXPECT_NEAR(walker->remainingDistance(), 0.5f, 0.2f);
    std::vector<std::string> enters;
    for (const auto& l : linesOf("Gate"))
        if (l.find("enter") != std::string::npos) enters.push_back(l.substr(l.find(':') + 1));
    std::sort(enters.begin(), enters.end());
    EXPECT_EQ(enters, (std::vector<std::string>{"enter(Crate)", "enter(Walker)"}));
}

TEST_F(PhysicsTest, OperationsForContent) {
    SceneObject* o = object("Crate", {0, 0, 0});
    auto* b = body(o, false, false);
    const TypeInfo* t = registry().find("RigidBody");
    ASSERT_TRUE(t);
    t->operation("SetKinematic")->call(*b, Value{true});
    EXPECT_TRUE(b->isKinematic);
    t->operation("FreezeRotation")->call(*b, Value{true});
    EXPECT_TRUE(b->freezeRotationY);
    for (const char* type :
         {"BoxCollider", "SphereCollider", "CapsuleCollider", "MeshCollider", "PlaneCollider",
          "HingeJoint", "NavMeshSurface", "NavMeshObstacle", "NavMeshAgent"})
        EXPECT_TRUE(registry().find(type)) << type;
    EXPECT_TRUE(registry().find("BoxCollider")->operation("SetTrigger"));
    EXPECT_TRUE(registry().find("NavMeshAgent")->operation("SetDestination"));
    EXPECT_TRUE(registry().find("NavMeshAgent")->field("stoppingDistance"));
}

}  // namespace
}  // namespace tr::test
