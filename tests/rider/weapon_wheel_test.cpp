// The mouse wheel over the HUD's weapon buttons: each notch taps the next or previous button,
// round, passing over a hidden one.

#include "rider/weapon_wheel.h"
#include "platform/input.h"
#include "platform/packages/package_types.h"
#include "platform/packages/touch_button.h"
#include "rider_fixture.h"

namespace tr::game::test {
namespace {

TEST_F(RiderTest, WheelTapsTheNextShownWeaponButtonRound) {
    registerPackageTypes(registry());
    auto* wheel = world.createObject("Weapons")->addComponent<WeaponWheel>();
    for (const char* name : {"Unarmed", "Pistol", "Sword"}) {
        SceneObject* b = world.createObject(name, &wheel->object());
        b->addComponent<TouchButton>()->onPress = says(name);
        wheel->buttons.emplace_back(b);
    }
    wheel->buttons[1]->setActive(false);
    world.step(kFrame);
    auto notch = [&](const char* key) {
        world.input().press(key);
        world.step(kFrame);
        world.input().release(key);
        world.step(kFrame);
    };
    notch("WheelDown");  // Unarmed -> (Pistol hidden) -> Sword
    notch("WheelDown");  // round to Unarmed
    notch("WheelUp");    // back to Sword
    EXPECT_EQ(names(), (std::vector<std::string>{"Sword", "Unarmed", "Sword"}));
}

}  // namespace
}  // namespace tr::game::test
