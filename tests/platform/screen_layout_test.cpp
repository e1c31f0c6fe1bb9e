// The screen a window shows of the UI model: what is listed, what is hidden, and clicks.

#include "platform/screen_layout.h"
#include "platform/kernel/engine_fixture.h"
#include "platform/ui.h"

namespace tr::test {
namespace {

class Counter : public Component {
  public:
    int clicks = 0;
    void Hit() { ++clicks; }
};

class ScreenLayoutTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        registry().type<Counter>("ScreenCounter").base<Component>().op("Hit", &Counter::Hit);
        canvas = world.createObject("Canvas");
        counter = canvas->addComponent<Counter>();
    }
    Button* button(const std::string& name, const std::string& label, SceneObject* parent) {
        SceneObject* o = world.createObject(name, parent);
        auto* b = o->addComponent<Button>();
        b->onClick.add(canvas, "Hit");
        o->addComponent<Text>()->text = label;
        return b;
    }
    SceneObject* canvas = nullptr;
    Counter* counter = nullptr;
};

TEST_F(ScreenLayoutTest, ButtonsShowTheirLabelsAndClicksReachThem) {
    world.createObject("Title", canvas)->addComponent<Text>()->text = "Pick a horse";
    button("Buy", "Buy", canvas);
    Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 2u);
    EXPECT_EQ(s.widgets[0].text, "Pick a horse");
    EXPECT_EQ(s.widgets[1].kind, ScreenWidget::Kind::Button);
    EXPECT_EQ(s.widgets[1].text, "Buy");
    const ScreenRect& r = s.widgets[1].rect;
    Button* hit = s.buttonAt(r.x + 1, r.y + 1);
    ASSERT_NE(hit, nullptr);
    hit->click();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(s.buttonAt(r.x + 1, r.y - 2), nullptr);
}

TEST_F(ScreenLayoutTest, HiddenThingsAreNotShown) {
    SceneObject* menu = world.createObject("Menu", canvas);
    button("Resume", "Resume", menu);
    menu->setActive(false);
    SceneObject* faded = world.createObject("Faded", canvas);
    faded->addComponent<CanvasGroup>()->alpha = 0;
    world.createObject("Ghost", faded)->addComponent<Text>()->text = "boo";
    world.createObject("Empty", canvas)->addComponent<Text>();
    EXPECT_TRUE(layoutScreen(world).widgets.empty());
}

TEST_F(ScreenLayoutTest, GroupsThatAreNotInteractableGreyTheirButtons) {
    SceneObject* panel = world.createObject("Panel", canvas);
    panel->addComponent<CanvasGroup>()->interactable = false;
    button("Play", "Play", panel);
    Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 1u);
    EXPECT_FALSE(s.widgets[0].enabled);
}

TEST_F(ScreenLayoutTest, BarsAndMapMarkers) {
    auto* slider = world.createObject("Health", canvas)->addComponent<Slider>();
    slider->setRange(0, 200);
    slider->setValue(50);
    SceneObject* horse = world.createObject("Horse");
    horse->setTag("Horse");
    horse->transform().setPosition({10, 0, 5});
    Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 1u);
    EXPECT_FLOAT_EQ(s.widgets[0].fill, 0.25f);
    ASSERT_EQ(s.markers.size(), 1u);
    EXPECT_EQ(s.markers[0].label, "Horse: Horse");
    EXPECT_TRUE(s.mapArea.contains(s.markers[0].at.x, s.markers[0].at.y));
}

}  // namespace
}  // namespace tr::test
