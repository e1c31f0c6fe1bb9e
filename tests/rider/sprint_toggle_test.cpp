// The sprint button and stamina bar: how long a sprint lasts, how fast the bar refills, a tap
// on an empty bar, a sprint with drain checking off, and the button put back at rest.

#include "rider/sprint_toggle.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "platform/kernel/log.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"

namespace tr::game {
namespace {

constexpr double kStep = 0.02;  // one physics step

class SprintToggleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        Constants::reset();
        store = KeyValueStore::openInMemory();
        PlayerPrefsManager::useStore(store.get());
        event.listen([this](bool v) { raised.push_back(v); });
    }
    void TearDown() override {
        PlayerPrefsManager::useStore(nullptr);
        Constants::reset();
        tr::log().setEchoToStderr(true);
    }

    // The HUD's button and bar, with the selected horse's stamina saved first.
    void build(float savedStamina) {
        PlayerPrefsManager::setSelectedHorseStamina(savedStamina);
        slider = world.createObject("Stamina")->addComponent<Slider>();
        SceneObject* button = world.createObject("Sprint");
        image = button->addComponent<Image>();
        animator = button->addComponent<Animator>();
        toggle = button->addComponent<SprintToggle>();
        toggle->sprintEvent = &event;
        toggle->sprintButtonAnimaor = animator;
        toggle->staminaSlider = slider;
        world.step(kStep);  // the first frame: the bar fills, one physics step runs
        raised.clear();
    }

    // Physics steps until `done` holds (at most `limit`); the steps taken.
    template <class F>
    int stepsUntil(F done, int limit = 1000) {
        int n = 0;
        while (!done() && n < limit) {
            world.step(kStep);
            ++n;
        }
        return n;
    }

    std::unique_ptr<KeyValueStore> store;
    World world;
    HorseBoolEvent event{"SprintTest"};
    std::vector<bool> raised;
    Slider* slider = nullptr;
    Image* image = nullptr;
    Animator* animator = nullptr;
    SprintToggle* toggle = nullptr;
};

TEST_F(SprintToggleTest, TheBarStartsFullAtTheSavedStaminaWithTheAnimatorOff) {
    build(10);
    EXPECT_FLOAT_EQ(slider->maxValue, 10);
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FALSE(animator->enabled());
    EXPECT_FALSE(toggle->isCalled);
}

TEST_F(SprintToggleTest, AFullSprintLastsFiveSecondsEndsByItselfAndRefillsInTwoAndAHalf) {
    build(10);
    toggle->DecStamina();
    toggle->SprintButtonClicked();
    EXPECT_TRUE(animator->enabled());
    ASSERT_FALSE(raised.empty());
    EXPECT_TRUE(raised.back());
    world.step(kStep);
    EXPECT_TRUE(Constants::sprinting);

    const int sprintSteps = 1 + stepsUntil([&] { return !toggle->isCalled; });
    EXPECT_NEAR(sprintSteps * kStep, 5.0, 0.05) << "10 stamina at 2 a second";
    EXPECT_FALSE(raised.back()) << "the sprint ended through the horse's event";
    EXPECT_FALSE(Constants::sprinting);
    EXPECT_FALSE(animator->enabled());

    const int refillSteps = stepsUntil([&] { return slider->value() >= 10; });
    EXPECT_NEAR(refillSteps * kStep, 2.5, 0.05) << "refill at twice the drain";
    EXPECT_FLOAT_EQ(slider->value(), 10) << "never above the capacity";
}

// An empty bar, by two roads: a bar drained to 0, and a horse never chosen (capacity 0).
TEST_F(SprintToggleTest, ATapOnAnEmptyBarEndsOnTheNextStep) {
    struct Case {
        const char* name;
        float saved;
        bool staysEmpty;  // no refill: every later tap ends at once too
    };
    for (const Case& c : {Case{"drained bar", 10, false}, Case{"no horse saved", 0, true}}) {
        SCOPED_TRACE(c.name);
        build(c.saved);
        slider->setValue(0);
        toggle->DecStamina();
        toggle->SprintButtonClicked();
        EXPECT_TRUE(toggle->isCalled) << "the tap itself turns the toggle on";
        raised.clear();
        world.step(kStep);
        EXPECT_FALSE(toggle->isCalled);
        EXPECT_EQ(raised, std::vector<bool>{false});
        EXPECT_FALSE(Constants::sprinting);
        // The bar refilled a step's worth, unless it has no room at all.
        toggle->SprintButtonClicked();
        world.step(kStep);
        EXPECT_EQ(toggle->isCalled, !c.staysEmpty);
        toggle->DecStaminaStopChecking();
        if (toggle->isCalled) toggle->SprintButtonClicked();
        world.destroy(&toggle->object());
        world.destroy(&slider->object());
        world.step(kStep);  // the destroys take effect
    }
}

TEST_F(SprintToggleTest, WithDrainCheckingOffASprintNeitherDrainsNorCountsAsSprinting) {
    build(10);
    toggle->SprintButtonClicked();
    stepsUntil([] { return false; }, 300);  // 6 s, longer than a full bar lasts
    EXPECT_TRUE(toggle->isCalled) << "a free sprint goes on";
    EXPECT_FLOAT_EQ(slider->value(), 10);
    EXPECT_FALSE(Constants::sprinting);
    // Turned on mid-sprint, the drain starts.
    toggle->DecStamina();
    world.step(kStep);
    EXPECT_TRUE(Constants::sprinting);
    EXPECT_LT(slider->value(), 10);
}

TEST_F(SprintToggleTest, EndingASprintPutsTheButtonBackAtRest) {
    build(10);
    toggle->DecStamina();
    toggle->SprintButtonClicked();
    // Whatever the pulse left behind.
    toggle->transform().setLocalScale({0.5f, 0.41f, 0.2f});
    image->color = Color{1, 0.2f, 0.2f, 0.5f};
    world.step(kStep);
    toggle->SprintButtonClicked();  // the second tap ends it
    EXPECT_FALSE(toggle->isCalled);
    EXPECT_EQ(toggle->transform().localScale(), glm::vec3(0.33f));
    EXPECT_EQ(image->color, Color{});
    EXPECT_FALSE(Constants::sprinting);
    EXPECT_FALSE(raised.back());
}

}  // namespace
}  // namespace tr::game
