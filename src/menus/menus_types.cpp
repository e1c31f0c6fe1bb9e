/*
 * Describes the menu components to the type registry: for each one a string name, its Component
 * base, and the fields and operations that can be reached by name. The work is split into one
 * function per screen group, and registerMenusTypes runs them in turn on the same registry. The
 * strings are what a lookup by name goes by, so a C++ member can be renamed freely while its
 * string stays, but changing a string breaks whatever still uses the old one. A new public field
 * or button handler stays unknown to the registry until it is added here.
 */
#include "menus/menus_types.h"

#include "menus/bg_music.h"
#include "menus/char_sel_cam_controller.h"
#include "menus/loadlevel1.h"
#include "menus/main_menu_manager.h"
#include "menus/menu.h"
#include "menus/mode_and_level_controller.h"
#include "menus/my_fill_amount.h"
#include "platform/kernel/type_registry.h"

namespace tr::game {

namespace {

void registerSplashTypes(TypeRegistry& reg) {
    // The registered name "SetIsOpen" starts with a capital while the method does not, so a lookup
    // by name must use the capital. isOpen is not registered and is reached from C++ alone.
    reg.type<Menu>("Menu").base<Component>().op("SetIsOpen", &Menu::setIsOpen);
    // async1 is left out on purpose of its kind: it is a static shared by the whole program and
    // filled by loadnextlevel, not a setting of one object.
    reg.type<loadlevel1>("loadlevel1")
        .base<Component>()
        .field("loading", &loadlevel1::loading)
        .op("loadnextlevel", &loadlevel1::loadnextlevel);
    // Only data is registered for the loading bar; it offers no operation to call by name.
    reg.type<MyfillAmount>("MyfillAmount")
        .base<Component>()
        .field("mybar", &MyfillAmount::mybar)
        .field("percentage", &MyfillAmount::percentage);
    // Has neither fields nor operations here, so an object can carry the component but there is
    // nothing to set on it by name.
    reg.type<BGMusic>("BGMusic").base<Component>();
}

// Button handlers and delayed calls are registered alike. MainMenuManager passes
// "setParticleSpeed" and "qm" to invoke as strings, so those two names must stay the same in both
// places. The store links are statics that arrive through setLinks, hence no fields for them, and
// play with its routine is private and reached through loadNextScene and freeRoamPlay.
void registerMainMenuTypes(TypeRegistry& reg) {
    using M = MainMenuManager;
    reg.type<M>("MainMenuManager")
        .base<Component>()
        .field("smokeParticleList", &M::smokeParticleList)
        .field("FadeAnimator", &M::FadeAnimator)
        .field("nextSceneName", &M::nextSceneName)
        .field("loadingMenuPrefab", &M::loadingMenuPrefab)
        .field("MessageSystemPrefab", &M::MessageSystemPrefab)
        .field("BGMusicPrefab", &M::BGMusicPrefab)
        .field("audiosrc", &M::audiosrc)
        .field("buttonSfx", &M::buttonSfx)
        .field("QuitPanel", &M::QuitPanel)
        .op("loadNextScene", &M::loadNextScene)
        .op("freeRoamPlay", &M::freeRoamPlay)
        .op("share", &M::share)
        .op("moreGames", &M::moreGames)
        .op("openURL", &M::openURL)
        .op("disableQuitMenu", &M::disableQuitMenu)
        .op("qm", &M::qm)
        .op("Quit", &M::Quit)
        .op("setParticleSpeed", &M::setParticleSpeed)
        .op("playButtonSfx", &M::playButtonSfx);
}

// Each level-based mode has two fields that must both be set: the one ending in LevelParent is the
// panel shown or hidden, the one ending in Levels is the container whose children are the level
// buttons. With only the panel set, the list opens but fillList logs the missing container and
// unlocks nothing. LevelButton takes the level number, so each button's binding has to supply its
// own, starting at 0. The operations starting with disableAllAndShow open a list at once, without
// the sound, lock test and wait of their show counterparts.
void registerModeAndLevelTypes(TypeRegistry& reg) {
    using C = ModeAndLevelController;
    reg.type<C>("ModeAndLevelController")
        .base<Component>()
        .field("nextSceneName", &C::nextSceneName)
        .field("loadingMenuPrefab", &C::loadingMenuPrefab)
        .field("previousSceneName", &C::previousSceneName)
        .field("ModesMenuObj", &C::ModesMenuObj)
        .field("TrainingMode", &C::TrainingMode)
        .field("SimulationMode", &C::SimulationMode)
        .field("ShootingMode", &C::ShootingMode)
        .field("RacingMode", &C::RacingMode)
        .field("BountyMode", &C::BountyMode)
        .field("TrainingLevelParent", &C::TrainingLevelParent)
        .field("TrainingLevels", &C::TrainingLevels)
        .field("SimulationLevelParent", &C::SimulationLevelParent)
        .field("SimulationLevels", &C::SimulationLevels)
        .field("ShootingLevelParent", &C::ShootingLevelParent)
        .field("ShootingLevels", &C::ShootingLevels)
        .field("RacingLevelParent", &C::RacingLevelParent)
        .field("RacingLevels", &C::RacingLevels)
        .field("BountyLevelParent", &C::BountyLevelParent)
        .field("BountyLevels", &C::BountyLevels)
        .field("FadeAnimator", &C::FadeAnimator)
        .field("audiosrc", &C::audiosrc)
        .field("buttonSfx", &C::buttonSfx)
        .op("showTrainingLevels", &C::showTrainingLevels)
        .op("showSimulationLevels", &C::showSimulationLevels)
        .op("showShootingLevels", &C::showShootingLevels)
        .op("showRacingLevels", &C::showRacingLevels)
        .op("showBountyLevels", &C::showBountyLevels)
        .op("LevelButton", &C::LevelButton)
        .op("playTrainingLevel", &C::playTrainingLevel)
        .op("freeRoamMode", &C::freeRoamMode)
        .op("Back", &C::Back)
        .op("loadPrevScene", &C::loadPrevScene)
        .op("disableAllLevelsAndShowModeMenu", &C::disableAllLevelsAndShowModeMenu)
        .op("disableAllAndShowTrainingLevels", &C::disableAllAndShowTrainingLevels)
        .op("disableAllAndShowSimulationLevels", &C::disableAllAndShowSimulationLevels)
        .op("disableAllAndShowShootingLevels", &C::disableAllAndShowShootingLevels)
        .op("disableAllAndShowRacingLevels", &C::disableAllAndShowRacingLevels)
        .op("disableAllAndShowBountyLevels", &C::disableAllAndShowBountyLevels)
        .op("playButtonSfx", &C::playButtonSfx);
}

// The player and horse halves have parallel fields for list, name, price, select and buy; the
// horse half adds three sliders. Spelling and capitals are uneven, as in "buyButtonPLayer",
// "HorsesSelection" and "Horses", and a lookup needs them exactly as written.
void registerShowroomTypes(TypeRegistry& reg) {
    using S = CharSelCamController;
    reg.type<S>("CharSelCamController")
        .base<Component>()
        .field("cashText", &S::cashText)
        .field("loadingMenuPrefab", &S::loadingMenuPrefab)
        .field("nextSceneName", &S::nextSceneName)
        .field("previousSceneName", &S::previousSceneName)
        .field("cowBoysList", &S::cowBoysList)
        .field("playerNameText", &S::playerNameText)
        .field("playerPriceText", &S::playerPriceText)
        .field("selectButtonPlayer", &S::selectButtonPlayer)
        .field("buyButtonPLayer", &S::buyButtonPLayer)
        .field("playerSelection", &S::playerSelection)
        .field("playerRelatedPanel", &S::playerRelatedPanel)
        .field("horsesList", &S::horsesList)
        .field("horseNameText", &S::horseNameText)
        .field("horsePriceText", &S::horsePriceText)
        .field("sliderHealth", &S::sliderHealth)
        .field("sliderStamina", &S::sliderStamina)
        .field("sliderSpeed", &S::sliderSpeed)
        .field("selectButtonHorse", &S::selectButtonHorse)
        .field("buyButtonHorse", &S::buyButtonHorse)
        .field("HorsesSelection", &S::HorsesSelection)
        .field("horseRelatedPanel", &S::horseRelatedPanel)
        .field("Horses", &S::Horses)
        .field("moveTime", &S::moveTime)
        .field("rotationTime", &S::rotationTime)
        .field("FadeAnimator", &S::FadeAnimator)
        .field("indexforPlayer", &S::indexforPlayer)
        .field("indexforHorse", &S::indexforHorse)
        .field("audiosrc", &S::audiosrc)
        .field("buttonSfx", &S::buttonSfx)
        .field("playerSelecting", &S::playerSelecting)
        .op("NextPlayer", &S::NextPlayer)
        .op("PrevPlayer", &S::PrevPlayer)
        .op("selectCharacter", &S::selectCharacter)
        .op("BuyCharacter", &S::BuyCharacter)
        .op("NextHorse", &S::NextHorse)
        .op("PrevHorse", &S::PrevHorse)
        .op("selectHorse", &S::selectHorse)
        .op("BuyHorse", &S::BuyHorse)
        .op("backToCharacterSelection", &S::backToCharacterSelection)
        .op("loadPrevScene", &S::loadPrevScene)
        .op("setPosition", &S::setPosition)
        .op("playButtonSfx", &S::playButtonSfx)
        .op("ShowAds", &S::ShowAds);
}

}  // namespace

// No group uses a result of another, so a new group can be added at any place in this list.
void registerMenusTypes(TypeRegistry& reg) {
    registerSplashTypes(reg);
    registerMainMenuTypes(reg);
    registerModeAndLevelTypes(reg);
    registerShowroomTypes(reg);
}

}  // namespace tr::game
