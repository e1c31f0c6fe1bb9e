// The delivery runs' scenes as shipped: every scene an index operation of the menus can reach
// is the one meant (and never one of the main game's), and the mission menu plays as a player
// taps it: panels, mission paging and Play behind the loading bar, the horse screen.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <set>

#include "delivery/horseselection.h"
#include "delivery/menu_manger.h"
#include "delivery/plandiscussion.h"
#include "delivery/ridden_coat.h"
#include "delivery/scene_utilities.h"
#include "delivery/theif_level_manager.h"
#include "manager_fixture.h"
#include "menus/my_fill_amount.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/navigation/navigation_types.h"
#include "platform/packages/horse_controller.h"
#include "platform/render_hint.h"
#include "platform/screen_layout.h"

namespace tr::game::test {
namespace {

namespace fs = std::filesystem;
// Plays the shipped scenes and menus and checks where each load ends and what can be tapped on the
// way. BuildOrderWalk runs each loading operation from a given scene and records every scene
// reached. MissionMenuScene loads the real menu and finds buttons through the computed screen
// layout, so a covered button counts as out of reach; MissionScene reuses those helpers on each
// mission. The last two tests need no fixture: one compares scene files with the HUD template, the
// other tries the horse's coat in a world of its own.
const fs::path kContent = fs::path(TR_SOURCE_DIR) / "content";

// The file is one array of scene names, and a name's position is its build index. A missing or
// broken file makes parse throw, which fails the test rather than giving an empty order.
std::vector<std::string> shippedBuildOrder() {
    std::ifstream in(kContent / "build.json");
    return nlohmann::json::parse(in).get<std::vector<std::string>>();
}

class BuildOrderWalk : public DeliveryTest {
  protected:
    void SetUp() override {
        // The shipped order is in place before the base set-up runs; swapping the two calls would
        // set the world up without it.
        buildOrder = shippedBuildOrder();
        DeliveryTest::SetUp();
        const auto menu = std::find(buildOrder.begin(), buildOrder.end(), "MenuRefueling");
        ASSERT_NE(menu, buildOrder.end());
        // Whatever is listed after MenuRefueling counts as the main game, and Splash is added by
        // name. The assert above keeps menu + 1 from stepping past the end.
        mainGame.insert(menu + 1, buildOrder.end());
        mainGame.insert("Splash");
    }
    // Runs `op` in `from` and returns the scene that ends up loaded.
    template <class Op>
    std::string landing(const std::string& from, Op op) {
        world.scenes().loadNow(from);
        op();
        // Waits at most ten steps for the scene to change. An operation that reloads its own scene
        // uses up all ten and still returns the right name. The five frames after it let a
        // further, unwanted load show itself.
        for (int i = 0; i < 10 && sceneIs(from); ++i) world.step();
        world.runFrames(5);
        const std::string to = world.scenes().activeName();
        reached.insert(to);
        return to;
    }
    // mainGame is fixed at set-up; reached grows with each landing and is compared with it once
    // the walk is over.
    std::set<std::string> mainGame, reached;
};

TEST_F(BuildOrderWalk, EveryIndexTheMenusLoadIsTheSceneMeant) {
    const std::vector<std::string> missions = {"Level1", "Level2", "Level3", "Level4",
                                               "Level5", "Level6", "Level7"};
    // Called inside each operation, after landing has loaded the scene, so the controller is
    // created in the scene it acts from.
    auto makeMenuController = [&] {
        SceneObject* o = world.createObject("Menus");
        return o->addComponent<gamplaymanager>();
    };
    for (size_t n = 0; n < missions.size(); ++n) {
        const std::string& mission = missions[n];
        // For the last mission n + 1 equals the count, so the scene after Level7 is the menu.
        const std::string after = n + 1 < missions.size() ? missions[n + 1] : "MenuRefueling";
        SCOPED_TRACE(mission);
        EXPECT_EQ(landing(mission, [&] { makeMenuController()->Mainmenu(nullptr); }), "MainMenu");
        EXPECT_EQ(landing(mission, [&] { makeMenuController()->Next(nullptr); }), after);
        EXPECT_EQ(landing(mission, [&] { makeMenuController()->loadlevel(); }), mission);
        EXPECT_EQ(landing(mission,
                          [&] {
                              world.createObject("Tap")->addComponent<taptocontinue>();
                              world.input().touch({640, 360});
                              // The step has to fall while the finger is down, or no frame would
                              // see the touch.
                              world.step();
                              world.input().endTouch();
                          }),
                  after);
        // "level" counts from 1 while the pager counts from 0: for Level3, n is 2, the key is 3
        // and the pager's count is 2.
        kv().setInt("level", static_cast<int>(n) + 1);
        EXPECT_EQ(landing("MenuRefueling", [&] { makeMenuController()->loadnextlevel(); }), mission)
            << "\"level\" " << n + 1;
        EXPECT_EQ(landing("MenuRefueling",
                          [&] {
                              SceneObject* o = world.createObject("Menu");
                              auto* pager = o->addComponent<Missions>();
                              auto* menu = o->addComponent<MenuManger>();
                              menu->MissionsCount = pager;
                              world.step();
                              // Set after a step, so nothing the components do when they start can
                              // overwrite the chosen page.
                              pager->count = static_cast<int>(n);
                              menu->level1load();
                          }),
                  mission)
            << "mission panel " << n;
    }
    // Looks over every landing at once, including those whose own check already failed, and names
    // any main-game scene an index strayed into.
    for (const std::string& name : reached)
        EXPECT_EQ(mainGame.count(name), 0u) << "an index load reached the main game's " << name;
}

class MissionMenuScene : public DeliveryTest {
  protected:
    // Statics such as async1 would otherwise carry over from an earlier test. The navigation types
    // are registered before the content is loaded, and each later step asserts because the tests
    // need the menu scene up.
    void SetUp() override {
        DeliveryTest::SetUp();
        registerNavigationTypes(registry());  // the thief chase runs on a navigation mesh
        MenuManger::resetStatics();
        ASSERT_TRUE(library.load());
        ASSERT_TRUE(world.scenes().loadNow("MenuRefueling"));
        world.runFrames(3);
    }
    // A missing path is recorded as a failure and returned as null. It is an EXPECT because
    // gtest's fatal asserts cannot be used in a function that returns a value.
    SceneObject* at(const std::string& path) {
        SceneObject* o = world.findPath(path, true);
        EXPECT_NE(o, nullptr) << path;
        return o;
    }
    bool open(const std::string& path) {
        SceneObject* o = at(path);
        return o && o->getComponent<Menu>()->isOpen();
    }
    // A tap on the button at `path` where the window draws it; false when it is not drawn there.
    bool tap(const std::string& path) {
        // The layout is computed afresh for each tap, since the previous one may have opened or
        // closed a panel.
        const Screen s = layoutScreen(world);
        for (const auto& w : s.widgets)
            if (w.kind == ScreenWidget::Kind::Button && w.object.get() == at(path)) {
                // Asks which button answers at the centre of the drawn rectangle: x 100 and width
                // 80 give 140. If another button lies on top, it is returned instead and the tap
                // fails.
                Button* b = s.buttonAt(w.rect.x + w.rect.w / 2, w.rect.y + w.rect.h / 2);
                if (b != w.button.get()) return false;
                b->click();
                // Gives the click two frames to take effect, so callers can check panels straight
                // away.
                world.runFrames(2);
                return true;
            }
        return false;
    }
    // The buttons a player can tap now, none covering another.
    std::vector<std::string> tappable() {
        const Screen s = layoutScreen(world);
        std::vector<const ScreenWidget*> live;
        // A button counts only when it is enabled and catches taps, so one drawn inside a hidden
        // or inert group is left out. Names keep the layout's order, which the tests compare
        // exactly.
        for (const auto& w : s.widgets)
            if (w.kind == ScreenWidget::Kind::Button && w.enabled && w.blocksRaycasts)
                live.push_back(&w);
        std::vector<std::string> names;
        for (size_t i = 0; i < live.size(); ++i) {
            const ScreenRect& a = live[i]->rect;
            for (size_t j = i + 1; j < live.size(); ++j) {
                const ScreenRect& b = live[j]->rect;
                // Two rectangles overlap only when they cross on both axes. The comparisons are
                // strict, so buttons that merely touch pass: one ending at x 100 and one starting
                // at 100 do not overlap.
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
                             b.y < a.y + a.h)
                    << live[i]->object->path() << " overlaps " << live[j]->object->path();
            }
            names.push_back(live[i]->object->name());
        }
        return names;
    }
    // What the window would draw under the ad banner, which stands at the top middle of a
    // 1280 x 720 window (320 x 50): the paths of the widgets it would cover.
    std::vector<std::string> underTheBanner() {
        // The left edge is (1280 - 320) / 2 = 480, so the banner covers x 480 to 800 and y 0 to
        // 50.
        const ScreenRect banner{(1280 - 320) / 2.0f, 0, 320, 50};
        std::vector<std::string> covered;
        // Looks at every drawn widget and not just buttons, so a label or picture under the banner
        // is reported too.
        for (const ScreenWidget& w : layoutScreen(world).widgets)
            if (w.rect.x < banner.x + banner.w && banner.x < w.rect.x + w.rect.w &&
                w.rect.y < banner.y + banner.h && banner.y < w.rect.y + w.rect.h)
                covered.push_back(w.object->path());
        return covered;
    }
    ContentLibrary library{world, kContent};
};

TEST_F(MissionMenuScene, NoPanelHidesAnythingUnderTheAdBanner) {
    EXPECT_EQ(underTheBanner(), std::vector<std::string>{});
    // The order is a route: each button has to be on the panel that the tap before it left open,
    // with Back returning to the main panel in between.
    for (const char* button :
         {"/Canvas/MainPanel/Missions", "/Canvas/MissionsPanel/Back", "/Canvas/MainPanel/Horses",
          "/Canvas/HorsePanel/Back", "/Canvas/MainPanel/Settings"}) {
        ASSERT_TRUE(tap(button)) << button;
        world.runFrames(2);
        EXPECT_EQ(underTheBanner(), std::vector<std::string>{}) << "after " << button;
    }
}

TEST_F(MissionMenuScene, TheMainPanelOffersMissionsHorsesSettingsAndTheWayOut) {
    EXPECT_TRUE(open("/Canvas/MainPanel"));
    EXPECT_EQ(tappable(),
              (std::vector<std::string>{"Missions", "Horses", "Settings", "MoreApps", "Quit"}));
    kv().setInt("money", 12);
    // The label follows the key on the next frame, so it is read only after a step.
    world.step();
    EXPECT_EQ(at("/Canvas/MainPanel/Money")->getComponent<Text>()->text, "$12 K");

    ASSERT_TRUE(tap("/Canvas/MainPanel/Settings"));
    EXPECT_TRUE(open("/Canvas/SettingsPanel"));
    EXPECT_FALSE(open("/Canvas/MainPanel"));
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Sound", "MoreApps", "Back"}));
    ASSERT_TRUE(tap("/Canvas/SettingsPanel/Sound"));
    EXPECT_EQ(kv().getInt("vol"), 0);
    EXPECT_EQ(world.audio().volume, 0.0f);
    ASSERT_TRUE(tap("/Canvas/SettingsPanel/Back"));
    EXPECT_TRUE(open("/Canvas/MainPanel"));
}

TEST_F(MissionMenuScene, PlayLoadsThePagedMissionBehindTheLoadingBar) {
    ASSERT_TRUE(tap("/Canvas/MainPanel/Missions"));
    EXPECT_TRUE(open("/Canvas/MissionsPanel/Mission1"));
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Back", "Previous", "Next", "Play"}));
    // Two taps page from Mission1 to Mission3, which is why Play has to load Level3 below.
    ASSERT_TRUE(tap("/Canvas/MissionsPanel/Next"));
    ASSERT_TRUE(tap("/Canvas/MissionsPanel/Next"));
    EXPECT_FALSE(open("/Canvas/MissionsPanel/Mission1"));
    EXPECT_TRUE(open("/Canvas/MissionsPanel/Mission3"));
    ASSERT_TRUE(tap("/Canvas/MissionsPanel/Play"));
    EXPECT_TRUE(open("/Canvas/LoadingPanel"));
    EXPECT_FALSE(tap("/Canvas/MissionsPanel/Next")) << "a tap went through the loading panel";
    // The load does not begin with the tap, so this steps until async1 is set, giving up after 240
    // steps. The extra step further down lets the panel show the load's progress.
    for (int i = 0; i < 240 && !MenuManger::async1; ++i) world.step();
    ASSERT_TRUE(MenuManger::async1);
    EXPECT_EQ(MenuManger::async1->name, "Level3");
    world.step();
    const std::string shown = at("/Canvas/LoadingPanel/Percentage")->getComponent<Text>()->text;
    // rfind with position 0 tests for a prefix; the percentage after it depends on how far the
    // load has come.
    EXPECT_EQ(shown.rfind("Loading(", 0), 0u) << shown;
    EXPECT_GT(at("/Canvas/LoadingPanel/Bar")->getComponent<Image>()->fillAmount(), 0.0f);
}

TEST_F(MissionMenuScene, TheHorseScreenShiftsTheCameraAndSellsTheNextHorse) {
    kv().setInt("money", 3);
    ASSERT_TRUE(tap("/Canvas/MainPanel/Horses"));
    ASSERT_TRUE(at("/Canvas/HorsePanel")->activeSelf());
    // Opening the screen already buys the second horse: money falls from 3 to 1 and lockhorse
    // becomes 1.
    EXPECT_EQ(kv().getInt("lockhorse"), 1);
    EXPECT_EQ(kv().getInt("money"), 1);
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Back", "Previous", "Next", "Select"}));
    const glm::vec3 horse = at("/Stable/Shadow")->transform().position();
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Next"));
    const glm::vec3 cam = at("/Main Camera")->transform().position();
    // The camera takes the horse's x and stands 4 units lower on z. Exact comparison holds here
    // because both sides come from the same position.
    EXPECT_EQ(cam.x, horse.x);
    EXPECT_EQ(cam.z, horse.z - 4);
    EXPECT_EQ(at("/Canvas/HorsePanel/Price")->getComponent<Text>()->text, "Owned");
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Next"));
    // The third horse costs 4 and only 1 is left, so its price shows and Select is gone from the
    // buttons.
    EXPECT_EQ(at("/Canvas/HorsePanel/Price")->getComponent<Text>()->text, "$4K");
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Back", "Previous", "Next"}));
    // Steps back to the owned horse, where Select can be tapped again. count2 counts from 0, so
    // the second horse is 1.
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Previous"));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Select"));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Back"));
    EXPECT_FALSE(at("/Canvas/HorsePanel")->activeSelf());
    EXPECT_EQ(at("/Canvas/HorsePanel")->getComponent<Horseselection>()->count2, 1);
    EXPECT_TRUE(open("/Canvas/MainPanel"));
    EXPECT_TRUE(at("/Canvas/MainPanel")->activeSelf());
}

TEST_F(MissionMenuScene, TheChosenHorseIsTheOneEveryMissionRides) {
    kv().setInt("money", 3);
    ASSERT_TRUE(tap("/Canvas/MainPanel/Horses"));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Next"));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Select"));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Back"));
    // Copied before the loop loads another scene, because the stable horse does not stay for the
    // comparison.
    const Color shadow = at("/Stable/Shadow")->getComponent<RenderHint>()->color;
    for (const char* mission :
         {"Level1", "Level2", "Level3", "Level4", "Level5", "Level6", "Level7"}) {
        SCOPED_TRACE(mission);
        ASSERT_TRUE(world.scenes().loadNow(mission));
        world.runFrames(2);
        SceneObject* horse = at("/MainGame/Horse 1 LOD1");
        ASSERT_NE(horse, nullptr);
        EXPECT_EQ(horse->getComponent<RenderHint>()->color, shadow);
        EXPECT_EQ(horse->getComponent<MaterialChanger>()->current, 1);
    }
    // RiddenCoat logs a line when it cannot put on the chosen coat, so silence over the seven
    // missions means each horse had it.
    EXPECT_EQ(tr::log().count("RiddenCoat"), 0) << "a mission horse lacks the chosen coat";
}

// A mission scene as a player meets it: while riding, the HUD's Pause and stick buttons are
// what can be tapped, none over another; while a character talks, none of them.
class MissionScene : public MissionMenuScene, public ::testing::WithParamInterface<const char*> {
  protected:
    SceneObject* touchControls() { return at("/Hud/DeliveryLevelHud/Canvas2"); }
    // Whether the window would draw the keys' hint now.
    bool keysHintShown() {
        // The hint is looked for among the widgets to be drawn, not by its active flag, so one
        // hidden by its parent's group counts as not shown.
        SceneObject* hint = at("/Hud/DeliveryLevelHud/Canvas2/KeysHint");
        for (const ScreenWidget& w : layoutScreen(world).widgets)
            if (hint && w.object.get() == hint) return true;
        return false;
    }
};

TEST_P(MissionScene, TheRideShowsItsHudClearOfTheBannerAndATalkHidesTheControls) {
    ASSERT_TRUE(world.scenes().loadNow(GetParam()));
    world.runFrames(3);
    SceneObject* controls = touchControls();
    ASSERT_NE(controls, nullptr);
    // The manager, the talks and the chase each hold their own reference to the touch canvas. One
    // pointing elsewhere would leave the controls on screen during a talk.
    EXPECT_EQ(at("/Hud/DeliveryLevelHud")->getComponent<GameManager>()->canvas2.get(), controls);
    for (Plandiscussion* talk : world.findObjectsOfType<Plandiscussion>())
        EXPECT_EQ(talk->touchcontrols.get(), controls) << talk->object().path();
    if (auto* chase = world.findObjectOfType<TheifLevelManager>()) {
        // The robber's cut-scene opens the level; the chase hands the controls over.
        EXPECT_EQ(chase->TouchCanvas.get(), controls);
        EXPECT_EQ(tappable(), std::vector<std::string>{});
        // Nothing can be tapped until the chase gives the controls over; calling TurnOn skips its
        // opening scene.
        chase->TurnOn();
        world.runFrames(2);
    }
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Pause", "OneStick", "TwoSticks"}));
    EXPECT_EQ(underTheBanner(), std::vector<std::string>{});
    EXPECT_TRUE(keysHintShown());
    // The chase level stops here, since the rest starts a talk from the scene's Triggers.
    if (world.findObjectOfType<TheifLevelManager>()) return;
    world.findPath("/Triggers", true)
        ->children()
        .front()
        ->getComponent<Plandiscussion>()
        ->touchedBy(Plandiscussion::kHorseName);
    world.runFrames(2);
    EXPECT_EQ(tappable(), std::vector<std::string>{}) << "a button shows over the cut-scene";
    EXPECT_FALSE(keysHintShown()) << "the keys' hint shows over the cut-scene";
    // The end panels stand alone too.
    GameManager::LevelCleared = true;
    world.runFrames(3);
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Next", "Restart", "Missions", "MainMenu"}));
    EXPECT_FALSE(keysHintShown()) << "the keys' hint shows over the cleared panel";
}

// gtest numbers the instances from 0, so a failure ending in /2 belongs to Level3.
INSTANTIATE_TEST_SUITE_P(Shipped, MissionScene,
                         ::testing::Values("Level1", "Level2", "Level3", "Level4", "Level5",
                                           "Level6", "Level7"));

// The template's paths as they read placed at `/Hud/DeliveryLevelHud` of a scene.
nlohmann::json placedAtHud(const nlohmann::json& j) {
    // Containers are copied and each value is rewritten in turn, at any depth; an object's keys
    // stay as they are.
    if (j.is_object() || j.is_array()) {
        nlohmann::json out = j;
        for (auto& v : out) v = placedAtHud(v);
        return out;
    }
    if (j.is_string()) {
        const std::string t = j.get<std::string>();
        // Dropping the dot and adding the prefix turns "." into "/Hud/DeliveryLevelHud" and
        // "./Canvas2" into "/Hud/DeliveryLevelHud/Canvas2". A string starting with "../" does not
        // match and passes through unchanged.
        if (t == "." || t.rfind("./", 0) == 0) return "/Hud/DeliveryLevelHud" + t.substr(1);
    }
    return j;
}

TEST(MissionHud, EveryMissionHoldsTheTemplateAsItIsNow) {
    std::ifstream templ(kContent / "templates" / "DeliveryLevelHud.json");
    const nlohmann::json hud = placedAtHud(nlohmann::json::parse(templ));
    for (int n = 1; n <= 7; ++n) {
        const std::string name = "Level" + std::to_string(n);
        std::ifstream in(kContent / "scenes" / (name + ".json"));
        const nlohmann::json scene = nlohmann::json::parse(in);
        const auto& objects = scene.at("objects");
        // Only the scene's top-level objects are searched, and each must have a "name", since
        // reading a missing key from constant JSON is not allowed.
        const auto placed =
            std::find_if(objects.begin(), objects.end(),
                         [](const nlohmann::json& o) { return o["name"] == "Hud"; });
        ASSERT_NE(placed, objects.end()) << name;
        // The comparison covers the whole tree. The order of keys in an object does not matter,
        // but the order of an array does, so moved children count as a difference.
        EXPECT_EQ(placed->at("children").at(0), hud)
            << name << " holds an old copy of the HUD: run scripts/make_deliveries.py";
    }
}

TEST(RiddenCoatTest, DressesTheHorseInTheChosenCoatOrSaysWhyNot) {
    struct Case {
        const char* chosen;
        size_t colours;  // how many colours the horse lists for its two coats
        Color drawn;
        bool ok;
    };
    const Color own{0.5f, 0.3f, 0.2f, 1}, bay{0.45f, 0.27f, 0.13f, 1}, black{0.1f, 0.1f, 0.1f, 1};
    const Case cases[] = {
        {"", 2, own, true},          // nothing chosen yet: the horse's own look
        {"black", 2, black, true},   // the second coat
        {"bay", 2, bay, true},       //
        {"piebald", 2, own, false},  // a coat this horse has not got
        {"black", 1, own, false},    // a colour missing from the list
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        World world;
        // Two of the cases log a complaint on purpose, so it is kept off stderr. The log is
        // cleared because each case counts its own lines.
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        SceneObject* horse = world.createObject("Horse");
        horse->addComponent<RenderHint>()->color = own;
        auto* coat = horse->addComponent<RiddenCoat>();
        coat->coats = {"bay", "black"};
        coat->colors = {bay, black};
        // With one colour the list ends at bay, so "black" is a known coat at index 1 without a
        // colour, and the horse keeps its own look.
        coat->colors.resize(c.colours);
        RiddenCoat::chosen = c.chosen;
        EXPECT_EQ(coat->apply(), c.ok);
        EXPECT_EQ(horse->getComponent<RenderHint>()->color, c.drawn);
        // Each refusal leaves exactly one line naming the horse, and a coat that was put on leaves
        // none.
        EXPECT_EQ(tr::log().count("RiddenCoat on '/Horse'"), c.ok ? 0 : 1);
    }
    // The chosen coat is static and outlives every World above, so it is reset before another test
    // can see it.
    RiddenCoat::resetStatics();
}

}  // namespace
}  // namespace tr::game::test
