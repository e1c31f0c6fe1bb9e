#pragma once
// The world's stable: the horses a rider might mount and the riders who might hold one, kept
// as their components come into play and leave it. A rider looking for a horse asks it, so the
// look costs the horses and riders there are, not every object of the world (it runs each
// frame while a rider waits to mount one the level brings later).

#include <algorithm>
#include <vector>

#include "platform/kernel/world.h"

namespace tr {

class HorseController;
class RiderController;

class Stable : public WorldSystem {
  public:
    explicit Stable(World&) {}
    // The world's stable, made on first use.
    static Stable& of(World& world) { return world.getOrAddSystem<Stable>(); }

    // From creation to destruction, in the order they came into play; switched off, put away
    // or dead ones included (the asker judges those).
    const std::vector<HorseController*>& horses() const { return horses_; }
    const std::vector<RiderController*>& riders() const { return riders_; }

    void add(HorseController& h) { horses_.push_back(&h); }
    void add(RiderController& r) { riders_.push_back(&r); }
    void remove(HorseController& h) { std::erase(horses_, &h); }
    void remove(RiderController& r) { std::erase(riders_, &r); }

  private:
    std::vector<HorseController*> horses_;
    std::vector<RiderController*> riders_;
};

}  // namespace tr
