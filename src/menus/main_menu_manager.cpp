/*
 * Play and Free roam share one path: play stores the mode number in Constants, gives the sound and
 * the fade, clears the message box and starts a routine that waits half a second before it raises
 * the loading screen and loads nextSceneName. The smoke and the quit panel use delayed calls by
 * name instead of routines. Sharing and link buttons hand their data straight to the platform
 * packages.
 */
#include "menus/main_menu_manager.h"

#include "core/constants.h"
#include "menus/menu_support.h"
#include "platform/content/settings.h"
#include "platform/kernel/world.h"
#include "platform/packages/application.h"
#include "platform/packages/share_sheet.h"

namespace tr::game {

namespace {
constexpr float kSmokeDelay = 0.6f;
constexpr float kSmokeSpeed = 0.2f;
constexpr float kToNextScene = 0.5f;
constexpr const char* kShareText =
    "Tallowreach is a first realistic approach to horse riding simulation games. There are many "
    "challenging levels in this Tallowreach.";
constexpr const char* kShareTitle = "Check this amazing game";
}  // namespace

std::string MainMenuManager::storeListingLink = Settings{}.storeListingLink;
std::string MainMenuManager::developerPageLink = Settings{}.developerPageLink;

// share and moreGames read these statics at the moment of the press, so a later call here takes
// effect from the next press on.
void MainMenuManager::setLinks(std::string storeListing, std::string developerPage) {
    storeListingLink = std::move(storeListing);
    developerPageLink = std::move(developerPage);
}

void MainMenuManager::onCreate() {
    World& w = world();
    // The two lookups are independent: a missing message box template is logged and the music is
    // still created.
    if (!w.findWithTag("MessageSystem")) {
        if (MessageSystemPrefab)
            w.instantiate(*MessageSystemPrefab);
        else
            w.log().errorf("MainMenuManager on '{}': no message box template", object().name());
    }
    if (!w.findWithTag("BGMusic")) {
        if (BGMusicPrefab)
            w.instantiate(*BGMusicPrefab);
        else
            w.log().errorf("MainMenuManager on '{}': no music template", object().name());
    }
}

void MainMenuManager::onStart() {
    menus::playFade(*this, FadeAnimator, "fadeOut");
    // The target is named by string, so renaming the method or its registered operation must be
    // followed here.
    invoke("setParticleSpeed", kSmokeDelay);
}

void MainMenuManager::setParticleSpeed() {
    for (const auto& smoke : smokeParticleList)
        if (smoke) smoke->simulationSpeed = kSmokeSpeed;
}

void MainMenuManager::loadNextScene() {
    play(0);
}

void MainMenuManager::freeRoamPlay() {
    play(3);
}

void MainMenuManager::play(int modeNumber) {
    // Written before the wait starts, so the mode is already set when the next scene loads.
    Constants::ModeNumber = modeNumber;
    playButtonSfx();
    menus::playFade(*this, FadeAnimator, "fadeIn");
    menus::clearMessageBox(*this);
    startRoutine(loadNextScene1());
}

Routine MainMenuManager::loadNextScene1() {
    // Leaves the "fadeIn" started by play time to show before the loading screen appears.
    co_await WaitSeconds{kToNextScene};
    menus::createLoadingScreen(*this, loadingMenuPrefab);
    world().scenes().loadAsync(nextSceneName);
}

void MainMenuManager::share() {
    ShareRequest request;
    request.setText(kShareText)
        .setTitle(kShareTitle)
        .setSubject(kShareText)
        .setUrl(storeListingLink);
    ShareSheet::of(world()).share(request);
}

void MainMenuManager::moreGames() {
    Application::of(world()).openURL(developerPageLink);
}

void MainMenuManager::openURL(std::string url) {
    Application::of(world()).openURL(url);
}

void MainMenuManager::disableQuitMenu(float time) {
    invoke("qm", time);
}

void MainMenuManager::qm() {
    if (QuitPanel) QuitPanel->setActive(false);
}

void MainMenuManager::Quit() {
    Application::of(world()).quit();
}

void MainMenuManager::playButtonSfx() {
    menus::playOnce(*this, audiosrc, buttonSfx);
}

}  // namespace tr::game
