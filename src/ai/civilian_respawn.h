#pragma once
// A fallen civilian's way back, and what a fallen character leaves behind.
//
// MakeItAliveAgain sits on a child of a civilian. Once asked to watch, it waits for the rider
// to be more than 50 m from the civilian and then puts a fresh civilian there, one of the six
// "Civilian0".."Civilian5" templates drawn at random, handed the level's waypoint area, and
// removes the old one. It also lets the civilian's hat fall free a while after he went down.
//
// ItemsGiverOnDead drops one random item where the character died, once.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"
#include "platform/physics/rigid_body.h"

namespace tr::game {

class MakeItAliveAgain : public Component {
  public:
    static constexpr float kReplaceDistance = 50;  // metres from the rider
    static constexpr int kTemplates = 6;           // "Civilian0" .. "Civilian5"

    Ref<RigidBody> rbOfHat;
    bool checking = false;

    void startChecking() { checking = true; }
    void enableHatAfterTime(float time) { invoke("hatEnabler", time); }
    void hatEnabler();
    // Makes the replacement and destroys the civilian; returns the new one (null when the
    // template could not be had).
    SceneObject* replaceCivilian();
    void createNewOneAndDestroyThisOne() { replaceCivilian(); }

    void onUpdate() override;
};

class ItemsGiverOnDead : public Component {
  public:
    bool called = false;

    void giveSomeItem();
};

}  // namespace tr::game
