#pragma once
// RuntimeCableGenerator: when its object is created, lays a cable over a row of pulleys that
// it makes from templates: an attachment at the world origin, the pulleys from (0.5, 3, 0)
// one metre apart along x at heights 3 and 0 in turn, and a second attachment 10 m below
// the step after the last pulley. The links go into the CableLinks on the same object.

#include "platform/kernel/component.h"
#include "platform/kernel/ref.h"

namespace tr {
class Template;
}

namespace tr::game {

class CableLinks;

class RuntimeCableGenerator : public Component {
  public:
    Ref<CableLinks> cable;  // taken from this object when it is created
    const Template* pulleyPrefab = nullptr;
    const Template* attachmentPrefab = nullptr;
    int numPulleys = 25;  // links in all, the two attachments included

    void onCreate() override;

  private:
    bool build();
};

}  // namespace tr::game
