/*
 * Keeps held keys and touch state across frames, and the edges that press, release and touch add
 * until endFrame clears them.
 */
#include "platform/input.h"

namespace tr {

void Input::press(std::string_view key) {
    std::string k(key);
    // Pressing a key that is already held adds no new edge.
    if (held_.insert(k).second) down_.insert(k);
}

void Input::release(std::string_view key) {
    std::string k(key);
    if (held_.erase(k)) up_.insert(k);
}

void Input::touch(glm::vec2 position) {
    touching_ = true;
    touchBegan_ = true;
    touchPos_ = position;
}

void Input::endTouch() {
    touching_ = false;
}

void Input::endFrame() {
    down_.clear();
    up_.clear();
    touchBegan_ = false;
}

}  // namespace tr
