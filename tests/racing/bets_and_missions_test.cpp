// Free roam: the bet panel's stake, the bet race's settlement, leaving an offer, and the
// timed missions with their rewards, failures and the timer of the next one.

#include <gtest/gtest.h>

#include <memory>

#include "platform/physics/collider.h"
#include "racing_fixture.h"

namespace tr::game::test {
namespace {

// Tests Free roam (mode 3) by building its panels, offers and races in code and driving them by
// hand. The fixture starts a run, opens a bet panel over a given cash and moves riders through a
// race by feeding them checkpoint passes. A derived fixture adds timed missions on top. Money,
// stake and mission terms pass through the PlayerPrefsManager store, so the tests check the store
// as well as the screen texts. Objects are wired while inactive and then activated, because
// activation is what makes a panel or offer read its data. Delays are checked by running the world
// to just before and just after them.
class FreeRoamTest : public RacingTest {
  protected:
    // Sets levelSetup before startRun, so the level gets its number and its one mission giver as
    // it is built. The giver starts inactive; the mission tests later look for it under the
    // level's path to see whether givers are hidden or shown.
    void startFreeRoam() {
        levelSetup = [](int mode, int, LevelManager& m, SceneObject& root) {
            if (mode != 3) return;
            m.levelNumber = 200;
            SceneObject* giver = root.world().createDetached("Giver", &root);
            giver->setActive(false);
            m.missionGivers.emplace_back(giver);
        };
        startRun(3, 0);
        addPlaceLabel();
        level()->skipButton();
        world.step();
    }

    // A code template, kept alive by the test.
    const Template* makeTemplate(const std::string& name, CodeTemplate::Fill fill) {
        // The returned pointer is a bare one; the entry in `templates` keeps it valid for as long
        // as the fixture lives.
        auto t = std::make_shared<CodeTemplate>(name, std::move(fill));
        templates.push_back(t);
        world.addTemplate(t);
        return t.get();
    }

    // The bet panel, shown once the saved cash is `cash`.
    RaceBetController* openPanel(int cash) {
        // Cash goes in first and the panel stays inactive until its texts, button and races are
        // wired, since it reads the cash and sets the opening stake on activation.
        PlayerPrefsManager::setCash(cash);
        SceneObject* panel = world.createObject("BetPanel");
        panel->setActive(false);
        auto* bet = panel->addComponent<RaceBetController>();
        bet->yourCashText = world.createObject("Cash", panel)->addComponent<Text>();
        bet->betText = world.createObject("Bet", panel)->addComponent<Text>();
        bet->noEnoughMoneyMsg = world.createObject("Warning", panel)->addComponent<Text>();
        bet->startRaceButton = world.createObject("Start", panel)->addComponent<Button>();
        bet->Races = {betRaceTemplate()};
        panel->setActive(true);
        return bet;
    }

    // A bet race of one lap over two posts with three computer riders.
    const Template* betRaceTemplate() {
        // Made once per test and reused, so a test that opens several panels doesn't register the
        // same name again.
        if (betRace_) return betRace_;
        betRace_ = makeTemplate("BetRaceA", [this](SceneObject& root) {
            root.addComponent<BetRace>()->racingLevelsLaps = 1;
            buildRace(root, 2, 3, "checkpointBet");
            for (int k = 1; k <= 3; ++k) {  // bet races carry the AI rider on the horse itself
                // The root's children are Start, the two posts, then the riders, so rider k sits
                // at index 2 + k: rider 1 at 3, rider 3 at 5. Changing the number of posts above
                // moves this offset.
                SceneObject* horse = root.children()[static_cast<size_t>(2 + k)];
                horse->addComponent<RaceRider>();
            }
        });
        return betRace_;
    }

    // Takes `car` through the posts given by child index. Post 1 is also the finish line, so {1,
    // 2, 1} is a complete one-lap race and {1, 2} stops just short of the finish. The ASSERT
    // leaves only this helper; the calling test carries on after it.
    void passBet(Car& car, const std::vector<int>& posts) {
        SceneObject* race = find("/BetRaceA");
        ASSERT_NE(race, nullptr);
        for (int n : posts) {
            SceneObject* cp = race->child(n);  // Start first, then the posts
            car.passCheckpoint("checkpointBet", cp->name(), *cp);
        }
    }
    // `k` counts from 1. Call it only once the race stands in the world, because the result of
    // find is used directly.
    Car* betRider(int k) const {
        return find(fmt::format("/BetRaceA/Rider{}", k))->getComponent<Car>();
    }
    std::string text(const Ref<Text>& t) const { return t ? t->text : "<none>"; }
    int logCount(const std::string& line) const {
        int n = 0;
        for (const auto& l : tr::log().lines()) n += l.text == line;
        return n;
    }

    std::vector<std::shared_ptr<Template>> templates;
    // Owned through `templates`; null until the first panel is opened.
    const Template* betRace_ = nullptr;
};

// The stake opens at 100 and moves in steps of 100. With 250, one raise gives 200 and leaves 50; a
// second would need 300, so the stake stays at 200 and both the warning and the message appear.
// Under 100 there is no stake and the race can't be started.
TEST_F(FreeRoamTest, StakeStaysWithinTheCash) {
    const struct {
        int cash;
        const char* presses;  // + raises, - lowers
        const char* stake;
        const char* remaining;
        const char* warning;
        bool canStart;
        // The on-screen message, separate from the panel's own warning text. In the "++-" row with
        // 250 the lowering clears the warning, but the message from the refused raise is still
        // showing.
        const char* message;
    } rows[] = {
        {99, "", "0", "Remaining Cash 99$", "you dont have enough cash...", false, ""},
        {100, "", "100", "Remaining Cash 0$", "", true, ""},
        {100, "+", "100", "Remaining Cash 0$", "you dont have enough cash...", true,
         "No more cash to make more bet."},
        {250, "+", "200", "Remaining Cash 50$", "", true, ""},
        {250, "++", "200", "Remaining Cash 50$", "you dont have enough cash...", true,
         "No more cash to make more bet."},
        {300, "++-", "200", "Remaining Cash 100$", "", true, ""},
        {100, "-", "100", "Remaining Cash 0$", "Minimum Bet is 100$", true, "Minimum Bet is 100$"},
        {250, "++-", "100", "Remaining Cash 150$", "", true, "No more cash to make more bet."},
    };
    startFreeRoam();
    for (const auto& r : rows) {
        SCOPED_TRACE(std::to_string(r.cash) + " " + r.presses);
        // Replaces the previous row's message with an empty one and lets it run out, so a row that
        // expects no message doesn't read the last row's.
        game::showMessage("", 0.1f);
        run(0.2);
        RaceBetController* bet = openPanel(r.cash);
        for (const char* p = r.presses; *p; ++p)
            *p == '+' ? bet->IncrementBet() : bet->DecrementBet();
        EXPECT_EQ(text(bet->betText), r.stake);
        EXPECT_EQ(text(bet->yourCashText), r.remaining);
        EXPECT_EQ(text(bet->noEnoughMoneyMsg), r.warning);
        EXPECT_EQ(bet->startRaceButton->interactable, r.canStart);
        EXPECT_EQ(message(), r.message);
        EXPECT_EQ(PlayerPrefsManager::getCash(), r.cash);  // nothing is taken while choosing
        world.destroy(&bet->object());
    }
}

TEST_F(FreeRoamTest, EveryOpeningStartsFromTheMinimumAndRereadsTheCash) {
    startFreeRoam();
    RaceBetController* bet = openPanel(1000);
    bet->IncrementBet();
    bet->IncrementBet();
    // The minimum of 100 plus two raises of 100.
    ASSERT_EQ(bet->betCash, 300);
    bet->object().setActive(false);
    // Changed while the panel is closed, so 400 left after a stake of 100 can only come from
    // reading the cash again on opening.
    PlayerPrefsManager::setCash(500);
    bet->object().setActive(true);
    EXPECT_EQ(bet->betCash, 100);
    EXPECT_EQ(text(bet->yourCashText), "Remaining Cash 400$");
}

// The stake is settled at the player's finish: 1st wins it, 2nd loses it, lower keeps it.
TEST_F(FreeRoamTest, BetRaceSettlesAtTheFinish) {
    const struct {
        // `ahead` is how many computer riders finish before the player. The stake is 300 on a cash
        // of 1000, so a win gives 1300 and second place 700. A null sound means neither of the two
        // may be heard.
        int ahead, cash;
        const char* message;
        const char* sound;
    } rows[] = {
        {0, 1300, "Congratz! You won the bet. Amount added in your account", "clear"},
        {1, 700, "You lost the race. Amount deducted from your account", "fail"},
        {2, 1000, "", nullptr},
        {3, 1000, "", nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.ahead);
        startFreeRoam();
        // Counts are taken per row and compared as differences, so sounds from earlier rows don't
        // matter.
        const int clears = heard("clear"), fails = heard("fail");
        RaceBetController* bet = openPanel(1000);
        bet->IncrementBet();
        bet->IncrementBet();
        bet->startRace();
        EXPECT_EQ(PlayerPrefsManager::store().getInt("betAmount"), 300);
        // The race appears about a second after startRace: not yet at 0.9 s, there by 1.1 s.
        run(0.9);
        EXPECT_EQ(BetRace::instance.get(), nullptr);
        run(0.2);
        ASSERT_NE(BetRace::instance.get(), nullptr);
        EXPECT_TRUE(player()->enabled());
        EXPECT_EQ(LevelLinks::betRaceLaps(), 1);
        gc->CountDownFinishedForRacingLevel();  // the countdown's end in Free roam
        EXPECT_TRUE(BetRace::instance->raceStarted);
        EXPECT_TRUE(find("/HUD/PosText")->activeInHierarchy());
        EXPECT_EQ(PlayerPrefsManager::getCash(), 1000);  // nothing taken at the start
        // These riders finish before the player's last pass, which fixes the player's place; each
        // one's RaceRider must be switched off once it is over the line.
        for (int k = 1; k <= r.ahead; ++k) passBet(*betRider(k), {1, 2, 1});
        for (int k = 1; k <= r.ahead; ++k)
            EXPECT_FALSE(betRider(k)->getComponent<RaceRider>()->enabled());
        passBet(*player(), {1, 2});
        run(0.6);
        // Clears the screen before the finishing pass, so the message read afterwards comes from
        // the settlement. Third and fourth place expect it to stay empty.
        game::showMessage("", 0.1f);
        run(0.2);
        passBet(*player(), {1});
        EXPECT_EQ(PlayerPrefsManager::getCash(), r.cash);
        EXPECT_EQ(message(), r.message);
        // The comparison gives 0 or 1, so the sound must play exactly once in its own row and not
        // at all in the others. The null check comes first because a std::string can't be built
        // from a null pointer.
        EXPECT_EQ(heard("clear") - clears, r.sound && std::string(r.sound) == "clear");
        EXPECT_EQ(heard("fail") - fails, r.sound && std::string(r.sound) == "fail");
        EXPECT_EQ(count("LevelClearedMenu"), 0);  // a bet race clears no level
    }
}

// A one-lap bet race: a horse that crosses the line before the countdown ends has not
// finished; its crossing counts at the start, and the race is ridden on from the line.
TEST_F(FreeRoamTest, TheLineCrossedInTheCountdownIsNotAFinish) {
    startFreeRoam();
    RaceBetController* bet = openPanel(1000);
    bet->startRace();
    run(1.1);
    ASSERT_NE(BetRace::instance.get(), nullptr);
    // The race is in place but its countdown hasn't ended, so this pass over the line may not add
    // a lap.
    passBet(*player(), {1});
    EXPECT_EQ(player()->currentLap, 0);
    EXPECT_EQ(logCount("Player Also Finished The Race"), 0);
    gc->CountDownFinishedForRacingLevel();
    // The early crossing is now counted as the start: post 1 is behind the player, and post 2
    // followed by the line completes the lap.
    EXPECT_EQ(player()->cpt_waypoint, 1);
    passBet(*player(), {2});
    EXPECT_EQ(logCount("Player Also Finished The Race"), 0);
    run(0.6);
    passBet(*player(), {1});
    EXPECT_EQ(logCount("Player Also Finished The Race"), 1);
    EXPECT_EQ(message(), "Congratz! You won the bet. Amount added in your account");
    // No raises were made, so the win adds the minimum stake of 100 to 1000.
    EXPECT_EQ(PlayerPrefsManager::getCash(), 1100);
}

// Follows an offer from entry to exit: the horse is frozen at once, camera and controls go off
// within 0.35 s, and enableThings gives them back.
TEST_F(FreeRoamTest, LeavingAnOfferTakesNothingAndGivesTheHorseBack) {
    startFreeRoam();
    SceneObject* giverObj = world.createObject("RaceGiver");
    auto* box = giverObj->addComponent<BoxCollider>();
    box->isTrigger = true;
    auto* giver = giverObj->addComponent<RaceMissionGiver>();
    auto* body = gc->Horse->getComponent<RigidBody>();
    giver->onTriggerEnter(*gc->Horse->getComponent<BoxCollider>());
    EXPECT_TRUE(body->freezePositionX && body->freezePositionZ && body->freezeRotationY);
    run(0.35);
    EXPECT_FALSE(gc->playerCamersObj->activeInHierarchy());
    EXPECT_FALSE(find("/HUD/Controls")->activeInHierarchy());
    box->setEnabled(false);  // the offer's wiring switches the giver off while it is open
    RaceBetController* bet = openPanel(500);
    bet->IncrementBet();
    bet->cancelRace();
    giver->enableThings();
    EXPECT_FALSE(body->freezePositionX || body->freezePositionZ || body->freezeRotationY);
    // Only the locks the offer added are lifted; those against tilting stay.
    EXPECT_TRUE(body->freezeRotationX && body->freezeRotationZ);
    EXPECT_TRUE(find("/HUD/Controls")->activeInHierarchy());
    // The giver's trigger comes back about four seconds after enableThings: still off at 3.9 s, on
    // by 4.1 s.
    run(3.9);
    EXPECT_FALSE(box->enabled());
    run(0.2);
    EXPECT_TRUE(box->enabled());
    EXPECT_EQ(PlayerPrefsManager::getCash(), 500);
    // startRace is what stores the stake, so a cancelled offer leaves no key behind.
    EXPECT_FALSE(PlayerPrefsManager::store().hasKey("betAmount"));
    // Other riders' colliders make no offer.
    SceneObject* other = world.createObject("Cow");
    giver->onTriggerEnter(*other->addComponent<BoxCollider>());
    run(0.35);
    EXPECT_FALSE(body->freezePositionX);
}

TEST_F(FreeRoamTest, ABetPanelWithoutRacesStartsNothing) {
    startFreeRoam();
    RaceBetController* bet = openPanel(500);
    // Emptied after opening, so the panel itself is valid and the single error comes from
    // startRace. The wait then passes the moment at which a race would have appeared.
    bet->Races.clear();
    bet->startRace();
    run(1.1);
    EXPECT_EQ(BetRace::instance.get(), nullptr);
    EXPECT_EQ(errors(), 1) << errorText();
}

// ---------------------------------------------------------------- missions

TEST(MissionTexts, TheTimeLimitPrintsAsTheGamePrintsAFloat) {
    // Whole numbers print without a decimal point, and 0.1f prints as 0.1 rather than with the
    // digits of its nearest binary value.
    const struct {
        float seconds;
        const char* text;
    } rows[] = {{90, "Mission time: 90sec"},
                {12.5f, "Mission time: 12.5sec"},
                {0.1f, "Mission time: 0.1sec"},
                {300, "Mission time: 300sec"}};
    for (const auto& r : rows) EXPECT_EQ(missionTimeText(r.seconds), r.text);
}

class MissionTest : public FreeRoamTest {
  protected:
    // An offer of the missions `list` (each template holds a SimpleMission and a goal).
    SimpleMissionController* offer(std::vector<MissionDetail> list) {
        SceneObject* o = world.createObject("MissionOffer");
        // Wired while inactive, like the bet panel; activation picks a mission from the list and
        // fills in the texts. An empty list is allowed and leaves hasMission false.
        o->setActive(false);
        auto* c = o->addComponent<SimpleMissionController>();
        c->missionDetailsList = std::move(list);
        c->ObjTitleText = world.createObject("Title", o)->addComponent<Text>();
        c->ObjDetailText = world.createObject("Detail", o)->addComponent<Text>();
        c->rewardAmountText = world.createObject("Reward", o)->addComponent<Text>();
        c->ObjTimeText = world.createObject("Time", o)->addComponent<Text>();
        o->setActive(true);
        return c;
    }
    // The root carries only a SimpleMission. Tests end it by calling levelClear, letting the time
    // run out, or wiring up a goal of their own.
    const Template* mission(const std::string& name) {
        return makeTemplate(name, [](SceneObject& root) { root.addComponent<SimpleMission>(); });
    }
    TimeController* timer() const { return TimeController::instance.get(); }
};

TEST_F(MissionTest, AnOfferShowsTheMissionAndFreezesTheHorse) {
    startFreeRoam();
    // The entry's order is template, title, detail, reward, time limit in seconds.
    auto* c =
        offer({{mission("Deliver"), "Deliver the mail", "Ride it to the post office", 250, 90}});
    EXPECT_EQ(text(c->ObjTitleText), "Deliver the mail");
    EXPECT_EQ(text(c->ObjDetailText), "Ride it to the post office");
    EXPECT_EQ(text(c->rewardAmountText), "Reward: 250$");
    EXPECT_EQ(text(c->ObjTimeText), "Mission time: 90sec");
    EXPECT_TRUE(gc->Horse->getComponent<RigidBody>()->freezePositionX);
    run(0.35);
    EXPECT_FALSE(gc->playerCamersObj->activeInHierarchy());
    c->enableThings();
    EXPECT_TRUE(gc->playerCamersObj->activeInHierarchy());
    EXPECT_FALSE(gc->Horse->getComponent<RigidBody>()->freezePositionX);
}

TEST_F(MissionTest, AMissionCompletedInTimePaysTheOfferedReward) {
    startFreeRoam();
    PlayerPrefsManager::setCash(40);
    auto* c = offer({{mission("Reach"), "Reach the ranch", "Before sundown", 250, 60}});
    c->statMission();
    // statMission leaves the limit and the reward in the store; the mission that appears after the
    // next step carries the same 250.
    EXPECT_FLOAT_EQ(PlayerPrefsManager::store().getFloat("objTime"), 60);
    EXPECT_EQ(PlayerPrefsManager::store().getInt("objCash"), 250);
    world.step();
    SimpleMission* m = SimpleMission::instance.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cash, 250);
    EXPECT_TRUE(gc->TimerText->activeInHierarchy());
    EXPECT_TRUE(timer()->startTimer);
    run(30);
    EXPECT_EQ(timerText(), "00:30");
    // The level's givers are hidden while a mission runs and return when it ends, whether
    // completed or failed.
    EXPECT_FALSE(find(levelPath() + "/Giver")->activeInHierarchy());
    m->levelClear();
    // 40 saved plus the reward of 250.
    EXPECT_EQ(PlayerPrefsManager::getCash(), 290);
    EXPECT_EQ(message(), "Well Done! Reward of 250$ added into you account");
    EXPECT_FALSE(gc->TimerText->activeInHierarchy());
    EXPECT_TRUE(find(levelPath() + "/Giver")->activeInHierarchy());
    run(60);  // a completed mission never fails afterwards
    EXPECT_EQ(SimpleMission::instance.get(), nullptr);
    EXPECT_EQ(PlayerPrefsManager::getCash(), 290);
    EXPECT_EQ(count("LevelFailedMenu") + count("GameOverMenu"), 0);
}

TEST_F(MissionTest, AMissionOutOfTimeFailsAndTheNextTimerBlinksAgain) {
    startFreeRoam();
    PlayerPrefsManager::setCash(40);
    auto* c = offer({{mission("Catch"), "Catch the mare", "She bolted", 300, 12}});
    c->statMission();
    world.step();
    // Of 12 s, 10.5 are left here, so the blinking hasn't been set off and once1 is still true.
    // One more second leaves 9.5, which clears once1 and starts the repeating "turnon".
    run(1.5);
    EXPECT_TRUE(timer()->once1);
    run(1);  // under 10 s left: the display blinks red
    EXPECT_FALSE(timer()->once1);
    EXPECT_TRUE(timer()->isInvoking("turnon"));
    // Brings the total to 12.1 s, just past the limit.
    run(9.6);
    EXPECT_EQ(message(), "You failed to Complete the mission in time");
    EXPECT_EQ(PlayerPrefsManager::getCash(), 40);
    EXPECT_FALSE(gc->TimerText->activeInHierarchy());
    EXPECT_TRUE(find(levelPath() + "/Giver")->activeInHierarchy());
    EXPECT_FALSE(Constants::isGameOver);  // free roam goes on
    run(0.1);
    EXPECT_EQ(SimpleMission::instance.get(), nullptr);
    // The next mission's timer starts plain and blinks again in its last ten seconds.
    c->object().setActive(false);
    c->object().setActive(true);
    c->statMission();
    world.step();
    EXPECT_FALSE(timer()->colorblink);
    EXPECT_TRUE(timer()->once1);
    // Leaves 9.5 s again, inside the blinking range. The six samples over the next 1.5 s must
    // catch the display in both states, which a colour that is set once and stays would not pass.
    run(2.5);
    std::vector<bool> seen;
    for (int i = 0; i < 6; ++i) {
        run(0.25);
        seen.push_back(timer()->colorblink);
    }
    EXPECT_NE(std::find(seen.begin(), seen.end(), true), seen.end());
    EXPECT_NE(std::find(seen.begin(), seen.end(), false), seen.end());
}

TEST_F(MissionTest, AnOfferOfOneMissionAlwaysOffersIt) {
    startFreeRoam();
    const Template* t = mission("Only");
    // Repeated so that a pick which could miss the only entry has several chances to show. None of
    // these rounds may log an error, since the total checked at the end is 2.
    for (int i = 0; i < 5; ++i) {
        auto* c = offer({{t, "Only", "The one", 10, 30}});
        EXPECT_EQ(c->selectedMission.MissionPrefab, t);
        world.destroy(&c->object());
    }
    auto* empty = offer({});
    EXPECT_FALSE(empty->hasMission);
    empty->statMission();
    EXPECT_EQ(errors(), 2) << errorText();  // the empty offer, then its start
}

TEST_F(MissionTest, AGoalRunsOnceForThePlayersHorseOnly) {
    startFreeRoam();
    auto* c = offer({{mission("Goal"), "Reach", "There", 50, 30}});
    c->statMission();
    world.step();
    SceneObject* goalObj = world.createObject("Goal");
    auto* goal = goalObj->addComponent<MissionGoal>();
    // The goal calls levelClear by name on the running mission's object, so the mission must
    // already have appeared before this line.
    goal->reached.add(&SimpleMission::instance->object(), "levelClear", {}, "SimpleMission");
    SceneObject* cow = world.createObject("Cow");
    goal->onTriggerEnter(*cow->addComponent<BoxCollider>());
    EXPECT_FALSE(goal->called);
    PlayerPrefsManager::setCash(0);
    goal->onTriggerEnter(*gc->Horse->getComponent<BoxCollider>());
    goal->onTriggerEnter(*gc->Horse->getComponent<BoxCollider>());
    // Two entries by the horse pay 50 once, not 100, and the cow's earlier entry didn't use up the
    // goal.
    EXPECT_EQ(PlayerPrefsManager::getCash(), 50);
}

}  // namespace
}  // namespace tr::game::test
