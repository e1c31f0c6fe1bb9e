#pragma once
// A small world for the rider aids: the engine's and the rider's types registered, a quiet
// log, and a marker object whose operation "mark" writes down which event list ran and when
// (scaled seconds), so a test can read the order and timing of steps.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/kernel/event_list.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/platform_types.h"
#include "rider/rider_types.h"

namespace tr::game::test {

using Marks = std::vector<std::pair<std::string, double>>;  // (list, scaled time)

class Marker : public Component {
  public:
    Marks* marks = nullptr;
    void mark(const std::string& what) {
        if (marks) marks->emplace_back(what, world().time().time);
    }
};

class RiderTest : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;  // the world's frame length

    void SetUp() override {
        registerPlatformTypes(registry());
        registerRiderTypes(registry());
        registry().type<Marker>("RiderTestMarker").base<Component>().op("mark", &Marker::mark);
        tr::log().setEchoToStderr(false);
        tr::log().clear();
        marker = world.createObject("Marker")->addComponent<Marker>();
        marker->marks = &marks;
    }
    void TearDown() override { tr::log().setEchoToStderr(true); }

    // An event list that marks `what` when it runs.
    EventList says(const std::string& what) {
        EventList list;
        list.add(&marker->object(), "mark", what);
        return list;
    }
    // The names marked so far, in order.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& m : marks) out.push_back(m.first);
        return out;
    }
    // When `what` was marked, each time.
    std::vector<double> timesOf(const std::string& what) const {
        std::vector<double> out;
        for (const auto& m : marks)
            if (m.first == what) out.push_back(m.second);
        return out;
    }
    int errors() const {
        int n = 0;
        for (const auto& l : tr::log().lines()) n += l.level == LogLevel::Error;
        return n;
    }

    World world;
    Marks marks;
    Marker* marker = nullptr;
};

}  // namespace tr::game::test
