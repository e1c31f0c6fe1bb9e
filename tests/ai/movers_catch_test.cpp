// Catching a runaway horse: the HUD bar fills by a tenth each physics step the player's horse
// stays in the zone, leaving loses the progress, the capture ties the horse on and turns its
// driver to the follow point behind the player's horse, which it then keeps up with; the hint
// repeats until a capture in level 15 stops it.

#include <glm/glm.hpp>

#include "movers_fixture.h"
#include "platform/packages/cable.h"
#include "platform/packages/horse_controller.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui.h"

namespace tr::game::test {
namespace {

class CatchTest : public MoversTest {
  protected:
    void SetUp() override {
        MoversTest::SetUp();
        // The HUD's catching bar, laid out as the gameplay scene has it: the label is the
        // second child of its second child.
        SceneObject* barObj = world.createObject("HorseCatching");
        bar = barObj->addComponent<Slider>();
        world.createObject("Background", barObj);
        SceneObject* area = world.createObject("Fill Area", barObj);
        world.createObject("Fill", area);
        label = world.createObject("Label", area)->addComponent<Text>();
        barObj->setActive(false);
        // The controller and the level, published as their scene would (their own start-up
        // belongs to the level layer's tests).
        SceneObject* gcObj = world.createObject("GameController");
        gcObj->setActive(false);
        gc = gcObj->addComponent<GameController>();
        gc->sliderOfHorseCatching = bar;
        GameController::instance = gc;
        SceneObject* lmObj = world.createObject("Level");
        lmObj->setActive(false);
        level = lmObj->addComponent<LevelManager>();
        LevelManager::instance = level;
        // The message box.
        SceneObject* box = world.createObject("MessageBox");
        boxText = box->addComponent<Text>();
        box->addComponent<MessageSyatem>()->msgText = boxText;

        // The player's horse and, behind it, the point caught horses head for.
        player = world.createObject("Horse");
        player->setTag("Horse");
        auto* body = player->addComponent<RigidBody>();
        body->isKinematic = true;
        player->addComponent<BoxCollider>()->size = {1.2f, 2, 2.4f};
        followPoint = world.createObject("FollowPoint", player);
        followPoint->transform().setLocalPosition({0, 0, -4});
        auto* anchor = followPoint->addComponent<HorseToFollow>();
        anchor->cableBody = body;
        anchor->myParent = followPoint;

        // The runaway horse with its catching zone and a rope, switched off until the catch.
        runaway = world.createObject("RunawayHorse");
        runaway->setActive(false);
        runaway->transform().setPosition({40, 0, 0});
        horse = runaway->addComponent<HorseController>();
        horse->speedSets = {{"Ground",
                             {{"Walk", 1, 1.8f},
                              {"Trot", 1, 4},
                              {"Canter", 1, 6},
                              {"Gallop", 1, 12},
                              {"Sprint", 1.2f, 14}}}};
        driver = runaway->addComponent<HorseAiDriver>();
        driver->setEnabled(false);
        driver->stoppingDistance = 1.5f;
        SceneObject* zoneObj = world.createObject("CatchZone", runaway);
        auto* zoneBox = zoneObj->addComponent<BoxCollider>();
        zoneBox->isTrigger = true;
        zoneBox->size = {8, 4, 8};
        zone = zoneObj->addComponent<HorseThatFollows>();
        zone->animalController = driver;
        SceneObject* ropeObj = world.createObject("Rope", runaway);
        rope = ropeObj->addComponent<Cable>();
        rope->length = 8;
        rope->towEndB = true;  // this runaway has no body: its controller moves it
        rope->setEnabled(false);
        zone->cable = rope;
        zone->enventsToInvoke.add(ropeObj, "SetActive", false);
        runaway->setActive(true);
        world.step();
    }

    void enterAndStay(int stays) {
        zone->horseEntered();
        for (int i = 0; i < stays; ++i) zone->horseStayed();
    }

    Slider* bar = nullptr;
    Text* label = nullptr;
    Text* boxText = nullptr;
    GameController* gc = nullptr;
    LevelManager* level = nullptr;
    SceneObject* player = nullptr;
    SceneObject* followPoint = nullptr;
    SceneObject* runaway = nullptr;
    HorseController* horse = nullptr;
    HorseAiDriver* driver = nullptr;
    HorseThatFollows* zone = nullptr;
    Cable* rope = nullptr;
};

struct FillCase {
    float maxValue;
    int staysToCatch;
};

TEST_F(CatchTest, TheBarFillsATenthAStepUntilItsMaximum) {
    const FillCase cases[] = {{1, 10}, {0.5f, 5}, {2, 20}, {0.05f, 1}};
    for (const auto& c : cases) {
        zone->horseCatched = zone->called = zone->startDecTimer = false;
        bar->setRange(0, c.maxValue);
        bar->setValue(c.maxValue);  // left over from before: an entry starts from nothing
        zone->horseEntered();
        EXPECT_TRUE(bar->object().activeSelf());
        EXPECT_FLOAT_EQ(bar->value(), 0);
        for (int i = 1; i < c.staysToCatch; ++i) zone->horseStayed();
        EXPECT_FALSE(zone->horseCatched) << "max " << c.maxValue;
        zone->horseStayed();
        EXPECT_TRUE(zone->horseCatched) << "max " << c.maxValue;
        EXPECT_TRUE(zone->called);
        EXPECT_FALSE(bar->object().activeSelf());
    }
    EXPECT_EQ(label->text, "  Catching Horse");
}

TEST_F(CatchTest, LeavingResetsTheProgressAndReEnteringStartsFromZero) {
    for (int staysBeforeLeaving : {0, 1, 5, 9}) {
        enterAndStay(staysBeforeLeaving);
        zone->horseLeft();
        EXPECT_FALSE(zone->startDecTimer);
        EXPECT_FALSE(bar->object().activeSelf());
        EXPECT_FALSE(zone->horseCatched);
        zone->horseStayed();  // outside, or not catching: nothing fills
        EXPECT_FALSE(bar->object().activeSelf());
    }
    enterAndStay(9);
    EXPECT_FALSE(zone->horseCatched);
    zone->horseStayed();
    EXPECT_TRUE(zone->horseCatched);
    // After the catch the zone no longer answers.
    zone->horseLeft();
    zone->horseEntered();
    EXPECT_FALSE(bar->object().activeSelf());
}

TEST_F(CatchTest, TheCaptureTiesTheHorseOnAndTurnsItsDriverToTheFollowPoint) {
    auto* riderRope = world.createObject("RiderRope", runaway)->addComponent<Cable>();
    riderRope->setEnabled(false);
    zone->riderCable = riderRope;
    zone->isRiderCableToo = true;
    enterAndStay(10);
    EXPECT_TRUE(rope->enabled());
    EXPECT_TRUE(riderRope->enabled());
    // Both ropes run from the player's horse to the caught one.
    for (const Cable* r : {rope, riderRope}) {
        EXPECT_EQ(r->startObject(), player);
        EXPECT_EQ(r->endObject(), runaway);
    }
    EXPECT_FALSE(rope->object().activeSelf());  // the capture's events ran
    EXPECT_TRUE(driver->enabled());
    EXPECT_EQ(driver->target.get(), followPoint);
    // It keeps up: the gallop, and the sprint while the player sprints.
    world.step();
    EXPECT_FLOAT_EQ(driver->speed, 12);
    Constants::sprinting = true;
    world.step();
    EXPECT_FLOAT_EQ(driver->speed, 14);
}

TEST_F(CatchTest, SetTargetActsOnlyOnACaughtAnimalWithAnAnchorToGoTo) {
    zone->setTarget();  // loose: the driver keeps its own way
    EXPECT_FALSE(driver->enabled());
    EXPECT_EQ(driver->target.get(), nullptr);
    world.destroy(followPoint);
    world.step();
    enterAndStay(10);
    EXPECT_TRUE(zone->horseCatched);
    EXPECT_TRUE(logged("catching 'CatchZone': caught, and there is no follow point"));
    EXPECT_EQ(errors(), 1);
    EXPECT_FALSE(driver->enabled());
}

TEST_F(CatchTest, ACatchableThatIsNoHorseLeavesTheLabelAlone) {
    zone->isHorse = false;
    label->text = "  Catching Calf";
    enterAndStay(1);
    EXPECT_EQ(label->text, "  Catching Calf");
}

TEST_F(CatchTest, TheHintRepeatsUntilACaptureInLevelFifteen) {
    for (int levelNumber : {15, 18}) {
        SCOPED_TRACE(levelNumber);
        level->levelNumber = levelNumber;
        runaway->setActive(false);
        SceneObject* other = world.createObject("Calf", runaway->parent());
        auto* z = other->addComponent<HorseThatFollows>();
        world.step();
        EXPECT_TRUE(z->isInvoking("info"));
        run(15.05);
        EXPECT_EQ(boxText->text, "Go near of horse to catch  !");
        z->horseEntered();
        for (int i = 0; i < 10; ++i) z->horseStayed();
        EXPECT_TRUE(z->horseCatched);
        EXPECT_EQ(z->isInvoking("info"), levelNumber != 15);
        if (levelNumber == 15) {
            EXPECT_EQ(boxText->text, "Well done! Now bring it back to Vi VIruder.");
        }
        world.destroy(other);
        world.step();
    }
}

TEST_F(CatchTest, AHorseStandingInTheZoneIsCaughtAfterTenStepsInside) {
    player->transform().setPosition({40, 0, 1});
    // The step the horse arrives is its entry; ten steps of staying fill the bar.
    run(0.02 * 10);
    EXPECT_TRUE(zone->startDecTimer);
    EXPECT_FALSE(zone->horseCatched);
    run(0.04);
    EXPECT_TRUE(zone->horseCatched);
}

TEST_F(CatchTest, RidingOutOfTheZoneLosesTheProgress) {
    player->transform().setPosition({40, 0, 1});
    run(0.1);
    EXPECT_GT(bar->value(), 0);
    player->transform().setPosition({0, 0, 0});
    run(0.05);
    EXPECT_FALSE(zone->startDecTimer);
    EXPECT_FALSE(bar->object().activeSelf());
    player->transform().setPosition({40, 0, 1});
    run(0.05);
    EXPECT_TRUE(zone->startDecTimer);
    EXPECT_LT(bar->value(), 0.25f);
}

TEST_F(CatchTest, TheCaughtHorseIsLedBehindThePlayersHorse) {
    player->transform().setPosition({40, 0, 1});
    run(0.3);
    ASSERT_TRUE(zone->horseCatched);
    // The player rides off down +z at a canter; the caught horse keeps to his heels.
    float worst = 0;
    for (int frame = 0; frame < 60 * 20; ++frame) {
        player->transform().setPosition(player->transform().position() +
                                        glm::vec3(0, 0, 6 * static_cast<float>(kFrame)));
        world.step();
        if (frame > 60 * 5)
            worst = std::max(worst, glm::distance(runaway->transform().position(),
                                                  followPoint->transform().position()));
    }
    EXPECT_GT(runaway->transform().position().z, 100);
    EXPECT_LT(worst, 8);
    // When the player stops it halts within its driver's stopping distance, behind him.
    run(5);
    EXPECT_LT(glm::distance(runaway->transform().position(), followPoint->transform().position()),
              2.5f);
    EXPECT_LT(runaway->transform().position().z, player->transform().position().z);
}

struct BadRopeCase {
    const char* what;
    bool realRope;
    bool anchorBody;
    const char* error;  // null: no error line
};

TEST_F(CatchTest, ARopeThatCannotBeTiedIsOneErrorLineAndTheHorseIsStillLed) {
    const BadRopeCase cases[] = {
        {"no rope at all", false, true, nullptr},
        {"a component that is no rope", true, true, "is no rope (Cable)"},
        {"no body on the player's side", true, false, "no anchor body for the rope"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tr::log().clear();
        zone->horseCatched = zone->called = zone->startDecTimer = false;
        driver->setEnabled(false);
        Text* notRope = world.createObject("NotRope", runaway)->addComponent<Text>();
        zone->cable = c.realRope ? static_cast<Component*>(notRope) : nullptr;
        if (!c.anchorBody) {
            zone->cable = rope;
            HorseToFollow::instance->cableBody.reset();
        }
        enterAndStay(10);
        EXPECT_TRUE(zone->horseCatched);
        EXPECT_TRUE(driver->enabled());
        EXPECT_EQ(errors(), c.error ? 1 : 0);
        if (c.error) {
            EXPECT_TRUE(logged(c.error));
        }
        HorseToFollow::instance->cableBody = player->getComponent<RigidBody>();
    }
}

// The runaway as a physical body (true), or moved by its controller alone (false).
class RopeRideTest : public CatchTest, public ::testing::WithParamInterface<bool> {};

TEST_P(RopeRideTest, TheRopeHoldsTheLedHorseWithinItsLengthWhenThePlayerOutrunsIt) {
    zone->enventsToInvoke = {};  // the fixture's events would put the rope away
    if (GetParam()) {
        auto* body = runaway->addComponent<RigidBody>();
        body->mass = 450;
        body->useGravity = false;  // the fixture has no ground
        body->freezeRotationX = body->freezeRotationZ = true;
        auto* box = runaway->addComponent<BoxCollider>();
        box->size = {1.2f, 2, 2.4f};
        box->center = {0, 1, 0};
    }
    player->transform().setPosition({40, 0, 1});
    run(0.3);
    ASSERT_TRUE(zone->horseCatched);
    // A canter, then faster than the horse's sprint (14 m/s): the rope never gives more than
    // its length, and past the sprint it is what keeps the horse there.
    float worst = 0;
    const float startZ = runaway->transform().position().z;
    for (const float pace : {6.0f, 20.0f})
        for (int frame = 0; frame < 60 * 10; ++frame) {
            player->transform().setPosition(player->transform().position() +
                                            glm::vec3(0, 0, pace * static_cast<float>(kFrame)));
            world.step();
            worst = std::max(worst, glm::distance(player->transform().position(),
                                                  runaway->transform().position()));
        }
    EXPECT_LT(worst, rope->length + 0.5f);
    EXPECT_GT(runaway->transform().position().z - startZ, 250);
    EXPECT_TRUE(rope->taut);
    // The player halts: the horse comes up to his heels and the rope hangs slack.
    run(5);
    EXPECT_FALSE(rope->taut);
    EXPECT_LT(rope->distance, rope->length - 1);
    EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Runaways, RopeRideTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Body" : "Walked"; });

TEST_F(CatchTest, AnEntryZoneRunsItsEventsWhenThePlayersHorseRidesIn) {
    SceneObject* gate = world.createObject("Gate");
    gate->setActive(false);
    SceneObject* zoneObj = world.createObject("Enabler");
    zoneObj->transform().setPosition({-50, 0, 0});
    zoneObj->addComponent<BoxCollider>()->isTrigger = true;
    auto* enabler = zoneObj->addComponent<AiFollowerEnabler>();
    enabler->eventsToInvokeWhenEnterINTrigger.add(gate, "SetActive", true);
    // Another body (not the player's horse) riding in does nothing.
    SceneObject* stranger = world.createObject("Stranger");
    stranger->addComponent<RigidBody>()->isKinematic = true;
    stranger->addComponent<BoxCollider>();
    stranger->transform().setPosition({-50, 0, 0});
    run(0.1);
    EXPECT_FALSE(gate->activeSelf());
    player->transform().setPosition({-50, 0, 0});
    run(0.1);
    EXPECT_TRUE(gate->activeSelf());
}

}  // namespace
}  // namespace tr::game::test
