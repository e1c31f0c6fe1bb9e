// The shipped screens as a player sees and taps them: every UI element has a rect inside the
// canvas at any window shape, the buttons of one screen do not overlap and each takes a tap at
// its centre, and nothing moves when a message or a price badge appears.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "all_types.h"
#include "core/constants.h"
#include "core/player_prefs_manager.h"
#include "level/message_syatem.h"
#include "menus/loadlevel1.h"
#include "platform/content/content_library.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/world.h"
#include "platform/screen_layout.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::test {
namespace {

namespace fs = std::filesystem;

// Loads the shipped scenes and templates and checks where the layout code puts their widgets. Two
// views are used: layoutRectOf places a single object whether or not it is showing, while
// layoutScreen lists what is drawn at this moment. Taps go through the drawn screen to a button's
// click(), and frames then run before the result is read. State that lives outside the World, such
// as the preferences store and the message singleton, is reset in SetUp before the content loads.
const fs::path kContent = fs::path(TR_SOURCE_DIR) / "content";

// Objects with none of these components are plain containers; they need no rect of their own.
bool isWidget(const SceneObject& o) {
    return o.getComponent<Text>() || o.getComponent<Button>() || o.getComponent<Slider>() ||
           o.getComponent<Image>();
}

// The comparisons are strict, so rects that share just an edge do not overlap: with a at x 0,
// width 100, and b at x 100, the test 100 < 100 is false.
bool overlap(const ScreenRect& a, const ScreenRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

std::string describe(const ScreenRect& r) {
    return "(" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) +
           " x " + std::to_string(r.h) + ")";
}

// The bounds are fixed, so this fits only a screen laid out at 1280 by 720. The edge itself counts
// as inside (x 1200 with width 80 passes), and there is no slack for rounding.
void expectRectInside(const ScreenRect& r) {
    EXPECT_TRUE(r.x >= 0 && r.y >= 0 && r.x + r.w <= 1280 && r.y + r.h <= 720) << describe(r);
}

// Each test gets its own World and an empty in-memory store, so nothing bought or unlocked in one
// test reaches the next.
class ShippedScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        registerAllTypes();
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        store = KeyValueStore::openInMemory();
        // The manager is handed a plain pointer while the fixture keeps ownership, which is why
        // TearDown takes it back before the store is destroyed.
        game::PlayerPrefsManager::useStore(store.get());
        game::Constants::reset();
        game::MessageSyatem::resetInstance();
        game::loadlevel1::async1.reset();
        // Comes after the resets so that loading starts from clean statics. A fatal failure in
        // SetUp keeps the test body from running.
        ASSERT_TRUE(library.load());
    }
    void TearDown() override {
        game::PlayerPrefsManager::useStore(nullptr);
        tr::log().setEchoToStderr(true);
    }

    // A failed load is recorded and ends this helper, not the test that called it.
    void load(const std::string& scene) {
        ASSERT_TRUE(world.scenes().loadNow(scene)) << scene;
        world.runFrames(2);
    }
    SceneObject* at(const std::string& path) {
        SceneObject* o = world.findPath(path, true);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    // A missing object is reported by at(); an object without a Text gives an empty string and no
    // failure.
    std::string text(const std::string& path) {
        SceneObject* o = at(path);
        auto* t = o ? o->getComponent<Text>() : nullptr;
        return t ? t->text : "";
    }
    // Where the shown button at `path` is drawn, window pixels.
    ScreenRect drawnAt(const std::string& path) {
        SceneObject* o = at(path);
        // Searches the drawn screen, not the object tree, so a button that exists but is not
        // showing fails here even though at() finds it.
        for (const auto& w : layoutScreen(world).widgets)
            if (w.object.get() == o && w.kind == ScreenWidget::Kind::Button) return w.rect;
        ADD_FAILURE() << path << " is not drawn as a button";
        return {};
    }
    // A tap as the window makes one: whatever button is drawn there takes it.
    void tap(float x, float y) {
        // Where no button is drawn nothing is clicked, yet the frames still run, so a missed tap
        // shows up as an unchanged screen.
        if (Button* b = layoutScreen(world).buttonAt(x, y)) b->click();
        world.runFrames(3);
    }

    // The screen as it is: no two buttons that respond overlap, and each takes a tap at its
    // centre.
    void expectTappable(const std::string& what) {
        // Two sizes of 16:9, then 4:3 and 20:9. The first pair names its type because the list's
        // element type is deduced from it.
        for (const auto& [width, height] :
             {std::pair{1280.f, 720.f}, {1920.f, 1080.f}, {960.f, 720.f}, {1600.f, 720.f}}) {
            ScreenLayoutOptions opt;
            opt.width = width;
            opt.height = height;
            const Screen s = layoutScreen(world, opt);
            std::vector<const ScreenWidget*> buttons;
            // Buttons that are disabled or let taps through are left out, so they may lie under
            // another button without failing.
            for (const auto& w : s.widgets)
                if (w.kind == ScreenWidget::Kind::Button && w.enabled && w.blocksRaycasts)
                    buttons.push_back(&w);
            // With no buttons the loops below would check nothing and pass.
            EXPECT_FALSE(buttons.empty()) << what;
            for (size_t i = 0; i < buttons.size(); ++i) {
                const ScreenRect& r = buttons[i]->rect;
                const std::string name = buttons[i]->object->path();
                // Compares the component itself, so a button covered at its centre by another
                // fails. A rect at (100, 600) sized 200 x 60 is probed at (200, 630).
                EXPECT_EQ(s.buttonAt(r.x + r.w / 2, r.y + r.h / 2), buttons[i]->button.get())
                    << what << ": " << name << " at " << describe(r) << " in " << width << "x"
                    << height;
                // Starting at i + 1 takes each pair once: three buttons give 0-1, 0-2 and 1-2.
                for (size_t j = i + 1; j < buttons.size(); ++j)
                    EXPECT_FALSE(overlap(r, buttons[j]->rect))
                        << what << ": " << name << " " << describe(r) << " and "
                        << buttons[j]->object->path() << " " << describe(buttons[j]->rect);
            }
        }
    }

    // Declared first so that it outlives the world and the library, which are destroyed before it.
    std::unique_ptr<KeyValueStore> store;
    World world;
    ContentLibrary library{world, kContent};
};

// Every object of `roots`' trees that shows something has a rect, inside the window at every
// shape of window.
void expectPlacedInside(const std::vector<SceneObject*>& roots, const std::string& file) {
    std::vector<const SceneObject*> todo(roots.begin(), roots.end());
    while (!todo.empty()) {
        const SceneObject* o = todo.back();
        todo.pop_back();
        // Children are queued before the widget test, so widgets below a plain container are still
        // reached.
        for (const SceneObject* c : o->children()) todo.push_back(c);
        if (!isWidget(*o)) continue;
        for (const auto& [width, height] : {std::pair{1280.f, 720.f},
                                            {2560.f, 1440.f},
                                            {960.f, 720.f},
                                            {1600.f, 720.f},
                                            {720.f, 1280.f}}) {
            ScreenLayoutOptions opt;
            opt.width = width;
            opt.height = height;
            // The walk does not ask whether an object is active, so closed panels and detached
            // templates are held to the same rule as visible ones.
            const auto r = layoutRectOf(*o, opt);
            ASSERT_TRUE(r.has_value()) << file << ": " << o->path() << " has no rect";
            // Allows for float rounding: in a 1280 wide window a right edge at 1280.005 passes and
            // one at 1280.02 fails.
            const float slack = 0.01f;
            EXPECT_TRUE(r->w > 0 && r->h > 0 && r->x >= -slack && r->y >= -slack &&
                        r->x + r->w <= width + slack && r->y + r->h <= height + slack)
                << file << ": " << o->path() << " at " << describe(*r) << " in a " << width << "x"
                << height << " window";
        }
    }
}

TEST_F(ShippedScreens, EveryElementOfEverySceneAndTemplateHasARectInsideTheCanvas) {
    for (const auto& name : library.buildOrder()) {
        load(name);
        expectPlacedInside(world.roots(), name);
    }
    for (const auto& entry : fs::directory_iterator(kContent / "templates")) {
        // A template is looked up by its file name without the extension, so PauseMenu.json has to
        // be known as PauseMenu.
        const std::string name = entry.path().stem().string();
        const Template* t = world.findTemplate(name);
        ASSERT_NE(t, nullptr) << name;
        SceneObject* root = t->build(world);  // detached: nothing of it runs
        ASSERT_NE(root, nullptr) << name;
        expectPlacedInside({root}, name + ".json");
    }
}

TEST_F(ShippedScreens, TheMenusButtonsDoNotOverlapAndEachTakesATap) {
    load("Splash");
    expectTappable("splash");
    load("MainMenu");
    expectTappable("main menu");
    at("/Canvas/QuitPanel")->setActive(true);
    // A button behind the open panel that still responds is counted too, and fails if it shares
    // any area with the panel's buttons.
    expectTappable("main menu, quit panel open");

    load("CharacterSelection");
    // Four clicks on Next go through the four riders and wrap round to the first.
    for (int rider = 0; rider < 4; ++rider) {
        expectTappable("showroom, rider " + text("/Canvas/PlayerRelatedPanel/NameText"));
        at("/Canvas/PlayerRelatedPanel/NextButton")->getComponent<Button>()->click();
        world.runFrames(2);
    }
    // Back on Jack, who is owned: his Select leads to the horse page.
    at("/Canvas/PlayerRelatedPanel/SelectButton")->getComponent<Button>()->click();
    // 60 steps of 0.02 give the page change 1.2 seconds of game time.
    for (int i = 0; i < 60; ++i) world.step(0.02);
    ASSERT_TRUE(at("/Canvas/HorseRelatedPanel")->activeInHierarchy());
    for (int horse = 0; horse < 5; ++horse) {
        expectTappable("showroom, horse " + text("/Canvas/HorseRelatedPanel/NameText"));
        at("/Canvas/HorseRelatedPanel/NextButton")->getComponent<Button>()->click();
        world.runFrames(2);
    }

    load("LevelSelection");
    expectTappable("mode menu");
    at("/Canvas/ModesMenu")->setActive(false);
    for (const char* list :
         {"TrainingList", "SimulationList", "ShootingList", "RacingList", "BountyList"}) {
        SceneObject* l = at(std::string("/Canvas/") + list);
        // Opened directly because tapping a locked mode is refused. Each list is closed again
        // before the next, so two lists are not judged together.
        l->setActive(true);
        expectTappable(list);
        l->setActive(false);
    }
}

TEST_F(ShippedScreens, TheHudAndTheLevelMenusDoNotOverlap) {
    load("GamePlay");
    at("/HUD/Controls")->setActive(true);
    at("/HUD/Controls/Reload")->setActive(true);
    expectTappable("HUD");
    for (const char* menu :
         {"PauseMenu", "LevelClearedMenu", "LevelFailedMenu", "BountyUnlockedPanel",
          "RacingUnlockedPanel", "ShootingUnlockedPanel"}) {
        const Template* t = world.findTemplate(menu);
        ASSERT_NE(t, nullptr) << menu;
        SceneObject* shown = world.instantiate(*t);
        world.runFrames(1);
        expectTappable(std::string("HUD under the ") + menu);
        world.destroy(shown);
        // Lets the destruction take effect, so the next menu is judged without this one on the
        // screen.
        world.runFrames(1);
    }
}

TEST_F(ShippedScreens, ShowroomArrowsStayPutWhileTheBadgeComesAndGoes) {
    load("MainMenu");  // makes the message box, as a player's first visit does
    load("CharacterSelection");
    const std::string next = "/Canvas/PlayerRelatedPanel/NextButton";
    std::map<std::string, ScreenRect> before;
    for (const char* b : {"PrevButton", "NextButton", "BackButton"})
        before[b] = drawnAt(std::string("/Canvas/PlayerRelatedPanel/") + b);
    const ScreenRect arrow = before["NextButton"];
    // The point is worked out once and tapped every time, as a thumb resting on the arrow would.
    // If the arrow moved away, the names collected below would go wrong as well.
    const float x = arrow.x + arrow.w / 2, y = arrow.y + arrow.h / 2;

    // Jack is owned; the others are for sale and show their price badge.
    std::vector<std::string> shown{text("/Canvas/PlayerRelatedPanel/NameText")};
    for (int i = 0; i < 4; ++i) {
        tap(x, y);
        shown.push_back(text("/Canvas/PlayerRelatedPanel/NameText"));
        for (const auto& [name, rect] : before) {
            const ScreenRect now = drawnAt("/Canvas/PlayerRelatedPanel/" + name);
            // Exact equality is meant: the same layout of the same button has to give the same
            // numbers, so even a slight shift counts as a move.
            EXPECT_TRUE(now.x == rect.x && now.y == rect.y && now.w == rect.w && now.h == rect.h)
                << name << " moved to " << describe(now) << " with " << shown.back() << " shown";
        }
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Jack", "Wyatt", "Doc", "Jesse", "Jack"}));
    EXPECT_TRUE(at("/Canvas/PlayerRelatedPanel/PriceBadge") != nullptr);
}

TEST_F(ShippedScreens, TappingALockedModeTwiceOpensNothing) {
    load("MainMenu");
    load("LevelSelection");
    const ScreenRect training = drawnAt("/Canvas/ModesMenu/TrainingMode");
    for (const char* mode : {"SimulationMode", "ShootingMode", "RacingMode", "BountyMode"}) {
        const ScreenRect r = drawnAt(std::string("/Canvas/ModesMenu/") + mode);
        // The second tap lands on the same point while the first refusal's message may still be
        // up, which would catch a message that pushes the buttons along.
        for (int i = 0; i < 2; ++i) {
            tap(r.x + r.w / 2, r.y + r.h / 2);
            // The refusal's message shows; nothing moved, nothing opened.
            const ScreenRect now = drawnAt(std::string("/Canvas/ModesMenu/") + mode);
            EXPECT_TRUE(now.x == r.x && now.y == r.y) << mode << " moved";
            const ScreenRect t = drawnAt("/Canvas/ModesMenu/TrainingMode");
            EXPECT_TRUE(t.x == training.x && t.y == training.y) << "Training moved";
            for (const char* list :
                 {"TrainingList", "SimulationList", "ShootingList", "RacingList", "BountyList"})
                EXPECT_FALSE(at(std::string("/Canvas/") + list)->activeSelf())
                    << list << " opened after tapping " << mode << " " << i + 1 << " times";
            EXPECT_TRUE(at("/Canvas/ModesMenu")->activeSelf());
        }
    }
    // Gives a scene change started by one of the taps time to happen before the active scene is
    // read.
    world.runFrames(60);
    EXPECT_EQ(world.scenes().activeName(), "LevelSelection");
}

TEST_F(ShippedScreens, TheSplashShowsItsLoadingBarOnceTapped) {
    load("Splash");
    // Lists the panel's widgets in the order the layout returns them; the comparison further down
    // depends on that order.
    auto kinds = [&] {
        std::vector<ScreenWidget::Kind> out;
        for (const auto& w : layoutScreen(world).widgets)
            if (w.object->path().starts_with("/Canvas/LoadingPanel")) out.push_back(w.kind);
        return out;
    };
    EXPECT_TRUE(kinds().empty());  // closed: nothing of the panel shows
    const ScreenRect start = drawnAt("/Canvas/StartButton");
    // Clicked by hand instead of through tap(), which runs three frames. The bar has to be seen
    // after a single frame, while the splash is still the active scene.
    Button* b = layoutScreen(world).buttonAt(start.x + start.w / 2, start.y + start.h / 2);
    ASSERT_NE(b, nullptr);
    b->click();
    world.runFrames(1);
    ASSERT_EQ(world.scenes().activeName(), "Splash");
    EXPECT_EQ(kinds(), (std::vector<ScreenWidget::Kind>{ScreenWidget::Kind::Image,
                                                        ScreenWidget::Kind::Label}));
    for (const auto& w : layoutScreen(world).widgets)
        if (w.object->name() == "Bar") {
            EXPECT_GT(w.fill, 0);
            EXPECT_GE(w.rect.y, start.y + start.h);  // under the start button
        }
}

TEST_F(ShippedScreens, AMessageShowsInItsBoxOverTheScreenAndGoes) {
    load("MainMenu");
    load("LevelSelection");
    auto message = [&]() -> const ScreenWidget* {
        // Static because the returned pointer points into its widgets. Each call replaces the
        // screen, so a pointer from an earlier call must not be used after the next one.
        static Screen s;
        s = layoutScreen(world);
        for (const auto& w : s.widgets)
            if (w.object->path() == "/MessageSystem/Box/Text") return &w;
        return nullptr;
    };
    EXPECT_EQ(message(), nullptr);
    const ScreenRect r = drawnAt("/Canvas/ModesMenu/ShootingMode");
    tap(r.x + r.w / 2, r.y + r.h / 2);  // locked: refused with a message
    const ScreenWidget* shown = message();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text, "It is locked.");
    // Stacking counts from 0, so among ten widgets the topmost has z 9. This layout is a separate
    // Screen and leaves `shown` valid.
    EXPECT_EQ(shown->z, static_cast<int>(layoutScreen(world).widgets.size()) - 1);  // on top
    expectRectInside(shown->rect);
    // 150 steps of 0.02 are 3 seconds, by which time the message has to be gone.
    for (int i = 0; i < 150; ++i) world.step(0.02);
    EXPECT_EQ(message(), nullptr);
}

}  // namespace
}  // namespace tr::test
