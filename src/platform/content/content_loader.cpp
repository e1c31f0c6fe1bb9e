#include "platform/content/content_loader.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "platform/content/content_text.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/template.h"
#include "platform/kernel/transform.h"
#include "platform/kernel/type_registry.h"
#include "platform/kernel/world.h"

namespace tr {

using content_text::describe;
using content_text::errorLine;
using content_text::inQuotes;
using content_text::segment;
using nlohmann::json;

namespace {

// Objects nested deeper than this are refused: no scene of the game comes close, and a build
// must not run out of stack on a broken file.
constexpr int kMaxDepth = 64;

const char* const kObjectKeys[] = {"name",     "tag",   "active",     "position",
                                   "rotation", "scale", "components", "children"};
const char* const kSceneKeys[] = {"name", "objects"};

}  // namespace

// ---------------------------------------------------------------- parsing

namespace {

// Follows the parser through the document to catch a key given twice in one object (the parser
// itself would keep the last one silently).
class DuplicateKeys {
  public:
    bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
        switch (event) {
            case json::parse_event_t::object_start:
                stack_.push_back({true, 0, {}});
                break;
            case json::parse_event_t::array_start:
                stack_.push_back({false, 0, {}});
                break;
            case json::parse_event_t::key: {
                Frame& top = stack_.back();
                const auto& key = parsed.get_ref<const std::string&>();
                if (std::find(top.keys.begin(), top.keys.end(), key) != top.keys.end()) {
                    if (!found_) {
                        found_ = true;
                        pointer_ = pointerHere() + "/" + segment(key);
                        key_ = key;
                    }
                } else {
                    top.keys.push_back(key);
                }
                break;
            }
            case json::parse_event_t::object_end:
            case json::parse_event_t::array_end:
                stack_.pop_back();
                elementDone();
                break;
            case json::parse_event_t::value:
                elementDone();
                break;
        }
        return true;
    }

    bool found() const { return found_; }
    const std::string& pointer() const { return pointer_; }
    const std::string& key() const { return key_; }

  private:
    struct Frame {
        bool object;
        size_t index;                   // arrays: the element being read
        std::vector<std::string> keys;  // objects: keys so far; the last is being read
    };
    void elementDone() {
        if (!stack_.empty() && !stack_.back().object) ++stack_.back().index;
    }
    // The pointer of the object whose key is being read.
    std::string pointerHere() const {
        std::string p;
        for (size_t i = 0; i + 1 < stack_.size(); ++i) {
            const Frame& f = stack_[i];
            p += "/" + (f.object ? segment(f.keys.back()) : std::to_string(f.index));
        }
        return p;
    }

    std::vector<Frame> stack_;
    bool found_ = false;
    std::string pointer_;
    std::string key_;
};

// "[json.exception.parse_error.101] parse error at line 1, column 5: syntax error ..." without
// the library's prefix, and without an endless quote of what was read.
std::string parseMessage(const char* what) {
    std::string_view m(what);
    if (auto at = m.find(" at line "); at != std::string_view::npos)
        m.remove_prefix(at + 4);
    else if (auto close = m.find("] "); close != std::string_view::npos)
        m.remove_prefix(close + 2);
    std::string out(m);
    constexpr size_t kLimit = 160;
    if (out.size() > kLimit) out = out.substr(0, kLimit) + "...";
    return out;
}

// Where a number too large for the parser stands: the library names the number, not its place.
std::string placeOfNumber(std::string_view text, std::string_view message) {
    auto open = message.find("parsing '");
    if (open == std::string_view::npos) return {};
    std::string_view number = message.substr(open + 9);
    number = number.substr(0, number.find('\''));
    auto at = number.empty() ? std::string_view::npos : text.find(number);
    if (at == std::string_view::npos) return {};
    size_t line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) text[i] == '\n' ? (++line, column = 1) : ++column;
    return fmt::format("line {}, column {}: ", line, column);
}

}  // namespace

bool parseContent(std::string_view text, const std::string& file, json& out, std::string& error) {
    DuplicateKeys dup;
    try {
        out = json::parse(text.begin(), text.end(), std::ref(dup));
    } catch (const json::parse_error& e) {
        error = content_text::oneLine(file + ": " + parseMessage(e.what()));
        return false;
    } catch (const json::exception& e) {
        std::string message = parseMessage(e.what());
        error = content_text::oneLine(file + ": " + placeOfNumber(text, message) + message);
        return false;
    }
    if (dup.found()) {
        error =
            errorLine(file, dup.pointer(), "the key " + inQuotes(dup.key()) + " is given twice");
        return false;
    }
    return true;
}

bool readContentFile(const std::filesystem::path& path, json& out, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (in) text << in.rdbuf();
    if (!in || in.bad()) {
        error = content_text::oneLine(path.string() + ": cannot be read");
        return false;
    }
    return parseContent(text.view(), path.string(), out, error);
}

// ---------------------------------------------------------------- the compiled tree

struct ContentTree::Object {
    struct Field {
        std::string_view key;  // into the document
        const json* value;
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
    int parent = -1;
    std::string pointer;  // JSON pointer of the object in its document
    std::vector<ComponentDecl> components;
};

ContentTree::ContentTree() = default;
ContentTree::~ContentTree() = default;
size_t ContentTree::objectCount() const {
    return objects_.size();
}

namespace {

// A place in a document, spelt out as a JSON pointer only when something is wrong there.
class At {
  public:
    explicit At(const std::string& pointer) : pointer_(&pointer) {}
    At(const At& parent, std::string_view key) : parent_(&parent), key_(key) {}
    At(const At& parent, size_t index) : parent_(&parent), index_(index), isIndex_(true) {}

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

}  // namespace

// Checks a document's shape and fills a tree; the first problem ends it with one error line.
class TreeCompiler {
  public:
    TreeCompiler(ContentTree& tree, std::string& error) : tree_(tree), error_(error) {}

    bool scene(const json& doc) {
        const std::string top;
        const At at(top);
        if (!doc.is_object())
            return fail(at, "expected a scene {\"name\", \"objects\"}, got " + describe(doc));
        const json* objects = nullptr;
        bool named = false;
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            const std::string& key = it.key();
            const At here(at, key);
            if (key == "name") {
                if (!it->is_string())
                    return fail(here, "expected a scene name, got " + describe(*it));
                const auto& n = it->get_ref<const std::string&>();
                if (tree_.name_.empty())
                    tree_.name_ = n;
                else if (n != tree_.name_)
                    return fail(here, "expected the scene name " + inQuotes(tree_.name_) +
                                          ", got " + inQuotes(n));
                named = true;
            } else if (key == "objects") {
                if (!it->is_array())
                    return fail(here, "expected a list of objects, got " + describe(*it));
                objects = &*it;
            } else {
                return unknownKey(here, key, kSceneKeys, "a scene has");
            }
        }
        if (!named) return fail(at, "a scene needs a \"name\"");
        if (objects)
            for (size_t i = 0; i < objects->size(); ++i)
                if (!object((*objects)[i], "/objects/" + std::to_string(i), -1, 1, false))
                    return false;
        return true;
    }

    bool templ(const json& doc) { return object(doc, "", -1, 1, true); }

  private:
    bool fail(const At& at, const std::string& what) {
        error_ = errorLine(tree_.file_, at.str(), what);
        return false;
    }

    template <size_t N>
    bool unknownKey(const At& at, const std::string& key, const char* const (&known)[N],
                    const char* has) {
        std::vector<std::string> names(std::begin(known), std::end(known));
        return fail(at, "unknown key " + inQuotes(key) + content_text::suggestion(key, names, has));
    }

    bool vec3(const json& j, const At& at, glm::vec3& out) {
        bool ok = j.is_array() && j.size() == 3;
        for (size_t i = 0; ok && i < 3; ++i) ok = j[i].is_number();
        if (!ok) return fail(at, "expected a vector of 3 numbers, got " + describe(j));
        out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
        return true;
    }

    bool name(const json& j, const At& at, std::string& out) {
        if (!j.is_string()) return fail(at, "expected a name, got " + describe(j));
        const auto& n = j.get_ref<const std::string&>();
        if (n.empty()) return fail(at, "a name may not be empty");
        if (n.find('/') != std::string::npos)
            return fail(at, "a name may not contain '/' (it separates the names of a path)");
        if (n == "." || n == "..") return fail(at, "a name may not be '.' or '..'");
        out = n;
        return true;
    }

    bool object(const json& j, const std::string& pointer, int parent, int depth, bool root) {
        const At at(pointer);
        if (!j.is_object())
            return fail(at,
                        "expected an object {\"name\", \"components\", ...}, got " + describe(j));
        if (depth > kMaxDepth)
            return fail(at, fmt::format("objects are nested more than {} deep", kMaxDepth));
        const bool templateRoot = root && tree_.kind_ == ContentKind::Template;
        ContentTree::Object o;
        o.parent = parent;
        const json* children = nullptr;
        bool named = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            const At here(at, key);
            if (key == "name") {
                if (!name(*it, here, o.name)) return false;
                if (templateRoot && !tree_.name_.empty() && o.name != tree_.name_)
                    return fail(here, "expected the template name " + inQuotes(tree_.name_) +
                                          ", got " + inQuotes(o.name));
                named = true;
            } else if (key == "tag") {
                if (!it->is_string()) return fail(here, "expected a tag, got " + describe(*it));
                o.tag = it->get<std::string>();
            } else if (key == "active") {
                if (!it->is_boolean()) return fail(here, "expected bool, got " + describe(*it));
                o.active = it->get<bool>();
            } else if (key == "position") {
                if (!vec3(*it, here, o.position)) return false;
            } else if (key == "rotation") {
                glm::vec3 degrees;
                if (!vec3(*it, here, degrees)) return false;
                o.rotation = math::euler(degrees);
            } else if (key == "scale") {
                if (!vec3(*it, here, o.scale)) return false;
            } else if (key == "components") {
                if (!it->is_array())
                    return fail(here, "expected a list of components, got " + describe(*it));
                o.components.reserve(it->size());
                for (size_t i = 0; i < it->size(); ++i)
                    if (!component((*it)[i], At(here, i), o)) return false;
            } else if (key == "children") {
                if (!it->is_array())
                    return fail(here, "expected a list of objects, got " + describe(*it));
                children = &*it;
            } else {
                return unknownKey(here, key, kObjectKeys, "an object has");
            }
        }
        if (!named) {
            if (!templateRoot) return fail(at, "an object needs a \"name\"");
            if (tree_.name_.empty()) return fail(at, "the template's root needs a \"name\"");
            o.name = tree_.name_;
        }
        if (templateRoot) tree_.name_ = o.name;
        const int index = static_cast<int>(tree_.objects_.size());
        o.pointer = pointer;
        tree_.objects_.push_back(std::move(o));
        if (children)
            for (size_t i = 0; i < children->size(); ++i)
                if (!object((*children)[i], pointer + "/children/" + std::to_string(i), index,
                            depth + 1, false))
                    return false;
        return true;
    }

    bool component(const json& j, const At& at, ContentTree::Object& o) {
        if (!j.is_object())
            return fail(at, "expected a component {\"type\", ...}, got " + describe(j));
        auto typeIt = j.find("type");
        if (typeIt == j.end()) return fail(at, "a component needs a \"type\"");
        const At typeAt(at, "type");
        if (!typeIt->is_string())
            return fail(typeAt, "expected a component type, got " + describe(*typeIt));
        const auto& typeName = typeIt->get_ref<const std::string&>();
        const TypeInfo* type = tree_.types_->find(typeName);
        if (!type)
            return fail(typeAt,
                        "unknown component type " + inQuotes(typeName) +
                            content_text::suggestion(typeName, tree_.types_->typeNames(), ""));
        if (!type->create)
            return fail(typeAt, "the component type " + inQuotes(typeName) + " cannot be created");
        ContentTree::Object::ComponentDecl decl{type, true, {}};
        decl.fields.reserve(j.size());
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "enabled") {
                if (!it->is_boolean())
                    return fail(At(at, key), "expected bool, got " + describe(*it));
                decl.enabled = it->get<bool>();
            } else if (type->field(key)) {
                decl.fields.push_back({key, &*it});
            } else {
                std::vector<std::string> fields = type->fieldNames();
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
};

std::shared_ptr<const ContentTree> ContentTree::compile(json doc, ContentKind kind,
                                                        std::string file, std::string name,
                                                        const TypeRegistry& types,
                                                        std::string& error) {
    return compile(std::make_shared<const json>(std::move(doc)), kind, std::move(file),
                   std::move(name), types, error);
}

std::shared_ptr<const ContentTree> ContentTree::compile(std::shared_ptr<const json> doc,
                                                        ContentKind kind, std::string file,
                                                        std::string name, const TypeRegistry& types,
                                                        std::string& error) {
    std::shared_ptr<ContentTree> tree(new ContentTree());
    tree->kind_ = kind;
    tree->file_ = std::move(file);
    tree->name_ = std::move(name);
    tree->types_ = &types;
    tree->doc_ = std::move(doc);
    TreeCompiler compiler(*tree, error);
    bool ok =
        kind == ContentKind::Scene ? compiler.scene(*tree->doc_) : compiler.templ(*tree->doc_);
    if (!ok) return nullptr;
    return tree;
}

// ---------------------------------------------------------------- building

namespace {

// Resolves what a tree's fields name while it is being built: objects within the tree only.
class TreeResolver : public ResolveContext {
  public:
    TreeResolver(World& world, ContentKind kind, const std::vector<SceneObject*>& roots,
                 TemplateSource* templates)
        : world_(world), kind_(kind), roots_(roots), templates_(templates) {}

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
        for (SceneObject* r : roots_) {
            if (r->name() != rootName) continue;
            if (slash == std::string_view::npos) return r;
            if (SceneObject* hit = r->findChild(path.substr(slash + 1))) return hit;
        }
        return nullptr;
    }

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
};

// Turns a field reader's message into the line's pointer and text: list positions the reader
// puts in front ("[2]: expected float") go into the pointer, and "expected ..." gets what the
// content has there.
std::pair<std::string, std::string> fieldProblem(std::string pointer, std::string_view message,
                                                 const json* value, const std::string& note) {
    bool intoList = false;
    while (message.starts_with("[")) {
        auto close = message.find("]: ");
        if (close == std::string_view::npos) break;
        std::string_view digits = message.substr(1, close - 1);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) break;
        pointer += "/" + std::string(digits);
        size_t index = std::stoul(std::string(digits));
        value = value && value->is_array() && index < value->size() ? &(*value)[index] : nullptr;
        message.remove_prefix(close + 3);
        intoList = true;
    }
    std::string what(message);
    if (!note.empty() && what.starts_with("no template named "))
        what = note;
    else if (what.starts_with("expected ") && value && what.find(", got ") == std::string::npos &&
             !(intoList && value->is_object()))  // a list item's message may be about a member
        what += ", got " + describe(*value);
    return {std::move(pointer), std::move(what)};
}

}  // namespace

bool ContentTree::build(World& world, TemplateSource* templates, std::vector<SceneObject*>& roots,
                        std::string& error) const {
    struct Pending {
        Component* component;
        const Object::ComponentDecl* decl;
        size_t object;
        size_t index;
    };
    std::vector<SceneObject*> made(objects_.size(), nullptr);
    std::vector<SceneObject*> built;  // this build's roots
    std::vector<Pending> pending;
    auto fail = [&](const std::string& pointer, const std::string& what) {
        for (SceneObject* r : built) world.discardBuilt(*r);
        error = errorLine(file_, pointer, what);
        return false;
    };

    if (&world.types() != types_)
        return fail("", "was checked against another type registry than this world's");

    // First every object and component, so that references can point anywhere in the tree.
    for (size_t i = 0; i < objects_.size(); ++i) {
        const Object& o = objects_[i];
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
            if (!comp)
                return fail(
                    o.pointer + "/components/" + std::to_string(c) + "/type",
                    "the component type " + inQuotes(decl.type->name) + " is no longer registered");
            if (!decl.enabled) comp->setEnabled(false);
            pending.push_back({comp, &decl, i, c});
        }
    }

    // Then the fields.
    TreeResolver resolver(world, kind_, built, templates);
    std::string err;
    for (const Pending& p : pending) {
        for (const Object::Field& f : p.decl->fields) {
            const FieldInfo* field = p.decl->type->field(f.key);
            err.clear();
            resolver.note.clear();
            if (field && field->set(*p.component, *f.value, resolver, err)) continue;
            std::string pointer = objects_[p.object].pointer + "/components/" +
                                  std::to_string(p.index) + "/" + segment(f.key);
            if (!field) return fail(pointer, "the field is no longer registered");
            auto [where, what] = fieldProblem(std::move(pointer), err, f.value, resolver.note);
            return fail(where, what);
        }
    }
    roots.insert(roots.end(), built.begin(), built.end());
    return true;
}

}  // namespace tr
