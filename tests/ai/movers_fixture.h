#pragma once
// A small world for the world's movers: the AI worlds' types and quiet log (ai_world.h), and
// helpers to run frames and count error lines.

#include <gtest/gtest.h>

#include <string>

#include "ai/follower_catch.h"
#include "ai/follower_types.h"
#include "ai_world.h"
#include "core/constants.h"
#include "level/game_controller.h"
#include "level/level_manager.h"
#include "level/message_syatem.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/packages/package_types.h"
#include "platform/physics/physics_types.h"
#include "platform/platform_types.h"

namespace tr::game::test {

class MoversTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        Constants::reset();
        GameController::resetInstance();
        LevelManager::resetInstance();
        MessageSyatem::resetInstance();
        HorseToFollow::resetInstance();
    }
    void TearDown() override {
        GameController::resetInstance();
        LevelManager::resetInstance();
        HorseToFollow::resetInstance();
    }

    // Runs whole frames until `seconds` of game time have passed since the call.
    void run(double seconds) {
        const double end = world.time().time + seconds - 1e-9;
        while (world.time().time < end) world.step();
    }
    int errors() const { return errorLines(); }

    AiTestScope scope;  // ahead of the world: made before it, gone after it
    World world;
};

}  // namespace tr::game::test
