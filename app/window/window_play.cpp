/*
 * Plays a list of console lines against the window's frames. While the script runs, advance() lets
 * go of the last frame's taps, sees whether a wait is still on, then runs lines until one asks for
 * frames. Waits and plain key presses are handled here, because they span frames; other lines go
 * to the Console. A failure, a quit or the end of the list is final, and advance() then returns
 * false.
 */
#include "window/window_play.h"

#include <fmt/format.h>

#include <cmath>
#include <ostream>

#include "platform/console/command_line.h"
#include "platform/console/console.h"
#include "platform/input.h"
#include "platform/kernel/world.h"

namespace tr::app {

namespace {

// The console's own limits for `frames` and `seconds`, so a line means the same in both.
constexpr double kMaxFrames = 10'000'000;
constexpr double kMaxSeconds = 86'400;

bool number(const Token& t, double& out) {
    const nlohmann::json j = tokenValue(t);
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

}  // namespace

WindowPlay::WindowPlay(Console& console, std::vector<std::string> lines, std::string source)
    : console_(console), lines_(std::move(lines)), source_(std::move(source)) {}

// next_ moves on as a line is taken, so during a wait it is already that line's number counted
// from 1: with the fifth line, `frames 3`, waiting, next_ is 5.
std::string WindowPlay::where() const {
    const bool waiting = framesLeft_ > 0 || until_ >= 0;
    return fmt::format("{}:{}", source_, waiting ? next_ : next_ + 1);
}

void WindowPlay::fail(const std::string& message, std::ostream& err) {
    err << fmt::format("{}:{}: {}", source_, next_, message) << '\n' << std::flush;
    failed_ = true;
}

// Taps are released ahead of the wait checks, so a `press` followed by `frames 10` is down for the
// first of those frames, not all ten.
bool WindowPlay::advance(World& world, std::ostream& out, std::ostream& err) {
    if (failed_ || finished_) return false;
    // A tap is down for one frame, as the console's own `press` is.
    for (const auto& k : taps_) world.input().release(k);
    taps_.clear();
    if (tappedTouch_) world.input().endTouch();
    tappedTouch_ = false;
    if (framesLeft_ > 0) {
        --framesLeft_;
        return true;
    }
    if (until_ >= 0) {
        // The small margin keeps rounding in the clock from costing one more frame.
        if (world.time().unscaledTime + 1e-9 < until_) return true;
        until_ = -1;
    }
    // Lines that need no frame run back to back within one call.
    while (next_ < lines_.size()) {
        const std::string line = lines_[next_++];
        if (runLine(world, line, out, err)) return true;
        if (failed_ || finished_) return false;
    }
    finished_ = true;
    return false;
}

// Runs one line; true when it waits for window frames.
bool WindowPlay::runLine(World& world, const std::string& line, std::ostream& out,
                         std::ostream& err) {
    std::vector<Token> words;
    std::string error;
    if (!tokenize(line, words, error)) {
        fail(error, err);
        return false;
    }
    if (words.empty() || words[0].raw.starts_with('#')) return false;
    const std::string& verb = words[0].text;
    double n = 0;
    if (verb == "frames") {
        if (words.size() != 2 || !number(words[1], n) || n < 0 || n > kMaxFrames ||
            std::floor(n) != n) {
            fail(fmt::format("frames takes a whole number from 0 to {}", kMaxFrames), err);
            return false;
        }
        if (n == 0) return false;
        // `frames 3` returns true now and leaves 2; two more calls count those down, and the
        // fourth runs the next line.
        framesLeft_ = static_cast<int>(n) - 1;  // the first of them runs now
        return true;
    }
    if (verb == "seconds") {
        // The negated range also refuses a NaN, which fails both comparisons.
        if (words.size() != 2 || !number(words[1], n) || !(n >= 0 && n <= kMaxSeconds)) {
            fail(fmt::format("seconds takes a number from 0 to {}", kMaxSeconds), err);
            return false;
        }
        if (n == 0) return false;
        until_ = world.time().unscaledTime + n;
        return true;
    }
    if (verb == "press" && words.size() == 2) {
        world.input().press(words[1].text);
        taps_.insert(words[1].text);
        return false;
    }
    // Naming the key again takes it off the taps: after `press W`, a `hold W` in the same frame is
    // not undone by the next advance().
    if ((verb == "hold" || verb == "release") && words.size() == 2) taps_.erase(words[1].text);
    const bool touchTap = verb == "touch" && words.size() == 3 && words[1].text != "hold";
    const CommandResult r = console_.execute(line);
    if (!r.output.empty()) out << r.output << '\n' << std::flush;
    if (!r.ok()) {
        fail(r.message, err);
        return false;
    }
    // Set once the command has succeeded, and by the latest touch line: a `touch hold` after a tap
    // clears the flag, so the next advance() does not end it.
    if (verb == "touch") tappedTouch_ = touchTap;
    if (console_.quitRequested()) finished_ = true;
    return false;
}

}  // namespace tr::app
