/*
 * Publishes the game's shared static values to a console under dotted names and gives it a
 * callback that reads the message box. The names are plain strings, so renaming a Constants member
 * does not rename its console entry. The callback looks the box up in the world it is handed on
 * each call.
 */
#include "level/level_console.h"

#include <optional>
#include <string>

#include "core/constants.h"
#include "level/message_syatem.h"
#include "platform/console/console_registry.h"
#include "platform/kernel/world.h"

namespace tr::game {

void registerLevelConsole(ConsoleRegistry& console) {
    console.registerStatic("Constants.sprinting", Constants::sprinting);
    console.registerStatic("Constants.rightSide", Constants::rightSide);
    console.registerStatic("Constants.selectedCharacter", Constants::selectedCharacter);
    console.registerStatic("Constants.selectedHorse", Constants::selectedHorse);
    console.registerStatic("Constants.inMainMenu", Constants::inMainMenu);
    console.registerStatic("Constants.ModeNumber", Constants::ModeNumber);
    console.registerStatic("Constants.CurrentLevel", Constants::CurrentLevel);
    console.registerStatic("Constants.isGameOver", Constants::isGameOver);
    // What the player sees in the box: its line while shown, empty once it has hidden.
    console.setMessageBoxText([](World& world) -> std::optional<std::string> {
        auto* box = world.findObjectOfType<MessageSyatem>();
        // No box gives nullopt, which differs from the empty text of a hidden one.
        if (!box) return std::nullopt;
        return box->visibleText();
    });
}

}  // namespace tr::game
