#pragma once
// The animator model: bool, int and float parameters, triggers, states played by name and a
// small state machine from content. Headless, nothing is drawn; the current state is what
// the game and tests read.

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/field_codec.h"

namespace tr {

// A transition of the state machine: from `from` ("Any" for every state) to `to` when the
// parameter compares as asked. Comparisons: "==", "!=", ">", "<", "true", "false", "trigger".
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::string parameter;
    std::string compare = "==";
    float value = 0;
};

template <>
struct FieldCodec<AnimatorTransition> {
    static const char* name() { return "animator transition"; }
    static bool read(const nlohmann::json& j, AnimatorTransition& out, ResolveContext&,
                     std::string& err);
    static nlohmann::json write(const AnimatorTransition& t);
};

class Animator : public Component {
  public:
    Animator() : Component(Kind::Animator) {}
    // Content: the states (the first is the entry state) and the transitions between them.
    std::vector<std::string> states;
    std::vector<AnimatorTransition> transitions;
    float speed = 1;

    void setBool(std::string_view name, bool v) { params_[std::string(name)] = v; }
    void setInteger(std::string_view name, int v) { params_[std::string(name)] = v; }
    void setFloat(std::string_view name, float v) { params_[std::string(name)] = v; }
    void setTrigger(std::string_view name) { triggers_.push_back(std::string(name)); }
    void resetTrigger(std::string_view name);
    bool getBool(std::string_view name) const;
    int getInteger(std::string_view name) const;
    float getFloat(std::string_view name) const;

    // Jumps to a state at once; an unknown state is logged and ignored when states are known.
    void play(std::string_view state);
    const std::string& currentState() const { return current_; }
    bool isInState(std::string_view s) const { return current_ == s; }
    // Seconds (scaled, times speed) spent in the current state.
    float stateTime() const { return stateTime_; }
    // Every state entered, oldest first, for tests.
    const std::vector<std::string>& history() const { return history_; }

    void onCreate() override;
    void onAnimatorUpdate() override;

  private:
    void enter(const std::string& s);
    bool holds(const AnimatorTransition& t);
    std::map<std::string, std::variant<bool, int, float>, std::less<>> params_;
    std::vector<std::string> triggers_;
    std::string current_;
    float stateTime_ = 0;
    std::vector<std::string> history_;
};

}  // namespace tr
