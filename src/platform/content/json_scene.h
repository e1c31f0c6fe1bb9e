#pragma once
// Scenes and templates written in content JSON (docs/content.md), as the scene manager and the
// world's templates take them. Both check their document completely before anything of it
// enters the scene; a broken one logs one line and loads nothing.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/content_loader.h"
#include "platform/kernel/template.h"

namespace tr {

// A scene from a content file (read when first loaded) or from a document in memory. Registered
// with SceneManager::addScene, it loads like any scene, through loadAsync or loadNow.
class JsonScene : public SceneSource {
  public:
    // The scene in `file`, whose "name" must be `name`. Templates it names are found through
    // `templates` (the world's templates when null).
    JsonScene(std::filesystem::path file, std::string name,
              std::shared_ptr<TemplateSource> templates = nullptr);
    // A scene from a parsed document; `file` names it in error lines.
    JsonScene(nlohmann::json doc, std::string file, std::string name,
              std::shared_ptr<TemplateSource> templates = nullptr);
    // A scene from content text in memory; `file` names it in error lines.
    static std::shared_ptr<JsonScene> fromText(std::string text, std::string file, std::string name,
                                               std::shared_ptr<TemplateSource> templates = nullptr);

    // Builds every object detached; false after one log line, with nothing kept.
    bool build(World& world, std::vector<SceneObject*>& roots) const override;
    // Builds the scene detached and frees it again, as a load would but with nothing run.
    // False after one log line. The checked tree is kept for the load.
    bool check(World& world) const;

    const std::string& name() const { return name_; }

  private:
    // The compiled scene for the world's registry; null after setting `error`.
    std::shared_ptr<const ContentTree> tree(World& world, std::string& error) const;

    std::filesystem::path file_;
    std::string label_;  // the file as error lines name it
    std::string name_;
    std::shared_ptr<TemplateSource> templates_;
    std::string text_;  // the content text given in memory
    bool inMemory_ = false;
    mutable std::shared_ptr<const ContentTree> tree_;
};

// A template from a checked content tree. Each instantiation builds the tree anew.
class JsonTemplate : public Template {
  public:
    JsonTemplate(std::shared_ptr<const ContentTree> tree,
                 std::shared_ptr<TemplateSource> templates = nullptr);
    // Compiles a template document and checks it by building it once, detached; null with
    // `error` set (not logged) when it is broken. `name` is the template's name (empty: its root's
    // name).
    static std::shared_ptr<JsonTemplate> load(World& world, nlohmann::json doc, std::string file,
                                              std::string name,
                                              std::shared_ptr<TemplateSource> templates,
                                              std::string& error);
    // The same from content text (parse errors included).
    static std::shared_ptr<JsonTemplate> loadText(World& world, std::string_view text,
                                                  std::string file, std::string name,
                                                  std::shared_ptr<TemplateSource> templates,
                                                  std::string& error);

    SceneObject* build(World& world) const override;

  private:
    static std::shared_ptr<JsonTemplate> checked(World& world,
                                                 std::shared_ptr<const ContentTree> tree,
                                                 std::shared_ptr<TemplateSource> templates,
                                                 std::string& error);

    std::shared_ptr<const ContentTree> tree_;
    std::shared_ptr<TemplateSource> templates_;
};

}  // namespace tr
