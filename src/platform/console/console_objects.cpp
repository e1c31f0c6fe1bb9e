// Console commands on objects: finding them by address, calling operations, setting fields and
// statics, printing state, and making and destroying objects.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/console/console_commands.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"

namespace tr {

namespace {

// The three words that name transform values instead of component fields. print shows them in this
// order. A new name here also needs a branch in readMember and one in set, whose last else takes
// whatever is left as scale.
constexpr const char* kTransformMembers[] = {"position", "rotation", "scale"};

bool isTransformMember(std::string_view m) {
    for (const char* t : kTransformMembers)
        if (m == t) return true;
    return false;
}

// Keeps the order of the list and repeats a name that several objects share, so a message shows
// siblings as they are.
std::vector<std::string> namesOf(const std::vector<SceneObject*>& objects) {
    std::vector<std::string> out;
    for (const SceneObject* o : objects) out.push_back(o->name());
    return out;
}

std::string activity(const SceneObject& o) {
    // Tested first because a destroyed object stays around until the frame ends and could
    // otherwise still be reported as active or inactive.
    if (o.destroyed()) return "destroyed (gone at the end of the frame)";
    if (o.activeInHierarchy()) return "active";
    return o.activeSelf() ? "inactive (a parent is inactive)" : "inactive";
}

// Splits "Type.member" at its first dot; false when there is none.
bool splitMember(std::string_view s, std::string_view& type, std::string_view& member) {
    auto dot = s.find('.');
    // Both sides must be non-empty, so "Text.text" gives Text and text, while ".text" and "Text."
    // are refused. Only the first dot counts: "A.b.c" gives A and "b.c". The outputs are written
    // only on success, which call relies on.
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == s.size()) return false;
    type = s.substr(0, dot);
    member = s.substr(dot + 1);
    return true;
}

// Appends one line for the object and then, depth first, the lines of its children, each level
// indented by two more spaces. The caller passes the same string for several roots to get one
// continuous listing.
void treeLines(const SceneObject& o, int depth, std::string& out) {
    std::string comps;
    for (const auto& c : o.components()) comps += (comps.empty() ? "" : ", ") + c->typeName();
    // The line break goes in front of every line but the first, so the text has no trailing break.
    // The mark comes from the object's own flag: an active child below an inactive parent carries
    // none.
    out +=
        fmt::format("{}{}{}{}{}", out.empty() ? "" : "\n", std::string(depth * 2, ' '), o.name(),
                    o.activeSelf() ? "" : " (inactive)", comps.empty() ? "" : " [" + comps + "]");
    for (const SceneObject* ch : o.children()) treeLines(*ch, depth + 1, out);
}

}  // namespace

// Resolves content references ("/A/B", "tag:X", "name:X" and template names) in the world.
class Console::Commands::Resolver : public ResolveContext {
  public:
    explicit Resolver(const Commands& c) : c_(c) {}
    // Takes the same addresses as the commands do. The reason for a miss is dropped here because
    // the interface returns only the object, so a setter that reads a reference sees just null.
    SceneObject* findObject(std::string_view path) override {
        std::string why;
        return c_.findObject(path, why);
    }
    const Template* findTemplate(std::string_view name) override {
        return c_.world.findTemplate(name);
    }
    TypeRegistry& types() override { return c_.world.types(); }

  private:
    const Commands& c_;
};

// The resolver gets a reference to this object while it is still being built. That works because
// its constructor only stores the reference; it must not call into Commands there.
Console::Commands::Commands(World& w, KeyValueStore* s, ConsoleRegistry& r)
    : world(w), store(s), registry(r), resolver_(std::make_unique<Resolver>(*this)) {}

// Defined here and not in the header because resolver_ is a unique_ptr to Resolver, and deleting
// one needs the complete class, which only this file has.
Console::Commands::~Commands() = default;

ResolveContext& Console::Commands::resolver() const {
    return *resolver_;
}

std::string Console::Commands::componentList(const SceneObject& obj) {
    std::vector<std::string> names;
    for (const auto& c : obj.components()) names.push_back(c->typeName());
    return names.empty() ? "it has no components" : "it has: " + joinNames(names);
}

SceneObject* Console::Commands::findObject(std::string_view address, std::string& why) const {
    if (address.starts_with("tag:")) {
        std::string_view tag = address.substr(4);
        if (SceneObject* o = world.findWithTag(tag)) return o;
        // The tag was not found, so gather the tags that would have worked: those of active
        // objects, each once, in the order first met. Empty slots in the world's object list are
        // skipped.
        std::vector<std::string> tags;
        for (SceneObject* o : world.objects())
            if (o && o->activeInHierarchy() &&
                std::find(tags.begin(), tags.end(), o->tag()) == tags.end())
                tags.push_back(o->tag());
        why = fmt::format("no active object tagged {}; the active objects' tags are: {}", tag,
                          tags.empty() ? "(no active objects)" : joinNames(tags));
        return nullptr;
    }
    if (address.starts_with("name:")) {
        std::string_view name = address.substr(5);
        if (SceneObject* o = world.find(name)) return o;
        why = fmt::format("no active object named {}", name);
        // The search among active objects has already failed, so an object of this name found here
        // is reported as inactive. The first one is enough, and its path is an address that also
        // reaches inactive objects.
        for (SceneObject* o : world.objects())
            if (o && o->name() == name) {
                why += fmt::format(" (an inactive one is at {})", o->path());
                break;
            }
        return nullptr;
    }
    if (!address.starts_with("/")) {
        why = fmt::format(
            "'{}' is not an object address: write a path (/Canvas/Label), tag:TAG or name:NAME",
            address);
        return nullptr;
    }
    if (SceneObject* o = world.findPath(address, true)) return o;
    // Walk the path as far as it goes, to say where it stops.
    std::string_view rest = address.substr(1);
    // With "/Canvas/Panel/Label", rest is "Canvas/Panel/Label", cut is 6 and first is "Canvas".
    // Without a further slash cut is npos, substr takes the whole rest and the loop below does not
    // run. When roots share a name, the walk follows the first of them.
    auto cut = rest.find('/');
    std::string_view first = rest.substr(0, cut);
    SceneObject* at = nullptr;
    for (SceneObject* r : world.roots())
        if (r->name() == first) {
            at = r;
            break;
        }
    if (!at) {
        auto roots = namesOf(world.roots());
        why = fmt::format("no object at {}; {}", address,
                          roots.empty() ? "the scene is empty" : "roots are: " + joinNames(roots));
        return nullptr;
    }
    // Each round drops the name already matched and looks up the next one below it. If /Canvas has
    // no Panel, the example stops in the first round and the message lists the children of
    // /Canvas.
    while (cut != std::string_view::npos) {
        rest = rest.substr(cut + 1);
        cut = rest.find('/');
        SceneObject* next = at->findChild(rest.substr(0, cut));
        if (!next) {
            auto kids = namesOf(at->children());
            why = fmt::format("no object at {}; {} {}", address, at->path(),
                              kids.empty() ? "has no children" : "has: " + joinNames(kids));
            return nullptr;
        }
        at = next;
    }
    // Reached when the walk met every name although the lookup by path gave nothing, so there is
    // no stopping point to report.
    why = fmt::format("no object at {}", address);
    return nullptr;
}

Component* Console::Commands::findComponent(SceneObject& obj, std::string_view type,
                                            std::string& why) const {
    if (Component* c = obj.getComponent(type)) return c;
    // The note on registration tells a mistyped type name from a real type that this object merely
    // lacks.
    why = fmt::format("{} has no component {}{}; {}", obj.path(), type,
                      world.types().find(type) ? "" : " (no such type is registered)",
                      componentList(obj));
    return nullptr;
}

const FieldInfo* Console::Commands::findField(Component& c, std::string_view field,
                                              std::string& why) const {
    // A component can have no type information. It then counts as having no fields, and the
    // message says so.
    const TypeInfo* t = c.typeInfo();
    if (const FieldInfo* f = t ? t->field(field) : nullptr) return f;
    auto names = t ? t->fieldNames() : std::vector<std::string>{};
    why = fmt::format("{} {} has no field {}; {}", c.object().path(), c.typeName(), field,
                      names.empty() ? "it has no fields" : "it has: " + joinNames(names));
    return nullptr;
}

bool Console::Commands::readMember(SceneObject& obj, std::string_view member, nlohmann::json& out,
                                   std::string& why) const {
    // The transform names come before the split because they hold no dot and would be refused as
    // malformed fields. The three getters match the setters that set uses, so a value printed here
    // can be typed back.
    if (member == "position") {
        out = FieldCodec<glm::vec3>::write(obj.transform().position());
        return true;
    }
    if (member == "rotation") {
        out = FieldCodec<glm::vec3>::write(obj.transform().eulerAngles());
        return true;
    }
    if (member == "scale") {
        out = FieldCodec<glm::vec3>::write(obj.transform().localScale());
        return true;
    }
    std::string_view type, field;
    if (!splitMember(member, type, field)) {
        why = fmt::format(
            "'{}' is not a field: write TYPE.FIELD (Text.text), or position, "
            "rotation or scale",
            member);
        return false;
    }
    // Whichever look-up fails has already filled in why, so a null field needs no further message.
    Component* c = findComponent(obj, type, why);
    const FieldInfo* f = c ? findField(*c, field, why) : nullptr;
    if (!f) return false;
    out = f->get(*c);
    return true;
}

const StaticInfo* Console::Commands::findStatic(std::string_view name, std::string& why) const {
    if (const StaticInfo* s = registry.findStatic(name)) return s;
    std::vector<std::string> names;
    for (const StaticInfo* s : registry.statics()) names.push_back(s->name);
    why = names.empty() ? fmt::format("no static named {}; no statics are registered yet", name)
                        : fmt::format("no static named {}; there are: {}", name, joinNames(names));
    return nullptr;
}

// Strict on purpose about kinds: text is not turned into a number, nor a number into a bool. On
// failure out keeps its old value and why holds the reason; the returns use the comma operator to
// set why and yield false in one statement.
bool Console::Commands::toArgument(const nlohmann::json& j, ValueKind kind, Value& out,
                                   std::string& why) const {
    switch (kind) {
        case ValueKind::None:
            return why = "it takes no argument", false;
        case ValueKind::Int: {
            using L = std::numeric_limits<int>;
            // Only whole numbers written as such pass; 4.0 is a floating-point value in JSON and
            // is refused. 3000000000 passes this test but fails the range test below, as it
            // exceeds 2147483647.
            if (!j.is_number_integer()) return why = "it takes an int, not " + showValue(j), false;
            // A number past int64 reads as unsigned; it must not wrap into range.
            bool fits = j.is_number_unsigned()
                            ? j.get<uint64_t>() <= static_cast<uint64_t>(L::max())
                            : j.get<int64_t>() >= L::min() && j.get<int64_t>() <= L::max();
            if (!fits)
                return why = fmt::format("{} is out of the int range {} to {}", showValue(j),
                                         L::min(), L::max()),
                       false;
            out = static_cast<int>(j.get<int64_t>());
            return true;
        }
        case ValueKind::Float:
            // Integers are accepted too, so 5 works where a float is wanted.
            if (!j.is_number()) return why = "it takes a float, not " + showValue(j), false;
            // Checked as a double before narrowing, since a value such as 1e39 fits a double but
            // not a float.
            if (!std::isfinite(j.get<double>()) ||
                std::fabs(j.get<double>()) > std::numeric_limits<float>::max())
                return why = showValue(j) + " is out of the float range -3.4e38 to 3.4e38", false;
            out = j.get<float>();
            return true;
        case ValueKind::Bool:
            if (!j.is_boolean()) return why = "it takes true or false, not " + showValue(j), false;
            out = j.get<bool>();
            return true;
        case ValueKind::Text:
            if (!j.is_string()) return why = "it takes a text, not " + showValue(j), false;
            out = j.get<std::string>();
            return true;
        case ValueKind::Object: {
            // A bare null passes an empty reference. A quoted "null" is text, so it goes on to the
            // address look-up, which refuses it for lacking a slash or prefix.
            if (j.is_null()) {
                out = Ref<SceneObject>();
                return true;
            }
            if (!j.is_string())
                return why = "it takes an object address or null, not " + showValue(j), false;
            SceneObject* o = findObject(j.get<std::string>(), why);
            if (!o) return false;
            out = Ref<SceneObject>(o);
            return true;
        }
    }
    // Every case above returns, so this is reached only when kind holds none of the listed values;
    // why is then left as it was.
    return false;
}

// Works out which argument kind the operation wants, converts the console value to it, and only
// then makes the call. A wrong name or argument is thus reported before anything in the world has
// changed.
CommandResult Console::Commands::call(Args a) {
    const char* usage = "call OBJECT [TYPE.]OPERATION [ARG]";
    if (a.size() < 2 || a.size() > 3) return usageError(usage);
    std::string why;
    SceneObject* obj = findObject(a[0].text, why);
    if (!obj) return errorResult(why);
    std::string_view type, op = a[1].text;
    // Without a valid TYPE. prefix, splitMember leaves op as it was, so it still holds the whole
    // word.
    bool typed = splitMember(a[1].text, type, op);
    if (!typed) type = {};
    ValueKind kind = ValueKind::None;
    // SetActive belongs to the object and not to a component, so it has no registered entry to
    // look up and its kind is fixed here. A component operation of the same name is reached only
    // with its type in front.
    if (!typed && op == "SetActive") {
        kind = ValueKind::Bool;
    } else {
        const OperationInfo* info = nullptr;
        const TypeInfo* owner = nullptr;
        if (typed) {
            Component* c = findComponent(*obj, type, why);
            if (!c) return errorResult(why);
            owner = c->typeInfo();
            info = owner->operation(op);
            if (!info) {
                auto names = owner->operationNames();
                return errorResult(fmt::format(
                    "{} {} has no operation {}; {}", obj->path(), type, op,
                    names.empty() ? "it has no operations" : "it has: " + joinNames(names)));
            }
        } else {
            // Without a type, the first component that has the operation decides the argument
            // kind. The loop still runs to the end to collect TYPE.OPERATION names for the error
            // message.
            std::vector<std::string> all;
            for (const auto& c : obj->components()) {
                const TypeInfo* t = c->typeInfo();
                if (!t) continue;
                if (!info && (info = t->operation(op))) owner = t;
                for (const auto& n : t->operationNames()) all.push_back(t->name + "." + n);
            }
            if (!info)
                return errorResult(fmt::format("{} has no operation {}; {}", obj->path(), op,
                                               all.empty()
                                                   ? "it has none (SetActive works on any object)"
                                                   : "it has: " + joinNames(all) + ", SetActive"));
        }
        kind = info->arg;
    }
    Value arg;
    // An argument given to an operation that takes none is refused inside toArgument. A missing
    // one is an error except for object operations, where arg is then passed on as a
    // default-constructed Value.
    if (a.size() == 3) {
        if (!toArgument(tokenValue(a[2]), kind, arg, why))
            return errorResult(
                fmt::format("cannot call {} on {}: {}", a[1].text, obj->path(), why));
    } else if (kind != ValueKind::None && kind != ValueKind::Object) {
        return errorResult(fmt::format("{} on {} takes an argument ({})", a[1].text, obj->path(),
                                       valueKindName(kind)));
    }
    if (!callOperation(*obj, type, op, arg, "console"))
        return errorResult(
            fmt::format("the call of {} on {} failed; the log says why", a[1].text, obj->path()));
    return okResult();
}

CommandResult Console::Commands::set(Args a) {
    const char* usage =
        "set OBJECT TYPE.FIELD VALUE | set OBJECT position|rotation|scale [X, Y, Z] | "
        "set static NAME VALUE";
    if (a.size() != 3) return usageError(usage);
    std::string why;
    // Read before the target is known. A bare word that is not JSON becomes text here, and the
    // setter of the target decides whether it accepts that.
    nlohmann::json value = tokenValue(a[2]);
    // Only the bare word selects the statics. Quoted, it is treated as an object address, the same
    // as in print.
    if (a[0].text == "static" && !a[0].quoted) {
        const StaticInfo* s = findStatic(a[1].text, why);
        if (!s) return errorResult(why);
        // A static registered without a setter can be printed but not changed, so this must be
        // tested before the call below.
        if (!s->set) return errorResult(fmt::format("{} cannot be set from the console", s->name));
        if (!s->set(value, resolver(), why))
            return errorResult(fmt::format("cannot set {} ({}) to {}: {}", s->name, s->typeName,
                                           showValue(value), why));
        return okResult();
    }
    SceneObject* obj = findObject(a[0].text, why);
    if (!obj) return errorResult(why);
    std::string_view member = a[1].text;
    if (isTransformMember(member)) {
        glm::vec3 v;
        // The codec's own reason in why is replaced by one message that shows the expected form,
        // for example [0, 2, 0].
        if (!FieldCodec<glm::vec3>::read(value, v, resolver(), why))
            return errorResult(fmt::format("{} takes [x, y, z], not {}", member, showValue(value)));
        Transform& t = obj->transform();
        if (member == "position")
            t.setPosition(v);
        else if (member == "rotation")
            t.setEulerAngles(v);
        else
            t.setLocalScale(v);
        return okResult();
    }
    std::string_view type, field;
    if (!splitMember(member, type, field))
        return errorResult(fmt::format(
            "'{}' is not a field: write TYPE.FIELD (Text.text), or position, rotation or scale",
            member));
    Component* c = findComponent(*obj, type, why);
    const FieldInfo* f = c ? findField(*c, field, why) : nullptr;
    if (!f) return errorResult(why);
    // The field's setter converts the JSON value itself and reads object references through the
    // resolver, so a reference can be written as an address.
    if (!f->set(*c, value, resolver(), why))
        return errorResult(fmt::format("cannot set {} {} ({}) to {}: {}", obj->path(), member,
                                       f->typeName, showValue(value), why));
    return okResult();
}

CommandResult Console::Commands::print(Args a) {
    const char* usage = "print OBJECT | print static NAME";
    std::string why;
    if (a.size() == 2 && a[0].text == "static" && !a[0].quoted) {
        const StaticInfo* s = findStatic(a[1].text, why);
        if (!s) return errorResult(why);
        return okResult(fmt::format("{} = {} ({})", s->name, showValue(s->get()), s->typeName));
    }
    if (a.size() != 1) return usageError(usage);
    SceneObject* obj = findObject(a[0].text, why);
    if (!obj) return errorResult(why);
    std::string out = fmt::format("{}: {}, tag {}", obj->path(), activity(*obj), obj->tag());
    // readMember cannot fail for these three names, so its result is not checked. Comparing m with
    // the first entry compares pointers, which holds because m is copied from the same array; it
    // puts position on a new line and the other two behind it.
    for (const char* m : kTransformMembers) {
        nlohmann::json v;
        readMember(*obj, m, v, why);
        out += fmt::format("{}{} {}", m == kTransformMembers[0] ? "\n  " : "  ", m, showValue(v));
    }
    for (const auto& c : obj->components()) {
        out += "\n  " + c->typeName();
        if (!c->enabled()) out += " (disabled)";
        if (c->destroyed()) out += " (destroyed)";
        // A component without type information is listed by name alone; otherwise each field gets
        // its own line, indented by four spaces.
        if (const TypeInfo* t = c->typeInfo())
            for (const auto& name : t->fieldNames())
                if (const FieldInfo* f = t->field(name))
                    out += fmt::format("\n    {} = {}", name, showValue(f->get(*c)));
    }
    auto kids = obj->children();
    if (!kids.empty()) {
        // Direct children only, on one line, such as "children: Label, Icon (inactive)". The tree
        // command shows the deeper levels.
        out += "\n  children:";
        for (size_t i = 0; i < kids.size(); ++i)
            out += fmt::format("{} {}{}", i ? "," : "", kids[i]->name(),
                               kids[i]->activeSelf() ? "" : " (inactive)");
    }
    return okResult(out);
}

CommandResult Console::Commands::statics(Args a) {
    if (!a.empty()) return usageError("statics");
    std::string out;
    for (const StaticInfo* s : registry.statics())
        out += fmt::format("{}{} = {} ({})", out.empty() ? "" : "\n", s->name, showValue(s->get()),
                           s->typeName);
    return okResult(out.empty() ? "(no statics are registered)" : out);
}

CommandResult Console::Commands::tree(Args a) {
    if (a.size() > 1) return usageError("tree [OBJECT]");
    std::string out, why;
    if (a.size() == 1) {
        SceneObject* obj = findObject(a[0].text, why);
        if (!obj) return errorResult(why);
        // The chosen object is printed at depth 0 wherever it sits in the scene, so the
        // indentation is relative to it.
        treeLines(*obj, 0, out);
    } else {
        for (SceneObject* r : world.roots()) treeLines(*r, 0, out);
    }
    return okResult(out.empty() ? "(the scene is empty)" : out);
}

// Makes one object and no missing parents: for "/A/B" the object /A must exist already.
CommandResult Console::Commands::create(Args a) {
    if (a.size() != 1 || !a[0].text.starts_with("/")) return usageError("create /PATH");
    const std::string& path = a[0].text;
    // Inactive objects count as well, so a hidden object is not doubled by a second one at the
    // same path.
    if (world.findPath(path, true))
        return errorResult(fmt::format("there already is an object at {}", path));
    // The leading slash checked above guarantees a match. "/Canvas/Label" gives slash 7, the name
    // Label and the parent "/Canvas". "/Label" gives slash 0, so parent stays null and the object
    // becomes a root. "/Canvas/" leaves an empty name and is refused.
    auto slash = path.rfind('/');
    std::string name = path.substr(slash + 1);
    if (name.empty()) return errorResult(fmt::format("{} does not end in a name", path));
    SceneObject* parent = nullptr;
    std::string why;
    if (slash > 0 && !(parent = findObject(path.substr(0, slash), why))) return errorResult(why);
    world.createObject(name, parent);
    return okResult();
}

CommandResult Console::Commands::add(Args a) {
    if (a.size() != 2) return usageError("add OBJECT TYPE");
    std::string why;
    SceneObject* obj = findObject(a[0].text, why);
    if (!obj) return errorResult(why);
    const TypeInfo* t = world.types().find(a[1].text);
    if (!t) {
        // Sorted so that the list reads alphabetically whatever order the registry returns.
        auto names = world.types().typeNames();
        std::sort(names.begin(), names.end());
        return errorResult(fmt::format("no component type {} is registered; there are: {}",
                                       a[1].text, joinNames(names)));
    }
    // A type can be registered without a way to create it, to serve as a base for look-ups.
    // Testing that first gives a clearer message than the general failure below.
    if (!t->create)
        return errorResult(fmt::format("{} is an abstract type; it cannot be added", a[1].text));
    if (!obj->addComponent(a[1].text))
        return errorResult(fmt::format("{} could not be added; the log says why", a[1].text));
    return okResult();
}

CommandResult Console::Commands::destroy(Args a) {
    if (a.size() != 1) return usageError("destroy OBJECT");
    std::string why;
    SceneObject* obj = findObject(a[0].text, why);
    if (!obj) return errorResult(why);
    // Removal is left to the world; until the end of the frame, activity() describes such an
    // object as destroyed.
    world.destroy(obj);
    return okResult();
}

}  // namespace tr
