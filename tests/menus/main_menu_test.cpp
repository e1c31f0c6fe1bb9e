// The main menu, the splash loader with its loading bar, the animated panel and the music.

#include <gtest/gtest.h>

#include "menus/bg_music.h"
#include "menus/loadlevel1.h"
#include "menus/main_menu_manager.h"
#include "menus/menu.h"
#include "menus/my_fill_amount.h"
#include "menus_fixture.h"
#include "platform/packages/application.h"
#include "platform/packages/particle_system.h"
#include "platform/packages/share_sheet.h"

namespace tr::game::test {
namespace {

// Drives the main menu and the splash screen in a simulated world, where time passes only when a
// test steps it. Each fixture builds its screen from detached objects, wires the fields and
// activates the tree; a test then calls a button handler and looks at scenes, sounds, animators
// and labels on either side of a delay. The menu tests rely on objects that outlive a scene load,
// such as the message box. The splash tests centre on the static loadlevel1::async1, through which
// the loader hands its running load to the bar.
class MainMenuTest : public MenusTest {
  protected:
    void SetUp() override {
        // The base part goes first: it registers the component types, clears the static state and
        // loads the start scene.
        MenusTest::SetUp();
        messageBoxTemplate = std::make_shared<CodeTemplate>("MessageSystem", [](SceneObject& root) {
            root.setTag("MessageSystem");
            auto* box = root.addComponent<MessageSyatem>();
            SceneObject* panel = root.world().createDetached("Box", &root);
            auto* animator = panel->addComponent<Animator>();
            animator->states = {"HideMsg", "ShowMessage"};
            box->msgAnimator = animator;
            box->msgText = root.world().createDetached("Text", panel)->addComponent<Text>();
        });
        musicTemplate = std::make_shared<CodeTemplate>("BGMusic", [](SceneObject& root) {
            root.setTag("BGMusic");
            auto* music = root.addComponent<AudioSource>();
            music->clip = "menu_music";
            // Makes each new copy of the template start "menu_music" by itself, so the number of
            // times the clip is heard tells how many players were made.
            music->playOnAwake = true;
            root.addComponent<BGMusic>();
        });
    }

    // The main menu screen as the shipped scene has it.
    void openMainMenu() {
        // The node is detached, so the fields below can be filled in before any of the screen's
        // own code runs.
        SceneObject* screen = node("MenuManager");
        menu = screen->addComponent<MainMenuManager>();
        menu->audiosrc = screen->addComponent<AudioSource>();
        menu->buttonSfx = "click";
        menu->nextSceneName = "CharacterSelection";
        menu->loadingMenuPrefab = loadingScreen.get();
        menu->MessageSystemPrefab = messageBoxTemplate.get();
        menu->BGMusicPrefab = musicTemplate.get();
        SceneObject* fade = node("Fade", screen);
        fadeAnimator = fade->addComponent<Animator>();
        fadeAnimator->states = {"fadeOut", "fadeIn"};
        menu->FadeAnimator = fadeAnimator;
        for (const char* name : {"Smoke1", "Smoke2"})
            menu->smokeParticleList.push_back(node(name, screen)->addComponent<ParticleSystem>());
        menu->QuitPanel = node("QuitPanel", screen);
        // Comes last, because the menu needs its prefabs, animator and particle list in place once
        // it becomes active.
        world.activateBuilt(*screen);
    }

    // The fixture owns these templates. The menu is handed just the result of get(), so they must
    // stay alive for as long as a menu may spawn from them.
    std::shared_ptr<CodeTemplate> messageBoxTemplate, musicTemplate;
    // Refers to the screen opened last; openMainMenu overwrites it on each visit, so don't keep a
    // copy across a scene load.
    MainMenuManager* menu = nullptr;
    Animator* fadeAnimator = nullptr;
};

TEST_F(MainMenuTest, SecondVisitMakesNoSecondMessageBoxButNewMusic) {
    openMainMenu();
    world.step();
    ASSERT_EQ(world.findAllWithTag("MessageSystem").size(), 1u);
    ASSERT_EQ(world.findAllWithTag("BGMusic").size(), 1u);
    EXPECT_EQ(fadeAnimator->currentState(), "fadeOut");

    // A level: the music survives the way there, gameplay destroys it; the box lives on.
    world.scenes().loadNow("GamePlay");
    ASSERT_EQ(world.findAllWithTag("BGMusic").size(), 1u) << "the music did not survive";
    world.destroy(world.findWithTag("BGMusic"));
    // Gives the destruction a frame to finish, so that the next visit starts without a music
    // player.
    world.step();

    world.scenes().loadNow("MainMenu");
    openMainMenu();
    world.step();
    // The box from the first visit is still in the world, so the menu has to notice it and spawn
    // no second one.
    EXPECT_EQ(world.findAllWithTag("MessageSystem").size(), 1u);
    EXPECT_EQ(world.findAllWithTag("BGMusic").size(), 1u);
    // The count covers the whole test: one start for each of the two visits.
    EXPECT_EQ(heard("menu_music"), 2) << "a new music player starts playing";
}

TEST_F(MainMenuTest, PlayAndFreeRoamSetTheModeAndLoadTheSelectionScreen) {
    struct Case {
        void (*tap)(MainMenuManager&);
        int modeBefore;
        int mode;
    };
    // The mode before a tap differs from the expected one, so a handler that forgot to write the
    // mode would fail.
    const Case cases[] = {
        {[](MainMenuManager& m) { m.loadNextScene(); }, 3, 0},  // after a Free roam game
        {[](MainMenuManager& m) { m.freeRoamPlay(); }, 0, 3},
    };
    for (const Case& c : cases) {
        world.scenes().loadNow("MainMenu");
        openMainMenu();
        world.step();
        Constants::ModeNumber = c.modeBefore;
        // Shown for 5 seconds, far longer than the check below waits, so an empty text means the
        // tap cleared it and not that it ran out.
        MessageSyatem::instance->showMessage("left over", 5);
        // Sounds add up over both cases, so the click is counted from here.
        const int clicks = heard("click");
        c.tap(*menu);
        EXPECT_EQ(Constants::ModeNumber, c.mode);
        EXPECT_EQ(heard("click"), clicks + 1);
        EXPECT_EQ(fadeAnimator->currentState(), "fadeIn");
        EXPECT_EQ(lastMessage(), "") << "the message box is cleared";
        // Ends just short of the 0.5 second delay. The helper below then allows up to six more
        // frames, which leaves room for frame rounding.
        world.runSeconds(0.45);
        EXPECT_EQ(countNamed("LoadingScreen"), 0);
        EXPECT_TRUE(stepUntilLoadingScreen()) << "no loading screen at 0.5 s";
        world.runFrames(4);
        EXPECT_TRUE(sceneIs("CharacterSelection"));
    }
}

TEST_F(MainMenuTest, SmokeSlowsToAFifthAfterPointSix) {
    openMainMenu();
    world.runSeconds(0.55);
    EXPECT_FLOAT_EQ(menu->smokeParticleList[0]->simulationSpeed, 1.0f);
    // Brings the total to 0.65 seconds. Together with the check at 0.55 this encloses the 0.6
    // second delay without depending on the exact frame.
    world.runSeconds(0.1);
    for (const auto& smoke : menu->smokeParticleList) EXPECT_FLOAT_EQ(smoke->simulationSpeed, 0.2f);
}

TEST_F(MainMenuTest, ShareOffersTextTitleSubjectAndLinkInThatOrder) {
    openMainMenu();
    menu->share();
    const auto& shared = ShareSheet::of(world).shared();
    ASSERT_EQ(shared.size(), 1u);
    const std::string text =
        "Tallowreach is a first realistic approach to horse riding simulation games. There are "
        "many challenging levels in this Tallowreach.";
    // The long text is sent twice, as body and as subject. Comparing whole vectors checks the
    // order of the parts as well as their content.
    const std::vector<ShareRequest::Part> expected{
        {"text", text},
        {"title", "Check this amazing game"},
        {"subject", text},
        {"url", MainMenuManager::storeListingLink},
    };
    EXPECT_EQ(shared[0].parts(), expected);
    EXPECT_NE(MainMenuManager::storeListingLink.find("/store/apps/details?id="), std::string::npos);
}

TEST_F(MainMenuTest, LinksQuitPanelAndQuit) {
    openMainMenu();
    menu->moreGames();
    menu->openURL("https://example.org/privacy");
    EXPECT_EQ(Application::of(world).openedLinks(),
              (std::vector<std::string>{MainMenuManager::developerPageLink,
                                        "https://example.org/privacy"}));

    menu->disableQuitMenu(0.3f);
    // The panel must still be up at 0.25 seconds and gone at 0.35, which encloses the 0.3 passed
    // in.
    world.runSeconds(0.25);
    EXPECT_TRUE(menu->QuitPanel->activeSelf());
    world.runSeconds(0.1);
    EXPECT_FALSE(menu->QuitPanel->activeSelf());

    EXPECT_FALSE(Application::of(world).quitRequested());
    menu->Quit();
    EXPECT_TRUE(Application::of(world).quitRequested());
}

// --- the splash ---

class SplashTest : public MenusTest {
  protected:
    // Set in the constructor because the base SetUp loads startScene, and that runs after
    // construction.
    SplashTest() { startScene = "Splash"; }

    // The loading panel: an animated Menu holding the bar and its label.
    void build() {
        SceneObject* panel = node("LoadingPanel");
        auto* animator = panel->addComponent<Animator>();
        animator->states = {"Closed", "Open"};
        // Both directions are needed: the panel takes input according to the animator's state,
        // which moves when isOpen changes.
        animator->transitions = {{"Closed", "Open", "isOpen", "true", 0},
                                 {"Open", "Closed", "isOpen", "false", 0}};
        group = panel->addComponent<CanvasGroup>();
        panelMenu = panel->addComponent<Menu>();
        SceneObject* bar = node("Bar", panel);
        image = bar->addComponent<Image>();
        fill = bar->addComponent<MyfillAmount>();
        label = node("Percentage", panel)->addComponent<Text>();
        label->text = "Loading";
        fill->percentage = label;
        SceneObject* loaderObj = node("Loader");
        loader = loaderObj->addComponent<loadlevel1>();
        loader->loading = panelMenu;
        world.activateBuilt(*panel);
        // The loader is a root of its own, not a child of the panel, so activating the panel
        // doesn't reach it.
        world.activateBuilt(*loaderObj);
    }

    CanvasGroup* group = nullptr;
    Menu* panelMenu = nullptr;
    Image* image = nullptr;
    MyfillAmount* fill = nullptr;
    Text* label = nullptr;
    loadlevel1* loader = nullptr;
};

TEST_F(SplashTest, LoadingBarShowsProgressPlusATenth) {
    struct Case {
        float progress;
        const char* text;
        float fill;
    };
    // The label adds ten points to the percentage and has no upper limit, while the fill stops at
    // 1. Progress 0.9 gives 100% and a full bar; progress 1.0 gives 110% with the bar still at 1.
    const Case cases[] = {
        {0.0f, "Loading(10%)", 0.1f},
        {0.5f, "Loading(60%)", 0.6f},
        {0.9f, "Loading(100%)", 1.0f},
        {1.0f, "Loading(110%)", 1.0f},
    };
    build();
    // This load is made by hand and started by no scene change, so its progress stays at whatever
    // the loop writes.
    loadlevel1::async1 = std::make_shared<SceneLoad>();
    for (const Case& c : cases) {
        loadlevel1::async1->progress = c.progress;
        world.step();
        EXPECT_EQ(label->text, c.text) << "progress " << c.progress;
        EXPECT_FLOAT_EQ(image->fillAmount(), c.fill) << "progress " << c.progress;
    }
}

TEST_F(SplashTest, WithNoLoadTheBarStaysEmptyAndTheLabelKeepsItsText) {
    build();
    // SetUp cleared async1, so the bar runs these frames with a null load and must leave the label
    // alone.
    world.runFrames(3);
    EXPECT_EQ(label->text, "Loading");
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.0f);

    // Outside the splash the bar follows the older menu's load, of which there is none here.
    loadlevel1::async1 = std::make_shared<SceneLoad>();
    world.scenes().loadNow("MainMenu");
    // The scene change took the first panel away, so the pointers have to be filled again from a
    // new one.
    build();
    world.runFrames(3);
    EXPECT_EQ(label->text, "Loading");
}

TEST_F(SplashTest, LoadNextLevelOpensThePanelAndLoadsTheNextSceneOfTheBuild) {
    build();
    world.step();
    // One step is enough for the closed panel to switch its input off.
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    loader->loadnextlevel();
    EXPECT_TRUE(panelMenu->isOpen());
    ASSERT_TRUE(loadlevel1::async1);
    world.runFrames(2);  // the animator turns "Open" in the first, the panel follows in the next
    EXPECT_TRUE(group->interactable) << "the open panel takes input";
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_GT(loadlevel1::async1->progress, 0.0f);
    EXPECT_NE(label->text, "Loading");
    world.runFrames(2);
    // The build order lists "MainMenu" right after "Splash", so that is the next scene.
    EXPECT_TRUE(sceneIs("MainMenu"));
    // The static pointer keeps the load object alive after the splash scene and its loader are
    // gone.
    EXPECT_TRUE(loadlevel1::async1->isDone);
}

TEST_F(SplashTest, ClosedPanelTakesNoInput) {
    build();
    panelMenu->setIsOpen(true);
    world.runFrames(2);
    // The panel starts closed, so without proof that it opened, the checks at the end would pass
    // even if closing did nothing.
    ASSERT_TRUE(group->interactable);
    panelMenu->setIsOpen(false);
    world.runFrames(2);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
}

}  // namespace
}  // namespace tr::game::test
