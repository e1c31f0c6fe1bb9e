// Civilians: a fallen one is replaced, once the rider is far, by a fresh one of the six
// shipped templates drawn at random; his hat falls free after a while; and a fallen character
// drops one item, once. The shipped civilian templates are used as they are.

#include <filesystem>
#include <set>

#include "criminal_fixture.h"
#include "platform/content/content_library.h"
#include "platform/kernel/template.h"

namespace tr::game::test {
namespace {

// The world reads the shipped templates by name.
struct ShippedWorld : BountyWorld {
    // The base has registered the component types and `library` is already built when this body
    // loads the content. A failed load marks the test as failed but does not stop it.
    explicit ShippedWorld(uint64_t seed) : BountyWorld(seed, {{10, 0, 10}}, 40) {
        EXPECT_TRUE(library.load());
    }
    // As a member of the derived struct it is destroyed before the base's `world`, which it was
    // given.
    ContentLibrary library{world, std::filesystem::path(TR_SOURCE_DIR) / "content"};
};

// A fallen civilian with the replacement on his child, as the templates have it.
MakeItAliveAgain* fallenCivilian(BountyWorld& w, const glm::vec3& at) {
    // This name does not begin with "Civilian", so a search by that prefix finds only the
    // replacement.
    SceneObject* civ = w.world.createObject("Old");
    civ->transform().setPosition(at);
    // The turn of 40 degrees lets a test tell a replacement facing 0 from one that copied the old
    // heading.
    civ->transform().setEulerAngles({0, 40, 0});
    SceneObject* reviver = w.world.createObject("Reviver", civ);
    return reviver->addComponent<MakeItAliveAgain>();
}

// With even draws, 30 tries miss a given template about 0.4% of the time, (5/6)^30. The seeds are
// fixed, so the draws can be repeated.
TEST(CivilianReplacement, EachOfTheSixTemplatesComesUpOverSeeds) {
    std::set<std::string> seen;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(seed);
        ShippedWorld w(seed);
        // About 60 metres from the civilian at x 2, beyond the 50 within which he is kept.
        w.rider->transform().setPosition({0, 0, -60});
        MakeItAliveAgain* r = fallenCivilian(w, {2, 0, 0});
        // A Ref reads as null once its object is gone, where a plain pointer would dangle. `r`
        // goes with its parent too, so it is not used after the replacement.
        const Ref<SceneObject> old(r->object().parent());
        w.frames(1);
        r->startChecking();
        w.frames(1);
        EXPECT_EQ(old.get(), nullptr);  // gone, and his reviver with him
        SceneObject* fresh = nullptr;
        for (SceneObject* o : w.world.objects())
            if (o && !o->destroyed() && o->name().rfind("Civilian", 0) == 0) fresh = o;
        ASSERT_NE(fresh, nullptr);
        seen.insert(fresh->name());
        // The place is taken over to within 5 cm on the ground plane; height is not checked. The
        // heading is not taken over: it must be 0, not the old 40.
        EXPECT_NEAR(fresh->transform().position().x, 2, 0.05f);
        EXPECT_NEAR(fresh->transform().position().z, 0, 0.05f);
        EXPECT_NEAR(fresh->transform().eulerAngles().y, 0, 0.01f);
        auto* brain = fresh->getComponent<MeleeAiController>();
        ASSERT_NE(brain, nullptr);
        // The newcomer must be tied to this scene's own waypoint area, the same object the fixture
        // gives the game controller.
        EXPECT_EQ(brain->waypointArea.get(), w.waypointArea);
        // The streamed text is evaluated only when the check fails, so back() is not called on an
        // empty log.
        EXPECT_EQ(w.errors(""), 0) << tr::log().lines().back().text;
    }
    // Comparing whole sets catches a template that never came up as well as a name outside the
    // six.
    EXPECT_EQ(seen, (std::set<std::string>{"Civilian0", "Civilian1", "Civilian2", "Civilian3",
                                           "Civilian4", "Civilian5"}));
}

TEST(CivilianReplacement, NotWhileTheRiderIsWithinFiftyMetres) {
    ShippedWorld w(3);
    // 48 metres keeps him through two seconds of frames, and 51 replaces him in a single frame.
    // The request stays pending in between, so startChecking() is not called again.
    w.rider->transform().setPosition({0, 0, -48});
    MakeItAliveAgain* r = fallenCivilian(w, {0, 0, 0});
    const Ref<SceneObject> old(r->object().parent());
    r->startChecking();
    w.seconds(2);
    EXPECT_TRUE(r->checking);
    EXPECT_NE(old.get(), nullptr);
    w.rider->transform().setPosition({0, 0, -51});
    w.frames(1);
    EXPECT_EQ(old.get(), nullptr);
}

TEST(CivilianReplacement, AMissingTemplateIsOneLineAndKeepsTheOldOne) {
    BountyWorld w(5, {{10, 0, 10}}, 40);  // no content: no civilian templates
    MakeItAliveAgain* r = fallenCivilian(w, {0, 0, 0});
    // Called directly, this skips the wait for the rider, who is only 40 metres away. The number
    // drawn is random, so the log check below stops at the prefix.
    EXPECT_EQ(r->replaceCivilian(), nullptr);
    EXPECT_EQ(w.errors("no civilian template \"Civilian"), 1);
    EXPECT_FALSE(r->object().parent()->destroyed());
}

TEST(CivilianReplacement, TheHatFallsFreeAfterItsTime) {
    BountyWorld w(5, {{10, 0, 10}}, 40);
    MakeItAliveAgain* r = fallenCivilian(w, {0, 0, 0});
    SceneObject* civ = r->object().parent();
    SceneObject* head = w.world.createObject("Head", civ);
    SceneObject* hat = w.world.createObject("Hat Rigged", head);
    auto* body = hat->addComponent<RigidBody>();
    body->isKinematic = true;
    r->rbOfHat = Ref<RigidBody>(body);
    r->enableHatAfterTime(1.5f);
    // The two runs look 0.1 s before and 0.1 s after the 1.5 s mark. The loose hat then hangs
    // under the civilian himself, no longer under his head.
    w.seconds(1.4);
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(hat->parent(), head);
    w.seconds(0.2);
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(hat->parent(), civ);
}

TEST(ItemDrop, OneItemWhereHeFellOnce) {
    BountyWorld w(5, {{10, 0, 10}}, 40);
    auto cash = std::make_shared<CodeTemplate>("DroppedCash", [](SceneObject&) {});
    w.world.addTemplate(cash);
    // With one template in the list the random choice has one outcome, so the name can be checked.
    w.gc->itemsToGiveOnAiDeadPrefabs = {cash.get()};
    SceneObject* dead = w.world.createObject("Fallen");
    dead->transform().setPosition({4, 0, 1});
    auto* giver = dead->addComponent<ItemsGiverOnDead>();
    // No frame runs in this test, so the item appears within the call, and its position can be
    // compared exactly because nothing has had time to move it.
    giver->giveSomeItem();
    giver->giveSomeItem();
    int items = 0;
    for (SceneObject* o : w.world.objects())
        if (o && o->name() == "DroppedCash") {
            ++items;
            EXPECT_EQ(o->transform().position(), glm::vec3(4, 0, 1));
        }
    EXPECT_EQ(items, 1);
    EXPECT_TRUE(giver->called);
}

// The shipped civilian, killed: down, item dropped, and replaced once the rider is far.
TEST(ShippedCivilian, DiesDropsAnItemAndIsReplacedWhenTheRiderIsFar) {
    ShippedWorld w(9);
    for (const char* item : {"DroppedAmmo", "DroppedCash"})
        w.gc->itemsToGiveOnAiDeadPrefabs.push_back(w.world.findTemplate(item));
    // The farthest civilian stands at x 15, about 18 metres from the rider, so none is replaced
    // while the loop is still killing the others.
    w.rider->transform().setPosition({0, 0, -10});
    for (int i = 0; i < 6; ++i) {
        const std::string name = "Civilian" + std::to_string(i);
        SCOPED_TRACE(name);
        const Template* t = w.world.findTemplate(name);
        ASSERT_NE(t, nullptr);
        SceneObject* civ = w.world.instantiate(*t, glm::vec3(3.0f * static_cast<float>(i), 0, 0),
                                               glm::quat(1, 0, 0, 0));
        ASSERT_NE(civ, nullptr);
        w.frames(1);
        auto* walker = civ->getComponent<navAgentMover>();
        ASSERT_NE(walker, nullptr);
        EXPECT_GE(walker->speed, 1);
        // No frame runs between the hit and the checks below, so one blow of 100 must set off the
        // whole chain within this call.
        civ->getComponent<DamageReceiver>()->TakeDamage(100);
        EXPECT_TRUE(walker->checkForReset);
        EXPECT_FALSE(civ->findChild("Aimer")->activeSelf());
        EXPECT_TRUE(civ->findChild("Reviver")->getComponent<MakeItAliveAgain>()->checking);
        EXPECT_TRUE(civ->getComponent<ItemsGiverOnDead>()->called);
    }
    int items = 0;
    // Either item may be drawn, so they are counted by their shared prefix: six deaths, six items.
    for (SceneObject* o : w.world.objects())
        if (o && !o->destroyed() && o->name().rfind("Dropped", 0) == 0) ++items;
    EXPECT_EQ(items, 6);
    // Now even the nearest is 80 metres away, so all six are due for replacement.
    w.rider->transform().setPosition({0, 0, -80});
    w.frames(2);
    int fresh = 0;
    for (SceneObject* o : w.world.objects())
        if (o && !o->destroyed() && o->name().rfind("Civilian", 0) == 0) {
            ++fresh;
            // The dead had names with the same prefix and this flag set, so finding it clear shows
            // that these are newcomers and not bodies left behind.
            EXPECT_FALSE(o->getComponent<navAgentMover>()->checkForReset);
        }
    EXPECT_EQ(fresh, 6);
    EXPECT_EQ(w.errors(""), 0);
}

}  // namespace
}  // namespace tr::game::test
