/*
 * Offers a random mission, creates it when accepted and ends it in success or failure. The offer
 * and the mission share no pointer: statMission puts the time and reward in the store, and the new
 * SimpleMission reads them back in onCreate. It then starts the timer and waits for levelClear or
 * levelFail, which stop the timer, bring the mission givers back and destroy the mission's object.
 * MissionGoal is a trigger that runs its event list once for the horse. The codec at the end reads
 * and writes the mission entries as JSON.
 */
#include "racing/simple_mission.h"

#include <fmt/format.h>

#include "core/player_prefs_manager.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/message_syatem.h"
#include "level/time_controller.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/store/key_value_store.h"
#include "racing/race_bets.h"

namespace tr::game {

std::string missionTimeText(float seconds) {
    // The shortest text that reads back as the same float: 90 prints "90", 12.5 "12.5".
    return fmt::format("Mission time: {}sec", seconds);
}

// ---------------------------------------------------------------- the offer

void SimpleMissionController::onEnable() {
    // Returns before the freeze, so an offer without missions does not leave the horse held.
    if (missionDetailsList.empty()) {
        world().log().errorf("mission offer {}: it has no missions; no offer is made",
                             object().name());
        return;
    }
    setRandomMission();
    freezeHorse(true);
    invoke("disableThings", 0.3f);
}

void SimpleMissionController::setRandomMission() {
    if (missionDetailsList.empty()) return;
    const int pick = world().random().range(0, static_cast<int>(missionDetailsList.size()));
    // A copy, so the offer keeps its title, reward and time whatever happens to the list
    // afterwards.
    selectedMission = missionDetailsList[static_cast<size_t>(pick)];
    hasMission = true;
    if (ObjTitleText) ObjTitleText->text = selectedMission.ObjectiveTitle;
    if (ObjDetailText) ObjDetailText->text = selectedMission.ObjectiveDetail;
    if (rewardAmountText)
        rewardAmountText->text = fmt::format("Reward: {}$", selectedMission.rewardAmount);
    if (ObjTimeText) ObjTimeText->text = missionTimeText(selectedMission.objectiveTime);
}

void SimpleMissionController::statMission() {
    // `hasMission` is set by setRandomMission once it has picked an entry; until then there is
    // nothing valid to store or create.
    if (!hasMission) {
        world().log().errorf("mission offer {}: started with no mission on offer", object().name());
        return;
    }
    // Both values must be stored before the template is instantiated below, since the mission's
    // onCreate reads them. The keys "objTime" and "objCash" have to match there.
    PlayerPrefsManager::store().setFloat("objTime", selectedMission.objectiveTime);
    PlayerPrefsManager::store().setInt("objCash", selectedMission.rewardAmount);
    eventsToCallAtMissionStart.invoke();
    if (!selectedMission.MissionPrefab) {
        world().log().errorf("mission offer {}: \"{}\" has no template; nothing is made",
                             object().name(), selectedMission.ObjectiveTitle);
        return;
    }
    world().instantiate(*selectedMission.MissionPrefab);
}

void SimpleMissionController::disableThings() {
    hideGameplayObjects();
}

void SimpleMissionController::enableThings() {
    // Unlike the race giver, which has a setting for it, a mission offer brings the camera back on
    // every return.
    showGameplayObjects(true);
    freezeHorse(false);
    invoke("enableCollideAfterSomeTime", 4);
}

void SimpleMissionController::enableCollideAfterSomeTime() {
    if (auto* box = object().getComponent<BoxCollider>()) box->setEnabled(true);
    if (SceneObject* m = marker.get()) m->setActive(true);
}

// ---------------------------------------------------------------- the mission

void SimpleMission::onCreate() {
    // The failure link installed in racing_types.cpp reaches the running mission through this
    // reference.
    instance = this;
    time = PlayerPrefsManager::store().getFloat("objTime", 0);
    cash = PlayerPrefsManager::store().getInt("objCash", 0);
}

void SimpleMission::onStart() {
    eventsToCallAtStart.invoke();
    // The limit goes in before startTimer, so the countdown begins with this mission's time and
    // not the previous one's.
    if (TimeController* timer = TimeController::instance.get()) timer->totalTime = time;
    if (GameController* gc = GameController::instance.get()) gc->startTimer();
}

// Shared by success and failure; both call it before the mission's object is destroyed.
void SimpleMission::end() {
    GameController* gc = GameController::instance.get();
    // The timer stops with its display hidden; stopping it outright keeps a completed
    // mission from failing later.
    if (TimeController* timer = TimeController::instance.get()) timer->startTimer = false;
    if (gc && gc->TimerText) gc->TimerText->setActive(false);
}

void SimpleMission::levelClear() {
    // A mission ends once: after the first ending has destroyed it, a late goal or timeout returns
    // here, so the reward is not paid twice and success is not followed by a failure.
    if (destroyed()) return;
    GameController* gc = GameController::instance.get();
    if (gc) gc->playLevelClearSfx();
    end();
    if (gc) gc->AddCash(cash);
    game::showMessage(fmt::format("Well Done! Reward of {}$ added into you account", cash), 5);
    if (LevelManager* level = LevelManager::instance.get()) level->enableAllMissionGivers();
    world().destroy(&object());
}

void SimpleMission::levelFail() {
    // The same guard as in levelClear, for a timeout that arrives after the mission is over.
    if (destroyed()) return;
    if (GameController* gc = GameController::instance.get()) gc->playLevelFailSfx();
    end();
    game::showMessage("You failed to Complete the mission in time", 4);
    if (LevelManager* level = LevelManager::instance.get()) level->enableAllMissionGivers();
    world().destroy(&object());
}

void SimpleMission::showMessage(const std::string& msg) {
    // The namespace is needed: inside the class a plain showMessage means this member function,
    // not the free function that takes a duration.
    game::showMessage(msg, 3);
}

void SimpleMission::ObjToDestroy(SceneObject* objToDestroy) {
    if (objToDestroy) world().destroy(objToDestroy);
}

void MissionGoal::onTriggerEnter(Collider& other) {
    // Other colliders do not use up the goal; it stays armed until the horse enters.
    if (called || !other.compareTag("Horse")) return;
    // Set before the events run, so an event that leads back here cannot fire the goal again.
    called = true;
    reached.invoke();
}

}  // namespace tr::game

namespace tr {

bool FieldCodec<game::MissionDetail>::read(const nlohmann::json& j, game::MissionDetail& out,
                                           ResolveContext& ctx, std::string& err) {
    // The comma expression stores the error text first and then returns false; the other failures
    // below use the same form.
    if (!j.is_object()) return err = std::string("expected a ") + name(), false;
    // Filled apart from `out`, which therefore stays unchanged when a later key fails. Keys that
    // are absent keep the defaults of MissionDetail.
    game::MissionDetail m;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        bool ok = true;
        // Keys are matched exactly, and an unknown one is an error, so a misspelt "rewardAmount"
        // is reported instead of silently leaving the default reward.
        if (k == "MissionPrefab")
            ok = FieldCodec<const Template*>::read(*it, m.MissionPrefab, ctx, err);
        else if (k == "ObjectiveTitle")
            ok = FieldCodec<std::string>::read(*it, m.ObjectiveTitle, ctx, err);
        else if (k == "ObjectiveDetail")
            ok = FieldCodec<std::string>::read(*it, m.ObjectiveDetail, ctx, err);
        else if (k == "rewardAmount")
            ok = FieldCodec<int>::read(*it, m.rewardAmount, ctx, err);
        else if (k == "objectiveTime")
            ok = FieldCodec<float>::read(*it, m.objectiveTime, ctx, err);
        else
            return err = "unknown key '" + k + "' of a " + name(), false;
        // Puts the key in front of the inner message, so the error tells which entry was bad, as
        // in "objectiveTime: ...".
        if (!ok) return err = k + ": " + err, false;
    }
    out = std::move(m);
    return true;
}

// Writes the same five keys that read accepts; a new field has to be added in both places, or read
// will reject what write produced.
nlohmann::json FieldCodec<game::MissionDetail>::write(const game::MissionDetail& m) {
    return {{"MissionPrefab", FieldCodec<const Template*>::write(m.MissionPrefab)},
            {"ObjectiveTitle", m.ObjectiveTitle},
            {"ObjectiveDetail", m.ObjectiveDetail},
            {"rewardAmount", m.rewardAmount},
            {"objectiveTime", m.objectiveTime}};
}

}  // namespace tr
