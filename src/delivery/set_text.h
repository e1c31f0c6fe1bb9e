#pragma once
// SetText: a label that shows one of the delivery runs' counters each frame, by `mystring`:
// "Popularity", "Money", "Deliveries" or "con" (the control scheme); any other value leaves the
// label as the scene wrote it.

#include <string>

#include "platform/kernel/component.h"

namespace tr::game {

class SetText : public Component {
  public:
    std::string mystring;

    void onUpdate() override;

  private:
    bool warned_ = false;
};

}  // namespace tr::game
