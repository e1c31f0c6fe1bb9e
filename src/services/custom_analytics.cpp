/*
 * Turns level starts, clears and failures into a progression event followed by a design event.
 * Both reach the SDK through analyticsSdkBesideStore, so the queue file is settled before anything
 * is sent.
 */
#include "services/custom_analytics.h"

#include <fmt/format.h>

#include <algorithm>

#include "core/player_prefs_manager.h"
#include "platform/kernel/log.h"
#include "platform/sdk/analytics_sdk.h"
#include "platform/store/key_value_store.h"

namespace tr::game {

namespace {

// Fail with 'F', mode 4 and level 2 gives "Mode4-L_2_F" for both events. Only the design event's
// outcome is logged.
void levelEvent(ProgressionStatus status, char suffix, int32_t modeNumber, int32_t lvlNumber) {
    const std::string text = fmt::format("Mode{}-L_{}_{}", modeNumber, lvlNumber, suffix);
    analyticsSdkBesideStore().progressionEvent(status, text);
    CustomAnalytics::eventMessage(text);
}

}  // namespace

AnalyticsSdk& analyticsSdkBesideStore() {
    AnalyticsSdk& sdk = analyticsSdk();
    // Checked on each call, so a file chosen earlier is kept.
    if (!sdk.queueFileChosen()) sdk.placeDefaultQueueBeside(PlayerPrefsManager::store());
    return sdk;
}

void CustomAnalytics::LevelStart(int32_t modeNumber, int32_t lvlNumber) {
    levelEvent(ProgressionStatus::Start, 'S', modeNumber, lvlNumber);
}

void CustomAnalytics::LevelComplete(int32_t modeNumber, int32_t lvlNumber) {
    levelEvent(ProgressionStatus::Complete, 'C', modeNumber, lvlNumber);
}

void CustomAnalytics::LevelFail(int32_t modeNumber, int32_t lvlNumber) {
    levelEvent(ProgressionStatus::Fail, 'F', modeNumber, lvlNumber);
}

void CustomAnalytics::eventMessage(std::string eventName) {
    std::replace(eventName.begin(), eventName.end(), ' ', '_');
    AnalyticsResult sent = analyticsSdkBesideStore().designEvent(eventName);
    if (sent.ok())
        log().info("Analytics: " + eventName);
    else
        log().error("Analytics: Error in Analytics: " + sent.error);
}

int32_t CustomAnalytics::getConsentValue() {
    // Cached -1, 0 and 1 are all read again, so a stored change from 0 to 1 is noticed; once 2 is
    // cached, later store changes are not.
    if (ConsentValue <= 1) ConsentValue = PlayerPrefsManager::store().getInt("ConsentValue", 0);
    return ConsentValue;
}

}  // namespace tr::game
