// The console's command table and the commands that drive time, input, scenes and the store.

#include "platform/console/console.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>

#include "platform/console/console_commands.h"
#include "platform/input.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"

namespace tr {

namespace {

// A number argument; false when the token is not one.
bool readNumber(const Token& t, double& out) {
    // A quoted "5" is text to tokenValue(), so it is refused as a number.
    nlohmann::json j = tokenValue(t);
    if (!j.is_number()) return false;
    out = j.get<double>();
    return true;
}

// Names the stored type beside the value, because 5 as an int and 5.0 as a float are different
// entries.
std::string describeEntry(const StoreEntry& e) {
    if (auto* i = std::get_if<int32_t>(&e)) return fmt::format("{} (int)", *i);
    if (auto* f = std::get_if<float>(&e)) return showValue(nlohmann::json(*f)) + " (float)";
    return quoteText(std::get<std::string>(e)) + " (text)";
}

// A word written the way JSON writes a number: -?int[.digits][e[+-]digits].
bool looksLikeNumber(std::string_view w) {
    size_t i = 0;
    auto digits = [&] {
        // Moves `i` past a run of digits and reports whether there was at least one.
        size_t from = i;
        while (i < w.size() && w[i] >= '0' && w[i] <= '9') ++i;
        return i > from;
    };
    if (i < w.size() && w[i] == '-') ++i;
    size_t first = i;
    if (!digits() || (w[first] == '0' && i > first + 1)) return false;  // JSON has no 007
    // The comma steps over the point before asking for digits, so "1." is refused.
    if (i < w.size() && w[i] == '.' && (++i, !digits())) return false;
    if (i < w.size() && (w[i] == 'e' || w[i] == 'E')) {
        ++i;
        if (i < w.size() && (w[i] == '+' || w[i] == '-')) ++i;
        if (!digits()) return false;
    }
    // Anything left over, as in "12abc", means that it is a word.
    return i == w.size();
}

// A number a 32-bit float holds (rounding aside); 1e39 would turn into infinity.
bool fitsFloat(double d) {
    return std::isfinite(d) && std::fabs(d) <= std::numeric_limits<float>::max();
}

// The number of frames or seconds a run command may ask for; more is surely a typo.
constexpr double kMaxFrames = 10'000'000;
constexpr double kMaxSeconds = 24 * 3600;

}  // namespace

CommandResult usageError(std::string_view usage, std::string_view what) {
    return errorResult(fmt::format("{}; usage: {}", what, usage));
}

std::span<const Console::Commands::Command> Console::Commands::table() {
    using C = Commands;
    // Both execute() and help() walk this table in order, so an entry here is enough to make a
    // command callable and listed. It is static, so the returned span stays valid.
    static const Command commands[] = {
        {"help", "help [COMMAND]", "lists the commands, or shows one", &C::help},
        {"load", "load SCENE", "replaces the current scene with SCENE at once", &C::load},
        {"scenes", "scenes", "prints the build order and the current scene", &C::scenes},
        {"frames", "frames N", "runs N frames", &C::frames},
        {"seconds", "seconds S", "runs frames until S seconds of unscaled time have passed",
         &C::seconds},
        {"timescale", "timescale S", "sets the time scale (0 freezes scaled time)", &C::timescale},
        {"time", "time", "prints the clocks, the time scale and the frame count", &C::time},
        {"press", "press KEY", "taps KEY: down for the next frame, up after it", &C::press},
        {"hold", "hold KEY", "puts KEY down and keeps it held", &C::hold},
        {"release", "release KEY", "lets a held KEY come up", &C::release},
        {"steer", "steer X Z [RADIUS [SECONDS]]",
         "rides the player's horse straight by the keys (arrows) to within RADIUS m (4) of X Z, "
         "at most SECONDS (120)",
         &C::steer},
        {"touch", "touch X Y | touch hold X Y | touch release",
         "taps the screen at X Y (or holds the touch until released)", &C::touch},
        {"call", "call OBJECT [TYPE.]OPERATION [ARG]", "calls an operation of a component",
         &C::call},
        {"set",
         "set OBJECT TYPE.FIELD VALUE | set OBJECT position|rotation|scale [X, Y, Z] | "
         "set static NAME VALUE",
         "sets a field, a transform value or a shared static", &C::set},
        {"store",
         "store set KEY VALUE | store set-int|set-float|set-text KEY VALUE | store get KEY | "
         "store list | store reopen",
         "sets and reads key-value store entries", &C::storeCommand},
        {"print", "print OBJECT | print static NAME",
         "prints an object's state (active, transform, components and fields) or a static",
         &C::print},
        {"statics", "statics", "lists the shared statics and their values", &C::statics},
        {"tree", "tree [OBJECT]", "prints the object tree of the scene or below OBJECT", &C::tree},
        {"create", "create /PATH", "creates an empty object (its parent must exist)", &C::create},
        {"add", "add OBJECT TYPE", "adds a component of a registered type", &C::add},
        {"destroy", "destroy OBJECT", "destroys an object at the end of the next frame",
         &C::destroy},
        {"echo", "echo TEXT...", "prints its words", &C::echo},
        {"log", "log clear | log print", "forgets or prints the log lines kept so far",
         &C::logCommand},
        {"expect", "expect WHAT ... (see help expect)", "checks that something holds", &C::expect},
        {"quit", "quit", "ends the console session (or the scenario)", &C::quitCommand},
    };
    return commands;
}

// Built-in commands are looked up before registered ones, so a registered command with a
// built-in's name is not reached from here. Handlers get the tokens after the command word.
CommandResult Console::Commands::execute(std::string_view line) {
    std::vector<Token> tokens;
    std::string error;
    if (!tokenize(line, tokens, error)) return errorResult(error);
    // A blank line or a comment succeeds and does nothing. A token has at least one character in
    // `raw`, so front() is valid; a quoted "#" is not a comment.
    if (tokens.empty() || (!tokens[0].quoted && tokens[0].raw.front() == '#')) return okResult();
    const Token& word = tokens[0];
    for (const Command& c : table())
        if (word.text == c.name) return (this->*c.run)(Args(tokens).subspan(1));
    if (const ConsoleCommandInfo* c = registry.findCommand(word.text)) {
        // Registered commands run frames through runFrames() and not the world directly, so a
        // pending tap is released after one frame for them too.
        ConsoleCommandContext context{world, [this](int n) { runFrames(n); },
                                      [this](std::string_view address, std::string& why) {
                                          return findObject(address, why);
                                      }};
        return c->run(context, Args(tokens).subspan(1));
    }
    // Collected only for the message: built-in names first, then the registered ones.
    std::vector<std::string> names;
    for (const Command& c : table()) names.emplace_back(c.name);
    for (const ConsoleCommandInfo* c : registry.commands()) names.push_back(c->name);
    return errorResult(
        fmt::format("unknown command '{}'; the commands are: {}", word.text, joinNames(names)));
}

CommandResult Console::Commands::help(Args a) {
    if (a.size() > 1) return usageError("help [COMMAND]");
    std::string out;
    for (const Command& c : table()) {
        if (!a.empty() && a[0].text != c.name) continue;
        out += fmt::format("{}{}\n    {}", out.empty() ? "" : "\n", c.usage, c.summary);
        // The forms of expect are long, so they appear only when it is asked for by name.
        if (!a.empty() && a[0].text == "expect") out += "\n" + expectForms();
    }
    for (const ConsoleCommandInfo* c : registry.commands()) {
        if (!a.empty() && a[0].text != c->name) continue;
        out += fmt::format("{}{}\n    {}", out.empty() ? "" : "\n", c->usage, c->summary);
    }
    // Without an argument the built-in table has already filled `out`, so reaching this error
    // means that a[0] exists.
    if (out.empty()) return errorResult(fmt::format("no command '{}'; try help", a[0].text));
    return okResult(out);
}

CommandResult Console::Commands::load(Args a) {
    if (a.size() != 1) return usageError("load SCENE");
    const std::string& name = a[0].text;
    SceneManager& sm = world.scenes();
    // Checked before loading, so a mistyped name gets the list of scenes, and a false from
    // loadNow() can be reported as a failed build.
    if (!sm.hasScene(name)) {
        const auto& order = sm.buildOrder();
        return errorResult(
            order.empty()
                ? fmt::format("no scene named {}; the build has no scenes", name)
                : fmt::format("no scene named {}; the build has: {}", name, joinNames(order)));
    }
    if (!sm.loadNow(name))
        return errorResult(fmt::format("scene {} could not be built; the log says why", name));
    return okResult();
}

CommandResult Console::Commands::scenes(Args a) {
    if (!a.empty()) return usageError("scenes");
    const SceneManager& sm = world.scenes();
    std::string out = "build order:";
    if (sm.buildOrder().empty()) out += " (empty)";
    for (size_t i = 0; i < sm.buildOrder().size(); ++i)
        out += fmt::format("\n  {} {}", i, sm.buildOrder()[i]);
    out += sm.activeName().empty()
               ? "\ncurrent scene: none"
               : fmt::format("\ncurrent scene: {} (index {})", sm.activeName(), sm.activeIndex());
    return okResult(out);
}

// Lifts only what was tapped. hold() takes its key out of tappedKeys_, and a held touch leaves
// tappedTouch_ false, so both stay down.
void Console::Commands::releaseTaps() {
    for (const auto& k : tappedKeys_) world.input().release(k);
    tappedKeys_.clear();
    if (tappedTouch_) world.input().endTouch();
    tappedTouch_ = false;
}

void Console::Commands::runFrames(int n) {
    // Returns before the taps are looked at, so "frames 0" leaves a pending tap for the next real
    // frame.
    if (n <= 0) return;
    // A tap lasts exactly one frame, so that frame is stepped alone before the release. After
    // "press Space", "frames 3" steps once with the key down and then runs two frames with it up.
    if (!tappedKeys_.empty() || tappedTouch_) {
        world.step();
        releaseTaps();
        --n;
    }
    world.runFrames(n);
}

void Console::Commands::runSeconds(double s) {
    if (s <= 0) return;
    if (!tappedKeys_.empty() || tappedTouch_) {
        // Measured on the unscaled clock, so the count still works when the time scale is 0.
        double start = world.time().unscaledTime;
        world.step();
        releaseTaps();
        // The tap's frame counts towards the request: if it took 0.02 s, "seconds 1" has 0.98 s
        // left to run.
        s -= world.time().unscaledTime - start;
    }
    // The tap's frame alone may have used up a short request.
    if (s > 0) world.runSeconds(s);
}

CommandResult Console::Commands::frames(Args a) {
    double n = 0;
    // The argument count is tested first, since a[0] exists only when it is 1.
    if (a.size() != 1 || !readNumber(a[0], n)) return usageError("frames N");
    // Fractions are refused, not rounded, and the upper bound keeps the cast to int below in
    // range.
    if (n < 0 || n > kMaxFrames || std::floor(n) != n)
        return errorResult(
            fmt::format("frames takes a whole number from 0 to {}, not {}", kMaxFrames, a[0].text));
    runFrames(static_cast<int>(n));
    return okResult();
}

CommandResult Console::Commands::seconds(Args a) {
    double s = 0;
    if (a.size() != 1 || !readNumber(a[0], s)) return usageError("seconds S");
    // Written as a negated range, so a NaN would fail it as well.
    if (!(s >= 0 && s <= kMaxSeconds))
        return errorResult(
            fmt::format("seconds takes a number from 0 to {}, not {}", kMaxSeconds, a[0].text));
    runSeconds(s);
    return okResult();
}

CommandResult Console::Commands::timescale(Args a) {
    double s = 0;
    if (a.size() != 1 || !readNumber(a[0], s)) return usageError("timescale S");
    // Checked as a double, before the cast: 1e39 is a valid JSON number but would become infinity
    // as a float.
    if (!(s >= 0) || !fitsFloat(s))
        return errorResult(fmt::format("the time scale is 0 or more, not {}", a[0].text));
    world.time().setTimeScale(static_cast<float>(s));
    return okResult();
}

CommandResult Console::Commands::time(Args a) {
    if (!a.empty()) return usageError("time");
    const Time& t = world.time();
    return okResult(
        fmt::format("time {:.4f} s, unscaled {:.4f} s, real {:.4f} s, time scale {}, frame {}",
                    t.time, t.unscaledTime, t.realtimeSinceStartup,
                    showValue(nlohmann::json(t.timeScale)), t.frameCount));
}

// Only puts the key down and marks it as tapped; the next frame run by a command uses the tap up.
// Pressing a held key turns the hold into a tap, so it comes up after that frame.
CommandResult Console::Commands::press(Args a) {
    if (a.size() != 1) return usageError("press KEY");
    world.input().press(a[0].text);
    tappedKeys_.insert(a[0].text);
    return okResult();
}

CommandResult Console::Commands::hold(Args a) {
    if (a.size() != 1) return usageError("hold KEY");
    world.input().press(a[0].text);
    // Cancels a pending tap of the same key, which would otherwise lift it after one frame.
    tappedKeys_.erase(a[0].text);
    return okResult();
}

CommandResult Console::Commands::release(Args a) {
    if (a.size() != 1) return usageError("release KEY");
    // A key that is not down is reported instead of ignored, which brings out a misspelt name.
    if (!world.input().key(a[0].text)) return errorResult(fmt::format("{} is not held", a[0].text));
    world.input().release(a[0].text);
    // Without this, releaseTaps() would release the key a second time after the next frame.
    tappedKeys_.erase(a[0].text);
    return okResult();
}

CommandResult Console::Commands::touch(Args a) {
    const char* usage = "touch X Y | touch hold X Y | touch release";
    // Handled before coordinates are read, since it takes none. Unlike release(), it succeeds
    // whether or not a touch is down.
    if (a.size() == 1 && a[0].text == "release") {
        world.input().endTouch();
        tappedTouch_ = false;
        return okResult();
    }
    bool holdIt = !a.empty() && a[0].text == "hold";
    Args xy = holdIt ? a.subspan(1) : a;
    double x = 0, y = 0;
    if (xy.size() != 2 || !readNumber(xy[0], x) || !readNumber(xy[1], y)) return usageError(usage);
    if (!fitsFloat(x) || !fitsFloat(y))
        return errorResult(fmt::format("touch takes screen coordinates that fit a float, not {} {}",
                                       xy[0].text, xy[1].text));
    world.input().touch({static_cast<float>(x), static_cast<float>(y)});
    // A hold also clears the mark left by an earlier tap, so the touch stays down until "touch
    // release".
    tappedTouch_ = !holdIt;
    return okResult();
}

CommandResult Console::Commands::storeCommand(Args a) {
    const char* usage =
        "store set KEY VALUE | store set-int|set-float|set-text KEY VALUE | store get KEY | "
        "store list | store reopen";
    if (a.empty()) return usageError(usage);
    const std::string& sub = a[0].text;
    // Comes before the check for an open store, so that it can recover after a failed reopen has
    // left `store` null.
    if (sub == "reopen") {
        if (a.size() != 1) return usageError(usage);
        if (!reopener) return errorResult("this console cannot reopen its store");
        std::string error;
        KeyValueStore* s = reopener(error);
        if (!s) {
            // From here on the other store commands answer that no store is open, until a reopen
            // succeeds or setStore() supplies one.
            store = nullptr;
            return errorResult("the store could not be reopened: " + error);
        }
        store = s;
        return okResult();
    }
    if (!store) return errorResult("no key-value store is open");
    if (sub == "list") {
        if (a.size() != 1) return usageError(usage);
        // The map sorts the lines by key, so the listing does not depend on the order in which
        // forEach() visits entries.
        std::map<std::string, std::string> lines;
        store->forEach([&](std::string_view k, const StoreEntry& e) {
            lines[std::string(k)] = describeEntry(e);
        });
        std::string out;
        for (const auto& [k, v] : lines) out += (out.empty() ? "" : "\n") + k + " = " + v;
        return okResult(out.empty() ? "(the store is empty)" : out);
    }
    if (sub == "get") {
        if (a.size() != 2) return usageError(usage);
        // A missing key is an answer, not an error: the command succeeds with "KEY is not set".
        const StoreEntry* e = store->find(a[1].text);
        return okResult(e ? a[1].text + " = " + describeEntry(*e) : a[1].text + " is not set");
    }
    if (sub != "set" && sub != "set-int" && sub != "set-float" && sub != "set-text")
        return usageError(usage, fmt::format("no store command '{}'", sub));
    if (a.size() != 3) return usageError(usage);
    const std::string& key = a[1].text;
    // Takes the word's text without parsing it, so "store set-text k 5" stores the text 5.
    if (sub == "set-text") {
        store->setString(key, a[2].text);
        return okResult();
    }
    // Plain "set" picks the type from the way the value is written: 5 is an int, 5.0 a float, Bob
    // or "5" a text, while true is refused.
    nlohmann::json v = tokenValue(a[2]);
    // Written without a point or an exponent, it is an int, however big (then refused below).
    bool writtenAsInt = !a[2].quoted && looksLikeNumber(a[2].raw) &&
                        a[2].raw.find_first_of(".eE") == std::string::npos;
    bool wantInt = sub == "set-int" || (sub == "set" && writtenAsInt);
    // A whole number too big for 64 bits also parses as a float, but `wantInt` is tested first, so
    // it is refused as out of range and not stored rounded.
    bool wantFloat = sub == "set-float" || (sub == "set" && v.is_number_float());
    if (sub == "set" && v.is_string()) {
        // 1e400 is written as a number but no double holds it; it must not become a text.
        if (!a[2].quoted && looksLikeNumber(a[2].raw))
            return errorResult(fmt::format(
                "cannot set {}: {} is out of the float range -3.4e38 to 3.4e38", key, a[2].text));
        store->setString(key, v.get<std::string>());
    } else if (wantInt) {
        // Goes by the spelling, not the value: "store set-int k 5.0" is refused although 5.0 is
        // whole.
        if (!writtenAsInt)
            return errorResult(fmt::format("cannot set {}: {} is not an int", key, a[2].text));
        // A number past int64 reads as unsigned or as a float; it must not wrap into range.
        bool fits = v.is_number_integer() &&
                    (v.is_number_unsigned()
                         ? v.get<uint64_t>() <= INT32_MAX
                         : v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX);
        if (!fits)
            return errorResult(fmt::format("cannot set {}: {} is out of the int range {} to {}",
                                           key, a[2].text, INT32_MIN, INT32_MAX));
        // The value is known to lie within the int32 range by now, so neither conversion changes
        // it.
        store->setInt(key, static_cast<int32_t>(v.get<int64_t>()));
    } else if (wantFloat) {
        // An int is accepted here: "store set-float k 5" stores 5.0.
        if (!v.is_number())
            return errorResult(fmt::format("cannot set {}: {} is not a number", key, a[2].text));
        // Tested as a double, because narrowing first would already have lost the number.
        if (!fitsFloat(v.get<double>()))
            return errorResult(fmt::format(
                "cannot set {}: {} is out of the float range -3.4e38 to 3.4e38", key, a[2].text));
        store->setFloat(key, v.get<float>());
    } else {
        // Reached by "set" with true, false, null, a list or an object.
        return errorResult(
            fmt::format("a store entry holds an int, a float or a text, not {}", showValue(v)));
    }
    return okResult();
}

CommandResult Console::Commands::echo(Args a) {
    std::string out;
    // Blanks between words shrink to one space, while blanks inside quotes are kept.
    for (const Token& t : a) out += (out.empty() ? "" : " ") + t.text;
    return okResult(out);
}

CommandResult Console::Commands::logCommand(Args a) {
    if (a.size() != 1 || (a[0].text != "clear" && a[0].text != "print"))
        return usageError("log clear | log print");
    if (a[0].text == "clear") {
        world.log().clear();
        return okResult();
    }
    // Indexed by the numeric value of the log level, so the order must follow the enum's.
    static const char* levels[] = {"info", "warning", "error"};
    std::string out;
    for (const LogLine& l : world.log().lines())
        out += fmt::format("{}[{}] {}", out.empty() ? "" : "\n", levels[static_cast<int>(l.level)],
                           l.text);
    return okResult(out.empty() ? "(the log is empty)" : out);
}

CommandResult Console::Commands::quitCommand(Args a) {
    if (!a.empty()) return usageError("quit");
    // Only raises the flag; whoever feeds the console lines reads it through quitRequested() and
    // stops.
    quit = true;
    return okResult();
}

std::string Console::Commands::joinNames(const std::vector<std::string>& names) {
    std::string out;
    for (const auto& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

// ---------------------------------------------------------------- Console

Console::Console(World& world, KeyValueStore* store, ConsoleRegistry& registry)
    : commands_(std::make_unique<Commands>(world, store, registry)) {}

// Defined here, where Commands is a complete type, as deleting through the unique_ptr requires.
Console::~Console() = default;

CommandResult Console::execute(std::string_view line) {
    // The last line of defence: a fault inside a command ends that command, never the session
    // (a tester's unsaved work and the rest of the scenario go on).
    auto fault = [&](std::string_view what) {
        constexpr size_t kShown = 80;
        // The cut counts bytes, so it can split a multi-byte character; quoteText() then shows the
        // leftover bytes as \xNN.
        std::string shown = quoteText(line.substr(0, kShown));
        // Inserted before the closing quote, which quoteText() always writes last, so the dots
        // stand inside the quotes.
        if (line.size() > kShown) shown.insert(shown.size() - 1, "...");
        return errorResult(
            fmt::format("the command {} stopped on an internal error: {}", shown, what));
    };
    CommandResult r;
    try {
        r = commands_->execute(line);
    } catch (const std::exception& e) {
        r = fault(e.what());
    } catch (...) {
        r = fault("an unknown exception");
    }
    // A problem is one line: a word with a line break in it ("a\nb") shows the break escaped,
    // so `file:line: message` stays one line.
    if (r.message.find_first_of("\n\r") != std::string::npos) {
        std::string one;
        // Each break becomes two visible characters, a backslash and a letter; all other bytes
        // pass unchanged.
        for (char c : r.message) one += c == '\n' ? "\\n" : c == '\r' ? "\\r" : std::string(1, c);
        r.message = std::move(one);
    }
    return r;
}

World& Console::world() const {
    return commands_->world;
}

KeyValueStore* Console::store() const {
    return commands_->store;
}

// Replaces the pointer without freeing the old store. Null is allowed and makes the store commands
// report that none is open.
void Console::setStore(KeyValueStore* store) {
    commands_->store = store;
}

// Until one is set, "store reopen" answers with an error. It returns the new store, or null with
// the reason in its argument.
void Console::setStoreReopener(StoreReopener fn) {
    commands_->reopener = std::move(fn);
}

// Has to be checked after each line, since execute() does not look at the flag and would go on
// running commands after "quit".
bool Console::quitRequested() const {
    return commands_->quit;
}

int Console::expectationsMet() const {
    return commands_->expectationsMet;
}

}  // namespace tr
