// The message box: the last message wins, the countdown runs in real time, the box survives
// scene loads.

#include <gtest/gtest.h>

#include "level/level_console.h"
#include "level/level_types.h"
#include "level/message_syatem.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/package_types.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"

namespace tr::game {
namespace {

// Builds a message box by hand, a root with the MessageSyatem and below it an animated panel with
// a text label, and checks what it shows as time runs. Tests read the visible text for what the
// player sees and the animator's history for hides that leave the text unchanged. The box is
// reached through a static instance, which is reset before each build. The last test does without
// the fixture, to call the free function with no box present.
class MessageBoxTest : public ::testing::Test {
  protected:
    void SetUp() override {
        registerPlatformTypes(registry());
        registerPhysicsTypes(registry());
        registerPackageTypes(registry());
        registerLevelTypes(registry());
        registerLevelConsole(consoleRegistry());
        tr::log().setEchoToStderr(false);
        // The instance is static and outlives a test's World, so it is emptied before a new box is
        // made.
        MessageSyatem::resetInstance();
        // Everything is built detached and activated last, so the box already has its text and
        // animator when it wakes.
        SceneObject* root = world.createDetached("MessageSystem");
        root->setTag("MessageSystem");
        box = root->addComponent<MessageSyatem>();
        SceneObject* panel = world.createDetached("Box", root);
        animator = panel->addComponent<Animator>();
        animator->states = {"HideMsg", "ShowMessage"};
        SceneObject* label = world.createDetached("Text", panel);
        text = label->addComponent<Text>();
        box->msgText = text;
        box->msgAnimator = animator;
        world.activateBuilt(*root);
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // Counts every hide ever played. A stray countdown would hide a box that is already empty,
    // which visibleText() could not show.
    int hides() const {
        int n = 0;
        for (const auto& s : animator->history()) n += s == "HideMsg";
        return n;
    }

    World world;
    MessageSyatem* box = nullptr;
    Animator* animator = nullptr;
    Text* text = nullptr;
};

TEST_F(MessageBoxTest, PublishesItselfAndStartsHidden) {
    EXPECT_EQ(MessageSyatem::instance.get(), box);
    EXPECT_EQ(box->visibleText(), "");
}

TEST_F(MessageBoxTest, NewMessageReplacesTheOldAndRestartsTheCountdown) {
    box->showMessage("first", 5);
    // The first message is due to end at 5 s. The second starts at 1 s and ends at 3 s, so the
    // checks fall at 2.9 s and 3.1 s, and the last run reaches 6.1 s.
    world.runSeconds(1.0);
    box->showMessage("second", 2);
    EXPECT_EQ(box->visibleText(), "second");
    world.runSeconds(1.9);
    EXPECT_EQ(box->visibleText(), "second") << "hid before the second message's own 2 s";
    world.runSeconds(0.2);
    EXPECT_EQ(box->visibleText(), "") << "still shown 2 s after the second message";
    const int hidesAfterSecond = hides();
    world.runSeconds(3.0);  // past the first message's 5 s
    EXPECT_EQ(hides(), hidesAfterSecond) << "the first countdown fired after all";
}

TEST_F(MessageBoxTest, HidesOnTimeWhileGameTimeIsStopped) {
    world.time().setTimeScale(0);
    world.step();
    box->showMessage("Time Overed!", 3);
    world.runSeconds(2.9);
    EXPECT_EQ(box->visibleText(), "Time Overed!");
    world.runSeconds(0.2);
    EXPECT_EQ(box->visibleText(), "");
}

TEST_F(MessageBoxTest, SurvivesASceneLoad) {
    // The next scene holds one unrelated object, so a box found after the load can only be the old
    // one.
    world.scenes().addScene(
        "Next", std::make_shared<CodeScene>([](World& w, std::vector<SceneObject*>& roots) {
            roots.push_back(w.createDetached("Thing"));
        }));
    ASSERT_TRUE(world.scenes().loadNow("Next"));
    world.step();
    EXPECT_EQ(MessageSyatem::instance.get(), box);
    // The lookup by tag shows that the object itself is still in the world, not just that the
    // static pointer is set.
    EXPECT_NE(world.findWithTag("MessageSystem"), nullptr);
    box->showMessage("still here", 1);
    EXPECT_EQ(box->visibleText(), "still here");
}

TEST(MessageBoxFunction, WithoutABoxLogsAndGoesOn) {
    MessageSyatem::resetInstance();
    tr::log().setEchoToStderr(false);
    tr::log().clear();
    showMessage("nobody hears this", 2);
    EXPECT_TRUE(tr::log().contains("nobody hears this"));
    tr::log().setEchoToStderr(true);
}

}  // namespace
}  // namespace tr::game
