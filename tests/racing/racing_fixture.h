#pragma once
// The level tests' gameplay scene with the racing types registered and their links in place,
// a place label on the HUD, and helpers that build a race (checkpoints "1".."n", computer
// riders) in the level template or as a bet race.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "level/level_fixture.h"
#include "platform/kernel/world.h"
#include "racing/car.h"
#include "racing/race_bets.h"
#include "racing/race_manager.h"
#include "racing/race_rider.h"
#include "racing/racing_types.h"
#include "racing/simple_mission.h"

namespace tr::game::test {

class RacingTest : public LevelTest {
  protected:
    void SetUp() override {
        LevelTest::SetUp();
        registerRacingTypes(registry());
        RaceManager::resetInstance();
        BetRace::resetInstance();
        SimpleMission::resetInstance();
    }

    // Runs a Racing level (mode 4) whose template holds a race of `checkpoints` posts,
    // `laps` laps and `computers` computer riders; the intro is ended and the place label set.
    void startRace(int checkpoints, int laps, int computers, int firstPrize = 1000) {
        levelSetup = [=, this](int, int, LevelManager& m, SceneObject& root) {
            m.levelNumber = 27;
            m.racingLevelsLaps = laps;
            m.RewardedCash = firstPrize;
            buildRace(root, checkpoints, computers, "checkpoint");
        };
        startRun(4, 0);
        addPlaceLabel();
        level()->skipButton();
        world.step();
    }

    void addPlaceLabel() {
        SceneObject* pos = world.createObject("PosText", find("/HUD"));
        pos->setActive(false);
        world.createObject("Label", pos)->addComponent<Text>();
        gc->PosText = pos;
    }

    // A race under `root`: Start, the posts, computer riders Rider1.. with a place label
    // (Tag, its first child the suffix) and an AI rider on their first child.
    void buildRace(SceneObject& root, int checkpoints, int computers, const std::string& tag) {
        World& w = root.world();
        auto* race = root.addComponent<RaceManager>();
        race->totalWayPoints = checkpoints;
        SceneObject* start = w.createDetached("Start", &root);
        race->lastWaypoint = start;
        race->allCars.emplace_back();  // the player's, filled in at the start
        std::vector<Ref<SceneObject>> posts;
        for (int i = 1; i <= checkpoints; ++i) {
            SceneObject* cp = w.createDetached(std::to_string(i), &root);
            cp->setTag(tag);
            cp->transform().setLocalPosition({0, 0, 10.0f * i});
            posts.emplace_back(cp);
        }
        for (int k = 1; k <= computers; ++k) {
            SceneObject* horse = w.createDetached(fmt::format("Rider{}", k), &root);
            horse->transform().setLocalPosition({2.0f * k, 0, 0});
            horse->addComponent<HorseAiDriver>()->setEnabled(false);
            auto* car = horse->addComponent<Car>();
            SceneObject* ai = w.createDetached("Ai", horse);
            ai->addComponent<RaceRider>()->checkpoints = posts;
            SceneObject* label = w.createDetached("Tag", horse);
            car->PosText = label->addComponent<Text>();
            w.createDetached("Suffix", label)->addComponent<Text>();
            race->allCars.emplace_back(car);
        }
    }

    Car* player() const { return gc->Horse->getComponent<Car>(); }
    Car* computer(int k) const {
        SceneObject* o = find(fmt::format("{}/Rider{}", levelPath(), k));
        return o ? o->getComponent<Car>() : nullptr;
    }
    std::string levelPath() const { return "/" + level()->object().name(); }
    SceneObject* post(int n) const { return find(fmt::format("{}/{}", levelPath(), n)); }
    // The rider passes posts `numbers` in turn.
    void pass(Car& car, const std::vector<int>& numbers, const std::string& tag = "checkpoint") {
        for (int n : numbers) {
            SceneObject* cp = post(n);
            ASSERT_NE(cp, nullptr) << n;
            car.passCheckpoint(tag, cp->name(), *cp);
        }
    }
    std::string placeLabel() const { return gc->PosText->child(0)->getComponent<Text>()->text; }
};

}  // namespace tr::game::test
