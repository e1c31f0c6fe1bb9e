#pragma once
// The background music player: before its first frame it makes its object survive scene
// loads, so the menu music plays on from scene to scene until the gameplay controller
// destroys it. Its audio source (same object) plays the music.

#include "platform/kernel/component.h"

namespace tr::game {

class BGMusic : public Component {
  public:
    void onStart() override;
};

}  // namespace tr::game
