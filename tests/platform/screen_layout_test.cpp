// The screen a window shows of the UI model: where each widget goes from its rect and its
// parents', scaled to the window; what is shown, what is hidden, and what a click hits.

#include "platform/screen_layout.h"

#include <optional>

#include "platform/animator.h"
#include "platform/content/content_fixture.h"
#include "platform/kernel/engine_fixture.h"
#include "platform/kernel/log.h"
#include "platform/ui.h"

namespace tr::test {
namespace {

// Stands in for game code that a click sets off. It hangs on the canvas and is reached by its
// registered name, not by a C++ call from the button, so a count of 1 shows that the whole path
// from click to component works.
class Counter : public Component {
  public:
    int clicks = 0;
    void Hit() { ++clicks; }
};

// Gives each test an empty canvas with a Counter on it. The canvas carries no UiRect, so rects
// placed directly under it are measured against the whole window, which is 1280x720 where a test
// passes no options of its own.
class ScreenLayoutTest : public EngineTest {
  protected:
    // The base set-up comes first, as the lines after it use the registry and the world. The op
    // name registered here must match the one that button() wires to the canvas; renaming one
    // without the other breaks the click test.
    void SetUp() override {
        EngineTest::SetUp();
        registry().type<Counter>("ScreenCounter").base<Component>().op("Hit", &Counter::Hit);
        canvas = world.createObject("Canvas");
        counter = canvas->addComponent<Counter>();
    }
    // The label sits on the button's own object, not on a child, and the two come out of the
    // layout as a single widget. No rect is added here: tests that care about the position add one
    // afterwards through rect().
    Button* button(const std::string& name, const std::string& label, SceneObject* parent) {
        SceneObject* o = world.createObject(name, parent);
        auto* b = o->addComponent<Button>();
        b->onClick.add(canvas, "Hit");
        o->addComponent<Text>()->text = label;
        return b;
    }
    // A rect on `o`: anchors, pivot, offset and size in reference pixels.
    static UiRect* rect(SceneObject* o, glm::vec2 aMin, glm::vec2 aMax, glm::vec2 pivot,
                        glm::vec2 offset, glm::vec2 size) {
        // The component is returned so that callers can go on to set what the parameters leave
        // out, such as layer or shownInStates.
        auto* r = o->addComponent<UiRect>();
        r->anchorMin = aMin;
        r->anchorMax = aMax;
        r->pivot = pivot;
        r->offset = offset;
        r->size = size;
        return r;
    }
    // Null means the object got no widget, so callers assert on it before reading. The pointer
    // leads into the widget list of `s` and is good only as long as that Screen lives.
    const ScreenWidget* widgetOf(const Screen& s, const SceneObject* o) {
        // Taken by reference because the address of the element is returned; a copy would be gone
        // at the end of its turn of the loop.
        for (const auto& w : s.widgets)
            if (w.object.get() == o) return &w;
        return nullptr;
    }
    // Both are set in SetUp and belong to this test's world.
    SceneObject* canvas = nullptr;
    Counter* counter = nullptr;
};

// The tolerance of a hundredth of a pixel absorbs float rounding. `what` goes on each line so that
// a failure in a table or loop names its case.
void expectRect(const ScreenRect& got, const ScreenRect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.w, want.w, 0.01f) << what;
    EXPECT_NEAR(got.h, want.h, 0.01f) << what;
}

// The rect fields as plain values, so that a table of cases can be written down before there are
// objects to hold the components.
struct RectParts {
    glm::vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f}, offset{0, 0},
        size{160, 40};
};

// The expected numbers follow one rule. The anchors mark a box inside the parent; the size is that
// box's plus `size`, not below 0; the pivot point of the box plus `offset` is where the rect's own
// pivot lands. `size` and `offset` are first multiplied by the scale, the smaller of width/1280
// and height/720.
TEST_F(ScreenLayoutTest, RectsFromAnchorsPivotOffsetSizeParentsAndWindow) {
    // With anchors and pivot all at 0 the offset is the position itself: 20, 30 at scale 1 and 40,
    // 60 in the window of twice the size.
    const RectParts topLeft{{0, 0}, {0, 0}, {0, 0}, {20, 30}, {100, 40}};
    // At 1280x720 the left edge is 1280 - 10 - 100 = 1170 and the top 720 - 10 - 40 = 670. At
    // 640x720 the scale is min(0.5, 1) = 0.5, so they become 640 - 5 - 50 = 585 and 720 - 5 - 20 =
    // 695.
    const RectParts bottomRight{{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 40}};
    // Two cases worked through. The nested strip: the panel starts at 1280 - 20 - 400 = 860 and is
    // 400 wide, so the strip is 400 - 20 = 380 wide and, centred, starts at 860 + 200 - 190 = 870.
    // The size of -50: the width is cut to 0 before the pivot is applied, so x stays at 640;
    // applying the pivot to -50 would give 665.
    const struct {
        const char* what;
        std::vector<std::optional<RectParts>> chain;  // outermost first; nullopt: no rect there
        float width, height;                          // the window
        ScreenRect want;                              // the innermost's, window pixels
    } cases[] = {
        {"point anchor, centred",
         {RectParts{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 50}}},
         1280,
         720,
         {540, 335, 200, 50}},
        {"top left corner", {topLeft}, 1280, 720, {20, 30, 100, 40}},
        {"bottom right corner, pivot at its own corner",
         {bottomRight},
         1280,
         720,
         {1170, 670, 100, 40}},
        {"stretched over the parent",
         {RectParts{{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}}},
         1280,
         720,
         {0, 0, 1280, 720}},
        {"a strip along the bottom, inset 20 each side",
         {RectParts{{0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-40, 60}}},
         1280,
         720,
         {20, 650, 1240, 60}},
        {"stretched across the middle half, moved right",
         {RectParts{{.25f, 0}, {.75f, 0}, {.5f, 0}, {10, 0}, {0, 100}}},
         1280,
         720,
         {330, 0, 640, 100}},
        {"pivot at the top left of a centred point",
         {RectParts{{.5f, .5f}, {.5f, .5f}, {0, 0}, {0, 0}, {100, 40}}},
         1280,
         720,
         {640, 360, 100, 40}},
        {"nested: a strip at the bottom of a top right panel",
         {RectParts{{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {400, 300}},
          RectParts{{0, 1}, {1, 1}, {.5f, 1}, {0, -10}, {-20, 40}}},
         1280,
         720,
         {870, 270, 380, 40}},
        {"nested through an object without a rect",
         {RectParts{{1, 0}, {1, 0}, {1, 0}, {-20, 20}, {400, 300}}, std::nullopt,
          RectParts{{0, 0}, {0, 0}, {0, 0}, {10, 10}, {50, 50}}},
         1280,
         720,
         {870, 30, 50, 50}},
        {"no rect of its own: fills the nearest rect above",
         {RectParts{{0, 1}, {0, 1}, {0, 1}, {40, -40}, {220, 220}}, std::nullopt},
         1280,
         720,
         {40, 460, 220, 220}},
        {"twice the reference size: everything doubles", {topLeft}, 2560, 1440, {40, 60, 200, 80}},
        {"a wider window: the right edge follows the window",
         {bottomRight},
         1920,
         720,
         {1810, 670, 100, 40}},
        {"a narrow window: scaled by width, the bottom edge follows the window",
         {bottomRight},
         640,
         720,
         {585, 695, 50, 20}},
        {"a size that insets past nothing is empty",
         {RectParts{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {-50, 10}}},
         1280,
         720,
         {640, 355, 0, 10}},
    };
    // A fresh world for each case keeps the widgets of earlier cases out of the count below.
    for (const auto& c : cases) {
        World w;
        SceneObject* parent = nullptr;
        // Each link becomes the child of the one before, the first a root since `parent` starts
        // null. A nullopt link still makes an object, just without a rect. After the loop `parent`
        // is the innermost.
        for (const auto& link : c.chain) {
            parent = w.createObject("Level", parent);
            if (link)
                rect(parent, link->anchorMin, link->anchorMax, link->pivot, link->offset,
                     link->size);
        }
        // The innermost object alone gets something to draw, so widgets[0] can be no other level
        // of the chain.
        parent->addComponent<Image>();
        ScreenLayoutOptions opt;
        opt.width = c.width;
        opt.height = c.height;
        const Screen s = layoutScreen(w, opt);
        // An assert, not an expect, because widgets[0] is read next. It ends the whole test, so
        // the cases after a failing one do not run.
        ASSERT_EQ(s.widgets.size(), 1u) << c.what;
        expectRect(s.widgets[0].rect, c.want, c.what);
        // The same rect asked for by object, without going through the widget list; the two ways
        // must agree.
        const auto direct = layoutRectOf(*parent, opt);
        ASSERT_TRUE(direct.has_value()) << c.what;
        expectRect(*direct, c.want, std::string(c.what) + " (asked directly)");
    }
}

// With the x anchors at 1 and 0 the box is taken as running from 0 to 1, so the strip spans all
// 1280 pixels instead of shrinking to nothing.
TEST_F(ScreenLayoutTest, AnchorsTheWrongWayRoundAreReadBetweenThemWithOneWarning) {
    SceneObject* o = world.createObject("Strip", canvas);
    rect(o, {1, 0}, {0, 0}, {0, 0}, {0, 0}, {0, 40});
    o->addComponent<Image>();
    // Three layouts stand for three frames of a window: the rect must come out the same each time,
    // while the log must not gain a line per frame.
    for (int i = 0; i < 3; ++i) {
        const Screen s = layoutScreen(world);
        ASSERT_EQ(s.widgets.size(), 1u);
        expectRect(s.widgets[0].rect, {0, 0, 1280, 40}, "inverted anchors");
    }
    EXPECT_EQ(tr::log().count("UiRect on '/Canvas/Strip': anchorMax [0, 0] lies left of or above "
                              "anchorMin [1, 0]"),
              1);
}

// Three kinds of widget are laid out in a window of twice the reference size, to tell what is
// scaled (rects and font size) from what is carried over as it stands (values, fill, colours,
// sprite).
TEST_F(ScreenLayoutTest, WidgetsCarryWhatTheWindowDraws) {
    SceneObject* group = world.createObject("Group", canvas);
    // Group alphas multiply on the way down: 0.5 * 0.5 gives the 0.25 expected of the health bar.
    // The loading bar lies outside both groups and keeps 1.
    group->addComponent<CanvasGroup>()->alpha = 0.5f;
    SceneObject* inner = world.createObject("Inner", group);
    inner->addComponent<CanvasGroup>()->alpha = 0.5f;

    SceneObject* health = world.createObject("Health", inner);
    rect(health, {0, 0}, {0, 0}, {0, 0}, {20, 20}, {320, 28});
    auto* slider = health->addComponent<Slider>();
    // The fill is the value's share of the range: (150 - 0) / (200 - 0) = 0.75.
    slider->setRange(0, 200);
    slider->setValue(150);
    // The image lies two levels below the slider, with a plain object between them; the bar still
    // finds it and takes its colour as tint.
    SceneObject* fill = world.createObject("Fill", world.createObject("Fill Area", health));
    fill->addComponent<Image>()->color = {0.8f, 0.1f, 0.1f, 1};

    SceneObject* loading = world.createObject("Loading", canvas);
    rect(loading, {.5f, 1}, {.5f, 1}, {.5f, 1}, {0, -40}, {600, 24});
    // A bar made without a slider: it stays of kind Image, and its fill is the amount set here
    // instead of one worked out from a range.
    auto* bar = loading->addComponent<Image>();
    bar->setFillAmount(0.3f);
    bar->color = {0, 1, 0, 1};
    bar->sprite = "loading_bar";

    SceneObject* title = world.createObject("Title", canvas);
    rect(title, {.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 20}, {600, 60});
    auto* text = title->addComponent<Text>();
    text->text = "Tallowreach";
    text->fontSize = 48;
    text->color = {1, 0.9f, 0.6f, 1};
    text->alignment = {TextAlignment::Across::Left, TextAlignment::Down::Upper};

    // 2560/1280 and 1440/720 both give 2, so the font size of 48 comes out as 96.
    ScreenLayoutOptions big;
    big.width = 2560;
    big.height = 1440;
    const Screen s = layoutScreen(world, big);
    EXPECT_FLOAT_EQ(s.scale, 2);
    ASSERT_EQ(s.widgets.size(), 3u);  // the fill image is the bar's, not a widget of its own

    const ScreenWidget* h = widgetOf(s, health);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->kind, ScreenWidget::Kind::Bar);
    EXPECT_FLOAT_EQ(h->value, 150);
    EXPECT_FLOAT_EQ(h->minValue, 0);
    EXPECT_FLOAT_EQ(h->maxValue, 200);
    EXPECT_FLOAT_EQ(h->fill, 0.75f);
    EXPECT_EQ(h->tint, (Color{0.8f, 0.1f, 0.1f, 1}));
    EXPECT_FLOAT_EQ(h->alpha, 0.25f);
    EXPECT_TRUE(h->text.empty());  // bars show their value, not their object's name

    const ScreenWidget* l = widgetOf(s, loading);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->kind, ScreenWidget::Kind::Image);
    EXPECT_FLOAT_EQ(l->fill, 0.3f);
    EXPECT_EQ(l->tint, (Color{0, 1, 0, 1}));
    EXPECT_EQ(l->sprite, "loading_bar");
    EXPECT_FLOAT_EQ(l->alpha, 1);

    const ScreenWidget* t = widgetOf(s, title);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, ScreenWidget::Kind::Label);
    EXPECT_EQ(t->text, "Tallowreach");
    EXPECT_FLOAT_EQ(t->fontSize, 96);
    EXPECT_EQ(t->color, (Color{1, 0.9f, 0.6f, 1}));
    EXPECT_EQ(t->alignment,
              (TextAlignment{TextAlignment::Across::Left, TextAlignment::Down::Upper}));
    // z is the place in the drawing order, counted from 0 without gaps, so the list is already
    // sorted back to front.
    for (size_t i = 0; i < s.widgets.size(); ++i) EXPECT_EQ(s.widgets[i].z, static_cast<int>(i));
}

TEST_F(ScreenLayoutTest, SceneOrderDrawsBackToFrontAndLayersGoOnTop) {
    SceneObject* box = world.createObject("MessageBox", canvas);
    // The box is created first and would be drawn at the very back; layer 10 alone moves it behind
    // the other two in the list, and so on top of them on the screen.
    rect(box, {.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 150}, {760, 56})->layer = 10;
    box->addComponent<Image>();
    SceneObject* back = world.createObject("Backdrop", canvas);
    rect(back, {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0});
    back->addComponent<Image>();
    SceneObject* panel = world.createObject("Panel", canvas);
    rect(panel, {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {400, 300});
    panel->addComponent<Image>();
    const Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 3u);
    EXPECT_EQ(s.widgets[0].object.get(), back);
    EXPECT_EQ(s.widgets[1].object.get(), panel);
    EXPECT_EQ(s.widgets[2].object.get(), box);
}

TEST_F(ScreenLayoutTest, ShownInStatesFollowTheAnimator) {
    // The condition sits on the box, but the sole thing to draw is the text in its child, so the
    // test also shows that a hidden object hides what is under it.
    SceneObject* box = world.createObject("Box", canvas);
    rect(box, {.5f, 0}, {.5f, 0}, {.5f, 0}, {0, 150}, {760, 56})->shownInStates = {"ShowMessage"};
    auto* animator = box->addComponent<Animator>();
    animator->states = {"HideMsg", "ShowMessage"};
    world.createObject("Text", box)->addComponent<Text>()->text = "Level 2 unlocked";
    // The animator is in some state other than ShowMessage after this step, so nothing is shown
    // yet.
    world.step(0.02);
    EXPECT_TRUE(layoutScreen(world).widgets.empty());
    // No world step is needed between play() and the layout: the state is read at the moment of
    // laying out.
    animator->play("ShowMessage");
    const Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 1u);
    // The text has no rect of its own and so takes its parent's: 640 - 380 = 260 from the left,
    // 150 from the top.
    expectRect(s.widgets[0].rect, {260, 150, 760, 56}, "the message fills its box");
    animator->play("HideMsg");
    EXPECT_TRUE(layoutScreen(world).widgets.empty());
}

// Things are placed in overlapping pairs along one row, and creation order decides which of a pair
// is on top. Moving a creation line changes the expected hits.
TEST_F(ScreenLayoutTest, ClicksHitTheTopmostThingDrawn) {
    // Anchors and pivot at the top left and a window of scale 1 make `offset` and `size` plain
    // window pixels, so the points in the table below can be read against them directly.
    auto place = [&](SceneObject* o, glm::vec2 offset, glm::vec2 size) {
        rect(o, {0, 0}, {0, 0}, {0, 0}, offset, size);
    };
    Button* under = button("Under", "Under", canvas);
    place(&under->object(), {100, 100}, {200, 100});
    Button* over = button("Over", "Over", canvas);
    place(&over->object(), {150, 100}, {200, 100});  // covers the right half of Under
    SceneObject* caption = world.createObject("Caption", canvas);
    // Spans x from 100 to 500, over both Under and Over, and is drawn after them.
    place(caption, {100, 100}, {400, 100});
    caption->addComponent<Text>()->text = "labels let clicks through";
    Button* greyed = button("Greyed", "Greyed", canvas);
    greyed->interactable = false;
    place(&greyed->object(), {500, 100}, {100, 100});
    Button* below = button("Below", "Below", canvas);
    place(&below->object(), {600, 100}, {100, 100});
    SceneObject* sheet = world.createObject("Sheet", canvas);
    sheet->addComponent<Image>();
    place(sheet, {650, 100}, {50, 100});  // an image over Below's right half
    SceneObject* pass = world.createObject("Pass", canvas);
    auto* group = pass->addComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    place(pass, {800, 100}, {100, 100});
    pass->addComponent<Image>();
    Button* behind = button("Behind", "Behind", canvas);
    place(&behind->object(), {900, 100}, {100, 100});
    // Glass lies exactly over Behind. Ghost, its child, has no rect and so fills the same area; a
    // click at 950 meets both before it gets to Behind.
    SceneObject* glass = world.createObject("Glass", canvas);
    glass->addComponent<CanvasGroup>()->blocksRaycasts = false;
    place(glass, {900, 100}, {100, 100});
    glass->addComponent<Image>();
    Button* ghost = button("Ghost", "Ghost", glass);  // inside a group that lets clicks through

    const Screen s = layoutScreen(world);
    // Rects take in their left and top edges but not their right and bottom ones: Over runs from
    // 150 to 350, so 349 hits and 350 does not. A null means that no button answers, be it for
    // want of one there or because something on top took the click.
    const struct {
        float x, y;
        Button* want;
    } cases[] = {
        {120, 150, under},    // only Under here (the label over it does not block)
        {160, 150, over},     // both: Over is drawn later
        {349, 199, over},     // Over's last pixel
        {350, 150, nullptr},  // past Over
        {550, 150, nullptr},  // a greyed button takes the click and does nothing
        {620, 150, below},   {660, 150, nullptr},  // the image over Below stops the click
        {950, 150, behind},  // the glass and its button let the click through to Behind
        {100, 99, nullptr},  // above everything
    };
    // `want` is compared as a pointer, so the button itself must be the right one, not just one
    // with the same label.
    for (const auto& c : cases) EXPECT_EQ(s.buttonAt(c.x, c.y), c.want) << c.x << ", " << c.y;
    (void)ghost;
}

// Nothing here has a UiRect, so the test takes the button's place from the laid out widget instead
// of assuming numbers.
TEST_F(ScreenLayoutTest, ButtonsShowTheirLabelsAndClicksReachThem) {
    world.createObject("Title", canvas)->addComponent<Text>()->text = "Pick a horse";
    button("Buy", "Buy", canvas);
    Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 2u);
    EXPECT_EQ(s.widgets[0].text, "Pick a horse");
    EXPECT_EQ(s.widgets[1].kind, ScreenWidget::Kind::Button);
    EXPECT_EQ(s.widgets[1].text, "Buy");
    const ScreenRect& r = s.widgets[1].rect;
    // One pixel in from the top left corner is inside the button; two pixels above that corner,
    // checked at the end, is outside.
    Button* hit = s.buttonAt(r.x + 1, r.y + 1);
    ASSERT_NE(hit, nullptr);
    // Runs the whole chain: the button's onClick calls "Hit" on the canvas, where the Counter
    // answers.
    hit->click();
    EXPECT_EQ(counter->clicks, 1);
    EXPECT_EQ(s.buttonAt(r.x + 1, r.y - 2), nullptr);
}

// Three separate reasons to leave something out: an inactive parent, a group faded to alpha 0
// above it, and a text with nothing in it. As the check is for an empty list, one of them failing
// is enough to fail the test.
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

// Unlike alpha 0 or an inactive parent, this keeps the button on the screen and just marks it as
// not enabled, though the button's own flag is untouched.
TEST_F(ScreenLayoutTest, GroupsThatAreNotInteractableGreyTheirButtons) {
    SceneObject* panel = world.createObject("Panel", canvas);
    panel->addComponent<CanvasGroup>()->interactable = false;
    button("Play", "Play", panel);
    Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 1u);
    EXPECT_FALSE(s.widgets[0].enabled);
}

// The slider has no fill image here, and the bar still gets its fill: 50 / 200 = 0.25.
TEST_F(ScreenLayoutTest, BarsAndMapMarkers) {
    auto* slider = world.createObject("Health", canvas)->addComponent<Slider>();
    slider->setRange(0, 200);
    slider->setValue(50);
    SceneObject* horse = world.createObject("Horse");
    // The tagged horse gets a marker, while the canvas and the slider's object get none. Name and
    // tag are the same word, which is why the label reads it twice.
    horse->setTag("Horse");
    horse->transform().setPosition({10, 0, 5});
    Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 1u);
    EXPECT_FLOAT_EQ(s.widgets[0].fill, 0.25f);
    ASSERT_EQ(s.markers.size(), 1u);
    EXPECT_EQ(s.markers[0].label, "Horse: Horse");
    EXPECT_TRUE(s.mapArea.contains(s.markers[0].at.x, s.markers[0].at.y));
}

// Bad rect values in content: one error line naming the file, the field and the value.
class UiRectContent : public ContentTest {};

// The path in the message goes as deep as the fault: a number out of range is named by its index,
// as in anchorMin/0, while a list of the wrong length is named by its field.
TEST_F(UiRectContent, BadValuesGiveOneLine) {
    const struct {
        const char* fields;
        const char* error;
    } cases[] = {
        {R"("anchorMin": [2, 0])",
         "scene.json: /objects/0/components/0/anchorMin/0: is a share of the box, from 0 to 1, "
         "got 2"},
        {R"("pivot": [0.5, -0.5])",
         "scene.json: /objects/0/components/0/pivot/1: is a share of the box, from 0 to 1, got "
         "-0.5"},
        {R"("anchorMax": [1])",
         "scene.json: /objects/0/components/0/anchorMax: expected a unit point [x, y], got a "
         "list of 1"},
        {R"("size": "big")",
         "scene.json: /objects/0/components/0/size: expected a vector of 2 numbers, got "
         "\"big\""},
        {R"("shownInStates": "Open")",
         "scene.json: /objects/0/components/0/shownInStates: expected list of text, got "
         "\"Open\""},
        {R"("pivott": [0, 0])",
         "scene.json: /objects/0/components/0/pivott: unknown field \"pivott\" of UiRect (did "
         "you mean \"pivot\"?)"},
    };
    for (const auto& c : cases) {
        // Without this, the lines of the case before would still be there when errors() is
        // compared as a whole.
        tr::log().clear();
        // `fields` goes in right after the type and its comma, so an entry in the table is written
        // without a comma of its own.
        const std::string text = std::string(R"({"name": "S", "objects": [{"name": "A", )") +
                                 R"("components": [{"type": "UiRect", )" + c.fields + "}]}]}";
        EXPECT_FALSE(loadScene(text)) << c.fields;
        EXPECT_EQ(errors(), std::vector<std::string>{c.error}) << c.fields;
    }
}

TEST_F(UiRectContent, FieldsLeftOutTakeTheirDefaults) {
    ASSERT_TRUE(loadScene(
        R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "UiRect"}, {"type": "Image"}]}]})"));
    const Screen s = layoutScreen(world);
    ASSERT_EQ(s.widgets.size(), 1u);
    // Anchors and pivot default to the middle: 640 - 80 = 560 and 360 - 20 = 340.
    expectRect(s.widgets[0].rect, {560, 340, 160, 40}, "a 160x40 rect in the middle");
}

// A label's alignment as content writes it: one name, centred both ways when left out, a name
// that is none of the nine refused with one line. Buttons take their label's.
TEST_F(UiRectContent, LabelAlignmentFromItsName) {
    using A = TextAlignment::Across;
    using D = TextAlignment::Down;
    // Each field given starts with its own comma, as it is appended straight after the label's
    // text. Both outer columns and all three rows occur, so a mix-up of across and down would
    // show.
    const struct {
        const char* field;
        TextAlignment expected;
    } cases[] = {
        {"", {A::Centre, D::Middle}},
        {R"(, "alignment": "MiddleCenter")", {A::Centre, D::Middle}},
        {R"(, "alignment": "UpperLeft")", {A::Left, D::Upper}},
        {R"(, "alignment": "UpperRight")", {A::Right, D::Upper}},
        {R"(, "alignment": "MiddleLeft")", {A::Left, D::Middle}},
        {R"(, "alignment": "LowerCenter")", {A::Centre, D::Lower}},
        {R"(, "alignment": "LowerRight")", {A::Right, D::Lower}},
    };
    int n = 0;
    for (const auto& c : cases) {
        tr::log().clear();
        // Each case loads under a name of its own, S1, S2 and so on, into the same world. The
        // count of one widget below also shows that the scene before is gone by then.
        const std::string scene = "S" + std::to_string(++n);
        ASSERT_TRUE(loadScene(R"({"name": ")" + scene + R"(", "objects": [{"name": "A", )" +
                                  R"("components": [{"type": "UiRect"}, {"type": "Button"}, )" +
                                  R"({"type": "Text", "text": "Go")" + c.field + "}]}]}",
                              scene))
            << c.field;
        const Screen s = layoutScreen(world);
        ASSERT_EQ(s.widgets.size(), 1u) << c.field;
        EXPECT_EQ(s.widgets[0].alignment, c.expected) << c.field;
    }
    // The refusal is compared with the full list of errors, so lines from the loads above must not
    // linger.
    tr::log().clear();
    EXPECT_FALSE(loadScene(
        R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Text", "alignment": "Top"}]}]})"));
    EXPECT_EQ(errors(), std::vector<std::string>{
                            "scene.json: /objects/0/components/0/alignment: expected one of "
                            "UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, "
                            "MiddleRight, LowerLeft, LowerCenter, LowerRight, got \"Top\""});
}

}  // namespace
}  // namespace tr::test
