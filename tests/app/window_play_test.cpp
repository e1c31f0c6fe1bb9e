// --window-play without a window: the script is driven the way the window's loop drives it
// (once before the first frame, then after each frame's step), on the world's fixed clock, and
// the test sees which frames ran, which of them W was held in, and how the script ended.

#include "window/window_play.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/console/console.h"
#include "platform/input.h"
#include "platform/kernel/world.h"

namespace tr::app {
namespace {

struct Ride {
    std::string held;  // one letter a frame: '1' where W was down through its step
    bool finished = false, failed = false;
    std::string err, where;
};

Ride ride(const std::vector<std::string>& lines, int maxFrames = 1000) {
    World world;
    Console console(world, nullptr);
    WindowPlay play(console, lines, "ride.txt");
    std::ostringstream out, err;
    Ride r;
    bool running = play.advance(world, out, err);
    for (int frame = 0; running && frame < maxFrames; ++frame) {
        r.held += world.input().key("W") ? '1' : '0';
        world.step();
        running = play.advance(world, out, err);
    }
    r.finished = play.finished();
    r.failed = play.failed();
    r.err = err.str();
    r.where = play.where();
    return r;
}

TEST(WindowPlayTest, LinesRunBetweenTheWindowsFrames) {
    struct Case {
        const char* name;
        std::vector<std::string> lines;
        int maxFrames;
        std::string held;  // the frames the window ran, W down or up in each
        bool finished, failed;
        std::string err;    // what the error line holds; empty: nothing on it
        std::string where;  // where the script stands when the window closes
    };
    const std::vector<Case> cases = {
        {"a press is down for one window frame",
         {"press W", "frames 3"},
         1000,
         "100",
         true,
         false,
         "",
         "ride.txt:3"},
        {"a held key stays down until released",
         {"hold W", "frames 2", "release W", "frames 2"},
         1000,
         "1100",
         true,
         false,
         "",
         "ride.txt:5"},
        {"holding a pressed key keeps it down",
         {"press W", "hold W", "frames 2"},
         1000,
         "11",
         true,
         false,
         "",
         "ride.txt:4"},
        {"seconds run frames on the world's clock",
         {"seconds 0.25"},
         1000,
         std::string(15, '0'),
         true,
         false,
         "",
         "ride.txt:2"},
        {"blank lines and comments take no frames",
         {"# start", "", "frames 1", "frames 0"},
         1000,
         "0",
         true,
         false,
         "",
         "ride.txt:5"},
        {"an expectation sees the frames run",
         {"frames 2", "expect frame == 2"},
         1000,
         "00",
         true,
         false,
         "",
         "ride.txt:3"},
        {"an expectation that fails closes the window",
         {"frames 1", "expect frame == 5", "frames 9"},
         1000,
         "0",
         false,
         true,
         "ride.txt:2: expected frame == 5",
         "ride.txt:3"},
        {"a wrong frame count is its line's error",
         {"frames 1.5"},
         1000,
         "",
         false,
         true,
         "ride.txt:1: frames takes a whole number",
         "ride.txt:2"},
        {"a wrong line stops before any frame",
         {"teleport /Horse", "frames 3"},
         1000,
         "",
         false,
         true,
         "ride.txt:1: ",
         "ride.txt:2"},
        {"quit ends the script",
         {"frames 1", "quit", "frames 5"},
         1000,
         "0",
         true,
         false,
         "",
         "ride.txt:3"},
        {"the window closing first leaves the script unfinished",
         {"frames 5", "frames 1"},
         2,
         "00",
         false,
         false,
         "",
         "ride.txt:1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ride r = ride(c.lines, c.maxFrames);
        EXPECT_EQ(r.held, c.held);
        EXPECT_EQ(r.finished, c.finished);
        EXPECT_EQ(r.failed, c.failed);
        if (c.err.empty())
            EXPECT_EQ(r.err, "");
        else
            EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
        EXPECT_EQ(r.where, c.where);
    }
}

}  // namespace
}  // namespace tr::app
