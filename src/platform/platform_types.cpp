/*
 * Binds component classes to names in a TypeRegistry, so that code holding only a name can reach
 * their data and calls. Each chain starts with reg.type and the outward name, then base links it
 * to Component, field binds a data member, property goes through a getter and setter, and op names
 * a call. The strings are separate from the C++ identifiers: renaming a member leaves them as they
 * are, while changing a string changes the name the registry knows.
 */
#include "platform/platform_types.h"

#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/kernel/type_registry.h"
#include "platform/render_hint.h"
#include "platform/ui.h"

namespace tr {

void registerPlatformTypes(TypeRegistry& reg) {
    // Entered ahead of the rest because every type below names Component as its base.
    reg.type<Component>("Component").abstract().op("SetEnabled", &Component::setEnabled);

    reg.type<Text>("Text")
        .base<Component>()
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment);
    // The value goes through setValue both as a property and as an op, while the two bounds are
    // plain fields, so writing a bound does not pass through setValue.
    reg.type<Slider>("Slider")
        .base<Component>()
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .property("value", &Slider::value, &Slider::setValue)
        .op("SetValue", &Slider::setValue);
    reg.type<Image>("Image")
        .base<Component>()
        .field("color", &Image::color)
        .field("sprite", &Image::sprite)
        // Read and written through the image, which keeps it within [0, 1].
        .property("fillAmount", &Image::fillAmount, &Image::setFillAmount)
        .op("SetFillAmount", &Image::setFillAmount);
    reg.type<Button>("Button")
        .base<Component>()
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .op("Click", &Button::click);
    reg.type<CanvasGroup>("CanvasGroup")
        .base<Component>()
        .field("alpha", &CanvasGroup::alpha)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("interactable", &CanvasGroup::interactable);
    // Every field has a default (docs/ui.md): a rect of 160x40 centred on its parent.
    reg.type<UiRect>("UiRect")
        .base<Component>()
        .field("anchorMin", &UiRect::anchorMin)
        .field("anchorMax", &UiRect::anchorMax)
        .field("pivot", &UiRect::pivot)
        .field("offset", &UiRect::offset)
        .field("size", &UiRect::size)
        .field("layer", &UiRect::layer)
        .field("shownInStates", &UiRect::shownInStates);

    reg.type<AudioSource>("AudioSource")
        .base<Component>()
        .field("clip", &AudioSource::clip)
        .field("volume", &AudioSource::volume)
        .field("loop", &AudioSource::loop)
        .field("playOnAwake", &AudioSource::playOnAwake)
        .field("mute", &AudioSource::mute)
        .op("Play", &AudioSource::play)
        .op("Stop", &AudioSource::stop);
    // Nothing to bind here; the entry still makes the name known to the registry.
    reg.type<AudioListener>("AudioListener").base<Component>();
    // renderingPath: 0 the project's own, 1 vertex-lit, 2 forward, 3 deferred.
    reg.type<Camera>("Camera")
        .base<Component>()
        .field("renderingPath", &Camera::renderingPath)
        .field("nearClipPlane", &Camera::nearClipPlane)
        .field("farClipPlane", &Camera::farClipPlane);
    reg.type<VirtualCamera>("VirtualCamera")
        .base<Component>()
        .field("lensFarClipPlane", &VirtualCamera::lensFarClipPlane);

    // Play and SetTrigger use small adapters that unpack the Value. The declared ValueKind::Text
    // has to agree with the std::get inside, which throws when the value holds another
    // alternative.
    reg.type<Animator>("Animator")
        .base<Component>()
        .field("states", &Animator::states)
        .field("transitions", &Animator::transitions)
        .field("speed", &Animator::speed)
        .op("Play", ValueKind::Text,
            [](Animator& a, const Value& v) { a.play(std::get<std::string>(v)); })
        .op("SetTrigger", ValueKind::Text,
            [](Animator& a, const Value& v) { a.setTrigger(std::get<std::string>(v)); });

    // The shape is an enum, so its JSON form comes from the FieldCodec in render_hint.h, which
    // spells it as a name such as "horse".
    reg.type<RenderHint>("RenderHint")
        .base<Component>()
        .field("shape", &RenderHint::shape)
        .field("color", &RenderHint::color);
}

}  // namespace tr
