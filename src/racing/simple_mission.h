#pragma once
// Free-roam missions. A SimpleMissionController is an offer panel: each time it is shown it
// picks one of its missions at random, shows its title, text, reward and time limit, freezes
// the horse and hides the gameplay objects. Starting it hands the time limit and reward on
// through the store ("objTime", "objCash") and creates the mission's template, whose
// SimpleMission runs the level timer: completed in time it pays the reward, out of time it
// fails; either way the free-roam givers come back.
//
// MissionGoal is what completes a mission in its template: a trigger the player's horse
// rides into (a place to reach, a delivery's drop, a runaway horse to catch), which runs its
// list once.

#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/field_codec.h"
#include "platform/kernel/ref.h"
#include "platform/kernel/template.h"
#include "platform/ui.h"

namespace tr::game {

struct MissionDetail {
    const Template* MissionPrefab = nullptr;
    std::string ObjectiveTitle;
    std::string ObjectiveDetail;
    int rewardAmount = 0;
    float objectiveTime = 0;
};

class SimpleMissionController : public Component {
  public:
    std::vector<MissionDetail> missionDetailsList;
    Ref<Text> ObjTitleText, ObjDetailText, rewardAmountText, ObjTimeText;
    EventList eventsToCallAtMissionStart;
    Ref<SceneObject> marker;  // the visible marker of the offer (unset: none)
    MissionDetail selectedMission;
    bool hasMission = false;  // an entry was picked

    void setRandomMission();
    void statMission();
    void disableThings();
    void enableThings();
    void enableCollideAfterSomeTime();

    void onEnable() override;
};

class SimpleMission : public Component {
  public:
    static inline Ref<SimpleMission> instance;
    static void resetInstance() { instance.reset(); }

    EventList eventsToCallAtStart;
    float time = 0;
    int cash = 0;

    void levelClear();
    void levelFail();
    void showMessage(const std::string& msg);
    void ObjToDestroy(SceneObject* objToDestroy);

    void onCreate() override;
    void onStart() override;

  private:
    void end();
};

class MissionGoal : public Component {
  public:
    EventList reached;
    bool called = false;
    void onTriggerEnter(Collider& other) override;
};

// "Mission time: 90sec": the limit as the game prints a float (no decimal part when whole).
std::string missionTimeText(float seconds);

}  // namespace tr::game

namespace tr {

template <>
struct FieldCodec<game::MissionDetail> {
    static const char* name() {
        return "mission {MissionPrefab, ObjectiveTitle, ObjectiveDetail, rewardAmount, "
               "objectiveTime}";
    }
    static bool read(const nlohmann::json& j, game::MissionDetail& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const game::MissionDetail& m);
};

}  // namespace tr
