/*
 * Shows one horse at a time, buys the next ones without a button press and applies the selected
 * coat. next and previous move count and store HorseCount; onUpdate then follows count each frame
 * with the camera, the price text and the select button, and also makes the purchases. Money and
 * lockhorse live in the key-value store, while count and count2 belong to the component. Select
 * copies a valid count to count2, and back returns from browsing to count2.
 */
#include "delivery/horseselection.h"

#include <algorithm>

#include "core/player_prefs_manager.h"
#include "delivery/ridden_coat.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/packages/horse_controller.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game {

void Horseselection::onStart() {
    PlayerPrefsManager::store().setInt("HorseCount", 0);
    count = 0;
    i = static_cast<int>(myHorses.size());
    world().log().infof("size: {}", i);
}

void Horseselection::onUpdate() {
    KeyValueStore& kv = PlayerPrefsManager::store();
    if (totalmoney_text)
        totalmoney_text->text =
            "Tatal money you have: $" + std::to_string(kv.getInt("money")) + " K";

    // One horse after another, each with the money left by the one before: the price must be
    // beaten, not only met.
    for (int owned = 0; owned < static_cast<int>(Prices.size()) - 1; ++owned) {
        // Read again on each pass, since the pass before may have bought a horse. With lockhorse 0
        // and money 7, the first pass pays 2 and leaves 5, the second pays 4 and leaves 1, and the
        // third stops short of 6.
        const int lock = kv.getInt("lockhorse");
        const int price = Prices[static_cast<size_t>(owned + 1)];
        const bool due = owned == 0 ? lock < 1 : lock == owned;
        if (due && kv.getInt("money") > price) {
            kv.setInt("lockhorse", lock + 1);
            kv.setInt("money", kv.getInt("money") - price);
        }
    }

    placeCamera(count, true);
    if (count == 0) {
        // Showing the free horse already puts its coat on, so Select has no texture to set for
        // count 0.
        useTexture(0);
        if (select_btn) select_btn->setActive(true);
        if (money_text) money_text->text = "Free";
    } else if (count < static_cast<int>(Prices.size())) {
        const bool owned = kv.getInt("lockhorse") >= count;
        if (money_text)
            money_text->text =
                owned ? "Owned" : "$" + std::to_string(Prices[static_cast<size_t>(count)]) + "K";
        if (select_btn) select_btn->setActive(owned);
    }
}

SceneObject* Horseselection::horse(int index) const {
    if (index < 0 || index >= static_cast<int>(myHorses.size())) return nullptr;
    return myHorses[static_cast<size_t>(index)].get();
}

void Horseselection::placeCamera(int index, bool turn) {
    SceneObject* cam = ShiftCamera.get();
    SceneObject* h = horse(index);
    if (!cam || !h) return;
    const glm::vec3 at = h->transform().position();
    // Turns from the old place and moves afterwards; while the horse stands still, the repeated
    // call from onUpdate settles the angle on the next frame.
    if (turn) cam->transform().lookAt(at);
    // In front of the horse, 4 m back along z, at the camera's own height.
    cam->transform().setPosition({at.x, cam->transform().position().y, at.z - 4});
}

const std::string& Horseselection::texture(int horseIndex) const {
    const std::string* all[] = {&MainTex1, &MainTex2, &MainTex3, &MainTex4, &MainTex5};
    return *all[std::clamp(horseIndex, 0, 4)];
}

void Horseselection::useTexture(int horseIndex) {
    MaterialChanger* material = MainTexture.get();
    if (!material) return;
    const std::string& name = texture(horseIndex);
    const auto& sets = material->materialSets;
    const auto it = std::find(sets.begin(), sets.end(), name);
    if (it == sets.end()) {
        // Reached each frame while horse 0 is shown, so the error is logged once per component. A
        // missing set also leaves RiddenCoat::chosen as it was.
        if (!warned_)
            world().log().errorf("Horseselection on '{}': the horse material has no set \"{}\"",
                                 object().path(), name);
        warned_ = true;
        return;
    }
    material->SetMaterialSet(static_cast<int>(it - sets.begin()));
    // The material is the one every mission's horse wears.
    RiddenCoat::chosen = name;
}

void Horseselection::next() {
    world().log().infof("count: {}", count);
    if (count >= i - 1) return;
    PlayerPrefsManager::store().setInt("HorseCount", count);
    world().log().info("next");
    ++count;
}

void Horseselection::previous() {
    world().log().infof("count: {}", count);
    if (count <= 0) return;
    PlayerPrefsManager::store().setInt("HorseCount", count);
    world().log().info("preve");
    --count;
}

// Ownership is not tested here: onUpdate deactivates the select button for a horse that is not
// owned. A count above 4 falls back to the previous selection.
void Horseselection::Select() {
    if (count == 0) {
        count2 = 0;
    } else if (count >= 1 && count <= 4) {
        useTexture(count);
        count2 = count;
    }
    count = count2;
}

void Horseselection::back() {
    if (mainmenu) mainmenu->setActive(true);
    count = count2;
    placeCamera(count2, false);
}

}  // namespace tr::game
