#pragma once
// What level play asks of the subsystems built on top of it: the race tracker on the player's
// horse, the race and the bet race, the free-roam mission and the training tutorial. Those
// live in later layers, which level play cannot see; each of them installs its links once at
// start-up, where it registers its component types, and a link reads that subsystem's
// singleton when it is called. A link left empty means the subsystem is not in the game yet:
// the call does nothing. A link whose singleton is absent in this run does nothing either.

#include <functional>
#include <optional>
#include <utility>

namespace tr {
class SceneObject;
}

namespace tr::game {

struct LevelLinks {
    // Switches the race tracker (Car) on the player's horse on or off.
    static inline std::function<void(SceneObject& horse, bool on)> raceTracker;
    // Every rider of the running race starts showing his place.
    static inline std::function<void()> raceStartShowingPositions;
    // The running bet race: its laps (nullopt when none runs), and its start.
    static inline std::function<std::optional<int>()> betRaceLaps;
    static inline std::function<void()> betRaceStart;
    // The running free-roam mission fails: its time ran out.
    static inline std::function<void()> missionLevelFail;
    // The tutorial: its events after a level's intro, and its prompts.
    static inline std::function<void()> tutorialAfterLevelIntro;
    static inline std::function<void(float delay)> tutorialDefenseButtons;
    static inline std::function<void(float delay)> tutorialChangeWeapon;
    static inline std::function<void(float delay)> tutorialHorseSprint;
    static inline std::function<void(int item)> tutorialEquipItem;

    // Empties every link (tests).
    static void reset() {
        raceTracker = nullptr;
        raceStartShowingPositions = nullptr;
        betRaceLaps = nullptr;
        betRaceStart = nullptr;
        missionLevelFail = nullptr;
        tutorialAfterLevelIntro = nullptr;
        tutorialDefenseButtons = nullptr;
        tutorialChangeWeapon = nullptr;
        tutorialHorseSprint = nullptr;
        tutorialEquipItem = nullptr;
    }
};

// Calls `link` with `args` when it is installed.
template <class F, class... A>
void callLink(const F& link, A&&... args) {
    if (link) link(std::forward<A>(args)...);
}

}  // namespace tr::game
