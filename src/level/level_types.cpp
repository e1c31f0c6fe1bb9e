#include "level/level_types.h"

#include "level/message_syatem.h"
#include "platform/type_registry.h"

namespace tr::game {

void registerLevelTypes(TypeRegistry& reg) {
    reg.type<MessageSyatem>("MessageSyatem")
        .base<Component>()
        .field("msgText", &MessageSyatem::msgText)
        .field("msgAnimator", &MessageSyatem::msgAnimator)
        .op("hideMessage", &MessageSyatem::hideMessage)
        .op("InvokeHideMsg", &MessageSyatem::InvokeHideMsg);
}

}  // namespace tr::game
