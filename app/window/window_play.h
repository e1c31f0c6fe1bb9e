#pragma once
// Console commands run while the window is open (--window-play): the lines run between the
// window's frames, and `frames N` / `seconds S` wait for the window's own frames (drawn, on the
// real clock) instead of stepping the world without it. So a test can ride a level in the window
// with the keys a player would press, and `expect` what came of it. docs/window.md has the rules.
//
//   WindowPlay play(console, lines, "ride.txt");
//   if (play.advance(world)) { ... run a frame ...; play.advance(world); ... }

#include <iosfwd>
#include <set>
#include <string>
#include <vector>

namespace tr {
class Console;
class World;
}  // namespace tr

namespace tr::app {

class WindowPlay {
  public:
    // `source` names the file in messages ("<source>:<line>: <message>").
    WindowPlay(Console& console, std::vector<std::string> lines, std::string source);

    // Called before the window's first frame and after each frame's step: lets go of the keys
    // and the touch tapped for the frame just run, then runs lines until one waits for frames.
    // False when the window should close: the script ended, ran `quit`, or a line failed.
    bool advance(World& world, std::ostream& out, std::ostream& err);

    bool failed() const { return failed_; }
    // True once every line has run (or `quit` did).
    bool finished() const { return finished_; }
    // "<source>:<line>" of the line the script stands at, for a window closed before the end.
    std::string where() const;

  private:
    bool runLine(World& world, const std::string& line, std::ostream& out, std::ostream& err);
    void fail(const std::string& message, std::ostream& err);

    Console& console_;
    std::vector<std::string> lines_;
    std::string source_;
    size_t next_ = 0;             // the next line to run
    int framesLeft_ = 0;          // `frames N`: window frames still to run
    double until_ = -1;           // `seconds S`: run frames until unscaled time reaches this
    std::set<std::string> taps_;  // `press`ed keys, up after the next frame
    bool tappedTouch_ = false;
    bool failed_ = false, finished_ = false;
};

}  // namespace tr::app
