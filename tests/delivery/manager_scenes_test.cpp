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
#include "delivery/scene_utilities.h"
#include "manager_fixture.h"
#include "menus/my_fill_amount.h"
#include "platform/content/content_library.h"
#include "platform/input.h"
#include "platform/screen_layout.h"

namespace tr::game::test {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = fs::path(TR_SOURCE_DIR) / "content";

std::vector<std::string> shippedBuildOrder() {
    std::ifstream in(kContent / "build.json");
    return nlohmann::json::parse(in).get<std::vector<std::string>>();
}

class BuildOrderWalk : public DeliveryTest {
  protected:
    void SetUp() override {
        buildOrder = shippedBuildOrder();
        DeliveryTest::SetUp();
        const auto menu = std::find(buildOrder.begin(), buildOrder.end(), "MenuRefueling");
        ASSERT_NE(menu, buildOrder.end());
        mainGame.insert(menu + 1, buildOrder.end());
        mainGame.insert("Splash");
    }
    // Runs `op` in `from` and returns the scene that ends up loaded.
    template <class Op>
    std::string landing(const std::string& from, Op op) {
        world.scenes().loadNow(from);
        op();
        for (int i = 0; i < 10 && sceneIs(from); ++i) world.step();
        world.runFrames(5);
        const std::string to = world.scenes().activeName();
        reached.insert(to);
        return to;
    }
    std::set<std::string> mainGame, reached;
};

TEST_F(BuildOrderWalk, EveryIndexTheMenusLoadIsTheSceneMeant) {
    const std::vector<std::string> missions = {"Level1", "Level2", "Level3", "Level4",
                                               "Level5", "Level6", "Level7"};
    auto makeMenuController = [&] {
        SceneObject* o = world.createObject("Menus");
        return o->addComponent<gamplaymanager>();
    };
    for (size_t n = 0; n < missions.size(); ++n) {
        const std::string& mission = missions[n];
        const std::string after = n + 1 < missions.size() ? missions[n + 1] : "MenuRefueling";
        SCOPED_TRACE(mission);
        EXPECT_EQ(landing(mission, [&] { makeMenuController()->Mainmenu(nullptr); }), "MainMenu");
        EXPECT_EQ(landing(mission, [&] { makeMenuController()->Next(nullptr); }), after);
        EXPECT_EQ(landing(mission, [&] { makeMenuController()->loadlevel(); }), mission);
        EXPECT_EQ(landing(mission,
                          [&] {
                              world.createObject("Tap")->addComponent<taptocontinue>();
                              world.input().touch({640, 360});
                              world.step();
                              world.input().endTouch();
                          }),
                  after);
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
                              pager->count = static_cast<int>(n);
                              menu->level1load();
                          }),
                  mission)
            << "mission panel " << n;
    }
    for (const std::string& name : reached)
        EXPECT_EQ(mainGame.count(name), 0u) << "an index load reached the main game's " << name;
}

class MissionMenuScene : public DeliveryTest {
  protected:
    void SetUp() override {
        DeliveryTest::SetUp();
        MenuManger::resetStatics();
        ASSERT_TRUE(library.load());
        ASSERT_TRUE(world.scenes().loadNow("MenuRefueling"));
        world.runFrames(3);
    }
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
        const Screen s = layoutScreen(world);
        for (const auto& w : s.widgets)
            if (w.kind == ScreenWidget::Kind::Button && w.object.get() == at(path)) {
                Button* b = s.buttonAt(w.rect.x + w.rect.w / 2, w.rect.y + w.rect.h / 2);
                if (b != w.button.get()) return false;
                b->click();
                world.runFrames(2);
                return true;
            }
        return false;
    }
    // The buttons a player can tap now, none covering another.
    std::vector<std::string> tappable() {
        const Screen s = layoutScreen(world);
        std::vector<const ScreenWidget*> live;
        for (const auto& w : s.widgets)
            if (w.kind == ScreenWidget::Kind::Button && w.enabled && w.blocksRaycasts)
                live.push_back(&w);
        std::vector<std::string> names;
        for (size_t i = 0; i < live.size(); ++i) {
            const ScreenRect& a = live[i]->rect;
            for (size_t j = i + 1; j < live.size(); ++j) {
                const ScreenRect& b = live[j]->rect;
                EXPECT_FALSE(a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
                             b.y < a.y + a.h)
                    << live[i]->object->path() << " overlaps " << live[j]->object->path();
            }
            names.push_back(live[i]->object->name());
        }
        return names;
    }
    ContentLibrary library{world, kContent};
};

TEST_F(MissionMenuScene, TheMainPanelOffersMissionsHorsesSettingsAndTheWayOut) {
    EXPECT_TRUE(open("/Canvas/MainPanel"));
    EXPECT_EQ(tappable(),
              (std::vector<std::string>{"Missions", "Horses", "Settings", "MoreApps", "Quit"}));
    kv().setInt("money", 12);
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
    ASSERT_TRUE(tap("/Canvas/MissionsPanel/Next"));
    ASSERT_TRUE(tap("/Canvas/MissionsPanel/Next"));
    EXPECT_FALSE(open("/Canvas/MissionsPanel/Mission1"));
    EXPECT_TRUE(open("/Canvas/MissionsPanel/Mission3"));
    ASSERT_TRUE(tap("/Canvas/MissionsPanel/Play"));
    EXPECT_TRUE(open("/Canvas/LoadingPanel"));
    EXPECT_FALSE(tap("/Canvas/MissionsPanel/Next")) << "a tap went through the loading panel";
    for (int i = 0; i < 240 && !MenuManger::async1; ++i) world.step();
    ASSERT_TRUE(MenuManger::async1);
    EXPECT_EQ(MenuManger::async1->name, "Level3");
    world.step();
    const std::string shown = at("/Canvas/LoadingPanel/Percentage")->getComponent<Text>()->text;
    EXPECT_EQ(shown.rfind("Loading(", 0), 0u) << shown;
    EXPECT_GT(at("/Canvas/LoadingPanel/Bar")->getComponent<Image>()->fillAmount(), 0.0f);
}

TEST_F(MissionMenuScene, TheHorseScreenShiftsTheCameraAndSellsTheNextHorse) {
    kv().setInt("money", 3);
    ASSERT_TRUE(tap("/Canvas/MainPanel/Horses"));
    ASSERT_TRUE(at("/Canvas/HorsePanel")->activeSelf());
    EXPECT_EQ(kv().getInt("lockhorse"), 1);
    EXPECT_EQ(kv().getInt("money"), 1);
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Back", "Previous", "Next", "Select"}));
    const glm::vec3 horse = at("/Stable/Shadow")->transform().position();
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Next"));
    const glm::vec3 cam = at("/Main Camera")->transform().position();
    EXPECT_EQ(cam.x, horse.x);
    EXPECT_EQ(cam.z, horse.z - 4);
    EXPECT_EQ(at("/Canvas/HorsePanel/Price")->getComponent<Text>()->text, "Owned");
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Next"));
    EXPECT_EQ(at("/Canvas/HorsePanel/Price")->getComponent<Text>()->text, "$4K");
    EXPECT_EQ(tappable(), (std::vector<std::string>{"Back", "Previous", "Next"}));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Previous"));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Select"));
    ASSERT_TRUE(tap("/Canvas/HorsePanel/Back"));
    EXPECT_FALSE(at("/Canvas/HorsePanel")->activeSelf());
    EXPECT_EQ(at("/Canvas/HorsePanel")->getComponent<Horseselection>()->count2, 1);
    EXPECT_TRUE(open("/Canvas/MainPanel"));
    EXPECT_TRUE(at("/Canvas/MainPanel")->activeSelf());
}

}  // namespace
}  // namespace tr::game::test
