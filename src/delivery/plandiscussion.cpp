/*
 * Turns a touch by the player's rig into a cut-scene and later closes it. The touch swaps the
 * scenes, picks dialogue and countdown by the object's name and starts the typist; after that
 * onUpdate polls the static complete flag. Once it is up, delivered decides between paying out and
 * clearing the level, or giving control back and switching on the next trigger. The flags, the
 * text and the countdown are statics shared beyond one trigger, so the order of writes matters.
 */
#include "delivery/plandiscussion.h"

#include "core/player_prefs_manager.h"
#include "delivery/game_manager.h"
#include "delivery/timer_text.h"
#include "delivery/typing.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/kernel/log.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/world.h"
#include "platform/physics/collider.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr::game {

namespace {

void setShown(const Ref<SceneObject>& obj, bool on) {
    if (obj) obj->setActive(on);
}

// Reads the saved counter and writes back the sum. A key not yet stored counts as 0, so a first
// delivery leaves "pop" at 2.
void addToStore(const char* key, int32_t amount) {
    KeyValueStore& store = PlayerPrefsManager::store();
    store.setInt(key, store.getInt(key, 0) + amount);
}

}  // namespace

void Plandiscussion::onStart() {
    // These two are statics and outlive the object; left set by an earlier level, they would be
    // acted on in the first onUpdate here.
    delivered = false;
    complete = false;
    once = true;
    stage6 = false;
    setShown(maingame, true);
    setShown(anim, false);
    setShown(next, false);
}

void Plandiscussion::onTriggerEnter(Collider& other) {
    touchedBy(other.name());
}

void Plandiscussion::onCollisionEnter(const Collision& collision) {
    if (collision.collider) touchedBy(collision.collider->name());
}

void Plandiscussion::touchedBy(const std::string& otherName) {
    if (otherName != kRiderName && otherName != kHorseName) return;
    // Both of the rig's bodies may touch in the same step; the collider goes off at the first.
    if (Collider* own = getComponent<Collider>(); own && !own->enabled()) return;
    setShown(maingame, false);
    setShown(anim, true);
    setControlsShown(false);
    // Has to run before count is taken below: it may replace mytext, and count is that text's
    // length.
    chooseDialogue();
    if (boss) boss->setBool("idle_to_talk", true);
    Typing::count = static_cast<int32_t>(Typing::mytext.size());
    if (type)
        type->starttyping();
    else
        world().log().errorf("Plandiscussion on '{}': no typist to tell the dialogue",
                             object().path());
    // From here on the guard at the top turns away later touches, so the talk can't restart while
    // it is told.
    switchOffCollider();
}

void Plandiscussion::chooseDialogue() {
    const std::string& name = object().name();
    auto placeRig = [&] {
        if (anim && animPoe)
            anim->transform().setPositionAndRotation(animPoe->transform().position(),
                                                     animPoe->transform().rotation());
    };
    // A negative countdown leaves Timer_Value alone and a null text leaves mytext as it was last
    // set, so a branch can change one without the other. TakePackageCube4 sets 240, shown as
    // "04:00", while TakePackageCube3 replaces only the text.
    auto say = [&](float countdown, const char* text, const std::string& clip) {
        placeRig();
        if (countdown >= 0) Timer_text::Timer_Value = countdown;
        if (text) Typing::mytext = text;
        playClip(clip);
    };
    constexpr float kUnchanged = -1;
    if (name == "TakePackageCube1") {
        if (isLevel6 && !stage6)
            say(480, "' i am hit  ' #@ 'please find me something to heal '@) ", BossClip1);
        else if (isLevel4)
            say(320, "Take the parcel and deliver to landlord.    '@*", BossClip1);
        else if (isLevel7)
            say(320, "the orphans couldn't come due to bad weather @ take the food to them '@*",
                BossClip1);
        else
            say(180,
                "'Take this parcel and deliver it to my brother.' #@ 'he is waiting in next "
                "city'@*",
                BossClip1);
    } else if (name == "TakePackageCube6") {
        say(kUnchanged, isLevel6 ? "'collect the healing box'#@* " : nullptr, BossBrotherClip1);
    } else if (name == "TakePackageCube7") {
        say(kUnchanged, isLevel6 ? "you saved my life @ Thank You !'#@* ^" : nullptr,
            BossBrotherClip1);
    } else if (name == "TakePackageCube2") {
        say(kUnchanged,
            isLevel4 || isLevel7 ? "I can finally give the food to them @! Good Work'@* ^"
                                 : "@'Oh! my god i was waiting for 2 hours' #@ 'well done!'#^",
            BossBrotherClip1);
        world().log().infof("delivered2{}", delivered ? "true" : "false");
        // Stops the countdown without resetting it: Timer_Value keeps the seconds that were left.
        Timer_text::startnow = false;
    } else if (name == "TakePackageCube3") {
        say(kUnchanged,
            isLevel5 ? "@'Good to see you alive'#@ 'Thank you for the package'#^"
                     : "@'Seems you have traveled miles'#@ 'Give water to youre horse and "
                       "take some rest'#^",
            BossBrotherClip1);
    } else if (name == "TakePackageCube4") {
        say(240,
            isLevel5 ? "@'Take the weapons and deliver it to the gang member'#@ 'Be carful on "
                       "your way' #*"
                     : "@'The Apahchis are waiting for you with loaded guns'#@ 'Deliver the "
                       "money before they catch you' #*",
            BossClip1);
    }
    // Any other trigger still starts the cut-scene and tells whatever dialogue is set.
}

void Plandiscussion::playClip(const std::string& clip) {
    if (!audioSource || clip.empty()) return;
    if (auto* source = audioSource->getComponent<AudioSource>()) source->playOneShot(clip, 1);
}

void Plandiscussion::onUpdate() {
    // Comes before the complete check, so the rig is turned to a point 1.5 above the character's
    // position during the talk too.
    if (anim && boss)
        anim->transform().lookAt(boss->transform().position() + glm::vec3(0, 1.5f, 0));
    if (!complete) return;
    if (delivered) {
        // complete stays true on this path, so the branch is entered again on later frames; once
        // keeps the counters from being paid twice.
        if (!once) return;
        world().log().info("completed");
        addToStore("pop", 2);
        addToStore("money", 1);
        addToStore("deliveries", 1);
        GameManager::LevelCleared = true;
        setShown(maingame, true);
        setShown(anim, false);
        once = false;
        return;
    }
    setControlsShown(true);
    if (boss) boss->setBool("idle_to_talk", false);
    setShown(maingame, true);
    setShown(anim, false);
    if (next) {
        setEnabled(false);
        next->setActive(true);
        world().log().info("in planediscussion");
    }
    // Uses up the shared flag. Without this a trigger with no next, which stays enabled, would
    // repeat the hand-back every frame, and another trigger could take the old result for its own.
    complete = false;
    switchOffCollider();
}

void Plandiscussion::setControlsShown(bool shown) {
    if (!touchcontrols) return;
    if (auto* group = touchcontrols->getComponent<CanvasGroup>()) {
        group->alpha = shown ? 1.0f : 0.0f;
        group->blocksRaycasts = shown;
        group->interactable = shown;
    }
}

void Plandiscussion::switchOffCollider() {
    if (Collider* own = getComponent<Collider>()) own->setEnabled(false);
}

}  // namespace tr::game
