#pragma once
// Scenes and templates from content JSON (docs/content.md). A document is first checked and
// compiled into a ContentTree: its objects, their component types and field names. The tree is
// then built any number of times: every object detached from the scene, every field set through
// the type registry, object references resolved once all objects of the tree exist. Only a tree
// that built completely is handed on; a failed build frees what it made, and no callback of it
// has run.
//
// Every failure is one line: "<file>: <where>: <what is wrong>", where <where> is a JSON pointer
// into the document ("/objects/3/components/1/speed", "/" for the document itself), or
// "line L, column C" for text that is not JSON.
//
// Text is parsed with simdjson; only when it refuses the text is it read again with nlohmann/json,
// whose message (with line and column) is the one given. A tree keeps no document: only the
// values of component fields, as small nlohmann/json values for the field codecs.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tr {

class World;
class SceneObject;
class Template;
class TypeRegistry;

// Which kind of document a tree comes from; it decides the document's shape and how object paths
// resolve.
enum class ContentKind {
    Scene,     // {"name": ..., "objects": [...]}; paths "/Root/Child" within this scene only
    Template,  // one root object; paths "./Child" from the root ("." is the root)
};

// Finds the templates that content names while a tree is built.
class TemplateSource {
  public:
    virtual ~TemplateSource() = default;
    // The template called `name`, or null. When there is more to say than "no template named
    // X" (a broken file, a cycle of templates), `whyNot` says it; otherwise it is left empty.
    virtual const Template* find(World& world, std::string_view name, std::string& whyNot) = 0;
};

// Parses JSON text. False with `error` set ("<file>: line L, column C: <what>") when the text is
// not JSON or an object holds the same key twice ("<file>: <pointer>: ...").
bool parseContent(std::string_view text, const std::string& file, nlohmann::json& out,
                  std::string& error);
// Reads and parses a file; `error` names the file when it cannot be read.
bool readContentFile(const std::filesystem::path& path, nlohmann::json& out, std::string& error);
// Reads a file's text; false with `error` ("<file>: cannot be read") when it cannot be read.
bool readContentText(const std::filesystem::path& path, std::string& out, std::string& error);

// Lists and objects nested deeper than this are refused while parsing; the object depth limit of
// a tree (64) is well inside it.
inline constexpr size_t kMaxContentNesting = 512;

// A checked scene or template document, ready to be built.
class ContentTree {
  public:
    // Checks the shape of `doc` and compiles it against the component types of `types`. `name` is
    // the scene's or template's name: a scene's "name" must equal it, as must a template root's
    // "name" when given (empty: any name goes; a template then needs its root's name). Null, with
    // `error` set, when the document is broken.
    static std::shared_ptr<const ContentTree> compile(nlohmann::json doc, ContentKind kind,
                                                      std::string file, std::string name,
                                                      const TypeRegistry& types,
                                                      std::string& error);
    // The same from JSON text: the parse errors of parseContent, then those of compile.
    static std::shared_ptr<const ContentTree> compileText(std::string_view text, ContentKind kind,
                                                          std::string file, std::string name,
                                                          const TypeRegistry& types,
                                                          std::string& error);

    // Builds the tree detached in `world` and appends its roots (a template has one). False, with
    // `error` set and nothing kept, when a value does not fit its field or a reference does not
    // resolve. Templates are found through `templates`, or the world's templates when null.
    bool build(World& world, TemplateSource* templates, std::vector<SceneObject*>& roots,
               std::string& error) const;

    ContentKind kind() const { return kind_; }
    const std::string& file() const { return file_; }
    const std::string& name() const { return name_; }
    // The registry the tree was compiled against; a world with another one needs a new compile.
    const TypeRegistry& types() const { return *types_; }
    size_t objectCount() const;

    struct Object;
    ~ContentTree();

  private:
    ContentTree();
    friend class TreeCompiler;
    // The JSON pointer of an object of the tree, for error lines.
    std::string pointerOf(size_t object) const;

    ContentKind kind_ = ContentKind::Scene;
    std::string file_;
    std::string name_;
    const TypeRegistry* types_ = nullptr;
    std::vector<Object> objects_;  // depth first: a parent before its children
};

}  // namespace tr
