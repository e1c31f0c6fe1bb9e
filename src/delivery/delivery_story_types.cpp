/*
 * Binds the story levels' component classes to names in the type registry, so that scene content
 * can fill their fields and call their operations by string. Each chain states Component as the
 * base and then pairs a key with a member pointer. Content depends on the key, not on the C++
 * name, and in two places the two differ. The function only fills registries; it creates no
 * component and reads no game state.
 */
#include "delivery/delivery_types.h"
#include "delivery/plandiscussion.h"
#include "delivery/story_console.h"
#include "delivery/theif_level_manager.h"
#include "delivery/timer_text.h"
#include "delivery/typing.h"
#include "menus/menu.h"
#include "platform/animator.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/ui.h"

namespace tr::game {

void registerDeliveryStoryTypes(TypeRegistry& reg) {
    // The console part goes to the registry returned by consoleRegistry(), not to reg, so passing
    // a separate reg does not keep it apart.
    registerDeliveryStoryConsole(consoleRegistry());
    reg.type<Typing>("Typing")
        .base<Component>()
        .field("letterpause", &Typing::letterpause)
        .field("sound", &Typing::sound)
        .field("once", &Typing::once)
        .op("starttyping", &Typing::starttyping);

    using P = Plandiscussion;
    reg.type<P>("Plandiscussion")
        .base<Component>()
        .field("stage6", &P::stage6)
        .field("maingame", &P::maingame)
        .field("anim", &P::anim)
        .field("next", &P::next)
        .field("touchcontrols", &P::touchcontrols)
        .field("once", &P::once)
        .field("boss", &P::boss)
        // Content cannot name a field "type" (the key names the component's type).
        .field("typist", &P::type)
        .field("animPoe", &P::animPoe)
        .field("BossClip1", &P::BossClip1)
        .field("BossBrotherClip1", &P::BossBrotherClip1)
        .field("audioSource", &P::audioSource)
        .field("isLevel4", &P::isLevel4)
        .field("isLevel5", &P::isLevel5)
        .field("isLevel6", &P::isLevel6)
        .field("isLevel7", &P::isLevel7);

    using T = Timer_text;
    // GameManager clears the static startnow when a run ends; it has no key here, so content
    // cannot set it through this type.
    reg.type<T>("Timer_text")
        .base<Component>()
        .field("timer", &T::timer)
        .field("colorblink", &T::colorblink)
        .field("once1", &T::once1)
        .field("gameover", &T::gameover)
        .field("Time_start", &T::Time_start)
        .field("once", &T::once)
        .field("min", &T::min)
        .field("sec", &T::sec)
        .op("Close_notification", &T::Close_notification)
        .op("turnon", &T::turnon);

    reg.type<Canvas>("Canvas")
        .base<Component>()
        .field("renderMode", &Canvas::renderMode)
        .field("worldCamera", &Canvas::worldCamera);

    using L = TheifLevelManager;
    // The key levelclear2 runs startLevelclear2. Renaming the method needs no change in content,
    // while changing the key breaks content that calls it.
    reg.type<L>("TheifLevelManager")
        .base<Component>()
        .field("MainGame", &L::MainGame)
        .field("TheifCamera", &L::TheifCamera)
        .field("TouchCanvas", &L::TouchCanvas)
        .field("gamemanger", &L::gamemanger)
        .field("Thief", &L::Thief)
        .field("texttype", &L::texttype)
        .field("dist", &L::dist)
        .field("target", &L::target)
        .field("Thieftrans", &L::Thieftrans)
        .field("Animation1", &L::Animation1)
        .field("mycanvas", &L::mycanvas)
        .field("cam", &L::cam)
        .field("once", &L::once)
        .field("GaltrilianClip1", &L::GaltrilianClip1)
        .field("audioSource", &L::audioSource)
        .op("TurnOn", &L::TurnOn)
        .op("levelclear", &L::levelclear)
        .op("levelclear2", &L::startLevelclear2);
}

}  // namespace tr::game
