/*
 * Runs the two showroom pages, cowboys first and horses second. The page flag and the two indices
 * are the shared state: paging and the change of page alter them, buying alters the progress
 * store, and each then calls setPosition, which reads the lock again, fills the labels and buttons
 * and starts the camera's move. The camera's turn is separate and advances a little each frame in
 * onUpdate. Selecting saves the choice and starts a routine that gives the fade its time before
 * the panels change or a scene loads.
 */
#include "menus/char_sel_cam_controller.h"

#include "core/constants.h"
#include "core/game_constants_and_enums.h"
#include "core/player_prefs_manager.h"
#include "menus/menu_support.h"
#include "platform/kernel/world.h"
#include "platform/packages/tween.h"
#include "platform/store/key_value_store.h"
#include "services/zov_ad_caller.h"

namespace tr::game {

using menus::clearMessageBox;
using menus::showMessage;
using P = PlayerPrefsManager;

namespace {
// Seconds from the start of the fade-in to the change that follows it, and on the horse page again
// from that change to the fade-out.
constexpr float kPageWait = 0.8f;
constexpr float kMessageSeconds = 2.0f;

void setActiveIfSet(const Ref<SceneObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}
}  // namespace

// Returns true when the index is usable. Otherwise it logs, sets the index to 0 and tells whether
// item 0 exists, so a caller may go on after a bad index but must stop on an empty roster. With 4
// items, 7 becomes 0 and the result is true; with none the result is false.
bool CharSelCamController::indexInRoster(int32_t& index, size_t size, const char* what) {
    if (index >= 0 && static_cast<size_t>(index) < size) return true;
    world().log().errorf("CharSelCamController on '{}': {} {} is outside the roster of {}",
                         object().name(), what, index, size);
    index = 0;
    return size > 0;
}

void CharSelCamController::onCreate() {
    // Item 0 of both rosters is unlocked before the saved choice is read, so the fallback to index
    // 0 lands on something owned.
    P::unlockCharacter(0);
    P::unlockHorse(0);
    indexforPlayer = P::getSelectedCharacterIndex();
    indexforHorse = P::getSelectedHorseIndex();
    // A saved choice outside the roster (a roster that shrank, a damaged save) opens on the
    // first item instead.
    indexInRoster(indexforPlayer, cowBoysList.size(), "saved cowboy");
    indexInRoster(indexforHorse, horsesList.size(), "saved horse");
    // These take the checked indices; the store keeps the saved ones until the player selects
    // again.
    Constants::selectedCharacter = indexforPlayer;
    Constants::selectedHorse = indexforHorse;
}

void CharSelCamController::onStart() {
    showCash();
    Constants::inMainMenu = true;
    // The panels must agree with playerSelecting, true by default, because setPosition below fills
    // the page that flag names.
    setActiveIfSet(playerRelatedPanel, true);
    setActiveIfSet(playerSelection, true);
    setActiveIfSet(horseRelatedPanel, false);
    setActiveIfSet(HorsesSelection, false);
    menus::playFade(*this, FadeAnimator, "fadeOut");
    setPosition();
}

void CharSelCamController::showCash() {
    if (cashText) cashText->text = "Cash " + std::to_string(P::getCash()) + "$";
}

// Checks the index without logging or changing it. onUpdate asks on each frame, and with an empty
// roster indexInRoster would log an error every time.
SceneObject* CharSelCamController::currentSpot() const {
    if (playerSelecting) {
        if (indexforPlayer < 0 || static_cast<size_t>(indexforPlayer) >= cowBoysList.size())
            return nullptr;
        return cowBoysList[static_cast<size_t>(indexforPlayer)].posToMovePlayer.get();
    }
    if (indexforHorse < 0 || static_cast<size_t>(indexforHorse) >= horsesList.size())
        return nullptr;
    return horsesList[static_cast<size_t>(indexforHorse)].posToMoveHorse.get();
}

// --- showing the current item ---

void CharSelCamController::setPosition() {
    if (playerSelecting) {
        if (!indexInRoster(indexforPlayer, cowBoysList.size(), "cowboy")) return;
        CowBoy& c = cowBoysList[static_cast<size_t>(indexforPlayer)];
        // The status is used as the lock flag unchanged, so true means not yet owned, whatever the
        // getter's name suggests. Reading it on each showing makes a purchase visible at once.
        c.isLocked = P::getUnlockCharacterStatus(indexforPlayer);
        showItem(c.posToMovePlayer.get(), playerNameText, c.playerName, playerPriceText,
                 c.playerPrice, c.isLocked, selectButtonPlayer, buyButtonPLayer);
        return;
    }
    if (!indexInRoster(indexforHorse, horsesList.size(), "horse")) return;
    // Only the horse on show is heard.
    for (size_t i = 0; i < Horses.size(); ++i)
        if (Horses[i])
            if (auto* sound = Horses[i]->getComponent<AudioSource>())
                sound->setEnabled(static_cast<int32_t>(i) == indexforHorse);
    Horse& h = horsesList[static_cast<size_t>(indexforHorse)];
    if (sliderHealth) sliderHealth->setValue(static_cast<float>(h.horseHealth));
    if (sliderStamina) sliderStamina->setValue(h.horseStamina);
    if (sliderSpeed) sliderSpeed->setValue(h.horseSpeed);
    h.isLocked = P::getunlockHorseStatus(indexforHorse);
    showItem(h.posToMoveHorse.get(), horseNameText, h.horseName, horsePriceText, h.horsePrice,
             h.isLocked, selectButtonHorse, buyButtonHorse);
}

// Serves both pages. Only the position is tweened here; onUpdate does the turn. An item without a
// spot is logged and leaves the camera where it was heading, but its name, price and buttons are
// still shown.
void CharSelCamController::showItem(SceneObject* spot, const Ref<Text>& nameText,
                                    const std::string& name, const Ref<Text>& priceText,
                                    int32_t price, bool locked,
                                    const Ref<SceneObject>& selectButton,
                                    const Ref<SceneObject>& buyButton) {
    if (spot)
        Tweens::of(world()).move(object(), spot->transform().position(), moveTime);
    else
        world().log().errorf("CharSelCamController on '{}': '{}' has no display spot",
                             object().name(), name);
    if (nameText) nameText->text = name;
    SceneObject* badge = nullptr;
    if (priceText) {
        priceText->text = std::to_string(price) + "$";
        // The label's parent is the whole badge, so hiding it removes the price of an owned item
        // along with its background.
        badge = priceText->object().parent();
    }
    if (badge) badge->setActive(locked);
    // Select and Buy get opposite states. selectCharacter and selectHorse do not look at ownership
    // themselves, so this switch is what ties selecting to owning.
    setActiveIfSet(selectButton, !locked);
    setActiveIfSet(buyButton, locked);
}

void CharSelCamController::onUpdate() {
    SceneObject* spot = currentSpot();
    if (!spot) return;
    Transform& t = transform();
    // rotationTime acts as a rate, not a duration: at 3 and 60 frames a second each frame covers 3
    // / 60 = 0.05 of the angle still left, so the turn slows down as it nears the spot.
    t.setRotation(math::slerp(t.rotation(), spot->transform().rotation(),
                              rotationTime * world().time().deltaTime));
}

// --- paging ---

void CharSelCamController::NextPlayer() {
    playButtonSfx();
    const auto n = static_cast<int32_t>(cowBoysList.size());
    // Wraps past the end: with 4 cowboys, 3 is followed by 0.
    indexforPlayer = indexforPlayer + 1 >= n ? 0 : indexforPlayer + 1;
    setPosition();
}

void CharSelCamController::PrevPlayer() {
    playButtonSfx();
    const auto n = static_cast<int32_t>(cowBoysList.size());
    // Wraps below 0 to the last cowboy. An empty roster gives -1 here, which setPosition logs and
    // puts back to 0.
    indexforPlayer = indexforPlayer - 1 < 0 ? n - 1 : indexforPlayer - 1;
    setPosition();
}

void CharSelCamController::NextHorse() {
    playButtonSfx();
    const auto n = static_cast<int32_t>(horsesList.size());
    // At the last horse the index stays, but setPosition still runs and starts the move to the
    // same spot again.
    if (indexforHorse + 1 < n) ++indexforHorse;
    setPosition();
}

void CharSelCamController::PrevHorse() {
    playButtonSfx();
    if (indexforHorse > 0) --indexforHorse;
    setPosition();
}

// --- buying ---

void CharSelCamController::BuyCharacter() {
    playButtonSfx();
    if (!indexInRoster(indexforPlayer, cowBoysList.size(), "cowboy")) return;
    const CowBoy& c = cowBoysList[static_cast<size_t>(indexforPlayer)];
    // Cash equal to the price is enough: 500 buys a cowboy for 500 and leaves 0. Too little
    // returns before the store is touched.
    if (P::getCash() < c.playerPrice) {
        showMessage(*this, "You don't hanve enough cash.", kMessageSeconds);
        return;
    }
    showMessage(*this, c.playerName + " is unlocked.", kMessageSeconds);
    P::unlockCharacter(indexforPlayer);
    P::setCash(P::getCash() - c.playerPrice);
    // Both calls read the store, so they come after the unlock and the payment. The bought cowboy
    // is not selected yet; setPosition swaps Buy for Select.
    showCash();
    setPosition();
}

void CharSelCamController::BuyHorse() {
    playButtonSfx();
    if (!indexInRoster(indexforHorse, horsesList.size(), "horse")) return;
    const Horse& h = horsesList[static_cast<size_t>(indexforHorse)];
    if (P::getCash() < h.horsePrice) {
        showMessage(*this, "You don't hanve enough cash.", kMessageSeconds);
        return;
    }
    showMessage(*this, h.horseName + " horse is unlocked.", kMessageSeconds);
    P::unlockHorse(indexforHorse);
    P::setCash(P::getCash() - h.horsePrice);
    // As with a cowboy, the label and the buttons are refreshed only after the store holds the new
    // state.
    showCash();
    setPosition();
}

// --- selecting ---

void CharSelCamController::selectCharacter() {
    playButtonSfx();
    // Constants holds the choice for the running game, the store keeps it for later; onCreate
    // fills the first from the second.
    Constants::selectedCharacter = indexforPlayer;
    P::setSelectedCharacterIndex(indexforPlayer);
    menus::playFade(*this, FadeAnimator, "fadeIn");
    startRoutine(enableHorsePanel());
    clearMessageBox(*this);
}

Routine CharSelCamController::enableHorsePanel() {
    co_await WaitSeconds{kPageWait};
    setActiveIfSet(horseRelatedPanel, true);
    setActiveIfSet(HorsesSelection, true);
    setActiveIfSet(playerRelatedPanel, false);
    setActiveIfSet(playerSelection, false);
    // Must change before setPosition, which picks the roster by it; otherwise the camera would be
    // sent to the cowboy again.
    playerSelecting = false;
    setPosition();
    co_await WaitSeconds{kPageWait};
    menus::playFade(*this, FadeAnimator, "fadeOut");
    // "isFirstTime" reads 1 once the gameplay scene has been built on this device.
    if (P::store().getInt("isFirstTime", 0) == 1) {
        world().log().error("Ad Called");
        ShowAds(static_cast<int>(AdLocation::LevelPause));
    }
}

void CharSelCamController::selectHorse() {
    playButtonSfx();
    Constants::selectedHorse = indexforHorse;
    P::setSelectedHorseIndex(indexforHorse);
    if (indexInRoster(indexforHorse, horsesList.size(), "horse")) {
        const Horse& h = horsesList[static_cast<size_t>(indexforHorse)];
        // The stats are saved beside the index, so they can be read without this roster.
        P::setSelectedHorseHealth(h.horseHealth);
        P::setSelectedHorseSpeed(h.horseSpeed);
        P::setSelectedHorseStamina(h.horseStamina);
    }
    menus::playFade(*this, FadeAnimator, "fadeIn");
    startRoutine(loadNextScene());
    clearMessageBox(*this);
}

Routine CharSelCamController::loadNextScene() {
    co_await WaitSeconds{kPageWait};
    setActiveIfSet(horseRelatedPanel, false);
    setActiveIfSet(HorsesSelection, false);
    setActiveIfSet(playerRelatedPanel, false);
    setActiveIfSet(playerSelection, false);
    // The panels are gone and the loading screen is up before the load starts, because an
    // asynchronous load leaves this scene on view meanwhile.
    menus::createLoadingScreen(*this, loadingMenuPrefab);
    world().scenes().loadAsync(Constants::ModeNumber == 3 ? std::string("GamePlay")
                                                          : nextSceneName);
}

// --- going back ---

void CharSelCamController::backToCharacterSelection() {
    playButtonSfx();
    menus::createLoadingScreen(*this, loadingMenuPrefab);
    // Loads the active scene again instead of swapping the panels back, so the page flag and the
    // panels start afresh and onCreate opens on the saved cowboy.
    world().scenes().loadAsync(world().scenes().activeIndex());
}

void CharSelCamController::loadPrevScene() {
    playButtonSfx();
    menus::playFade(*this, FadeAnimator, "fadeIn");
    startRoutine(loadPrevScene1());
    clearMessageBox(*this);
}

Routine CharSelCamController::loadPrevScene1() {
    co_await WaitSeconds{kPageWait};
    menus::createLoadingScreen(*this, loadingMenuPrefab);
    world().scenes().loadAsync(previousSceneName);
}

void CharSelCamController::playButtonSfx() {
    menus::playOnce(*this, audiosrc, buttonSfx);
}

void CharSelCamController::ShowAds(int adLocation) {
    ZOVAdCaller::SetAdCall(AdType::Interstitial, static_cast<AdLocation>(adLocation), true);
}

}  // namespace tr::game
