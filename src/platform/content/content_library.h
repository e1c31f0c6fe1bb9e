#pragma once
// The game's content folder (docs/content.md): the build order of scenes (build.json), the
// settings (settings.json), the shared assets (assets.json), the scenes (scenes/<Name>.json) and
// the templates (templates/<Name>.json). Scenes are read when they are loaded, templates when they
// are first asked for by name (World::findTemplate); either is checked completely before any of it
// runs.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/content/settings.h"

namespace tr {

class World;
class Template;
class JsonScene;

// What a check of the whole content found.
struct ContentCheck {
    int broken = 0;     // files with a fault, each logged in one line
    int scenes = 0;     // scene files checked
    int templates = 0;  // template files checked
    bool ok() const { return broken == 0; }
};

// The content folder to use: `root` when given (a setting or a command-line option), else
// $TR_CONTENT_DIR, else $TR_SOURCE_DIR/content, else the content folder of the source tree the
// engine was built from.
std::filesystem::path findContentRoot(const std::filesystem::path& root = {});

class ContentLibrary {
  public:
    // Binds the folder `root` (see findContentRoot) to `world`; load() reads it.
    explicit ContentLibrary(World& world, const std::filesystem::path& root = {});
    ~ContentLibrary();
    ContentLibrary(const ContentLibrary&) = delete;
    ContentLibrary& operator=(const ContentLibrary&) = delete;

    // Reads the settings and the build order, registers every scene with the world's scene
    // manager (those of the build order with their build index, any further file in scenes/ by
    // name only), and makes the world load templates from templates/ when first asked for.
    // False after one log line per broken file: a broken build order registers no scene, broken
    // settings keep every default. The world may outlive the library.
    bool load();

    // Reads assets.json, the game's shared event and value assets that scenes name (docs/
    // content.md). The game's layer gives it: the engine does not know those assets. Without
    // one the file is left alone. False after logging one line per broken entry.
    using AssetsReader = std::function<bool(const nlohmann::json& doc, const std::string& file)>;
    void setAssetsReader(AssetsReader reader) { assetsReader_ = std::move(reader); }
    // The reader every library starts with; the game's asset code installs it when linked.
    static void setDefaultAssetsReader(AssetsReader reader);

    const std::filesystem::path& root() const { return root_; }
    const Settings& settings() const { return settings_; }
    const std::vector<std::string>& buildOrder() const { return buildOrder_; }

    // The template in templates/<name>.json, checked by building it once; null when there is no
    // such file (nothing logged) or it is broken (logged the first time). This is what the
    // world's template loader calls; game code asks World::findTemplate.
    std::shared_ptr<Template> loadTemplate(std::string_view name);

    // Checks every file under the root as loading it would, with nothing run: build.json,
    // settings.json, each scene and each template; any other file is reported as misplaced.
    // Returns the number of broken files, each logged in one line.
    int checkAll();

    // What the game does before anything runs: load(), then every scene and template checked
    // as checkAll() does, each broken file logged once. The checked scenes and templates are
    // kept, so loading them later reads no file again.
    ContentCheck loadAndCheck();

  private:
    class Templates;

    World& world_;
    std::filesystem::path root_;
    Settings settings_;
    std::vector<std::string> buildOrder_;
    std::shared_ptr<Templates> templates_;
    std::map<std::string, std::shared_ptr<JsonScene>, std::less<>> scenes_;  // as registered
    int loadBroken_ = 0;                   // broken files load() logged
    std::filesystem::path previousBakes_;  // Navigation::bakeFolder() before this bound it
    AssetsReader assetsReader_;

    // Every scene, template and misplaced file, as checkAll() does past the build order and
    // the settings.
    ContentCheck checkFiles();
};

}  // namespace tr
