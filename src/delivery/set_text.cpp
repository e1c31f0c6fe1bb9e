/*
 * Rewrites a label from the saved store on each frame, so a counter changed elsewhere shows up
 * without any notice being sent. The string on the component picks the key and the format around
 * it.
 */
#include "delivery/set_text.h"

#include <string>

#include "core/player_prefs_manager.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game {

void SetText::onUpdate() {
    auto* label = getComponent<Text>();
    if (!label) {
        if (!warned_)
            world().log().errorf("SetText on '{}': the object has no Text", object().path());
        warned_ = true;
        return;
    }
    const KeyValueStore& kv = PlayerPrefsManager::store();
    if (mystring == "Popularity") {
        label->text = std::to_string(kv.getInt("pop")) + " GUNS";
    } else if (mystring == "Money") {
        // A stored 3 reads as "$3 K"; the store itself holds the bare number.
        label->text = "$" + std::to_string(kv.getInt("money")) + " K";
    } else if (mystring == "Deliveries") {
        label->text = std::to_string(kv.getInt("deliveries"));
    } else if (mystring == "con") {
        // The number of sticks: "controls" 0 is the two-stick scheme.
        const int controls = kv.getInt("controls");
        // Other values of controls leave the label as it was.
        if (controls == 0)
            label->text = "2";
        else if (controls == 1)
            label->text = "1";
    }
}

}  // namespace tr::game
