#pragma once
// An animated panel: its animator's bool "isOpen" opens and closes it (the transitions are the
// animator's), and each frame its canvas group takes input exactly while the animator is in
// the state "Open". The animator and the canvas group sit on the same object.

#include "platform/kernel/component.h"

namespace tr::game {

class Menu : public Component {
  public:
    bool isOpen() const;
    void setIsOpen(bool open);

    void onUpdate() override;

  private:
    bool warned_ = false;
};

}  // namespace tr::game
