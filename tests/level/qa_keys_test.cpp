// The testers' shortcut keys: L clears the level and D hits the horse only with QA keys on, so
// a player steering with W/A/S/D never hurts the horse and no key clears a level at will.

#include <fmt/format.h>

#include "level_fixture.h"

namespace tr::game::test {
namespace {

class QaKeysTest : public LevelTest {};

TEST_F(QaKeysTest, LClearsAndDHitsOnlyWithQaKeysOn) {
    const struct {
        const char* front;  // which front end's setting this stands for
        bool qaKeys;
        const char* key;
        bool cleared, hit;
    } cases[] = {
        {"window or autoplay (default off)", false, "L", false, false},
        {"window or autoplay (default off)", false, "D", false, false},
        {"console or run (default on)", true, "L", true, false},
        {"console or run (default on)", true, "D", false, true},
        {"any other key, QA keys on", true, "W", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(fmt::format("{}, {}", c.front, c.key));
        levelSetup = [](int, int, LevelManager& m, SceneObject&) {
            m.healthMaxValue = 3;
            m.healthDecreaseValue = 1;
            m.levelNumber = 100;
        };
        startRun(1, 0);
        level()->skipButton();
        world.step();
        world.input().setQaKeys(c.qaKeys);
        world.input().press(c.key);
        world.step();
        world.input().release(c.key);
        world.step();
        EXPECT_EQ(count("LevelClearedMenu"), c.cleared ? 1 : 0);
        EXPECT_EQ(health(), c.hit ? 2 : 3);
    }
}

}  // namespace
}  // namespace tr::game::test
