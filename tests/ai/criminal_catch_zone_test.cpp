// The zone round a criminal where the rope is thrown: with a key, the horse must be inside when
// the key goes down or the on-screen button on that key is tapped (not before it came in, not
// after it left, not after its collider went out without a word, not while the game is
// paused); without one (a jail cell) coming in is enough. Each is noticed once.

#include <string>
#include <vector>

#include "criminal_fixture.h"
#include "platform/input.h"
#include "platform/packages/touch_button.h"

namespace tr::game::test {
namespace {

// Each step is carried out and then given five frames before the next, so a row reads as a short
// timeline. Only the two key presses run a frame of their own as well.
enum class Step { In, Out, Press4, PressJ, ColliderOff, TapLasso, TapOther, Pause, Resume };

struct ZoneCase {
    const char* name;
    const char* key;
    std::vector<Step> steps;
    // Both counts are totals for the whole row. `near` goes up once per entry when the zone has a
    // key, so riding in twice gives 2; it stays 0 in the rows without a key, where coming in is
    // already the notice.
    int noticed;
    int near;
};

TEST(CriminalCatchZone, TheRopeKeyCatchesOnlyWithTheHorseInside) {
    const ZoneCase cases[] = {
        {"in reach, the key", "4", {Step::In, Step::Press4}, 1, 1},
        {"in reach, no key", "4", {Step::In}, 0, 1},
        {"the key before riding in", "4", {Step::Press4, Step::In}, 0, 1},
        {"out again, then the key", "4", {Step::In, Step::Out, Step::Press4}, 0, 1},
        {"another key", "4", {Step::In, Step::PressJ}, 0, 1},
        {"the key twice", "4", {Step::In, Step::Press4, Step::Press4}, 1, 1},
        {"in twice, the key", "4", {Step::In, Step::Out, Step::In, Step::Press4}, 1, 2},
        {"its collider gone, then the key", "4", {Step::In, Step::ColliderOff, Step::Press4}, 0, 1},
        {"in reach, the lasso button tapped", "4", {Step::In, Step::TapLasso}, 1, 1},
        {"the lasso button before riding in", "4", {Step::TapLasso, Step::In}, 0, 1},
        {"in reach, another button tapped", "4", {Step::In, Step::TapOther}, 0, 1},
        {"in reach, paused, the key and the button",
         "4",
         {Step::In, Step::Pause, Step::Press4, Step::TapLasso},
         0,
         1},
        {"in reach, paused, then resumed and the key",
         "4",
         {Step::In, Step::Pause, Step::Press4, Step::Resume, Step::Press4},
         1,
         1},
        {"no key: riding in", "", {Step::In}, 1, 0},
        {"no key: never in", "", {Step::Press4}, 0, 0},
    };
    for (const ZoneCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new world for each row keeps counters and the zone's state apart. The zone is built at
        // the origin and the horse starts at z -40, far outside the radius of 4, so the first In
        // is a real entry and not an overlap from the start.
        BountyWorld w(12345, {{10, 0, 10}}, 40);
        auto* horseShape = w.horse->addComponent<SphereCollider>();
        SceneObject* zoneObject = w.world.createObject("CatchZone");
        zoneObject->addComponent<RigidBody>()->isKinematic = true;
        auto* sphere = zoneObject->addComponent<SphereCollider>();
        sphere->isTrigger = true;
        sphere->radius = 4;
        auto* zone = zoneObject->addComponent<CriminalCatchZone>();
        zone->key = c.key;
        // Each call adds 1 to the counter's Health, which count() reads back, so a repeated call
        // fails the row just as a missing one does.
        zone->onNoticed.add(w.counter("Noticed"), "AddHealth", Value(1.0f), "Stats");
        zone->onNear.add(w.counter("Near"), "AddHealth", Value(1.0f), "Stats");
        auto button = [&](const char* name, const char* key) {
            auto* b = w.world.createObject(name)->addComponent<TouchButton>();
            b->key = key;
            return b;
        };
        // The lasso button shares "4" with the keyed rows, while the pistol's "2" is no row's key,
        // so its tap has to be ignored.
        TouchButton* lasso = button("Lasso", "4");
        TouchButton* pistol = button("Pistol", "2");
        w.frames(3);
        for (Step s : c.steps) {
            switch (s) {
                case Step::In:
                    // About 2.06 metres from the centre, counting the 0.5 of height; Out at z 12
                    // is about 12.01.
                    w.horse->transform().setPosition({0, 0.5f, 2});
                    break;
                case Step::Out:
                    w.horse->transform().setPosition({0, 0.5f, 12});
                    break;
                case Step::ColliderOff:
                    // The horse stays at z 2 and only its shape goes, so a zone that still trusted
                    // the last entry would wrongly take the key.
                    horseShape->setEnabled(false);
                    break;
                case Step::TapLasso:
                    lasso->Tap();
                    break;
                case Step::TapOther:
                    pistol->Tap();
                    break;
                case Step::Pause:
                case Step::Resume:
                    // Frames go on running at scale 0. The resumed row presses once in the pause
                    // and once after it and expects one notice, so the paused press must not be
                    // kept for later.
                    w.world.time().setTimeScale(s == Step::Pause ? 0.0f : 1.0f);
                    break;
                case Step::Press4:
                case Step::PressJ:
                    // The key is held across one frame before its release, so code that looks at
                    // input once a frame gets to see it down.
                    w.world.input().press(s == Step::Press4 ? "4" : "J");
                    w.frames(1);
                    w.world.input().release(s == Step::Press4 ? "4" : "J");
                    break;
            }
            w.frames(5);
        }
        EXPECT_EQ(w.count("Noticed"), c.noticed);
        EXPECT_EQ(w.count("Near"), c.near);
        EXPECT_EQ(zone->called, c.noticed > 0);
    }
}

}  // namespace
}  // namespace tr::game::test
