// Trains and gliders: wagons retrace the car ahead a fixed number of samples behind, so over a
// whole lap each keeps its place in the train; the wheels turn with the line's speed; a glider
// keeps its horizontal offset and its height.

#include <glm/glm.hpp>

#include <deque>
#include <vector>

#include "ai/train_controller.h"
#include "movers_fixture.h"
#include "platform/kernel/transform.h"
#include "platform/packages/path_follow.h"

namespace tr::game::test {
namespace {

class TrainTest : public MoversTest {
  protected:
    // An engine on a 200 x 100 loop at 12 m/s and `wagons` wagons, each following the car
    // ahead `delay` samples behind, all starting where the engine starts.
    void build(int wagons, int delay) {
        SceneObject* e = world.createObject("Engine");
        engine = e->addComponent<PathFollow>();
        engine->points = {{0, 0, 0}, {200, 0, 0}, {200, 0, 100}, {0, 0, 100}};
        engine->speed = 12;
        train = e->addComponent<TrainController>();
        SceneObject* ahead = e;
        for (int i = 0; i < wagons; ++i) {
            // Built inactive, as content is: the fields are in place before its creation.
            SceneObject* w = world.createObject("Wagon" + std::to_string(i));
            w->setActive(false);
            auto* f = w->addComponent<trainFollower>();
            f->player = ahead;
            f->followDistance = delay;
            w->setActive(true);
            cars.push_back(f);
            ahead = w;
        }
    }
    PathFollow* engine = nullptr;
    TrainController* train = nullptr;
    std::vector<trainFollower*> cars;
};

TEST_F(TrainTest, EveryWagonKeepsItsPlaceBehindTheEngineOverALap) {
    const int delay = 20;
    build(3, delay);
    std::deque<glm::vec3> trail;  // the engine's positions, newest last
    const double lap = engine->length() / engine->speed;
    int frames = 0, checked = 0;
    float worst = 0;
    while (world.time().time < lap + 5) {
        world.step();
        ++frames;
        trail.push_back(engine->transform().position());
        // Wagon k sits where the engine was k * (delay - 1) frames ago, once that far in.
        for (size_t k = 0; k < cars.size(); ++k) {
            const size_t back = (k + 1) * (delay - 1);
            if (trail.size() <= back + 1) continue;
            const glm::vec3 want = trail[trail.size() - 1 - back];
            worst = std::max(worst, glm::distance(cars[k]->transform().position(), want));
            ++checked;
        }
        // Each wagon's list stays within its delay.
        for (auto* c : cars) ASSERT_LE(c->storedPositions.size(), static_cast<size_t>(delay));
    }
    EXPECT_GE(engine->laps, 1);
    EXPECT_GT(checked, 3 * (frames - 80));
    EXPECT_LT(worst, 1e-4f);
    // On the straight the cars stand (delay - 1) frames of travel apart.
    engine->distance = 20;
    engine->speed = 12;
    run(4);  // all on the first long leg now: from about 68 m on back to about 56 m
    const float gap = static_cast<float>((delay - 1) * 12 * kFrame);
    SceneObject* ahead = &engine->object();
    for (auto* c : cars) {
        EXPECT_NEAR(glm::distance(ahead->transform().position(), c->transform().position()), gap,
                    1e-3);
        ahead = &c->object();
    }
    EXPECT_EQ(errors(), 0);
}

TEST_F(TrainTest, AWagonWhoseLeaderStandsStillNeitherMovesNorStores) {
    build(1, 10);
    engine->speed = 0;
    cars[0]->transform().setPosition({-15, 0, 0});
    run(2);
    // Its own starting place, and the engine's place once: nothing more while it stands.
    EXPECT_EQ(cars[0]->storedPositions.size(), 2u);
    EXPECT_EQ(cars[0]->transform().position(), glm::vec3(-15, 0, 0));
    EXPECT_EQ(errors(), 0);
}

TEST_F(TrainTest, WheelsTurnWithThePathSpeed) {
    build(0, 1);
    SceneObject* wheel = world.createObject("Wheel", &engine->object());
    train->wheelsToRotateList = {wheel};
    train->wheelRotateSpeed = 3;
    engine->speed = 10;
    world.step();  // 10 m/s x 3 x 1/60 s = 0.5 degrees a frame about the wheel's x axis
    EXPECT_NEAR(math::angle(wheel->transform().localRotation(), glm::quat(1, 0, 0, 0)), 0.5f, 1e-3);
    run(1);
    EXPECT_NEAR(math::angle(wheel->transform().localRotation(), glm::quat(1, 0, 0, 0)), 30.5f,
                1e-2);
    engine->Stop();
    const glm::quat before = wheel->transform().localRotation();
    run(0.5);
    EXPECT_EQ(wheel->transform().localRotation(), before);
}

TEST_F(TrainTest, MisconfiguredWagonsAndEnginesSayWhatIsWrong) {
    SceneObject* bare = world.createObject("Bare");
    auto* wagon = bare->addComponent<trainFollower>();
    EXPECT_TRUE(logged("'Bare': the car it follows is not set"));
    EXPECT_TRUE(logged("Please set distance higher then 0"));
    world.createObject("NoPath")->addComponent<TrainController>();
    EXPECT_TRUE(logged("train 'NoPath': no path to follow"));
    run(0.5);
    // With no delay its own first sample is used up at once, and an empty list is said once.
    EXPECT_TRUE(wagon->storedPositions.empty());
    EXPECT_TRUE(logged("blank list"));
    EXPECT_EQ(errors(), 4);
}

TEST_F(TrainTest, AGliderKeepsItsOffsetAndItsHeight) {
    SceneObject* leader = world.createObject("Leader");
    SceneObject* g = world.createObject("Glider");
    g->transform().setPosition({5, 7, -3});
    auto* glide = g->addComponent<BlendFollower>();
    glide->leader = leader;
    world.step();
    EXPECT_EQ(glide->_followOffset, glm::vec3(5, 7, -3));
    leader->transform().setPosition({100, -40, 100});
    world.step();  // one frame closes a tenth of the gap, whatever the frame's length
    EXPECT_NEAR(g->transform().position().x, 5 + 0.1f * 100, 1e-3);
    EXPECT_FLOAT_EQ(g->transform().position().y, 7);
    run(5);
    EXPECT_NEAR(glm::distance(g->transform().position(), glm::vec3(105, 7, 97)), 0, 1e-3);
}

}  // namespace
}  // namespace tr::game::test
