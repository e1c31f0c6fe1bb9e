// The race engine: places and their texts, checkpoints and laps, the rewards at the player's
// finish, computer riders that finish, and a player who leaves a race.

#include <gtest/gtest.h>

#include "racing_fixture.h"

namespace tr::game::test {
namespace {

// Only places 1 to 3 have a suffix of their own. The choice goes by the whole number and not by
// its last digit, so 21, 22, 23 and 101 all read "th".
TEST(RacePlaces, SuffixesByPlace) {
    const struct {
        int place;
        const char* suffix;
    } rows[] = {{1, "st"},  {2, "nd"},  {3, "rd"},  {4, "th"},  {5, "th"},  {11, "th"},
                {12, "th"}, {13, "th"}, {21, "th"}, {22, "th"}, {23, "th"}, {101, "th"}};
    for (const auto& r : rows) {
        EXPECT_EQ(placeSuffix(r.place), r.suffix) << r.place;
        EXPECT_EQ(placeNumberText(r.place), std::to_string(r.place));
    }
}

// First place takes the whole first prize, second a half and third a third, cut down to a whole
// number: 1000 / 3 gives 333 and 401 / 2 gives 200. From fourth on there is nothing, and place 0,
// a rider never ranked, gets the same text as last. The message prints the reward it is handed, so
// the two functions are checked apart.
TEST(RacePlaces, RewardsAndMessagesByPlace) {
    const struct {
        int place, firstPrize, reward;
        const char* message;
    } rows[] = {
        {1, 1000, 1000, "Congratz! Ranked 1st in race. Reward of 1000 added in your account"},
        {2, 1000, 500, "Good! Ranked 2nd in race. Reward of 500 added in your account"},
        {3, 1000, 333, "Ranked 3rd in race. Reward of 333 added in your account"},
        {4, 1000, 0, "Ranked last in race. No reward for you."},
        {8, 1000, 0, "Ranked last in race. No reward for you."},
        {2, 401, 200, "Good! Ranked 2nd in race. Reward of 200 added in your account"},
        {0, 1000, 0, "Ranked last in race. No reward for you."},  // never ranked
    };
    for (const auto& r : rows) {
        EXPECT_EQ(rewardForPlace(r.place, r.firstPrize), r.reward) << r.place;
        EXPECT_EQ(rewardMessage(r.place, r.reward), r.message) << r.place;
    }
}

// A place is one more than the number of riders strictly ahead. In {10100, 10000, 500, 10100}
// nobody beats 10100, so both such riders are 1st; 10000 has two ahead and is 3rd, and 500 has
// three ahead and is 4th. The list holds the rider's own progress too, which does no harm because
// it is not ahead of itself.
TEST(RacePlaces, TiesShareAPlaceAndSkipTheNext) {
    const struct {
        std::vector<float> progress;
        std::vector<int> places;
    } rows[] = {
        {{30, 20, 10, 0}, {1, 2, 3, 4}},
        {{20, 20, 10, 0}, {1, 1, 3, 4}},
        {{10, 20, 20, 20}, {4, 1, 1, 1}},
        {{5, 5, 5, 5}, {1, 1, 1, 1}},
        {{10100, 10000, 500, 10100}, {1, 3, 4, 1}},
    };
    for (const auto& r : rows)
        for (size_t i = 0; i < r.progress.size(); ++i)
            EXPECT_EQ(placeAmong(r.progress[i], r.progress), r.places[i]) << i;
}

class RaceTest : public RacingTest {};

// Checkpoints passed by one computer rider in a race of 3 posts and 2 laps.
TEST_F(RaceTest, CheckpointsAndLaps) {
    // The counter of posts in order moves only when the next expected post is passed. For {1, 3,
    // 2, 3, 1}: post 1 makes it 1, the early 3 changes nothing but the current post, 2 and 3 bring
    // it to 3, and the line then adds a lap and starts the counter again at 1. That is why a
    // finished lap leaves 1 here and not 0.
    const struct {
        const char* what;
        std::vector<int> posts;
        int lap, passedInOrder, current;
        int last;  // the post last passed in order; 0 the start
        bool finished;
        std::vector<int> beforeStart = {};  // entered in the countdown
    } rows[] = {
        {"nothing passed", {}, 0, 0, 0, 0, false},
        {"the first crossing of the line counts no lap", {1}, 0, 1, 1, 1, false},
        {"a lap", {1, 2, 3, 1}, 1, 1, 1, 1, false},
        {"two laps finish", {1, 2, 3, 1, 2, 3, 1}, 2, 1, 1, 1, true},
        {"a missed post: no lap at the line", {1, 3, 1}, 0, 1, 1, 1, false},
        {"out of order moves only the post number", {1, 3}, 0, 1, 3, 1, false},
        {"a post twice counts once", {1, 2, 2, 3, 1}, 1, 1, 1, 1, false},
        {"starting at 2: the line is still the first", {2, 1, 2}, 0, 2, 2, 2, false},
        {"a missed post made up later", {1, 3, 2, 3, 1}, 1, 1, 1, 1, false},
        {"the line crossed in the countdown counts at the start, as no lap",
         {},
         0,
         1,
         1,
         1,
         false,
         {1}},
        {"over the line in the countdown, the lap goes on from it",
         {2, 3, 1},
         1,
         1,
         1,
         1,
         false,
         {1}},
        {"over the line and back in the countdown, then over it again",
         {1, 2, 3, 1},
         1,
         1,
         1,
         1,
         false,
         {1}},
        {"a post out of order in the countdown counts as out of order",
         {1},
         0,
         1,
         1,
         1,
         false,
         {3}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        startRace(3, 2, 1);
        // Looked up again for each row, since startRace runs a new level and the lookup goes
        // through that level's path.
        Car* car = computer(1);
        ASSERT_NE(car, nullptr);
        // The level's race has not been started yet, so these passes fall in the countdown. They
        // must leave the counts at 0 now and show up in them only after the start below.
        pass(*car, r.beforeStart);
        EXPECT_EQ(car->currentLap, 0);
        EXPECT_EQ(car->cpt_waypoint, 0) << "nothing counts before the start";
        level()->startRace();
        ASSERT_EQ(car->nbWaypoint, 3);
        pass(*car, r.posts);
        EXPECT_EQ(car->currentLap, r.lap);
        EXPECT_EQ(car->cpt_waypoint, r.passedInOrder);
        EXPECT_EQ(car->currentWaypoint, r.current);
        // A row's 0 stands for the Start object, which the fixture sets as the race's last post
        // before any is passed.
        EXPECT_EQ(car->lastWaypoint->name(), r.last ? std::to_string(r.last) : "Start");
        // The fixture puts the AI rider on the horse's first child, while the Car sits on the
        // horse itself.
        auto* rider = car->object().child(0)->getComponent<RaceRider>();
        // Finishing the last lap both switches the rider off and ends the repeating place tick;
        // short of that, both must still be on.
        EXPECT_EQ(rider->enabled(), !r.finished);
        EXPECT_EQ(car->isInvoking("ManualUpdate"), !r.finished);
    }
}

// A post is known by its object's name, which must be a number as a whole: "2b" is refused and not
// read as 2. Each refused post logs one error and leaves the counts as they were, while an object
// with another tag is passed over.
TEST_F(RaceTest, APostWithoutANumberCountsNothing) {
    startRace(3, 2, 1);
    level()->startRace();
    Car* car = computer(1);
    pass(*car, {1});
    SceneObject* odd = world.createObject("gate");
    car->passCheckpoint("checkpoint", "gate", *odd);
    car->passCheckpoint("checkpoint", "2b", *odd);
    EXPECT_EQ(car->currentWaypoint, 1);
    EXPECT_EQ(car->cpt_waypoint, 1);
    EXPECT_EQ(errors(), 2) << errorText();
    // Other tags are not posts at all.
    car->passCheckpoint("Horse", "2", *post(2));
    EXPECT_EQ(car->currentWaypoint, 1);
}

// Four riders (the player first) pass posts of a 3-post race and stand `ahead` metres past
// the post they last passed in order; the tick gives each his place.
TEST_F(RaceTest, RankingAcrossPostsAndLaps) {
    // Progress is ranked by laps, then posts passed in order, then metres past the last of them.
    // In the last row the rider with {1, 3, 1} still stands at post 1 with no lap, so the one with
    // {1, 2} is ahead of him.
    const struct {
        const char* what;
        std::vector<std::vector<int>> posts;
        std::vector<float> ahead;
        std::vector<int> places;
    } rows[] = {
        {"by posts", {{1, 2, 3}, {1, 2}, {1}, {}}, {0, 0, 0, 0}, {1, 2, 3, 4}},
        {"by metres past the same post", {{1}, {1}, {1}, {1}}, {1, 4, 3, 2}, {4, 1, 2, 3}},
        {"a tie at the front", {{1, 2}, {1, 2}, {1}, {1}}, {2, 2, 1, 0}, {1, 1, 3, 4}},
        {"a lap beats every post",
         {{1, 2, 3, 1}, {1, 2, 3}, {1, 2}, {1}},
         {0, 9, 9, 9},
         {1, 2, 3, 4}},
        {"a missed post does not advance",
         {{1, 2, 3, 1}, {1, 3, 1}, {1, 2}, {}},
         {0, 0, 0, 0},
         {1, 3, 2, 4}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        startRace(3, 2, 3);
        level()->startRace();
        // The player comes first, matching the order of the rows' columns.
        std::vector<Car*> cars = {player(), computer(1), computer(2), computer(3)};
        for (size_t i = 0; i < cars.size(); ++i) {
            ASSERT_NE(cars[i], nullptr);
            pass(*cars[i], r.posts[i]);
            // Measured from the last post passed in order, not the last one touched; a rider who
            // has passed none stands at Start.
            const glm::vec3 at = cars[i]->lastWaypoint->transform().position();
            cars[i]->transform().setPosition(at + glm::vec3(r.ahead[i], 0, 0));
        }
        // The ticks are called by hand once all riders are placed, so no frame runs that could
        // move them, and each is ranked against the final positions.
        for (Car* c : cars) c->ManualUpdate();
        for (size_t i = 0; i < cars.size(); ++i) EXPECT_EQ(cars[i]->MyPos, r.places[i]) << i;
        EXPECT_EQ(placeLabel(), fmt::format("Pos {}/4", r.places[0]));
        Text* number = computer(1)->PosText.get();
        EXPECT_EQ(number->text, std::to_string(r.places[1]));
        EXPECT_EQ(number->object().child(0)->getComponent<Text>()->text, placeSuffix(r.places[1]));
        // The race's order: the slot of each place names its rider; a shared place keeps the
        // later rider, and a skipped place keeps what it had.
        RaceManager::instance->ManualUpdate();
        const auto& order = RaceManager::instance->carOrder;
        for (size_t i = 0; i < cars.size(); ++i) {
            // With places {1, 1, 3, 4} the first two riders both write slot 0 and the second one
            // stays there, so the first is not checked. Slot 1 belongs to no place and is left
            // unchecked.
            const bool later_shares = [&] {
                for (size_t j = i + 1; j < cars.size(); ++j)
                    if (r.places[j] == r.places[i]) return true;
                return false;
            }();
            if (!later_shares) {
                EXPECT_EQ(order[static_cast<size_t>(r.places[i] - 1)].get(), cars[i]) << i;
            }
        }
    }
}

// The tick comes every half second: at 0.4 s no place has been worked out, and by 0.6 s the first
// tick has run.
TEST_F(RaceTest, PlacesTickEveryHalfSecondOnceStarted) {
    startRace(3, 2, 2);
    Car* me = player();
    ASSERT_NE(me, nullptr);
    EXPECT_TRUE(me->isPlayer);
    me->ManualUpdate();  // before the start: nothing to measure from
    EXPECT_EQ(me->MyPos, 0);
    level()->startRace();
    EXPECT_TRUE(find("/HUD/PosText")->activeInHierarchy());
    pass(*computer(1), {1, 2});
    run(0.4);
    EXPECT_EQ(me->MyPos, 0);
    run(0.2);
    EXPECT_EQ(computer(1)->MyPos, 1);
    // The player and the second computer rider have passed no posts, so their order rests on where
    // they stand. The label is therefore compared with the place the player was given.
    EXPECT_EQ(placeLabel(), me->MyPos == 2 ? "Pos 2/3" : "Pos 3/3");
}

// Crossing the line settles the reward, the message and the sound at once. The cash and the menu
// follow later, so the test looks at the balance both right after the finish and 3.1 s on.
TEST_F(RaceTest, ThePlayerFinishingPaysByPlace) {
    const struct {
        int ahead;  // computer riders that finish first
        int place, reward;
        const char* message;
    } rows[] = {
        {0, 1, 1000, "Congratz! Ranked 1st in race. Reward of 1000 added in your account"},
        {1, 2, 500, "Good! Ranked 2nd in race. Reward of 500 added in your account"},
        {2, 3, 333, "Ranked 3rd in race. Reward of 333 added in your account"},
        {3, 4, 0, "Ranked last in race. No reward for you."},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.place);
        PlayerPrefsManager::setCash(50);
        // Sounds and reports pile up over the rows, so each row compares with the count taken
        // before its own race.
        const int clears = heard("clear");
        const size_t reports = analytics().size();
        startRace(2, 1, 3);
        // Wired after startRace, because the event belongs to the RaceManager of the level just
        // built. It is what hides the place label at the finish.
        EventList finished;
        finished.add(&RaceManager::instance->object(), "disableLapAndPositionShowing", {},
                     "RaceManager");
        RaceManager::instance->enentToInvokeWhenRaceFinishes = finished;
        level()->startRace();
        for (int k = 1; k <= r.ahead; ++k) pass(*computer(k), {1, 2, 1});
        // The player stops one crossing short of the finish, so the tick that follows can rank him
        // behind the riders already done.
        pass(*player(), {1, 2});
        run(0.6);  // a tick: the place at the line is the last one worked out
        EXPECT_TRUE(player()->isInvoking("ManualUpdate"));
        pass(*player(), {1});
        EXPECT_EQ(player()->currentLap, 1);
        EXPECT_EQ(player()->reward, r.reward);
        EXPECT_EQ(message(), r.message);
        EXPECT_EQ(heard("clear"), clears + 1);
        EXPECT_FALSE(gc->PosText->activeInHierarchy());
        EXPECT_FALSE(player()->isInvoking("ManualUpdate"));
        EXPECT_EQ(PlayerPrefsManager::getCash(), 50);
        run(3.1);
        EXPECT_EQ(PlayerPrefsManager::getCash(), 50 + r.reward);
        EXPECT_EQ(count("LevelClearedMenu"), 1);
        // Two reports per race: one for the start and, last, one for the clear.
        ASSERT_EQ(analytics().size(), reports + 2);
        EXPECT_EQ(analytics().back(), "Mode4-L_0_C");
    }
}

// The label shows the lap being ridden, one more than the laps done. The first crossing of post 1
// only opens lap 1, so {1, 2, 1} completes one lap and gives "Lap 2/3"; {2, 1} completes the
// second.
TEST_F(RaceTest, LapsRemainingMoveTheLapLabel) {
    startRace(2, 3, 1);
    level()->startRace();
    pass(*player(), {1, 2, 1});
    EXPECT_EQ(gc->LapText->child(0)->getComponent<Text>()->text, "Lap 2/3");
    pass(*player(), {2, 1});
    EXPECT_EQ(gc->LapText->child(0)->getComponent<Text>()->text, "Lap 3/3");
    EXPECT_EQ(message(), "");
}

TEST_F(RaceTest, AComputerRiderThatFinishesStopsAndKeepsItsPlace) {
    startRace(2, 1, 2);
    level()->startRace();
    pass(*computer(1), {1, 2, 1});
    auto* rider = computer(1)->object().child(0)->getComponent<RaceRider>();
    EXPECT_FALSE(rider->enabled());
    EXPECT_FALSE(computer(1)->object().getComponent<HorseAiDriver>()->enabled());
    const int place = computer(1)->MyPos;
    // A second finisher and two tick periods give the first rider's place every chance to change
    // if it were still being worked out.
    pass(*computer(2), {1, 2, 1});
    run(1.1);
    EXPECT_EQ(computer(1)->MyPos, place);     // its ticks stopped
    EXPECT_EQ(count("LevelClearedMenu"), 0);  // only the player's finish ends the race
    EXPECT_EQ(message(), "");
}

// The tracker is switched off and on with a lap already done. Laps, posts and the current post
// must all return to 0, and no timed call may be left pending.
TEST_F(RaceTest, SwitchingTheTrackerOnAgainStartsItsCountsAfresh) {
    startRace(3, 2, 1);
    level()->startRace();
    pass(*player(), {1, 2, 3, 1});
    ASSERT_EQ(player()->currentLap, 1);
    LevelLinks::raceTracker(*gc->Horse, false);
    EXPECT_FALSE(player()->enabled());
    LevelLinks::raceTracker(*gc->Horse, true);
    EXPECT_EQ(player()->currentLap, 0);
    EXPECT_EQ(player()->cpt_waypoint, 0);
    EXPECT_EQ(player()->currentWaypoint, 0);
    EXPECT_FALSE(player()->isInvoking());
}

// The player leaves one crossing short of the finish, with a rider already home. The cash stays at
// 70, no menu appears, and the start report remains the only one.
TEST_F(RaceTest, APlayerWhoQuitsARaceIsPaidNothing) {
    PlayerPrefsManager::setCash(70);
    startRace(2, 1, 2);
    level()->startRace();
    pass(*computer(1), {1, 2, 1});
    pass(*player(), {1, 2});
    gc->PauseGame();
    gc->MainMenu();
    run(1);
    EXPECT_EQ(RaceManager::instance.get(), nullptr);
    EXPECT_EQ(PlayerPrefsManager::getCash(), 70);
    EXPECT_EQ(analytics(), (std::vector<std::string>{"Mode4-L_0_S"}));
    EXPECT_EQ(count("LevelClearedMenu"), 0);
    EXPECT_EQ(errors(), 0) << errorText();
}

TEST_F(RaceTest, ComputerRidersDrawTheirGallopFromTheWorldsSeed) {
    auto gallops = [&](uint64_t seed) {
        // Seeded before the race is built, so anything drawn while building it repeats as well.
        world.random().seed(seed);
        startRace(3, 1, 3);
        std::vector<float> out;
        // The riders share the world's one generator, so they must start in the same order each
        // time for the speeds to match.
        for (int k = 1; k <= 3; ++k) {
            auto* rider = computer(k)->object().child(0)->getComponent<RaceRider>();
            // The range has to be set before startRiding, which draws the speed, turns the driver
            // on and aims it at post 1.
            rider->topSpeedMin = 9;
            rider->topSpeedMax = 11;
            rider->startRiding();
            EXPECT_TRUE(computer(k)->object().getComponent<HorseAiDriver>()->enabled());
            EXPECT_EQ(computer(k)->object().getComponent<HorseAiDriver>()->target.get(), post(1));
            out.push_back(rider->topSpeed);
        }
        return out;
    };
    const auto a = gallops(7), b = gallops(7), c = gallops(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    for (float v : a) {
        EXPECT_GE(v, 9);
        EXPECT_LE(v, 11);
    }
}

}  // namespace
}  // namespace tr::game::test
