#pragma once
// Game events: named data assets that any script raises and any number of scene listeners
// react to, so raiser and listeners need no references to each other. The ad code listens to
// one (hide all banners) and raises another when a rewarded ad has paid out.

#include <functional>
#include <string>
#include <vector>

#include "platform/kernel/component.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/field_codec.h"

namespace tr::game {

class GameEventListener;

// An event asset. Its listener list lives for the whole process, across scene loads.
class GameEvent {
  public:
    explicit GameEvent(std::string name) : name(std::move(name)) {}
    virtual ~GameEvent() = default;

    std::string name;
    std::vector<GameEventListener*> listeners;  // registration order

    // Calls every registered listener, from the last registered to the first.
    virtual void Raise();
    // Appends; no duplicate test, so a listener registered twice is called twice.
    void RegisterListener(GameEventListener* listener);
    // Removes the first occurrence.
    void UnregisterListener(GameEventListener* listener);
};

// Events that carry a value set in content; nothing in the game reads it.
class GameEventVOstrel : public GameEvent {
  public:
    using GameEvent::GameEvent;
    std::string toAssign;  // path of a scene object, as content names it
};

class GameEventVInt : public GameEvent {
  public:
    using GameEvent::GameEvent;
    int toAssign = 0;
};

// The listener record a scene component embeds.
class GameEventListener {
  public:
    using OnEventRaise = std::function<void()>;

    GameEvent* Event = nullptr;
    // Attached callbacks in attach order, each with the id it was attached under.
    std::vector<std::pair<int, OnEventRaise>> eventRaise;

    virtual ~GameEventListener() = default;
    virtual void RegisterSelf();
    virtual void UnregisterSelf();
    virtual void OnEventRaised();

    int attach(OnEventRaise cb);
    void detach(int id);

  private:
    int nextId_ = 1;
};

// Base of scene listeners: registers while active, and reacts through OnEventRaised.
class GameEventListenerMB : public Component {
  public:
    GameEventListener listener;
    bool debug = false;

    virtual void OnEventRaised();
    void onEnable() override;
    void onDisable() override;

  private:
    int attachedId_ = 0;
};

// A listener that runs an event list, at once or after a delay of game time.
class GameEventListenerVarnelEvent : public GameEventListenerMB {
  public:
    EventList toInvokeOnRaise;
    bool delay = false;
    float delayTime = 0;  // seconds of scaled time

    void OnEventRaised() override;
    void DelayedAction();
};

// A listener component with no fields and no reaction.
class GameEventVGOListener : public Component {};

}  // namespace tr::game

namespace tr {

// Content names event assets by name; unknown names are errors.
template <>
struct FieldCodec<game::GameEvent*> {
    static const char* name() { return "game event"; }
    static bool read(const nlohmann::json& j, game::GameEvent*& out, ResolveContext&,
                     std::string& err);
    static nlohmann::json write(const game::GameEvent* e);
};

template <>
struct FieldCodec<game::GameEventListener> {
    static const char* name() { return "game event listener"; }
    static bool read(const nlohmann::json& j, game::GameEventListener& out, ResolveContext& ctx,
                     std::string& err);
    static nlohmann::json write(const game::GameEventListener& l);
};

}  // namespace tr
