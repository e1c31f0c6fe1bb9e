// The delivery runs' main menu: its panels and sound toggle, the mission pager and the load of
// the chosen mission behind the loading bar, the horse shop, the counters on labels, and the
// keys that must outlive a restart.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "delivery/horseselection.h"
#include "delivery/menu_manger.h"
#include "delivery/set_text.h"
#include "manager_fixture.h"
#include "menus/my_fill_amount.h"
#include "platform/content/settings.h"
#include "platform/packages/application.h"
#include "platform/packages/horse_controller.h"

namespace tr::game::test {
namespace {

// Drives the delivery menu and horse shop through real frames in a small world. Each fixture
// builds its screen detached, wires the references and only then activates it, so the components
// start with their fields set. The tests then call the button methods, step the world and read
// back panels, labels, scenes and stored keys. Tables of cases reuse one world, so they destroy
// their objects or clear the static load handle between cases. The last test works on a database
// file and closes and reopens it, to show what was really saved.
class MissionMenuTest : public DeliveryTest {
  protected:
    void SetUp() override {
        // Set before the base SetUp, which loads this scene.
        startScene = "MenuRefueling";
        DeliveryTest::SetUp();
        // The base class does not reset this class's statics, so flags and a load handle from an
        // earlier test would leak in.
        MenuManger::resetStatics();
    }

    // The menu screen: a main panel, the seven mission panels and the loading panel.
    void openMenu(bool withCurrentPanel = true) {
        SceneObject* screen = node("Menu");
        manager = screen->addComponent<MenuManger>();
        pager = screen->addComponent<Missions>();
        main = panel("MainPanel", screen);
        for (int n = 0; n < 7; ++n)
            pager->mymenu.push_back(panel("Mission" + std::to_string(n + 1), screen));
        loading = panel("Loading", screen);
        SceneObject* bar = node("Bar", &loading->object());
        barImage = bar->addComponent<Image>();
        fill = bar->addComponent<MyfillAmount>();
        fill->percentage = node("Percentage", &loading->object())->addComponent<Text>();
        // The starting text lets a test see whether the bar has begun to write its own.
        fill->percentage->text = "Loading";
        soundLabel = node("SoundLabel", screen)->addComponent<Text>();
        manager->sound = soundLabel;
        manager->loading = loading;
        manager->MissionsCount = pager;
        // Left null on request, to show what the panel methods do without a current panel.
        if (withCurrentPanel) manager->CurrentMenu = main;
        // Activation comes after the wiring, and the step that follows gives the components their
        // first frame.
        world.activateBuilt(*screen);
        world.step();
    }

    MenuManger* manager = nullptr;
    Missions* pager = nullptr;
    Menu* main = nullptr;
    Menu* loading = nullptr;
    Image* barImage = nullptr;
    MyfillAmount* fill = nullptr;
    Text* soundLabel = nullptr;
};

TEST_F(MissionMenuTest, StartMarksAtLeastTheFirstSceneClearedAndOpensTheMainPanel) {
    struct Case {
        int before, after;
    };
    // The stored count is raised to at least 1 and never lowered: 0 and -3 become 1, while 6 stays
    // 6.
    for (const Case c : {Case{0, 1}, Case{-3, 1}, Case{1, 1}, Case{6, 6}}) {
        SCOPED_TRACE(c.before);
        kv().setInt("levelscleared", c.before);
        // Left paused as if the player had come from a paused run; opening the menu must set the
        // scale back to 1.
        world.time().setTimeScale(GameManager::PausedTimeScale);
        openMenu();
        EXPECT_EQ(kv().getInt("levelscleared"), c.after);
        EXPECT_EQ(world.time().timeScale, 1.0f);
        EXPECT_TRUE(main->isOpen());
        // Removes this screen so that the next case starts a new one in the same world.
        world.destroy(&manager->object());
        world.step();
    }
}

TEST_F(MissionMenuTest, PanelsChangeOnlyOnceAPanelIsCurrent) {
    openMenu(false);
    Menu* missions = pager->mymenu[3].get();
    // With no current panel, ShowMenu and Showothermenu do nothing at all, whereas othermenuopen
    // and OtherMenu open and close the given panel regardless.
    manager->ShowMenu(missions);
    manager->Showothermenu(missions);
    EXPECT_FALSE(missions->isOpen()) << "a panel opened with no current panel";
    EXPECT_FALSE(manager->CurrentMenu);
    manager->othermenuopen(missions);
    EXPECT_TRUE(missions->isOpen());
    manager->OtherMenu(missions);
    EXPECT_FALSE(missions->isOpen());

    manager->CurrentMenu = main;
    main->setIsOpen(true);
    // ShowMenu swaps: it closes the current panel and opens the new one.
    manager->ShowMenu(missions);
    EXPECT_FALSE(main->isOpen());
    EXPECT_TRUE(missions->isOpen());
    // Showothermenu also makes its panel the current one, but leaves the previous one open.
    manager->Showothermenu(main);
    EXPECT_TRUE(main->isOpen());
    EXPECT_TRUE(missions->isOpen()) << "Showothermenu closed the panel under it";
    EXPECT_EQ(manager->CurrentMenu.get(), main);
}

TEST_F(MissionMenuTest, TheSoundToggleMutesAndUnmutesTheWholeGame) {
    openMenu();
    // Opening the menu on an empty store has already written 1, meaning sound on.
    EXPECT_EQ(kv().getInt("vol"), 1);
    manager->Sound();
    world.step();
    EXPECT_EQ(kv().getInt("vol"), 0);
    EXPECT_EQ(world.audio().volume, 0.0f);
    EXPECT_EQ(soundLabel->color, (Color{0, 0, 0, 0.3f}));
    manager->Sound();
    world.step();
    EXPECT_EQ(kv().getInt("vol"), 1);
    EXPECT_EQ(world.audio().volume, 1.0f);
    EXPECT_EQ(soundLabel->color, (Color{1, 1, 1, 1}));
    // The two flags out of step (only ever one flipped from outside): nothing changes.
    MenuManger::txt_bool = false;
    // Half volume is neither of the two values the toggle sets, so any write in the next frame
    // would show.
    world.audio().volume = 0.5f;
    world.step();
    EXPECT_EQ(world.audio().volume, 0.5f);
}

TEST_F(MissionMenuTest, ThePagerShowsOneMissionAndStopsAtBothEnds) {
    openMenu();
    EXPECT_TRUE(pager->mymenu[0]->isOpen());
    EXPECT_EQ(pager->i, 7);
    EXPECT_EQ(tr::log().count("size: 7"), 1);
    // Already at the first mission, so this must not step below 0.
    pager->previous();
    EXPECT_EQ(pager->count, 0);
    // Nine calls from 0: six move the pager to the last index, 6, and the other three do nothing,
    // which is why "next" is logged only six times.
    for (int n = 0; n < 9; ++n) pager->next();
    EXPECT_EQ(pager->count, 6);
    EXPECT_EQ(tr::log().count("next"), 6);
    for (int n = 0; n < 7; ++n) EXPECT_EQ(pager->mymenu[n]->isOpen(), n == 6) << n;
    pager->previous();
    EXPECT_EQ(pager->count, 5);
    EXPECT_TRUE(pager->mymenu[5]->isOpen());
    EXPECT_FALSE(pager->mymenu[6]->isOpen());
}

TEST_F(MissionMenuTest, PlayLoadsTheShownMissionBehindTheLoadingBar) {
    openMenu();
    // Three steps take the pager to index 3, which is scene Level4, as the scene number is the
    // index plus one.
    for (int n = 0; n < 3; ++n) pager->next();
    manager->Load_Level1();
    world.step();
    EXPECT_TRUE(loading->isOpen());
    EXPECT_EQ(fill->percentage->text, "Loading") << "the bar moved before a load began";
    EXPECT_EQ(barImage->fillAmount(), 0.0f);
    // The load waits 3 s after the click, so just before that no handle may exist yet.
    world.runSeconds(2.9);
    EXPECT_FALSE(MenuManger::async1) << "the load began before its 3 s";
    // Up to 12 frames cover the rest of the wait; the loop stops at the first frame with a load,
    // so the time checked below is the moment it began.
    for (int n = 0; n < 12 && !MenuManger::async1; ++n) world.step();
    ASSERT_TRUE(MenuManger::async1);
    EXPECT_NEAR(world.time().time, 3.0, 0.02);
    EXPECT_EQ(MenuManger::async1->name, "Level4");
    world.step();
    // A search that may only match at position 0, so this tests the beginning of the text and
    // leaves the progress figure open.
    EXPECT_EQ(fill->percentage->text.rfind("Loading(", 0), 0u) << fill->percentage->text;
    EXPECT_GT(barImage->fillAmount(), 0.0f);
    EXPECT_TRUE(stepUntilScene("Level4"));
}

TEST_F(MissionMenuTest, OnlyTheSevenMissionsCanBeLoaded) {
    struct Case {
        int count;
        const char* scene;  // null: nothing loads
    };
    const Case cases[] = {{0, "Level1"}, {6, "Level7"}, {7, nullptr}, {-1, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        openMenu();
        // Written directly, because the pager's own buttons cannot reach 7 or -1.
        pager->count = c.count;
        // Called without Load_Level1, which skips the 3 s wait.
        manager->level1load();
        if (c.scene) {
            ASSERT_TRUE(MenuManger::async1);
            EXPECT_EQ(MenuManger::async1->name, c.scene);
            EXPECT_TRUE(stepUntilScene(c.scene));
            // The load has left the menu scene, so it is made active again for the next case.
            world.scenes().loadNow("MenuRefueling");
        } else {
            EXPECT_FALSE(MenuManger::async1);
        }
        // The handle is static: without this, the case with index 7 would still see the load of
        // Level7 and fail its check for no load.
        MenuManger::async1.reset();
    }
}

TEST_F(MissionMenuTest, QuitAndMoreAppsGoToTheDevice) {
    openMenu();
    manager->MoreApps();
    manager->Quit();
    Application& app = Application::of(world);
    // The device calls are recorded by the Application object, so the test can read them back.
    ASSERT_EQ(app.openedLinks().size(), 1u);
    EXPECT_EQ(app.openedLinks()[0], currentSettings().developerPageLink);
    EXPECT_TRUE(app.quitRequested());
}

// Builds a shop of five horses, the first free and the others sold in a fixed order. Buying is not
// a button: it happens in the shop's frame, from the keys "money" and "lockhorse", so a test sets
// the keys before opening the shop.
class HorseShopTest : public DeliveryTest {
  protected:
    void openShop() {
        SceneObject* screen = node("HorseScreen");
        shop = screen->addComponent<Horseselection>();
        for (int n = 0; n < 5; ++n) {
            SceneObject* h = node("Horse" + std::to_string(n), screen);
            // Horses stand 6 m apart, at x = 0, 6, 12, 18 and 24, all at z = 10.
            h->transform().setPosition({6.0f * n, 0, 10});
            shop->myHorses.push_back(h);
        }
        camera = node("ShiftCamera", screen);
        camera->transform().setPosition({0, 2, 0});
        shop->ShiftCamera = camera;
        shop->select_btn = node("Select", screen);
        shop->mainmenu = node("MainPanel", screen);
        // Starts hidden, so that back() can be seen to show it.
        shop->mainmenu->setActive(false);
        shop->money_text = node("Price", screen)->addComponent<Text>();
        shop->totalmoney_text = node("Money", screen)->addComponent<Text>();
        SceneObject* ridden = node("RiddenHorse", screen);
        material = ridden->addComponent<MaterialChanger>();
        // The same names in the same order as MainTex1 to MainTex5 below, so the chosen horse can
        // be read from the changer's current set.
        material->materialSets = {"bay", "black", "grey", "palomino", "white"};
        shop->MainTexture = material;
        shop->MainTex1 = "bay";
        shop->MainTex2 = "black";
        shop->MainTex3 = "grey";
        shop->MainTex4 = "palomino";
        shop->MainTex5 = "white";
        world.activateBuilt(*screen);
    }
    Horseselection* shop = nullptr;
    SceneObject* camera = nullptr;
    MaterialChanger* material = nullptr;
};

TEST_F(HorseShopTest, HorsesAreBoughtInOrderWhileTheMoneyBeatsThePrice) {
    struct Case {
        int money, lockhorse;
        int moneyAfter, lockAfter;
    };
    // With n bought, the next horse costs 2(n + 1)K and is bought only while the money is greater
    // than that. From 13K with one bought: 13 - 4 = 9, 9 - 6 = 3, and 3 does not beat 8, so 3K and
    // three horses remain.
    const Case cases[] = {
        {3, 0, 1, 1},   // more than 2K: the first horse
        {2, 0, 2, 0},   // exactly the price is not enough
        {21, 0, 1, 4},  // all four in one frame: 2 + 4 + 6 + 8
        {20, 0, 8, 3},  // 8K left is not more than 8K
        {5, 1, 1, 2},  {4, 1, 4, 1}, {13, 1, 3, 3},    {7, 2, 1, 3}, {6, 2, 6, 2},
        {9, 3, 1, 4},  {8, 3, 8, 3}, {100, 4, 100, 4}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("money " + std::to_string(c.money) + " lockhorse " +
                     std::to_string(c.lockhorse));
        kv().setInt("money", c.money);
        kv().setInt("lockhorse", c.lockhorse);
        openShop();
        world.step();
        EXPECT_EQ(kv().getInt("money"), c.moneyAfter);
        EXPECT_EQ(kv().getInt("lockhorse"), c.lockAfter);
        // The label is written before the frame's purchases: the next frame shows what is left.
        EXPECT_EQ(shop->totalmoney_text->text,
                  "Tatal money you have: $" + std::to_string(c.money) + " K");
        // The first frame must have bought all it could, so this one only refreshes the label.
        world.step();
        EXPECT_EQ(kv().getInt("lockhorse"), c.lockAfter) << "a second frame bought more";
        EXPECT_EQ(shop->totalmoney_text->text,
                  "Tatal money you have: $" + std::to_string(c.moneyAfter) + " K");
        world.destroy(&shop->object());
        world.step();
    }
}

TEST_F(HorseShopTest, EachHorseShowsItsPriceOrOwnedAndCanBeChosenOnlyWhenOwned) {
    struct Case {
        int lockhorse, shown;
        const char* label;
        bool selectable;
    };
    // Horse n is owned once lockhorse is at least n, otherwise its label is its price, 2n
    // thousand. Horse 0 reads "Free" and can always be chosen.
    const Case cases[] = {
        {0, 0, "Free", true}, {0, 1, "$2K", false},  {1, 1, "Owned", true}, {1, 2, "$4K", false},
        {2, 3, "$6K", false}, {3, 3, "Owned", true}, {3, 4, "$8K", false},  {4, 4, "Owned", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("lockhorse " + std::to_string(c.lockhorse) + " horse " +
                     std::to_string(c.shown));
        // No money, so opening the shop cannot buy a horse and change the case.
        kv().setInt("money", 0);
        kv().setInt("lockhorse", c.lockhorse);
        openShop();
        world.step();
        for (int n = 0; n < c.shown; ++n) shop->next();
        world.step();
        EXPECT_EQ(shop->money_text->text, c.label);
        EXPECT_EQ(shop->select_btn->activeSelf(), c.selectable);
        // The camera stands 4 m before the horse shown, at its own height, facing it.
        const glm::vec3 cam = camera->transform().position();
        // For horse 3 this is x = 6 * 3 = 18, the camera's own height of 2, and z = 10 - 4 = 6.
        EXPECT_EQ(cam, glm::vec3(6.0f * c.shown, 2, 6));
        world.destroy(&shop->object());
        world.step();
    }
}

TEST_F(HorseShopTest, SelectRidesTheShownHorseAndBackReturnsToIt) {
    // All four priced horses are owned, so any of them can be selected.
    kv().setInt("lockhorse", 4);
    openShop();
    world.step();
    EXPECT_EQ(kv().getInt("HorseCount"), 0);
    shop->previous();
    EXPECT_EQ(shop->count, 0);
    for (int n = 0; n < 3; ++n) shop->next();
    // Each next() stores the index before it moves: the third call stores 2 and then shows horse
    // 3.
    EXPECT_EQ(kv().getInt("HorseCount"), 2) << "the horse being left is stored";
    shop->Select();
    EXPECT_EQ(shop->count2, 3);
    // Index 3 is the fourth texture. count2 keeps this choice while count goes on with the
    // browsing.
    EXPECT_EQ(material->materialSets[static_cast<size_t>(material->current)], "palomino");
    // Six calls from 3 stop at the last horse, 4, without wrapping round.
    for (int n = 0; n < 6; ++n) shop->next();
    EXPECT_EQ(shop->count, 4);
    shop->back();
    // Browsing on to horse 4 chose nothing, so back() returns to the selected horse 3 and moves
    // the camera to it.
    EXPECT_EQ(shop->count, 3);
    EXPECT_TRUE(shop->mainmenu->activeSelf());
    EXPECT_EQ(camera->transform().position(), glm::vec3(18, 2, 6));
}

TEST_F(DeliveryTest, CounterLabelsShowTheirKeys) {
    kv().setInt("pop", 7);
    kv().setInt("money", 12);
    kv().setInt("deliveries", 3);
    struct Case {
        const char* which;
        int controls;
        const char* shown;
    };
    // "con" shows 2 for controls 0 and 1 for controls 1. Another controls value or an unknown name
    // leaves the label's text alone.
    const Case cases[] = {
        {"Popularity", 0, "7 GUNS"},
        {"Money", 0, "$12 K"},
        {"Deliveries", 0, "3"},
        {"con", 0, "2"},
        {"con", 1, "1"},
        {"con", 5, "as written"},
        {"Cash", 0, "as written"},
        {"", 0, "as written"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.which) + " " + std::to_string(c.controls));
        // Stored before the label is activated, so its first frame already finds the value.
        kv().setInt("controls", c.controls);
        SceneObject* o = node("Counter");
        auto* label = o->addComponent<Text>();
        label->text = "as written";
        o->addComponent<SetText>()->mystring = c.which;
        world.activateBuilt(*o);
        world.step();
        EXPECT_EQ(label->text, c.shown);
        world.destroy(o);
    }
}

TEST(DeliveryKeys, BoughtHorsesOpenedLevelsAndClearsOutliveARestart) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("tr_delivery_keys_" + std::to_string(::getpid()));
    // The process number keeps parallel runs apart, and an old directory under the same number is
    // cleared away first.
    std::filesystem::remove_all(dir);
    KeyValueStoreOptions where;
    where.path = dir / "progress.db";
    // This test has no fixture, so it registers the types its components need by itself.
    registerPlatformTypes(registry());
    registerMenusTypes(registry());
    registerDeliveryTypes(registry());
    tr::log().setEchoToStderr(false);
    {
        // The store is declared before the world, so at the end of the block the world is
        // destroyed first and the file is closed last.
        auto opened = KeyValueStore::open(where);
        ASSERT_TRUE(opened) << opened.message;
        PlayerPrefsManager::useStore(opened.store.get());
        World world;
        world.scenes().setBuildOrder({"Splash", "MainMenu", "Level1", "Level2", "Level3"});
        for (const char* name : {"Splash", "MainMenu", "Level1", "Level2", "Level3"})
            world.scenes().addScene(
                name, std::make_shared<CodeScene>([](World&, std::vector<SceneObject*>&) {}));
        world.scenes().loadNow("Level3");
        // Lets the shop buy twice: 7 - 2 = 5, then 5 - 4 = 1, and 1K does not beat the 6K of the
        // third horse.
        opened.store->setInt("money", 7);
        opened.store->setInt("season", 1);
        opened.store->setInt("level", 3);
        SceneObject* shop = world.createObject("Shop");
        shop->addComponent<Horseselection>();
        // Reset before the component exists, so it does not start on flags from an earlier run.
        GameManager::resetStatics();
        SceneObject* run = world.createObject("Run");
        run->addComponent<GameManager>();
        world.step();
        // Raised between two frames: the first step starts the run, the second finds the flag and
        // stores the clear.
        GameManager::LevelCleared = true;
        world.step();
        // Takes the pointer back before the block ends and destroys the store.
        PlayerPrefsManager::useStore(nullptr);
    }
    // The cleared flag is static and would otherwise carry over into later tests.
    GameManager::resetStatics();
    {
        auto reopened = KeyValueStore::open(where);
        ASSERT_TRUE(reopened) << reopened.message;
        const KeyValueStore& kv = *reopened.store;
        EXPECT_EQ(kv.getInt("lockhorse"), 2);  // 2K and 4K of the 7K
        EXPECT_EQ(kv.getInt("money"), 1);
        // Season 1 with level 3 cleared writes the key for season 1, level 4.
        EXPECT_EQ(kv.getInt("level14lock"), 1);
        EXPECT_EQ(kv.getInt("levelscleared"), 3);
        EXPECT_EQ(kv.getInt("LevelClear"), 1);
    }
    tr::log().setEchoToStderr(true);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace tr::game::test
