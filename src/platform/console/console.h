#pragma once
// The QA console: drives a world without a screen, one command a line. It loads scenes, runs
// frames, feeds input, calls operations, sets fields, statics and store entries, prints object
// state and checks expectations. docs/console.md has the language; `help` lists it.
//
//   Console console(world, &store);
//   CommandResult r = console.execute("expect text /Canvas/Label \"Time Overed!\"");
//   if (!r.ok()) std::cerr << r.message << "\n";

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/console/console_registry.h"
#include "platform/console/console_result.h"

namespace tr {

class World;
class KeyValueStore;

class Console {
  public:
    // `store` may be null (store commands then say so). The registry supplies the game's
    // statics and message box.
    Console(World& world, KeyValueStore* store, ConsoleRegistry& registry = consoleRegistry());
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Runs one line. Blank lines and lines starting with '#' do nothing.
    CommandResult execute(std::string_view line);

    World& world() const;
    KeyValueStore* store() const;
    void setStore(KeyValueStore* store);
    // What `store reopen` calls: closes the store and opens its file again, the way a restart
    // of the game would. Returns the new store, or null with `error` set. Unset: the command
    // says the store cannot be reopened here.
    using StoreReopener = std::function<KeyValueStore*(std::string& error)>;
    void setStoreReopener(StoreReopener fn);

    // True once `quit` has been run.
    bool quitRequested() const;
    // Expectations that held so far.
    int expectationsMet() const;

    // The command handlers; defined in console_commands.h, private to the console.
    class Commands;

  private:
    std::unique_ptr<Commands> commands_;
};

}  // namespace tr
