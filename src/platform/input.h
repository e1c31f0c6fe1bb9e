#pragma once
// Input as the game reads it: a key went down this frame, a key is held, any key or touch.
// The window front-end or a scenario feeds it between frames; the frame's edges clear at the
// end of each frame.

#include <glm/glm.hpp>

#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

class Input {
  public:
    // --- read by the game ---
    bool keyDown(std::string_view key) const { return down_.count(std::string(key)) > 0; }
    bool key(std::string_view key) const { return held_.count(std::string(key)) > 0; }
    bool keyUp(std::string_view key) const { return up_.count(std::string(key)) > 0; }
    bool anyKey() const { return !held_.empty() || touching_; }
    bool anyKeyDown() const { return !down_.empty() || touchBegan_; }
    int touchCount() const { return touching_ ? 1 : 0; }
    bool touchBegan() const { return touchBegan_; }
    glm::vec2 touchPosition() const { return touchPos_; }
    // A tester's shortcut key (L clears the level, D hits the horse) went down this frame. Only
    // with QA keys on: a player steering with W/A/S/D must not hurt the horse with D.
    bool qaKeyDown(std::string_view key) const { return qaKeys_ && keyDown(key); }
    bool qaKeys() const { return qaKeys_; }

    // --- fed by the front-end or a scenario ---
    // Key names are the game's, the same from the window and the console: letters and digits
    // as printed on the key ("W", "L", "1"), "Up" "Down" "Left" "Right", "LeftShift"
    // "RightShift", "Space", "Tab", "Escape", "Return"; the mouse's "MouseLeft" "MouseRight"
    // "MouseMiddle", and the wheel's "WheelUp" "WheelDown" (each notch a tap).
    void press(std::string_view key);    // goes down now and stays held
    void release(std::string_view key);  // comes up now
    void touch(glm::vec2 position);      // a touch begins (and ends with endTouch)
    void endTouch();
    // Off unless the front end turns them on: the console and the scenario runner do by default,
    // the window game and the autoplay only with --qa-keys.
    void setQaKeys(bool on) { qaKeys_ = on; }
    // Clears the frame's edges; the world calls it at the end of every frame.
    void endFrame();

  private:
    std::set<std::string, std::less<>> held_, down_, up_;
    bool qaKeys_ = false;
    bool touching_ = false;
    bool touchBegan_ = false;
    glm::vec2 touchPos_{0, 0};
};

}  // namespace tr
