/*
 * Turns scene and template documents into a compiled tree and builds live objects from it.
 * Compiling parses the text, checks its shape against the type registry and stores the objects in
 * a flat list with every parent ahead of its children. Building walks that list twice, first
 * making objects and components, then setting fields, so a field can refer to an object that comes
 * later. The first problem ends either step with one error line holding the file, a JSON pointer
 * and the reason. The tree keeps pointers into the registry it was compiled with, so that registry
 * must outlive it.
 */
#include "platform/content/content_loader.h"

#include <fmt/format.h>

#include <simdjson.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <unordered_set>

#include "platform/content/content_parse.h"
#include "platform/content/content_text.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"

namespace tr {

using content_parse::KeysSeen;
using content_parse::Parsed;
using content_parse::toJson;
using content_text::describe;
using content_text::errorLine;
using content_text::inQuotes;
using content_text::segment;
using nlohmann::json;
namespace dom = simdjson::dom;

namespace {

// Objects nested deeper than this are refused: no scene of the game comes close, and a build
// must not run out of stack on a broken file.
constexpr int kMaxDepth = 64;

// The order matters: object() tests bit 0 for "name", and each key's position is its bit in a
// mask.
const char* const kObjectKeys[] = {"name",     "tag",   "active",     "position",
                                   "rotation", "scale", "components", "children"};
const char* const kSceneKeys[] = {"name", "objects"};

}  // namespace

// ---------------------------------------------------------------- the compiled tree

struct ContentTree::Object {
    // One value to set on a component. The value is a copy, as the parsed document is gone by the
    // time the tree is built.
    struct Field {
        std::string key;
        const FieldInfo* info;
        json value;
    };
    struct ComponentDecl {
        const TypeInfo* type;
        bool enabled = true;
        std::vector<Field> fields;
    };
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    glm::vec3 position{0, 0, 0};
    glm::quat rotation{1, 0, 0, 0};
    glm::vec3 scale{1, 1, 1};
    // Index in the tree's object list, or -1 for a root. It is always smaller than the object's
    // own index, because a parent is stored before its children are read.
    int parent = -1;
    size_t slot = 0;  // its place in the parent's "children", or in the scene's "objects"
    std::vector<ComponentDecl> components;
};

// The constructor and destructor are defined here because Object is complete only in this file,
// and the object list needs the full type.
ContentTree::ContentTree() = default;
ContentTree::~ContentTree() = default;
size_t ContentTree::objectCount() const {
    return objects_.size();
}

// Rebuilds an object's place by following its parents to the root. The third child of a scene's
// first object gives "/objects/0/children/2"; in a template the root adds nothing, so its third
// child is "/children/2".
std::string ContentTree::pointerOf(size_t object) const {
    const Object& o = objects_[object];
    if (o.parent >= 0)
        return pointerOf(static_cast<size_t>(o.parent)) + "/children/" + std::to_string(o.slot);
    return kind_ == ContentKind::Scene ? "/objects/" + std::to_string(o.slot) : std::string();
}

namespace {

// A place in a document, spelt out as a JSON pointer only when something is wrong there.
class At {
  public:
    // Keeps only addresses and views: the string, the parent and the key text must outlive this
    // object. The compiler therefore makes places on the stack and passes them down by reference.
    explicit At(const std::string& pointer) : pointer_(&pointer) {}
    At(const At& parent, std::string_view key) : parent_(&parent), key_(key) {}
    At(const At& parent, size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

    // Walks up to the top place and joins the steps on the way back, for example "" + "/objects" +
    // "/3" + "/name". Doing this only on an error spares valid documents the string building.
    std::string str() const {
        if (!parent_) return *pointer_;
        return parent_->str() + "/" + (isIndex_ ? std::to_string(index_) : segment(key_));
    }

  private:
    const std::string* pointer_ = nullptr;
    const At* parent_ = nullptr;
    std::string_view key_;
    size_t index_ = 0;
    bool isIndex_ = false;
};

using Kind = dom::element_type;

bool isNumber(dom::element e) {
    Kind k = e.type();
    return k == Kind::INT64 || k == Kind::UINT64 || k == Kind::DOUBLE;
}

// Call only when isNumber() holds. The default branch reads a double without checking, and a
// string or list would be misread there.
double number(dom::element e) {
    switch (e.type()) {
        case Kind::INT64:
            return static_cast<double>(e.get_int64().value_unsafe());
        case Kind::UINT64:
            return static_cast<double>(e.get_uint64().value_unsafe());
        default:
            return e.get_double().value_unsafe();
    }
}

// Call only on a string. The view points into the parsed document and ends with it, so anything
// the tree keeps is copied.
std::string_view text(dom::element e) {
    return e.get_string().value_unsafe();
}

// What a value is, for "expected ..., got ..." (as content_text::describe says it).
std::string describe(dom::element e) {
    switch (e.type()) {
        case Kind::STRING:
            return inQuotes(text(e));
        case Kind::BOOL:
            return e.get_bool().value_unsafe() ? "true" : "false";
        case Kind::INT64:
            return std::to_string(e.get_int64().value_unsafe());
        case Kind::UINT64:
            return std::to_string(e.get_uint64().value_unsafe());
        case Kind::DOUBLE:
            return fmt::format("{}", e.get_double().value_unsafe());
        case Kind::ARRAY: {
            size_t n = dom::array(e).size();
            return n == 0 ? "an empty list" : fmt::format("a list of {}", n);
        }
        case Kind::OBJECT:
            return "an object";
        case Kind::NULL_VALUE:
            break;
    }
    return "null";
}

}  // namespace

// Checks a document's shape and fills a tree; the first problem ends it with one error line.
class TreeCompiler {
  public:
    TreeCompiler(ContentTree& tree, std::string& error) : tree_(tree), error_(error) {}

    // Reads the top level of a scene. The keys may come in either order; the object list is set
    // aside and compiled after the loop, so faults in the top-level keys are reported ahead of
    // faults inside objects.
    bool scene(dom::element doc) {
        const std::string top;
        const At at(top);
        if (doc.type() != Kind::OBJECT)
            return fail(at, "expected a scene {\"name\", \"objects\"}, got " + describe(doc));
        dom::element objects;
        bool hasObjects = false;
        bool named = false;
        for (dom::key_value_pair kv : dom::object(doc)) {
            const std::string_view key = kv.key;
            const At here(at, key);
            if (key == "name") {
                if (named) return twice();
                if (kv.value.type() != Kind::STRING)
                    return fail(here, "expected a scene name, got " + describe(kv.value));
                const std::string_view n = text(kv.value);
                // An empty name means the caller expects none, and the document's own is taken.
                // Otherwise the two must match.
                if (tree_.name_.empty())
                    tree_.name_ = n;
                else if (n != tree_.name_)
                    return fail(here, "expected the scene name " + inQuotes(tree_.name_) +
                                          ", got " + inQuotes(n));
                named = true;
            } else if (key == "objects") {
                if (hasObjects) return twice();
                if (kv.value.type() != Kind::ARRAY)
                    return fail(here, "expected a list of objects, got " + describe(kv.value));
                objects = kv.value;
                hasObjects = true;
            } else {
                return unknownKey(here, key, kSceneKeys, "a scene has");
            }
        }
        if (!named) return fail(at, "a scene needs a \"name\"");
        // A scene without "objects" is valid and gives an empty tree.
        if (hasObjects) {
            const At list(at, "objects");
            size_t i = 0;
            for (dom::element o : dom::array(objects)) {
                // Roots have parent -1 and start at depth 1.
                if (!object(o, At(list, i), i, -1, 1, false)) return false;
                ++i;
            }
        }
        return true;
    }

    // A template's document is itself the one root object, so its place is the empty pointer.
    bool templ(dom::element doc) {
        const std::string top;
        return object(doc, At(top), 0, -1, 1, true);
    }

    // Whether a key was given twice in an object the compile read.
    bool sawTwice() const { return twice_; }

  private:
    // Stops the compile without writing an error: compileText() sees the flag and has the parse's
    // key check write the line.
    bool twice() {
        twice_ = true;
        return false;
    }

    // Returns false so that a caller can report and leave in one statement.
    bool fail(const At& at, const std::string& what) {
        error_ = errorLine(tree_.file_, at.str(), what);
        return false;
    }

    // Taking the array by reference keeps its length, so the suggestion covers exactly the keys in
    // the table.
    template <size_t N>
    bool unknownKey(const At& at, std::string_view key, const char* const (&known)[N],
                    const char* has) {
        std::vector<std::string> names(std::begin(known), std::end(known));
        return fail(at, "unknown key " + inQuotes(key) + content_text::suggestion(key, names, has));
    }

    // Wrong length and a non-number share one message about the whole vector; a number too large
    // for float is reported at its own position. `out` may be partly written on failure, which
    // does no harm as the compile ends.
    bool vec3(dom::element j, const At& at, glm::vec3& out) {
        bool ok = j.type() == Kind::ARRAY && dom::array(j).size() == 3;
        if (ok) {
            int i = 0;
            for (dom::element x : dom::array(j)) {
                if (!isNumber(x)) {
                    ok = false;
                    break;
                }
                double v = number(x);
                // Compared as double before the narrowing: 1e39 is a valid double but above the
                // float maximum of about 3.4e38. The negated form also refuses NaN.
                if (!(std::abs(v) <= std::numeric_limits<float>::max()))
                    return fail(At(at, static_cast<size_t>(i)),
                                "float out of range, got " + describe(x));
                out[i++] = static_cast<float>(v);
            }
        }
        if (!ok) return fail(at, "expected a vector of 3 numbers, got " + describe(j));
        return true;
    }

    // The refused names are those that paths need for themselves: '/' separates steps, and "."
    // stands for the root in a template's references.
    bool name(dom::element j, const At& at, std::string& out) {
        if (j.type() != Kind::STRING) return fail(at, "expected a name, got " + describe(j));
        const std::string_view n = text(j);
        if (n.empty()) return fail(at, "a name may not be empty");
        if (n.find('/') != std::string::npos)
            return fail(at, "a name may not contain '/' (it separates the names of a path)");
        if (n == "." || n == "..") return fail(at, "a name may not be '.' or '..'");
        out = n;
        return true;
    }

    // Compiles one object and then, recursively, its children. `slot` is its position in the list
    // it came from and `parent` its parent's index in the tree. `root` is true only for a
    // template's top object, which alone may leave out its name.
    bool object(dom::element j, const At& at, size_t slot, int parent, int depth, bool root) {
        if (j.type() != Kind::OBJECT)
            return fail(at,
                        "expected an object {\"name\", \"components\", ...}, got " + describe(j));
        // Checked on entry, ahead of any recursion: depth 64 is accepted and 65 refused.
        if (depth > kMaxDepth)
            return fail(at, fmt::format("objects are nested more than {} deep", kMaxDepth));
        const bool templateRoot = root && tree_.kind_ == ContentKind::Template;
        ContentTree::Object o;
        o.parent = parent;
        o.slot = slot;
        dom::element children;
        bool hasChildren = false;
        unsigned seen = 0;  // a bit for each key of kObjectKeys
        for (dom::key_value_pair kv : dom::object(j)) {
            const std::string_view key = kv.key;
            const int known = objectKey(key);
            if (known < 0) return unknownKey(At(at, key), key, kObjectKeys, "an object has");
            // "position" is at index 3, so its bit is 8; finding it already set means the key came
            // twice.
            if (seen & (1u << known)) return twice();
            seen |= 1u << known;
            const dom::element v = kv.value;
            const At here(at, key);
            if (key == "name") {
                if (!name(v, here, o.name)) return false;
                if (templateRoot && !tree_.name_.empty() && o.name != tree_.name_)
                    return fail(here, "expected the template name " + inQuotes(tree_.name_) +
                                          ", got " + inQuotes(o.name));
            } else if (key == "tag") {
                if (v.type() != Kind::STRING)
                    return fail(here, "expected a tag, got " + describe(v));
                o.tag = text(v);
            } else if (key == "active") {
                if (v.type() != Kind::BOOL) return fail(here, "expected bool, got " + describe(v));
                o.active = v.get_bool().value_unsafe();
            } else if (key == "position") {
                if (!vec3(v, here, o.position)) return false;
            } else if (key == "rotation") {
                glm::vec3 degrees;
                if (!vec3(v, here, degrees)) return false;
                // The file gives Euler angles in degrees; the tree keeps the quaternion, so
                // building does not convert again.
                o.rotation = math::euler(degrees);
            } else if (key == "scale") {
                if (!vec3(v, here, o.scale)) return false;
            } else if (key == "components") {
                if (v.type() != Kind::ARRAY)
                    return fail(here, "expected a list of components, got " + describe(v));
                o.components.reserve(dom::array(v).size());
                size_t i = 0;
                for (dom::element c : dom::array(v))
                    if (!component(c, At(here, i++), o)) return false;
            } else if (key == "children") {
                if (v.type() != Kind::ARRAY)
                    return fail(here, "expected a list of objects, got " + describe(v));
                // Set aside until this object is stored, because the children need its index as
                // their parent.
                children = v;
                hasChildren = true;
            }
        }
        const bool named = seen & 1u;  // "name" is the first of kObjectKeys
        if (!named) {
            if (!templateRoot) return fail(at, "an object needs a \"name\"");
            if (tree_.name_.empty()) return fail(at, "the template's root needs a \"name\"");
            // The root takes the name the caller passed in.
            o.name = tree_.name_;
        }
        // A caller that passed no name gets the root's as the template's name.
        if (templateRoot) tree_.name_ = o.name;
        // Children refer to the parent by index, not by address: storing them can make the list
        // grow and move its elements.
        const int index = static_cast<int>(tree_.objects_.size());
        tree_.objects_.push_back(std::move(o));
        if (hasChildren) {
            const At list(at, "children");
            size_t i = 0;
            for (dom::element c : dom::array(children)) {
                if (!object(c, At(list, i), i, index, depth + 1, false)) return false;
                ++i;
            }
        }
        return true;
    }

    // The place of `key` in kObjectKeys, or -1.
    static int objectKey(std::string_view key) {
        for (int i = 0; i < static_cast<int>(std::size(kObjectKeys)); ++i)
            if (key == kObjectKeys[i]) return i;
        return -1;
    }

    // Compiles one component declaration onto `o`. The type is looked up ahead of the loop because
    // the fields can be judged only against it, wherever "type" stands among the keys.
    bool component(dom::element j, const At& at, ContentTree::Object& o) {
        if (j.type() != Kind::OBJECT)
            return fail(at, "expected a component {\"type\", ...}, got " + describe(j));
        dom::object members(j);
        // This lookup finds one "type"; a second is caught by `seen` in the loop below.
        auto typeIt = members["type"];
        if (typeIt.error()) return fail(at, "a component needs a \"type\"");
        const dom::element typeValue = typeIt.value_unsafe();
        const At typeAt(at, "type");
        if (typeValue.type() != Kind::STRING)
            return fail(typeAt, "expected a component type, got " + describe(typeValue));
        const std::string typeName(text(typeValue));
        const TypeInfo* type = tree_.types_->find(typeName);
        if (!type)
            return fail(typeAt,
                        "unknown component type " + inQuotes(typeName) +
                            content_text::suggestion(typeName, tree_.types_->typeNames(), ""));
        // A type can be registered without a create function. Refusing it here gives an error at
        // its place in the file and not at build time.
        if (!type->create)
            return fail(typeAt, "the component type " + inQuotes(typeName) + " cannot be created");
        ContentTree::Object::ComponentDecl decl{type, true, {}};
        decl.fields.reserve(members.size());
        KeysSeen seen(members.size());
        for (dom::key_value_pair kv : members) {
            const std::string_view key = kv.key;
            if (!seen.add(key)) return twice();
            if (key == "type") continue;
            // Tested before the type's own fields, so "enabled" always means the component's
            // switch.
            if (key == "enabled") {
                if (kv.value.type() != Kind::BOOL)
                    return fail(At(at, key), "expected bool, got " + describe(kv.value));
                decl.enabled = kv.value.get_bool().value_unsafe();
            } else if (const FieldInfo* field = type->field(key)) {
                // Only the field's name is checked here; whether the value fits is decided when
                // the tree is built. A key repeated inside the value sets twice_ without stopping
                // the loop, and compileText() looks at the flag afterwards.
                decl.fields.push_back({std::string(key), field, toJson(kv.value, twice_)});
            } else {
                std::vector<std::string> fields = type->fieldNames();
                // "enabled" is not among the type's fields but is accepted, so it joins the names
                // offered as a suggestion.
                fields.insert(fields.begin(), "enabled");
                return fail(At(at, key),
                            "unknown field " + inQuotes(key) + " of " + typeName +
                                content_text::suggestion(key, fields, "its fields are"));
            }
        }
        o.components.push_back(std::move(decl));
        return true;
    }

    ContentTree& tree_;
    std::string& error_;
    bool twice_ = false;
};

std::shared_ptr<const ContentTree> ContentTree::compile(json doc, ContentKind kind,
                                                        std::string file, std::string name,
                                                        const TypeRegistry& types,
                                                        std::string& error) {
    // A document in memory is written out and read as content text, so that both take one path.
    const std::string text = doc.dump(-1, ' ', false, json::error_handler_t::replace);
    // The dump above replaces invalid UTF-8 instead of throwing, so a faulty string in memory does
    // not end in an exception.
    return compileText(text, kind, std::move(file), std::move(name), types, error);
}

// An empty `name` accepts whatever name the document gives. Null comes back with `error` set. The
// parsed document lives only for this call, and the tree holds copies of all it needs from it.
std::shared_ptr<const ContentTree> ContentTree::compileText(std::string_view text, ContentKind kind,
                                                            std::string file, std::string name,
                                                            const TypeRegistry& types,
                                                            std::string& error) {
    Parsed parsed;
    if (!parsed.parse(text, file, error)) return nullptr;
    std::shared_ptr<ContentTree> tree(new ContentTree());
    tree->kind_ = kind;
    // Moved only after the parse, which still needs the file name for its own messages.
    tree->file_ = std::move(file);
    tree->name_ = std::move(name);
    tree->types_ = &types;
    TreeCompiler compiler(*tree, error);
    bool ok =
        kind == ContentKind::Scene ? compiler.scene(parsed.root()) : compiler.templ(parsed.root());
    // A key given twice is the parse's error, wherever the compile stopped.
    if ((!ok || compiler.sawTwice()) && !parsed.checkKeys(tree->file_, error)) return nullptr;
    // The key check found nothing to report, so the line the compiler wrote stands.
    if (!ok) return nullptr;
    return tree;
}

// ---------------------------------------------------------------- building

namespace {

// Resolves what a tree's fields name while it is being built: objects within the tree only.
class TreeResolver : public ResolveContext {
  public:
    // Keeps a reference to the list of roots, which must outlive the resolver; `templates` may be
    // null.
    TreeResolver(World& world, ContentKind kind, const std::vector<SceneObject*>& roots,
                 TemplateSource* templates)
        : world_(world), kind_(kind), roots_(roots), templates_(templates) {}

    // In a template "." is the root and "./Arm/Hand" a path below it. In a scene a path starts at
    // a root, as in "/Town/Gate". Other forms give null, so a field cannot reach outside its own
    // tree.
    SceneObject* findObject(std::string_view path) override {
        if (kind_ == ContentKind::Template) {
            if (roots_.empty()) return nullptr;
            if (path == ".") return roots_.front();
            if (!path.starts_with("./")) return nullptr;
            path.remove_prefix(2);
            return roots_.front()->findChild(path);
        }
        if (!path.starts_with("/")) return nullptr;
        path.remove_prefix(1);
        auto slash = path.find('/');
        std::string_view rootName = path.substr(0, slash);
        // Filled on the first scene path looked up. By then build() has made every root, so the
        // map is complete.
        if (byName_.empty())  // the roots by name, so that a path costs no search of them all
            for (SceneObject* r : roots_) byName_[r->name()].push_back(r);
        auto named = byName_.find(rootName);
        if (named == byName_.end()) return nullptr;
        // Roots may share a name. A bare "/Town" takes the first in file order; "/Town/Gate" takes
        // the first Town that has a Gate.
        for (SceneObject* r : named->second) {
            if (slash == std::string_view::npos) return r;
            if (SceneObject* hit = r->findChild(path.substr(slash + 1))) return hit;
        }
        return nullptr;
    }

    // The source is asked first because it can tell why a template is missing, such as a cycle.
    // Without one the world answers and `note` stays empty.
    const Template* findTemplate(std::string_view name) override {
        note.clear();
        return templates_ ? templates_->find(world_, name, note) : world_.findTemplate(name);
    }

    TypeRegistry& types() override { return world_.types(); }

    std::string note;  // why the last template look-up failed, when there is more to say

  private:
    World& world_;
    ContentKind kind_;
    const std::vector<SceneObject*>& roots_;
    TemplateSource* templates_;
    std::unordered_map<std::string_view, std::vector<SceneObject*>> byName_;
};

// Turns a field reader's message into the line's pointer and text: list positions the reader
// puts in front ("[2]: expected float") go into the pointer, and "expected ..." gets what the
// content has there.
std::pair<std::string, std::string> fieldProblem(std::string pointer, std::string_view message,
                                                 const json* value, const std::string& note) {
    bool intoList = false;
    // Each round takes one list position off the front. "[2]: expected float" on a field at
    // ".../points" becomes ".../points/2" with "expected float", and `value` moves to the third
    // item. Nested lists take more rounds.
    while (message.starts_with("[")) {
        auto close = message.find("]: ");
        if (close == std::string_view::npos) break;
        std::string_view digits = message.substr(1, close - 1);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) break;
        pointer += "/" + std::string(digits);
        size_t index = std::stoul(std::string(digits));
        // Null when the value has no such item; the message then goes without a "got" part.
        value = value && value->is_array() && index < value->size() ? &(*value)[index] : nullptr;
        message.remove_prefix(close + 3);
        intoList = true;
    }
    // The source's note replaces the plain "no template named" text, being more exact. A message
    // that already has ", got " does not get a second one.
    std::string what(message);
    if (!note.empty() && what.starts_with("no template named "))
        what = note;
    else if (what.starts_with("expected ") && value && what.find(", got ") == std::string::npos &&
             !(intoList && value->is_object()))  // a list item's message may be about a member
        what += ", got " + content_text::describe(*value);
    return {std::move(pointer), std::move(what)};
}

}  // namespace

// Makes the tree's objects in `world` and appends the new roots to `roots`. It is const, so one
// tree can be built many times. On failure everything made so far is discarded, `roots` is
// unchanged and `error` holds one line.
bool ContentTree::build(World& world, TemplateSource* templates, std::vector<SceneObject*>& roots,
                        std::string& error) const {
    struct Pending {
        Component* component;
        const Object::ComponentDecl* decl;
        size_t object;
        size_t index;
    };
    // Runs parallel to objects_, so a parent index from the tree finds the live object.
    std::vector<SceneObject*> made(objects_.size(), nullptr);
    std::vector<SceneObject*> built;  // this build's roots
    std::vector<Pending> pending;
    // Discarding the roots is enough, since every other object made here hangs below one of them.
    auto fail = [&](const std::string& pointer, const std::string& what) {
        world.discardBuilt(built);
        error = errorLine(file_, pointer, what);
        return false;
    };

    // The tree's type and field pointers belong to the registry it was compiled with, so a world
    // with a different one is refused before anything is made.
    if (&world.types() != types_)
        return fail("", "was checked against another type registry than this world's");

    // First every object and component, so that references can point anywhere in the tree.
    for (size_t i = 0; i < objects_.size(); ++i) {
        const Object& o = objects_[i];
        // Already made, as parents come earlier in the list than their children.
        SceneObject* parent = o.parent >= 0 ? made[static_cast<size_t>(o.parent)] : nullptr;
        SceneObject* obj = world.createDetached(o.name, parent);
        made[i] = obj;
        if (!parent) built.push_back(obj);
        obj->setTag(o.tag);
        if (!o.active) obj->setActive(false);
        Transform& t = obj->transform();
        t.setLocalPosition(o.position);
        t.setLocalRotation(o.rotation);
        t.setLocalScale(o.scale);
        for (size_t c = 0; c < o.components.size(); ++c) {
            const Object::ComponentDecl& decl = o.components[c];
            Component* comp = obj->addComponent(decl.type->name);
            // Types are looked up again by name, so one that has left the registry since the
            // compile shows up here.
            if (!comp)
                return fail(
                    pointerOf(i) + "/components/" + std::to_string(c) + "/type",
                    "the component type " + inQuotes(decl.type->name) + " is no longer registered");
            if (!decl.enabled) comp->setEnabled(false);
            // Fields wait for the second pass. The object and component indexes go along only to
            // spell out the pointer if a field fails.
            pending.push_back({comp, &decl, i, c});
        }
    }

    // Then the fields.
    TreeResolver resolver(world, kind_, built, templates);
    std::string err;
    for (const Pending& p : pending) {
        for (const Object::Field& f : p.decl->fields) {
            // Both are emptied for each field, so that a message or note left by an earlier one
            // cannot end up in this one's error.
            err.clear();
            resolver.note.clear();
            if (f.info->set(*p.component, f.value, resolver, err)) continue;
            std::string pointer = pointerOf(p.object) + "/components/" + std::to_string(p.index) +
                                  "/" + segment(f.key);
            auto [where, what] = fieldProblem(std::move(pointer), err, &f.value, resolver.note);
            return fail(where, what);
        }
    }
    // Reached only when every field was set; roots already in the caller's list stay in front.
    roots.insert(roots.end(), built.begin(), built.end());
    return true;
}

}  // namespace tr
