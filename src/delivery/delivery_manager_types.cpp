/*
 * Ties string names to the components of the delivery scenes, so that their fields and operations
 * can be reached by name. registerDeliveryManagerTypes is the way in and runs four helpers: one
 * hands static variables to the console registry, three fill the type registry passed in.
 * Operations that take a panel are wrapped by withPanel, which turns the object they are called
 * with into its Menu. The compiler checks the member pointers but not the strings beside them.
 */
#include <variant>

#include "delivery/cable_links.h"
#include "delivery/chasers.h"
#include "delivery/delivery_types.h"
#include "delivery/game_manager.h"
#include "delivery/gamplaymanager.h"
#include "delivery/health_bar.h"
#include "delivery/horseselection.h"
#include "delivery/menu_manger.h"
#include "delivery/ridden_coat.h"
#include "delivery/runtime_cable_generator.h"
#include "delivery/scene_utilities.h"
#include "delivery/set_text.h"
#include "menus/my_fill_amount.h"
#include "platform/audio.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"
#include "platform/navigation/nav_mesh_agent.h"
#include "platform/packages/horse_controller.h"
#include "platform/physics/hinge_joint.h"
#include "platform/ui.h"
#include "services/ads_manager.h"

namespace tr::game {

namespace {

// A button passes the panel it sits on as an object; the operation wants its Menu (or none).
// An object that is no panel is passed as none, after a line naming it.
template <class T>
std::function<void(T&, const Value&)> withPanel(void (T::*fn)(Menu*)) {
    // The closure keeps just the member pointer, so it refers to nothing that could go out of
    // scope. The fixed type of fn keeps out methods that take anything but a Menu*. Three cases
    // end in a null panel: a value that is no object, a reference whose object is gone, and an
    // object without a Menu; only the last is logged. The operation runs in all three, so a
    // wrapped method has to accept null.
    return [fn](T& c, const Value& v) {
        Menu* panel = nullptr;
        if (const auto* r = std::get_if<Ref<SceneObject>>(&v))
            if (SceneObject* o = r->get()) {
                panel = o->getComponent<Menu>();
                if (!panel)
                    c.world().log().errorf("{} on '{}': '{}' is not a panel (it has no Menu)",
                                           c.typeName(), c.object().path(), o->path());
            }
        (c.*fn)(panel);
    };
}

void registerRunManagerTypes(TypeRegistry& reg) {
    using G = GameManager;
    // Strings and members are spelled alike, odd spellings included, as in "LevelClaered" and
    // "complaete". Renaming only the member leaves the registered name as it was; changing the
    // string breaks content that still uses the old one. The outcome flags are static and not in
    // this list: registerRunStatics has them.
    reg.type<G>("GameManager")
        .base<Component>()
        .field("canvas1", &G::canvas1)
        .field("canvas2", &G::canvas2)
        .field("Player", &G::Player)
        .field("mylockname", &G::mylockname)
        .field("joy1", &G::joy1)
        .field("joy2", &G::joy2)
        .field("joy3", &G::joy3)
        .field("move", &G::move)
        .field("Levelclear_menu", &G::Levelclear_menu)
        .field("Pause_Menu", &G::Pause_Menu)
        .field("GameOver_Menu", &G::GameOver_Menu)
        .field("gameplaymenu", &G::gameplaymenu)
        .field("Manager", &G::Manager)
        .field("Obj", &G::Obj)
        .field("LevelClearedOnce", &G::LevelClearedOnce)
        .field("GameOverOnce", &G::GameOverOnce)
        .field("audio", &G::audio)
        .field("kills_tex", &G::kills_tex)
        .field("health_tex", &G::health_tex)
        .field("complaete", &G::complaete)
        .op("gamepause", &G::gamepause)
        .op("one_joystick", &G::one_joystick)
        .op("two_joystick", &G::two_joystick)
        .op("Load", &G::Load)
        .op("LevelClaered", &G::LevelClaered)
        .op("ShowBanner", &G::ShowBanner)
        .op("startgame", &G::startgame);

    using P = gamplaymanager;
    // ValueKind::Object declares the argument that withPanel then looks for as a Ref<SceneObject>,
    // so the two belong together. The nine panel operations use this pair; the last four are bound
    // directly and need no wrapper.
    reg.type<P>("gamplaymanager")
        .base<Component>()
        .field("canvas1", &P::canvas1)
        .field("canvas2", &P::canvas2)
        .field("CurrentMenu", &P::CurrentMenu)
        .field("gamplaymenu", &P::gamplaymenu)
        .field("loadingmenu", &P::loadingmenu)
        .op("ShowMenu", ValueKind::Object, withPanel(&P::ShowMenu))
        .op("Showothermenu", ValueKind::Object, withPanel(&P::Showothermenu))
        .op("OtherMenu", ValueKind::Object, withPanel(&P::OtherMenu))
        .op("OtherMenuopen", ValueKind::Object, withPanel(&P::OtherMenuopen))
        .op("Resume", ValueKind::Object, withPanel(&P::Resume))
        .op("Replay", ValueKind::Object, withPanel(&P::Replay))
        .op("Next", ValueKind::Object, withPanel(&P::Next))
        .op("Mainmenu", ValueKind::Object, withPanel(&P::Mainmenu))
        .op("Similar", ValueKind::Object, withPanel(&P::Similar))
        .op("MoreApps", &P::MoreApps)
        .op("loadlevel", &P::loadlevel)
        .op("loadnextlevel", &P::loadnextlevel)
        .op("levelMenu", &P::levelMenu);
}

// Besides the types, this installs MyfillAmount::olderMenuLoad. The lambda captures nothing and
// reads MenuManger::async1 whenever it is called, so a load started after registration is seen
// too.
void registerMenuTypes(TypeRegistry& reg) {
    using M = MenuManger;
    reg.type<M>("MenuManger")
        .base<Component>()
        .field("CurrentMenu", &M::CurrentMenu)
        .field("loading", &M::loading)
        .field("MissionsCount", &M::MissionsCount)
        .field("sound", &M::sound)
        .op("ShowMenu", ValueKind::Object, withPanel(&M::ShowMenu))
        .op("Showothermenu", ValueKind::Object, withPanel(&M::Showothermenu))
        .op("othermenuopen", ValueKind::Object, withPanel(&M::othermenuopen))
        .op("OtherMenu", ValueKind::Object, withPanel(&M::OtherMenu))
        .op("Load_Level1", &M::Load_Level1)
        .op("level1load", &M::level1load)
        .op("Sound", &M::Sound)
        .op("Quit", &M::Quit)
        .op("MoreApps", &M::MoreApps);
    // The loading bar outside the splash shows this menu's mission load.
    MyfillAmount::olderMenuLoad = [] { return MenuManger::async1; };

    reg.type<Missions>("Missions")
        .base<Component>()
        .field("mymenu", &Missions::mymenu)
        .field("i", &Missions::i)
        .field("count", &Missions::count)
        .op("next", &Missions::next)
        .op("previous", &Missions::previous);

    // coats and colors belong to each object; chosen is shared by the whole class and is
    // registered with the console below.
    reg.type<RiddenCoat>("RiddenCoat")
        .base<Component>()
        .field("coats", &RiddenCoat::coats)
        .field("colors", &RiddenCoat::colors);
    using H = Horseselection;
    reg.type<H>("Horseselection")
        .base<Component>()
        .field("mainmenu", &H::mainmenu)
        .field("myHorses", &H::myHorses)
        .field("select_btn", &H::select_btn)
        .field("ShiftCamera", &H::ShiftCamera)
        .field("MainTexture", &H::MainTexture)
        .field("MainTex1", &H::MainTex1)
        .field("MainTex2", &H::MainTex2)
        .field("MainTex3", &H::MainTex3)
        .field("MainTex4", &H::MainTex4)
        .field("MainTex5", &H::MainTex5)
        .field("money_text", &H::money_text)
        .field("totalmoney_text", &H::totalmoney_text)
        .field("i", &H::i)
        .field("count", &H::count)
        .field("count2", &H::count2)
        .op("next", &H::next)
        .op("previous", &H::previous)
        .op("Select", &H::Select)
        .op("back", &H::back);

    reg.type<SetText>("SetText").base<Component>().field("mystring", &SetText::mystring);
}

void registerUtilityTypes(TypeRegistry& reg) {
    // once is bound as a field here, while the health value is static and registered with the
    // console as "HealthBar.health". For playshakeanimation, once is the static one and so is not
    // in its field list.
    reg.type<HealthBar>("HealthBar").base<Component>().field("once", &HealthBar::once);
    reg.type<playshakeanimation>("playshakeanimation")
        .base<Component>()
        .field("cowboy", &playshakeanimation::cowboy)
        .field("shakeState", &playshakeanimation::shakeState);
    // A navMesh set from content does not last: onStart replaces it with the agent on the same
    // object. player has to be set, since without a target onUpdate returns at once.
    reg.type<Move>("Move")
        .base<Component>()
        .field("navMesh", &Move::navMesh)
        .field("player", &Move::player)
        .field("stop", &Move::stop)
        .field("dist", &Move::dist);
    // With stop set from the start the thief does not run for its target, as onUpdate returns
    // before aiming the agent. StandDistance is a compile-time constant and so has no field.
    reg.type<thief>("thief")
        .base<Component>()
        .field("navMesh", &thief::navMesh)
        .field("player", &thief::player)
        .field("stop", &thief::stop)
        .field("dist", &thief::dist);
    // There are no fields or operations to bind, yet the entry is what makes the type known to the
    // registry by name; destroy_man works through its contact callbacks alone.
    reg.type<destroy_man>("destroy_man").base<Component>();
    reg.type<movetowards>("movetowards").base<Component>();
    reg.type<setactivafals>("setactivafals")
        .base<Component>()
        .op("turnoff", &setactivafals::turnoff);
    reg.type<taptocontinue>("taptocontinue").base<Component>();
    reg.type<CameraShake>("CameraShake")
        .base<Component>()
        .field("camTransform", &CameraShake::camTransform)
        .field("shake", &CameraShake::shake)
        .field("shakeAmount", &CameraShake::shakeAmount)
        .field("decreaseFactor", &CameraShake::decreaseFactor)
        .field("originalPos", &CameraShake::originalPos);
    reg.type<AudioManager>("AudioManager")
        .base<Component>()
        .field("myfootsteps", &AudioManager::myfootsteps)
        .field("len", &AudioManager::len)
        .op("audiplay", &AudioManager::audiplay);
    reg.type<Indicator2d>("Indicator2d").base<Component>().field("Target", &Indicator2d::Target);
    reg.type<MoveCam>("MoveCam")
        .base<Component>()
        .field("SetDown", &MoveCam::SetDown)
        .field("Pos1", &MoveCam::Pos1)
        .field("Pos2", &MoveCam::Pos2)
        .field("speed", &MoveCam::speed)
        .field("t", &MoveCam::t)
        .field("minAngle", &MoveCam::minAngle)
        .field("maxAngle", &MoveCam::maxAngle)
        .field("cam1", &MoveCam::cam1)
        .field("cam2", &MoveCam::cam2)
        .op("changCamPos", &MoveCam::changCamPos);
    reg.type<SpoolController>("SpoolController")
        .base<Component>()
        .field("joint", &SpoolController::joint)
        .field("speed", &SpoolController::speed);
    reg.type<CableBody>("CableBody").base<Component>();
    // The links list has no field here, so it is not filled through this registration; while it is
    // empty, count gives 0 and points an empty list.
    reg.type<CableLinks>("CableLinks").base<Component>();
    using R = RuntimeCableGenerator;
    reg.type<R>("RuntimeCableGenerator")
        .base<Component>()
        .field("cable", &R::cable)
        .field("pulleyPrefab", &R::pulleyPrefab)
        .field("attachmentPrefab", &R::attachmentPrefab)
        .field("numPulleys", &R::numPulleys);
}

// The run's outcome flags and the bar's health for the console and scenarios, the way a
// tester raises a clear or a loss by hand.
void registerRunStatics(ConsoleRegistry& console) {
    // These are variables of the classes, not of an object, so they take "Class.member" names and
    // need no component in the scene. GameOver is the same flag thief::reached sets.
    console.registerStatic("GameManager.Killed", GameManager::Killed);
    console.registerStatic("GameManager.GameOver", GameManager::GameOver);
    console.registerStatic("GameManager.continue_game", GameManager::continue_game);
    console.registerStatic("GameManager.LevelCleared", GameManager::LevelCleared);
    console.registerStatic("GameManager.GamePaused", GameManager::GamePaused);
    console.registerStatic("GameManager.PauseOnce", GameManager::PauseOnce);
    console.registerStatic("GameManager.Cash", GameManager::Cash);
    console.registerStatic("HealthBar.health", HealthBar::health);
    console.registerStatic("playshakeanimation.once", playshakeanimation::once);
    console.registerStatic("MenuManger.sound_bool", MenuManger::sound_bool);
    console.registerStatic("MenuManger.txt_bool", MenuManger::txt_bool);
    console.registerStatic("RiddenCoat.chosen", RiddenCoat::chosen);
}

}  // namespace

void registerDeliveryManagerTypes(TypeRegistry& reg) {
    // The statics go to what consoleRegistry() returns, whichever type registry was passed in, so
    // a second call with another reg registers them again.
    registerRunStatics(consoleRegistry());
    registerRunManagerTypes(reg);
    registerMenuTypes(reg);
    registerUtilityTypes(reg);
}

}  // namespace tr::game
