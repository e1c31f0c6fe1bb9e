// Console expectations: `expect WHAT ...` compares what the world, the store, the statics or the
// log hold with a value, and fails with "expected <what>, saw <value>".

#include <fmt/format.h>

#include "platform/console/console_commands.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace tr {

namespace {

using Commands = Console::Commands;

// Looks at the prefix alone, so it says nothing about whether an object is there. expectExists
// needs it because that check turns a failed look-up into the answer false: without it, `expect
// exists Canvas/Label false`, with the leading slash forgotten, could hold for the wrong reason.
bool isAddress(std::string_view s) {
    return s.starts_with("/") || s.starts_with("tag:") || s.starts_with("name:");
}

// One expectation being judged: its text for messages, and the usage for errors.
// "an int", "a float", for lines that name a kind.
std::string withArticle(std::string_view kind) {
    // Only a lower-case first letter counts as a vowel, and an empty kind gets "a".
    const bool vowel =
        !kind.empty() && std::string_view("aeiou").find(kind[0]) != std::string_view::npos;
    return fmt::format("{} {}", vowel ? "an" : "a", kind);
}

// Built for a single expect line and handed to the form's check function. Results keep two
// outcomes apart: an Error means the expectation could not be judged (bad usage, unknown object,
// values that cannot be compared), a Failed means it was judged and did not hold.
struct Expectation {
    Commands& c;
    std::string what;  // the expectation as written, after "expect"
    const char* usage;

    // Reads "[OP] VALUE" from `a` and compares `seen` with it. `shown` replaces the seen value
    // in the failure message when given; `intsApart` makes int and float two kinds (the store).
    CommandResult judge(const nlohmann::json& seen, Args a, const std::string& shown = {},
                        bool intsApart = false) {
        CompareOp op = CompareOp::Eq;
        // An operator is taken off the front before the count is checked, so `expect frame >= 10`
        // leaves just `10`, while `expect frame >=` leaves nothing and is a usage error.
        if (!a.empty() && parseCompareOp(a[0], op)) a = a.subspan(1);
        // Exactly one token may remain, which also lets callers pass their arguments on without
        // checking for extra ones.
        if (a.size() != 1) return usageError(usage);
        return decide(seen, op, tokenValue(a[0]), shown, intsApart);
    }

    // Like judge, for what is always text (a label, the scene's name): the word is text as
    // written, so `expect text /Score 100` reads 100 as the text "100".
    CommandResult judgeText(const std::string& seen, Args a, const std::string& shown = {}) {
        CompareOp op = CompareOp::Eq;
        if (!a.empty() && parseCompareOp(a[0], op)) a = a.subspan(1);
        if (a.size() != 1) return usageError(usage);
        // The token's text skips tokenValue, so both sides of the comparison are JSON strings.
        return decide(seen, op, a[0].text, shown);
    }

    // Reads a true/false token and compares `seen` with it.
    CommandResult judgeBool(bool seen, Args a, const std::string& shown = {}) {
        // A missing or surplus token becomes a JSON null, which is not a boolean, so the one test
        // below rejects a wrong count as well as a wrong kind.
        nlohmann::json v = a.size() == 1 ? tokenValue(a[0]) : nlohmann::json();
        if (!v.is_boolean()) return usageError(usage);
        return decide(seen, CompareOp::Eq, v, shown);
    }

    // The shared end of the judge functions. A false return from compareValues means no verdict
    // was possible and becomes an Error; otherwise `held` decides between pass and fail.
    CommandResult decide(const nlohmann::json& seen, CompareOp op, const nlohmann::json& expected,
                         const std::string& shown, bool intsApart = false) {
        bool held = false;
        std::string error;
        if (!compareValues(seen, op, expected, held, error, intsApart))
            return errorResult(fmt::format("cannot check {}: {}", what, error));
        if (held) return pass();
        std::string saw = shown.empty() ? showValue(seen) : shown;
        // A failure that comes from the kinds alone says so: `!= 100.0` on an int entry fails
        // like `== 100.0` does, and the line should not read as a contradiction.
        const std::string_view seenKind = valueKind(seen, intsApart);
        // Both kinds are taken with the same `intsApart` as the comparison, so the note agrees
        // with the verdict. For an int entry 100 checked with `== 100.0`, the message ends "saw
        // 100 (int); an int and a float never compare".
        const std::string_view wantKind = valueKind(expected, intsApart);
        // `contains` on a list sets an element against the whole array, so their kinds normally
        // differ and the note would mislead.
        const bool listElement = op == CompareOp::Contains && seen.is_array();
        if (seenKind != wantKind && !seen.is_null() && !expected.is_null() && !listElement)
            saw += fmt::format("; {} and {} never compare", withArticle(seenKind),
                               withArticle(wantKind));
        return fail(saw);
    }

    // Successful checks must end here, because this is where the count behind expectationsMet goes
    // up; errors and failures leave it alone.
    CommandResult pass() {
        ++c.expectationsMet;
        return okResult();
    }
    CommandResult fail(const std::string& seen) {
        return failedResult(fmt::format("expected {}, saw {}", what, seen));
    }
};

// Needs the object, the member and at least one more token; judge then checks what follows the
// member.
CommandResult expectField(Expectation& e, Args a) {
    if (a.size() < 3) return usageError(e.usage);
    std::string why;
    SceneObject* obj = e.c.findObject(a[0].text, why);
    nlohmann::json seen;
    // The order matters: readMember runs only once an object was found, and `why` comes from
    // whichever step failed.
    if (!obj || !e.c.readMember(*obj, a[1].text, seen, why)) return errorResult(why);
    return e.judge(seen, a.subspan(2));
}

CommandResult expectStatic(Expectation& e, Args a) {
    if (a.size() < 2) return usageError(e.usage);
    std::string why;
    const StaticInfo* s = e.c.findStatic(a[0].text, why);
    if (!s) return errorResult(why);
    // The getter runs at the moment of the check, so the value is the current one.
    return e.judge(s->get(), a.subspan(1));
}

// Keeps int and float as different JSON number types, which the store's stricter comparison
// depends on. A float widens to double here. The last line assumes text is the only other
// alternative; std::get throws if the entry holds anything else.
nlohmann::json entryValue(const StoreEntry& entry) {
    if (auto* i = std::get_if<int32_t>(&entry)) return *i;
    if (auto* f = std::get_if<float>(&entry)) return *f;
    return std::get<std::string>(entry);
}

// Must cover the same alternatives as entryValue, since expectStore prints the two side by side.
const char* entryType(const StoreEntry& entry) {
    return std::holds_alternative<int32_t>(entry) ? "int"
           : std::holds_alternative<float>(entry) ? "float"
                                                  : "text";
}

CommandResult expectStore(Expectation& e, Args a) {
    if (a.size() < 2) return usageError(e.usage);
    if (!e.c.store) return errorResult("no key-value store is open");
    const StoreEntry* entry = e.c.store->find(a[0].text);
    // A missing entry is a failure whatever the operator, so `expect store KEY != 5` does not hold
    // just because KEY is absent.
    if (!entry) return e.fail("no entry " + a[0].text);
    nlohmann::json seen = entryValue(*entry);
    // The game reads an entry with the type it wrote, so int and float are kinds apart here: 100
    // is an int, 100.0 a float, "100" a text, and no operator holds across them.
    return e.judge(seen, a.subspan(1), showValue(seen) + " (" + entryType(*entry) + ")", true);
}

CommandResult expectStored(Expectation& e, Args a) {
    if (a.size() != 2) return usageError(e.usage);
    if (!e.c.store) return errorResult("no key-value store is open");
    const StoreEntry* entry = e.c.store->find(a[0].text);
    // Here absence is a legitimate answer, not an error. When an entry exists but false was
    // expected, the message shows its value too.
    return e.judgeBool(entry != nullptr, a.subspan(1),
                       entry ? "an entry " + showValue(entryValue(*entry)) : "no entry");
}

CommandResult expectText(Expectation& e, Args a) {
    if (a.size() < 2) return usageError(e.usage);
    std::string why;
    SceneObject* obj = e.c.findObject(a[0].text, why);
    if (!obj) return errorResult(why);
    auto* text = obj->getComponent<Text>();
    if (!text)
        return errorResult(fmt::format("{} has no component Text; {}", obj->path(),
                                       Commands::componentList(*obj)));
    return e.judgeText(text->text, a.subspan(1));
}

CommandResult expectActive(Expectation& e, Args a) {
    if (a.size() != 2) return usageError(e.usage);
    std::string why;
    SceneObject* obj = e.c.findObject(a[0].text, why);
    if (!obj) return errorResult(why);
    // Only a path address reaches inactive objects. An inactive object named by `tag:` or `name:`
    // is not found, so the check ends above as an error instead of answering false.
    bool on = obj->activeInHierarchy();
    return e.judgeBool(
        on, a.subspan(1),
        on ? "active" : (obj->activeSelf() ? "inactive (a parent is inactive)" : "inactive"));
}

CommandResult expectExists(Expectation& e, Args a) {
    if (a.size() != 2 || !isAddress(a[0].text)) return usageError(e.usage);
    std::string why;
    SceneObject* obj = e.c.findObject(a[0].text, why);
    // A failed look-up is the value false here, and its `why` becomes the text shown if true was
    // expected. As `tag:` and `name:` see active objects only, `expect exists name:X false` holds
    // while X is merely inactive.
    return e.judgeBool(obj != nullptr, a.subspan(1), obj ? "one at " + obj->path() : why);
}

CommandResult expectEnabled(Expectation& e, Args a) {
    if (a.size() != 3) return usageError(e.usage);
    std::string why;
    SceneObject* obj = e.c.findObject(a[0].text, why);
    // A missing object also leaves `comp` null, so the single test below covers both look-ups and
    // reports the one that failed.
    Component* comp = obj ? e.c.findComponent(*obj, a[1].text, why) : nullptr;
    if (!comp) return errorResult(why);
    return e.judgeBool(comp->enabled(), a.subspan(2), comp->enabled() ? "enabled" : "disabled");
}

CommandResult expectScene(Expectation& e, Args a) {
    const std::string& name = e.c.world.scenes().activeName();
    // With a scene loaded the replacement text is empty, which makes decide show the name itself.
    return e.judgeText(name, a, name.empty() ? "no scene loaded" : std::string());
}

// Like the clock and frame checks below, this passes all its arguments on and leaves counting them
// to judge.
CommandResult expectTimeScale(Expectation& e, Args a) {
    return e.judge(e.c.world.time().timeScale, a);
}

CommandResult expectTime(Expectation& e, Args a) {
    return e.judge(e.c.world.time().time, a);
}

CommandResult expectUnscaledTime(Expectation& e, Args a) {
    return e.judge(e.c.world.time().unscaledTime, a);
}

CommandResult expectRealTime(Expectation& e, Args a) {
    return e.judge(e.c.world.time().realtimeSinceStartup, a);
}

CommandResult expectFrame(Expectation& e, Args a) {
    return e.judge(e.c.world.time().frameCount, a);
}

// Separates three cases: no provider registered is an error, a provider that returns nothing is a
// failure, and any returned text is compared. A box with empty text therefore still counts as a
// box.
CommandResult expectMessage(Expectation& e, Args a) {
    const auto& provider = e.c.registry.messageBoxText();
    if (!provider)
        return errorResult(
            fmt::format("cannot check {}: there is no message box in this game yet", e.what));
    std::optional<std::string> text = provider(e.c.world);
    if (!text) return e.fail("no message box in this scene");
    return e.judgeText(*text, a);
}

CommandResult expectLog(Expectation& e, Args a) {
    const Log& log = e.c.world.log();
    if (a.size() == 2 && a[0].text == "contains") {
        int n = log.count(a[1].text);
        // There is no value to compare in this form, so it calls pass or fail directly instead of
        // going through judge.
        if (n > 0) return e.pass();
        return e.fail(fmt::format("no such line among the {} kept", log.lines().size()));
    }
    // Everything after the searched text goes to judge: `expect log count saved >= 2` passes on
    // `>= 2`, and `expect log count saved 0` checks that no line contains it.
    if (a.size() >= 3 && a[0].text == "count")
        return e.judge(log.count(a[1].text), a.subspan(2),
                       fmt::format("{} lines containing it", log.count(a[1].text)));
    return usageError(e.usage);
}

struct ExpectForm {
    const char* name;
    const char* usage;
    CommandResult (*check)(Expectation&, Args);
};

// Drives dispatch, help and the list of names in error messages, in this order. A new form needs
// only its check function and a row here.
constexpr ExpectForm kForms[] = {
    {"field", "expect field OBJECT TYPE.FIELD|position|rotation|scale [OP] VALUE", expectField},
    {"static", "expect static NAME [OP] VALUE", expectStatic},
    {"store", "expect store KEY [OP] VALUE", expectStore},
    {"stored", "expect stored KEY true|false", expectStored},
    {"text", "expect text OBJECT [OP] TEXT", expectText},
    {"active", "expect active OBJECT true|false", expectActive},
    {"exists", "expect exists OBJECT true|false", expectExists},
    {"enabled", "expect enabled OBJECT TYPE true|false", expectEnabled},
    {"scene", "expect scene [OP] NAME", expectScene},
    {"timescale", "expect timescale [OP] S", expectTimeScale},
    {"time", "expect time [OP] S", expectTime},
    {"unscaledtime", "expect unscaledtime [OP] S", expectUnscaledTime},
    {"realtime", "expect realtime [OP] S", expectRealTime},
    {"frame", "expect frame [OP] N", expectFrame},
    {"message", "expect message [OP] TEXT", expectMessage},
    {"log", "expect log contains TEXT | expect log count TEXT [OP] N", expectLog},
};

}  // namespace

std::string expectForms() {
    std::string out;
    for (const ExpectForm& f : kForms)
        out += fmt::format("{}    {}", out.empty() ? "" : "\n", f.usage);
    return out + "\n    OP is one of == != < <= > >= contains; without one it is ==";
}

CommandResult Console::Commands::expect(Args a) {
    std::vector<std::string> names;
    for (const ExpectForm& f : kForms) names.emplace_back(f.name);
    if (a.empty()) return usageError("expect WHAT ...", "expect what? one of: " + joinNames(names));
    std::string what;
    // Joins the tokens with single spaces, so extra spacing between words in the typed line is not
    // kept in messages.
    for (const Token& t : a) what += (what.empty() ? "" : " ") + t.raw;
    for (const ExpectForm& f : kForms)
        if (a[0].text == f.name) {
            Expectation e{*this, what, f.usage};
            // The form's name is dropped, so inside a check function a[0] is the first argument
            // after it.
            return f.check(e, a.subspan(1));
        }
    return errorResult(
        fmt::format("cannot expect '{}'; expect one of: {}", a[0].text, joinNames(names)));
}

}  // namespace tr
