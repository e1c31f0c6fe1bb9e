// The HUD's touch buttons: a tap through the object's Button and the button's key both run the
// list; disabled or hidden, the button ignores both and its Button greys out.

#include "platform/packages/touch_button.h"

#include <gtest/gtest.h>

#include "platform/input.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/package_types.h"
#include "platform/platform_types.h"
#include "platform/screen_layout.h"
#include "platform/ui.h"

namespace tr::test {
namespace {

class Counter : public Component {
  public:
    int calls = 0;
    void Count() { ++calls; }
};

class TouchButtonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        registerPlatformTypes(registry());
        registerPackageTypes(registry());
        registry().type<Counter>("Counter").base<Component>().op("Count", &Counter::Count);
        SceneObject* o = world.createObject("Reload");
        counter = o->addComponent<Counter>();
        button = o->addComponent<Button>();
        touch = o->addComponent<TouchButton>();
        touch->key = "R";
        touch->onPress.add(o, "Count");
        world.step(0.02);
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    void press(const char* key) {
        world.input().press(key);
        world.step(0.02);
        world.input().release(key);
        world.step(0.02);
    }
    // A click where the window's layout put the button.
    bool clickOnScreen() {
        const Screen screen = layoutScreen(world);
        for (const auto& w : screen.widgets)
            if (w.button == button) {
                Button* hit = screen.buttonAt(w.rect.x + 1, w.rect.y + 1);
                return hit && hit->click();
            }
        return false;
    }

    World world;
    Counter* counter = nullptr;
    Button* button = nullptr;
    TouchButton* touch = nullptr;
};

TEST_F(TouchButtonTest, TapAndKeyPressItOnlyWhileEnabledAndShown) {
    const struct {
        const char* what;
        bool enabled, shown;
        int want;  // presses from one click and one key press
    } cases[] = {
        {"live", true, true, 2},
        {"disabled", false, true, 0},
        {"hidden", true, false, 0},
        {"live again", true, true, 2},
    };
    for (const auto& c : cases) {
        touch->setEnabled(c.enabled);
        touch->object().setActive(c.shown);
        counter->calls = 0;
        EXPECT_EQ(clickOnScreen(), c.enabled && c.shown) << c.what;
        press("R");
        press("T");
        EXPECT_EQ(counter->calls, c.want) << c.what;
        if (c.shown) {
            EXPECT_EQ(button->interactable, c.enabled) << c.what;
        }
    }
    EXPECT_EQ(tr::log().lines().size(), 0u);
}

TEST_F(TouchButtonTest, ATapRunsTheListOnceAndAKeyOnlyButtonNeedsNoButton) {
    ASSERT_EQ(button->onClick.calls.size(), 1u) << "the touch button hooks the tap once";
    touch->object().setActive(false);
    touch->object().setActive(true);
    EXPECT_EQ(button->onClick.calls.size(), 1u);
    EXPECT_TRUE(button->click());
    EXPECT_EQ(counter->calls, 1);
    EXPECT_EQ(touch->presses, 1);

    SceneObject* keyOnly = world.createObject("CallHorse");
    auto* c = keyOnly->addComponent<Counter>();
    auto* t = keyOnly->addComponent<TouchButton>();
    t->key = "F";
    t->onPress.add(keyOnly, "Count");
    world.step(0.02);
    press("F");
    EXPECT_EQ(c->calls, 1);
}

// Escape pauses from the HUD and resumes from the pause menu: while both are shown, a press goes
// to the newest button on the key alone; once it is gone the older one answers again.
TEST_F(TouchButtonTest, APressGoesToTheNewestShownButtonOnItsKey) {
    SceneObject* menu = world.createObject("Resume");
    auto* resumed = menu->addComponent<Counter>();
    auto* resume = menu->addComponent<TouchButton>();
    resume->key = "R";
    resume->onPress.add(menu, "Count");
    world.step(0.02);
    press("R");
    EXPECT_EQ(resumed->calls, 1);
    EXPECT_EQ(counter->calls, 0) << "the older button on R stays quiet";
    menu->setActive(false);
    press("R");
    EXPECT_EQ(resumed->calls, 1);
    EXPECT_EQ(counter->calls, 1);
}

}  // namespace
}  // namespace tr::test
