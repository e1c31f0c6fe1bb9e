// Scenes and templates built from content text: objects, transforms, every kind of field value,
// references, event lists, and templates instantiated by name.

#include <glm/gtc/epsilon.hpp>

#include "content_fixture.h"

namespace tr::test {
namespace {

using ContentLoader = ContentTest;

// Compares component by component with an absolute tolerance of 1e-4, and each of the three must
// agree. It is for values that went through a rotation or a parent's pose, where float rounding
// makes == too strict. Values copied straight from the content are compared exactly elsewhere in
// these tests.
bool near(const glm::vec3& a, const glm::vec3& b) {
    return glm::all(glm::epsilonEqual(a, b, 1e-4f));
}

TEST_F(ContentLoader, SceneObjectsCarryTheirNameTagActiveFlagTransformAndChildren) {
    ASSERT_TRUE(loadScene(R"({
        "name": "S",
        "objects": [
            {"name": "Root", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 90, 0],
             "scale": [2, 2, 2],
             "children": [
                {"name": "Hidden", "active": false, "position": [0, 0, 1]},
                {"name": "Shown", "children": [{"name": "Leaf"}]}
             ]},
            {"name": "Second"}
        ]})"));
    // A leading slash starts the path at the top of the world; findChild below takes a path
    // without one, relative to the object it is called on.
    SceneObject* root = world.find("/Root");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->tag(), "Player");
    EXPECT_TRUE(near(root->transform().localPosition(), {1, 2, 3}));
    EXPECT_TRUE(near(root->transform().localEulerAngles(), {0, 90, 0}));
    EXPECT_TRUE(near(root->transform().localScale(), {2, 2, 2}));
    // Fatal on purpose: the next lines use child 0 without a null check.
    ASSERT_EQ(root->childCount(), 2);
    // The position check below works out by hand: local (0, 0, 1) is scaled by 2 to (0, 0, 2), the
    // 90 degree turn about Y carries +Z to +X giving (2, 0, 0), and adding the parent's (1, 2, 3)
    // gives (3, 2, 3). Hidden is inactive, so this also shows that an inactive child still has a
    // usable world position.
    SceneObject* hidden = root->child(0);
    EXPECT_EQ(hidden->name(), "Hidden");
    EXPECT_FALSE(hidden->activeSelf());
    // The child's world position goes through the parent's pose: turned 90 degrees, scaled 2.
    EXPECT_TRUE(near(hidden->transform().position(), {3, 2, 3}));
    EXPECT_NE(root->findChild("Shown/Leaf"), nullptr);
    // Root and Second; nested objects are not counted as roots.
    EXPECT_EQ(world.roots().size(), 2u);
    EXPECT_EQ(world.findWithTag("Player"), root);
    EXPECT_TRUE(errors().empty());
}

TEST_F(ContentLoader, FieldsOfEveryKindAreSet) {
    // The scene names these templates, so they have to be known before it loads. Nothing here
    // instantiates them, so they need no fill function and are compared by pointer alone.
    world.addTemplate(std::make_shared<CodeTemplate>("Crate", nullptr));
    world.addTemplate(std::make_shared<CodeTemplate>("Barrel", nullptr));
    // "/Later" stands after the object that refers to it, so references can't be settled while the
    // objects are read one by one from top to bottom.
    ASSERT_TRUE(loadScene(R"({
        "name": "S",
        "objects": [
            {"name": "P", "components": [{"type": "Probe",
                "count": -7, "speed": 2.5, "flag": true, "label": "hello",
                "tint": [1, 0.5, 0], "offset": [1, 2], "direction": [0, 0, 1],
                "weightsByCorner": [1, 2, 3, 4], "mood": 1,
                "weights": [0.5, 1], "names": ["a", "b"],
                "waypoints": ["/Later", "/P/Child"], "target": "/Later",
                "caption": "/Later", "spawn": "Crate", "spawns": ["Barrel", null],
                "onHit": [{"target": "/P", "call": "Hit"},
                          {"target": "/P", "call": "Probe.SetSpeed", "arg": 4},
                          {"target": "/P/Child", "call": "SetActive", "arg": false}]}],
             "children": [{"name": "Child"}]},
            {"name": "Later", "components": [{"type": "Text", "text": "label"}]}
        ]})"));
    auto* p = world.find("/P")->getComponent<Probe>();
    SceneObject* later = world.find("/Later");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->count, -7);
    EXPECT_FLOAT_EQ(p->speed, 2.5f);
    EXPECT_TRUE(p->flag);
    EXPECT_EQ(p->label, "hello");
    // Three numbers in the content give an opaque colour: the fourth component comes out as 1.
    EXPECT_EQ(p->tint, (Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(p->offset, glm::vec2(1, 2));
    EXPECT_EQ(p->direction, glm::vec3(0, 0, 1));
    EXPECT_EQ(p->weightsByCorner, glm::vec4(1, 2, 3, 4));
    // The content gives the mood as the number 1, which has to arrive as the enumerator.
    EXPECT_EQ(p->mood, Mood::Angry);
    EXPECT_EQ(p->weights, (std::vector<float>{0.5f, 1}));
    EXPECT_EQ(p->names, (std::vector<std::string>{"a", "b"}));
    ASSERT_EQ(p->waypoints.size(), 2u);
    EXPECT_EQ(p->waypoints[0].get(), later);  // an object further down the file
    // Has to come before onHit runs, because that hides the child and a plain find skips inactive
    // objects.
    EXPECT_EQ(p->waypoints[1].get(), world.find("/P/Child"));
    EXPECT_EQ(p->target.get(), later);
    // The same path as target, but the field wants a Text, so it receives that component of the
    // object and not the object.
    EXPECT_EQ(p->caption.get(), later->getComponent<Text>());
    EXPECT_EQ(p->spawn, world.findTemplate("Crate"));
    // A null in the list keeps its place as an empty entry; it isn't dropped.
    EXPECT_EQ(p->spawns, (std::vector<const Template*>{world.findTemplate("Barrel"), nullptr}));

    // Runs the three entries of the content: Hit raises hits to 1, Probe.SetSpeed passes 4, and
    // SetActive passes false to the child. Two calls go to Probe and one to the object itself.
    p->onHit.invoke();
    EXPECT_EQ(p->hits, 1);
    EXPECT_FLOAT_EQ(p->lastSpeed, 4);
    // The child is inactive by now, so the lookup passes true to include inactive objects.
    EXPECT_FALSE(world.findPath("/P/Child", true)->activeSelf());
    EXPECT_TRUE(errors().empty());
}

TEST_F(ContentLoader, DisabledComponentsExistButAreNotActivated) {
    ASSERT_TRUE(loadScene(R"({"name": "S", "objects": [{"name": "A", "components": [
        {"type": "Recorder", "enabled": false}, {"type": "Recorder"}]}]})"));
    // Recorders built from content have no journal of their own, so their notes arrive through
    // sharedJournal. The expected list has no start because that waits for a frame step.
    auto recorders = world.find("A")->getComponents<Recorder>();
    ASSERT_EQ(recorders.size(), 2u);
    EXPECT_FALSE(recorders[0]->enabled());
    EXPECT_TRUE(recorders[1]->enabled());
    // Both are created with their object; only the enabled one is activated.
    EXPECT_EQ(journal, (Journal{"A.create", "A.create", "A.enable"}));
}

TEST_F(ContentLoader, SceneLoadsThroughTheSceneManagerAsynchronously) {
    nlohmann::json doc =
        nlohmann::json::parse(R"({"name": "Town", "objects": [{"name": "Well"}]})");
    // Gives "Town" the index 0 that loadAsync is called with below.
    world.scenes().setBuildOrder({"Town"});
    world.scenes().addScene("Town", std::make_shared<JsonScene>(doc, "Town.json", "Town"));
    auto load = world.scenes().loadAsync(0);
    // The request alone must not build anything the world can find; that takes frames.
    EXPECT_EQ(world.find("Well"), nullptr);
    // The limit of five frames turns a load that never finishes into a failed check instead of a
    // hang.
    for (int i = 0; i < 5 && !load->isDone; ++i) world.step();
    EXPECT_TRUE(load->isDone);
    EXPECT_FALSE(load->failed);
    EXPECT_NE(world.find("Well"), nullptr);
    EXPECT_EQ(world.scenes().activeName(), "Town");
}

TEST_F(ContentLoader, BrokenSceneLeavesTheCurrentSceneAndRunsNothing) {
    ASSERT_TRUE(loadScene(R"({"name": "Old", "objects": [{"name": "Keep"}]})", "Old"));
    // A is valid and comes before the broken B. If callbacks ran as objects were built, A's would
    // already be in the journal when B's missing target is found.
    EXPECT_FALSE(loadScene(R"({"name": "New", "objects": [
        {"name": "A", "components": [{"type": "Recorder"}]},
        {"name": "B", "components": [{"type": "Probe", "target": "/Missing"}]}]})",
                           "New"));
    EXPECT_TRUE(journal.empty());  // A's recorder was never created
    EXPECT_NE(world.find("Keep"), nullptr);
    EXPECT_EQ(world.find("A"), nullptr);
    EXPECT_EQ(world.scenes().activeName(), "Old");
    // Keep alone: neither A nor B may stay behind in the object list.
    EXPECT_EQ(world.objects().size(), 1u);
}

TEST_F(ContentLoader, TemplateInstancesResolveRelativePathsInTheirOwnTree) {
    // A path starting with "./" begins at the root of the instance, and "." is that root. A path
    // from the top of the world would not do, since both instances below have a root named Rider.
    auto t = templateFrom(R"({
        "name": "Rider",
        "components": [{"type": "Probe", "target": "./Horse/Saddle", "waypoints": ["."],
                        "onHit": [{"target": "./Horse", "call": "SetActive", "arg": false}]}],
        "children": [{"name": "Horse", "children": [{"name": "Saddle"}]}]})",
                          "Rider");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(world.objects().empty());  // the check built it detached and freed it
    world.addTemplate(t);
    SceneObject* a = world.instantiate(*world.findTemplate("Rider"));
    // glm::quat takes w first, so (1, 0, 0, 0) is no rotation. This instance uses the template
    // pointer directly, the one before goes through the lookup by name.
    SceneObject* b = world.instantiate(*t, {5, 0, 0}, glm::quat(1, 0, 0, 0));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->name(), "Rider");
    auto* pa = a->getComponent<Probe>();
    auto* pb = b->getComponent<Probe>();
    EXPECT_EQ(pa->target.get(), a->findChild("Horse/Saddle"));
    EXPECT_EQ(pb->target.get(), b->findChild("Horse/Saddle"));
    EXPECT_EQ(pb->waypoints.at(0).get(), b);
    EXPECT_EQ(b->transform().position(), glm::vec3(5, 0, 0));
    // The event's target is bound per instance too, so a's call must hide a's horse and leave b's
    // shown.
    pa->onHit.invoke();
    EXPECT_FALSE(a->findChild("Horse")->activeSelf());
    EXPECT_TRUE(b->findChild("Horse")->activeSelf());
}

TEST_F(ContentLoader, TemplateRootNameDefaultsToTheTemplateName) {
    // The content has no "name", so "Sign", given beside it, has to serve.
    auto t = templateFrom(R"({"components": [{"type": "Text", "text": "hi"}]})", "Sign");
    ASSERT_NE(t, nullptr);
    SceneObject* o = world.instantiate(*t);
    EXPECT_EQ(o->name(), "Sign");
    EXPECT_EQ(o->getComponent<Text>()->text, "hi");
}

}  // namespace
}  // namespace tr::test
