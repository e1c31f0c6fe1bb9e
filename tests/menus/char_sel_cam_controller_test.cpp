// The character and horse showroom: ownership, buying, paging, the two pages and the loads.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "core/game_constants_and_enums.h"
#include "menus/char_sel_cam_controller.h"
#include "menus_fixture.h"
#include "platform/packages/tween.h"
#include "services/zov_ad_caller.h"

namespace tr::game::test {
namespace {

using S = CharSelCamController;
using P = PlayerPrefsManager;

// Builds a showroom of four cowboys and four horses in code and drives its buttons, checking the
// page, the saved choices, the cash and the scene that loads. The controller sits on the camera,
// and open() wires every spot, label, button and slider to it before anything wakes. Saved state
// is read as the showroom opens, so a test writes cash, unlocks, choices and mode before calling
// open(). Choosing a cowboy leads to the horse page after a fade, and choosing a horse leads out
// of the scene. After a reload, open() must run again, because s points into the old scene.
class ShowroomTest : public MenusTest {
  protected:
    // gtest runs the constructor before SetUp(), so the start scene is already chosen by then.
    ShowroomTest() { startScene = "CharacterSelection"; }

    // Four cowboys and four horses with spots along x; horse models with a sound each.
    void open() {
        makeMessageBox();
        SceneObject* cam = node("ShowroomCamera");
        s = cam->addComponent<S>();
        s->audiosrc = cam->addComponent<AudioSource>();
        s->buttonSfx = "click";
        s->loadingMenuPrefab = loadingScreen.get();
        s->nextSceneName = "LevelSelection";
        s->previousSceneName = "MainMenu";
        SceneObject* fade = node("Fade", cam);
        fadeAnimator = fade->addComponent<Animator>();
        // The two states the controller is expected to play; tests read the current one to follow
        // a fade.
        fadeAnimator->states = {"fadeOut", "fadeIn"};
        s->FadeAnimator = fadeAnimator;

        SceneObject* room = node("Showroom");
        const char* cowboys[] = {"Jack", "Wyatt", "Doc", "Jesse"};
        // Prices are 0, 1000, 2000 and 3000, and each spot is turned 90 degrees further than the
        // last. All start as locked; the controller then opens those that the save says are owned.
        for (int i = 0; i < 4; ++i) {
            SceneObject* spot = node("CowboySpot" + std::to_string(i), room);
            spot->transform().setPosition({10.0f * i, 0, 0});
            spot->transform().setRotation(math::euler({0, 90.0f * i, 0}));
            s->cowBoysList.push_back({spot, cowboys[i], 1000 * i, true});
        }
        const char* horses[] = {"Dusty", "Shadow", "Copper", "Comet"};
        for (int i = 0; i < 4; ++i) {
            SceneObject* spot = node("HorseSpot" + std::to_string(i), room);
            spot->transform().setPosition({10.0f * i, 0, 20});
            // The figures grow with the index so that a mixed-up horse is noticed. Horse 1 costs
            // 500 with speed 0.1, stamina 70 and health 120; horse 3 costs 1500 with 0.3, 90 and
            // 160.
            s->horsesList.push_back(
                {spot, horses[i], 500 * i, 0.1f * i, 60.0f + 10 * i, 100 + 20 * i, true});
            SceneObject* model = node("Horse" + std::to_string(i), room);
            model->addComponent<AudioSource>()->clip = "neigh";
            s->Horses.push_back(model);
        }

        SceneObject* ui = node("Canvas");
        s->cashText = node("Cash", ui)->addComponent<Text>();
        // Takes the controller's fields by reference and fills them in, so both pages get the same
        // layout from one place.
        auto page = [&](const char* name, Ref<SceneObject>& related, Ref<SceneObject>& selection,
                        Ref<Text>& nameText, Ref<Text>& priceText, Ref<SceneObject>& select,
                        Ref<SceneObject>& buy) {
            SceneObject* panel = node(std::string(name) + "Panel", ui);
            related = panel;
            selection = node(std::string(name) + "Selection", ui);
            nameText = node("Name", panel)->addComponent<Text>();
            // The price sits inside a badge object of its own, because badgeShown() reads the
            // visibility of the text's parent.
            priceText = node("Price", node("PriceBadge", panel))->addComponent<Text>();
            select = node("Select", panel);
            buy = node("Buy", panel);
        };
        page("Player", s->playerRelatedPanel, s->playerSelection, s->playerNameText,
             s->playerPriceText, s->selectButtonPlayer, s->buyButtonPLayer);
        page("Horse", s->horseRelatedPanel, s->HorsesSelection, s->horseNameText, s->horsePriceText,
             s->selectButtonHorse, s->buyButtonHorse);
        // Each maximum is above the best horse's figure (160, 90 and 0.3), so every value fits its
        // slider. This must come after page("Horse", ...), which sets the panel that the sliders
        // hang under.
        for (auto [slider, hi] :
             {std::pair{&s->sliderHealth, 250.0f}, std::pair{&s->sliderStamina, 150.0f},
              std::pair{&s->sliderSpeed, 0.5f}}) {
            auto* sl = node("Stat", s->horseRelatedPanel.get())->addComponent<Slider>();
            sl->maxValue = hi;
            *slider = sl;
        }
        world.activateBuilt(*room);
        world.activateBuilt(*ui);
        // The camera with the controller wakes last, when the spots and the UI it refers to are
        // already active.
        world.activateBuilt(*cam);
        world.step();
    }

    bool badgeShown(bool horsePage) {
        return (horsePage ? s->horsePriceText : s->playerPriceText)
            ->object()
            .parent()
            ->activeSelf();
    }
    // "select", "buy" or "both"/"none" for a page whose buttons are wrong.
    std::string buttons(bool horsePage) {
        bool sel = (horsePage ? s->selectButtonHorse : s->selectButtonPlayer)->activeSelf();
        bool buy = (horsePage ? s->buyButtonHorse : s->buyButtonPLayer)->activeSelf();
        return sel && buy ? "both" : sel ? "select" : buy ? "buy" : "none";
    }
    // Chooses the cowboy on show, so that cowboy must be owned. The 1.7 s covers both waits of
    // about 0.8 s: one until the pages swap, one until the screen fades back in.
    void toHorsePage() {
        s->selectCharacter();
        world.runSeconds(1.7);
        ASSERT_FALSE(s->playerSelecting);
    }

    S* s = nullptr;
    Animator* fadeAnimator = nullptr;
};

TEST_F(ShowroomTest, FreshInstallOwnsOnlyTheFirstCowboyAndHorse) {
    open();
    EXPECT_EQ(s->indexforPlayer, 0);
    EXPECT_TRUE(Constants::inMainMenu);
    EXPECT_EQ(s->cashText->text, "Cash 0$");
    EXPECT_TRUE(s->playerRelatedPanel->activeSelf());
    EXPECT_FALSE(s->horseRelatedPanel->activeSelf());
    EXPECT_EQ(fadeAnimator->currentState(), "fadeOut");
    const char* expected[] = {"select", "buy", "buy", "buy"};
    // Each cowboy is checked before paging on, and the fourth press wraps round to the first.
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(buttons(false), expected[i]) << "cowboy " << i;
        EXPECT_EQ(badgeShown(false), i != 0) << "cowboy " << i;
        EXPECT_EQ(s->cowBoysList[i].isLocked, i != 0);
        s->NextPlayer();
    }
    // These status getters return true while the item is still locked, so false for horse 0 means
    // owned.
    EXPECT_FALSE(P::getunlockHorseStatus(0));
    EXPECT_TRUE(P::getunlockHorseStatus(1));
}

TEST_F(ShowroomTest, BuyingNeedsCashAtLeastThePriceAndDoesNotSelect) {
    // Each item is tried with exactly its price and with one less, which pins the comparison at
    // "at least".
    struct Case {
        bool horse;
        int32_t cash;
        bool bought;
        const char* message;
    };
    // Cowboy 1 "Wyatt" costs 1000; horse 2 "Copper" costs 1000.
    const Case cases[] = {
        {false, 1000, true, "Wyatt is unlocked."},
        {false, 999, false, "You don't hanve enough cash."},
        {true, 1000, true, "Copper horse is unlocked."},
        {true, 999, false, "You don't hanve enough cash."},
    };
    for (const Case& c : cases) {
        // Every case gets an empty store and a reloaded scene, so neither a purchase nor a
        // showroom from the case before is left. The cash goes in after the new store is in place
        // and before open() builds the page.
        freshStore();
        world.scenes().loadNow("CharacterSelection");
        P::setCash(c.cash);
        open();
        if (c.horse) {
            toHorsePage();
            s->NextHorse();
            s->NextHorse();
            s->BuyHorse();
        } else {
            s->NextPlayer();
            s->BuyCharacter();
        }
        const int item = c.horse ? 2 : 1;
        EXPECT_EQ(shown(), c.message);
        // A purchase takes the whole 1000 and leaves 0; a refused one leaves the 999 untouched.
        EXPECT_EQ(P::getCash(), c.bought ? 0 : c.cash);
        EXPECT_EQ(s->cashText->text, "Cash " + std::to_string(P::getCash()) + "$");
        // The status is true for locked, hence the comparison with the negated outcome.
        EXPECT_EQ(c.horse ? P::getunlockHorseStatus(item) : P::getUnlockCharacterStatus(item),
                  !c.bought);
        EXPECT_EQ(buttons(c.horse), c.bought ? "select" : "buy");
        EXPECT_EQ(badgeShown(c.horse), !c.bought);
        EXPECT_EQ(c.horse ? P::getSelectedHorseIndex() : P::getSelectedCharacterIndex(), 0)
            << "buying does not select";
        world.runSeconds(2.1);
        EXPECT_EQ(shown(), "") << "the message shows for 2 s";
    }
}

TEST_F(ShowroomTest, CowboysWrapAndHorsesStopAtTheEnds) {
    open();
    // One step back from cowboy 0 lands on the last, 3, and one step forward returns to 0.
    s->PrevPlayer();
    EXPECT_EQ(s->indexforPlayer, 3);
    EXPECT_EQ(s->playerNameText->text, "Jesse");
    s->NextPlayer();
    EXPECT_EQ(s->indexforPlayer, 0);
    EXPECT_EQ(heard("click"), 2);

    toHorsePage();
    s->PrevHorse();
    EXPECT_EQ(s->indexforHorse, 0);
    // Three presses reach the last horse, and the two extra ones must change nothing.
    for (int i = 0; i < 5; ++i) s->NextHorse();
    EXPECT_EQ(s->indexforHorse, 3);
    EXPECT_EQ(s->horseNameText->text, "Comet");
    EXPECT_EQ(s->horsePriceText->text, "1500$");
    EXPECT_FLOAT_EQ(s->sliderHealth->value(), 160.0f);
    EXPECT_FLOAT_EQ(s->sliderStamina->value(), 90.0f);
    EXPECT_FLOAT_EQ(s->sliderSpeed->value(), 0.3f);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s->Horses[i]->getComponent<AudioSource>()->enabled(), i == 3)
            << "only the horse on show is heard";
}

TEST_F(ShowroomTest, CameraGlidesToTheSpotOverMoveTimeAndTurnsTowardsIt) {
    open();
    s->NextPlayer();  // spot at x = 10, turned 90 degrees
    // Read before any time passes, so it is where the glide begins.
    const glm::vec3 start = s->transform().position();
    world.runSeconds(1.5);
    // Halfway in distance after 1.5 s means an even glide that takes 3 s. The second check, at 3.1
    // s, is just past its end and so allows far less error.
    EXPECT_NEAR(s->transform().position().x, start.x + (10 - start.x) * 0.5f, 0.2f);
    world.runSeconds(1.6);
    EXPECT_NEAR(s->transform().position().x, 10.0f, 1e-4f);
    EXPECT_LT(math::angle(s->transform().rotation(), math::euler({0, 90, 0})), 1.0f);
}

TEST_F(ShowroomTest, HorsePageOpensAfterPointEightAndAsksForAnAdOnlyAfterALevelStart) {
    for (int firstTime : {0, 1}) {
        world.scenes().loadNow("CharacterSelection");
        freshStore();
        // Written straight to the store before opening. The two passes differ only in this value,
        // so it alone accounts for the ad request.
        P::store().setInt("isFirstTime", firstTime);
        open();
        s->NextPlayer();
        s->NextPlayer();
        // Unlocked through the saved data instead of bought, then setPosition() is called so that
        // the page takes up the change before the choice is made.
        P::unlockCharacter(2);
        s->setPosition();
        s->selectCharacter();
        EXPECT_EQ(Constants::selectedCharacter, 2);
        EXPECT_EQ(P::getSelectedCharacterIndex(), 2);
        EXPECT_EQ(fadeAnimator->currentState(), "fadeIn");
        // The checks at 0.75 s and 0.85 s bracket the swap of pages. The screen is still faded at
        // 0.85 s and clears by 1.65 s.
        world.runSeconds(0.75);
        EXPECT_TRUE(s->playerSelecting);
        world.runSeconds(0.1);
        EXPECT_FALSE(s->playerSelecting);
        EXPECT_TRUE(s->horseRelatedPanel->activeSelf());
        EXPECT_TRUE(s->HorsesSelection->activeSelf());
        EXPECT_FALSE(s->playerRelatedPanel->activeSelf());
        EXPECT_EQ(fadeAnimator->currentState(), "fadeIn");
        world.runSeconds(0.8);
        EXPECT_EQ(fadeAnimator->currentState(), "fadeOut");
        // The stored flag is 0 by default and 1 once an ad was asked for, so it must equal
        // firstTime in both passes.
        EXPECT_EQ(P::store().getInt("PauseAdCallDB", 0), firstTime) << "isFirstTime " << firstTime;
        EXPECT_EQ(tr::log().contains("Ad Called"), firstTime == 1);
        tr::log().clear();
    }
}

TEST_F(ShowroomTest, SelectingAHorseSavesItsStatsAndLoadsByMode) {
    struct Case {
        int mode;
        const char* scene;
    };
    // Mode 0 goes on to pick a level, while mode 3 skips that screen and loads the game directly.
    for (const Case& c : {Case{0, "LevelSelection"}, Case{3, "GamePlay"}}) {
        freshStore();
        world.scenes().loadNow("CharacterSelection");
        Constants::ModeNumber = c.mode;
        // Owned before the showroom opens, so horse 1 can be chosen without buying it.
        P::unlockHorse(1);
        open();
        toHorsePage();
        s->NextHorse();
        s->selectHorse();
        EXPECT_EQ(Constants::selectedHorse, 1);
        EXPECT_EQ(P::getSelectedHorseIndex(), 1);
        EXPECT_EQ(P::getSelectedHorseHealth(), 120);
        EXPECT_FLOAT_EQ(P::getSelectedHorseSpeed(), 0.1f);
        EXPECT_FLOAT_EQ(P::getSelectedHorseStamina(), 70.0f);
        world.runSeconds(0.75);
        EXPECT_TRUE(s->horseRelatedPanel->activeSelf());
        EXPECT_EQ(countNamed("LoadingScreen"), 0);
        // Stops as soon as the loading screen appears. The panels have to be checked now, because
        // the frames that follow replace this scene and the panels with it.
        ASSERT_TRUE(stepUntilLoadingScreen()) << "no loading screen at 0.8 s";
        EXPECT_FALSE(s->horseRelatedPanel->activeSelf());
        EXPECT_FALSE(s->HorsesSelection->activeSelf());
        world.runFrames(4);
        EXPECT_TRUE(sceneIs(c.scene)) << "mode " << c.mode;
    }
}

TEST_F(ShowroomTest, ReopeningShowsTheLastChoices) {
    // Nothing is unlocked for these two, yet the pages still open on them: the saved choice
    // decides what is shown, not ownership.
    P::setSelectedCharacterIndex(3);
    P::setSelectedHorseIndex(2);
    open();
    EXPECT_EQ(s->indexforPlayer, 3);
    EXPECT_EQ(Constants::selectedCharacter, 3);
    EXPECT_EQ(Constants::selectedHorse, 2);
    EXPECT_EQ(s->playerNameText->text, "Jesse");
    toHorsePage();
    EXPECT_EQ(s->horseNameText->text, "Copper");
}

TEST_F(ShowroomTest, SavedChoiceOutsideTheRosterOpensOnTheFirstItem) {
    // One index is past the end and one is below zero, and both fall back to 0. The fallback also
    // reaches Constants, which other scenes read.
    P::setSelectedCharacterIndex(7);
    P::setSelectedHorseIndex(-1);
    open();
    EXPECT_EQ(s->indexforPlayer, 0);
    EXPECT_EQ(s->indexforHorse, 0);
    EXPECT_EQ(Constants::selectedCharacter, 0);
    EXPECT_TRUE(tr::log().contains("saved cowboy 7 is outside the roster of 4"));
}

TEST_F(ShowroomTest, BackButtons) {
    open();
    toHorsePage();
    s->backToCharacterSelection();
    // This button loads at once, with no fade before it, unlike loadPrevScene() below.
    EXPECT_EQ(countNamed("LoadingScreen"), 1);
    world.runFrames(4);
    EXPECT_TRUE(sceneIs("CharacterSelection")) << "the screen reloads itself";
    // The scene name is the same before and after, so the missing camera, which only open()
    // creates, is the proof that a reload took place.
    EXPECT_EQ(countNamed("ShowroomCamera"), 0);

    open();
    s->loadPrevScene();
    EXPECT_EQ(fadeAnimator->currentState(), "fadeIn");
    // Still here at 0.75 s, and the load is under way by 0.85 s; the four frames let it finish.
    world.runSeconds(0.75);
    EXPECT_TRUE(sceneIs("CharacterSelection"));
    world.runSeconds(0.1);
    world.runFrames(4);
    EXPECT_TRUE(sceneIs("MainMenu"));
}

}  // namespace
}  // namespace tr::game::test
