#pragma once
// InitGA: put it in the first scene. Once before its first frame it initialises the analytics
// SDK (which reads its own settings) and marks CustomAnalytics as initiated.

#include "platform/kernel/component.h"

namespace tr::game {

class InitGA : public Component {
  public:
    void onStart() override;
};

}  // namespace tr::game
