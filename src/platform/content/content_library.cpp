/*
 * Binds a content folder to a world and checks what is in it. Loading installs the world's
 * template loader, reads the settings, then the assets, then the build order, and registers one
 * JsonScene per scene file. The world's loader, the scenes and the check all go through one shared
 * Templates object, so a broken template is logged at most once. The constructor also points the
 * global Navigation::bakeFolder() at this content and the destructor puts the old value back, so
 * libraries whose lives overlap must be destroyed in reverse order of creation.
 */
#include "platform/content/content_library.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "platform/content/content_loader.h"
#include "platform/content/content_text.h"
#include "platform/content/json_scene.h"
#include "platform/kernel/world.h"
#include "platform/navigation/navigation.h"

namespace tr {

namespace fs = std::filesystem;
using content_text::describe;
using content_text::errorLine;
using content_text::inQuotes;

fs::path findContentRoot(const fs::path& root) {
    if (!root.empty()) return root;
    // A variable that is set but empty counts as not set.
    if (const char* dir = std::getenv("TR_CONTENT_DIR"); dir && *dir) return dir;
    if (const char* src = std::getenv("TR_SOURCE_DIR"); src && *src)
        return fs::path(src) / "content";
    // This file is src/platform/content/content_library.cpp of the source tree.
    return fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path() / "content";
}

namespace {

// A name that can stand for a file in its folder: no separators, no leading dot.
bool isFileName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    // The cast matters where char is signed: the bytes of a non-ASCII UTF-8 name would be negative
    // there and be taken for control characters.
    return std::none_of(name.begin(), name.end(), [](char c) {
        return c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20;
    });
}

std::vector<fs::path> jsonFilesIn(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json") out.push_back(e.path());
    // Directory iteration has no defined order; sorting makes registration and log lines come out
    // the same on every machine.
    std::sort(out.begin(), out.end());
    return out;
}

// Reads build.json: the scene names in build order. False with `error` set when it is broken.
bool readBuildOrder(const fs::path& root, std::vector<std::string>& out, std::string& error) {
    const fs::path file = root / "build.json";
    nlohmann::json doc;
    if (!readContentFile(file, doc, error)) return false;
    const std::string label = file.string();
    if (!doc.is_array()) {
        error = errorLine(label, "", "expected a list of scene names, got " + describe(doc));
        return false;
    }
    // Names collect here and reach `out` only at the end, so a broken file leaves the caller's
    // list as it was.
    std::vector<std::string> names;
    for (size_t i = 0; i < doc.size(); ++i) {
        const std::string pointer = "/" + std::to_string(i);
        if (!doc[i].is_string()) {
            error = errorLine(label, pointer, "expected a scene name, got " + describe(doc[i]));
            return false;
        }
        const auto& name = doc[i].get_ref<const std::string&>();
        if (!isFileName(name)) {
            error = errorLine(label, pointer, "not a scene name: " + inQuotes(name));
            return false;
        }
        // The position found is also the entry's index in the file, as every earlier entry was
        // pushed: "Town" at 0 and again at 3 is reported at /3, "also at /0".
        if (auto seen = std::find(names.begin(), names.end(), name); seen != names.end()) {
            error = errorLine(label, pointer,
                              "the scene " + inQuotes(name) + " is listed twice (also at /" +
                                  std::to_string(seen - names.begin()) + ")");
            return false;
        }
        std::error_code ec;
        if (!fs::is_regular_file(root / "scenes" / (name + ".json"), ec)) {
            error = errorLine(label, pointer, "there is no file scenes/" + name + ".json");
            return false;
        }
        names.push_back(name);
    }
    out = std::move(names);
    return true;
}

bool readSettingsFile(const fs::path& root, Settings& out, std::string& error) {
    const fs::path file = root / "settings.json";
    std::error_code ec;
    if (!fs::exists(file, ec)) return true;  // every default
    nlohmann::json doc;
    return readContentFile(file, doc, error) && readSettings(doc, file.string(), out, error);
}

}  // namespace

// The library's templates: loads them from templates/ on request, remembers the broken ones, and
// sees a template that names itself, directly or through others, while it is being loaded.
class ContentLibrary::Templates : public TemplateSource,
                                  public std::enable_shared_from_this<Templates> {
  public:
    explicit Templates(fs::path dir) : dir_(std::move(dir)) {}

    // Called while a template's text is being compiled, to resolve a template it names. The cycle
    // check comes first, because asking the world would lead back into load() for a template that
    // is still unfinished. `whyNot` is set only when there is more to say than that no such
    // template exists.
    const Template* find(World& world, std::string_view name, std::string& whyNot) override {
        auto loading = std::find(loading_.begin(), loading_.end(), name);
        if (loading != loading_.end()) {
            if (loading + 1 == loading_.end()) {
                whyNot = "the template " + inQuotes(name) + " names itself";
            } else {
                std::string chain;
                // With A, B and C loading and C naming A, this gives "A -> B -> C -> A". A and B
                // then become quiet, and C, the innermost, logs the line as its load fails.
                for (auto it = loading; it != loading_.end(); ++it) chain += *it + " -> ";
                whyNot = "the templates name each other in a cycle: " + chain + std::string(name);
                // The one line is this template's; the others in the cycle fail without one.
                quiet_.insert(loading, loading_.end() - 1);
            }
            return nullptr;
        }
        // This may run the world's template loader and so nest another load() inside the current
        // one; a failure there shows up in failed_ right after.
        if (const Template* t = world.findTemplate(name)) return t;
        if (failed_.count(std::string(name)))
            whyNot = "the template " + inQuotes(name) + " could not be loaded";
        return nullptr;
    }

    // Returns null without a log line for a bad name, a missing file, a template that failed
    // before and one still being loaded. Only a failure found in this call is logged, and not when
    // the template is quiet.
    std::shared_ptr<Template> load(World& world, std::string_view name) {
        const std::string key(name);
        if (!isFileName(name) || failed_.count(key)) return nullptr;
        if (std::find(loading_.begin(), loading_.end(), key) != loading_.end()) return nullptr;
        const fs::path file = dir_ / (key + ".json");
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return nullptr;

        // The name stays on the stack exactly while the text is compiled, since find() reads the
        // stack to detect cycles.
        loading_.push_back(key);
        std::string text;
        std::string error;
        std::shared_ptr<JsonTemplate> t;
        if (readContentText(file, text, error))
            t = JsonTemplate::loadText(world, text, file.string(), key, shared_from_this(), error);
        loading_.pop_back();
        if (!t) {
            // Remembered even when quiet, so that later requests neither read the file again nor
            // log a second line.
            failed_.insert(key);
            if (!quiet_.count(key)) world.log().error(error);
        }
        return t;
    }

    bool failed(const std::string& name) const { return failed_.count(name) > 0; }

  private:
    fs::path dir_;
    std::vector<std::string> loading_;  // templates being loaded, outermost first
    std::set<std::string, std::less<>> failed_;
    std::set<std::string, std::less<>> quiet_;  // in a cycle another template's line reported
};

namespace {
ContentLibrary::AssetsReader& defaultAssetsReader() {
    // A function-local static is created on first use, so a reader can be installed from another
    // file's static initialiser whatever the order of initialisation.
    static ContentLibrary::AssetsReader reader;
    return reader;
}
}  // namespace

void ContentLibrary::setDefaultAssetsReader(AssetsReader reader) {
    // Each library copies the reader when it is constructed; a change here reaches only libraries
    // made afterwards.
    defaultAssetsReader() = std::move(reader);
}

ContentLibrary::ContentLibrary(World& world, const fs::path& root)
    : world_(world),
      root_(findContentRoot(root)),
      templates_(std::make_shared<Templates>(root_ / "templates")),
      assetsReader_(defaultAssetsReader()) {
    // Saved before the next assignment overwrites it, for the destructor to restore.
    previousBakes_ = Navigation::bakeFolder();
    // Scene loads read the navigation bakes of this content while it is bound.
    Navigation::bakeFolder() = root_ / "navmesh";
}

ContentLibrary::~ContentLibrary() {
    Navigation::bakeFolder() = previousBakes_;
}

bool ContentLibrary::load() {
    bool ok = true;
    World& world = world_;
    // The loader holds its own share of the Templates object and does not touch the library, so it
    // keeps working when the world outlives the library.
    world.setTemplateLoader(
        [templates = templates_, &world](std::string_view name) -> std::shared_ptr<Template> {
            return templates->load(world, name);
        });

    std::string error;
    // Starts again at zero, so that a repeated load() does not add to the faults of the one
    // before.
    loadBroken_ = 0;
    // Read into a local first: a broken file leaves settings_ untouched, even if some values had
    // already been read.
    Settings settings;
    if (readSettingsFile(root_, settings, error)) {
        settings_ = std::move(settings);
    } else {
        world.log().error(error);
        ++loadBroken_;
        ok = false;
    }

    // The assets before any scene: listeners name them.
    const fs::path assets = root_ / "assets.json";
    std::error_code ec;
    if (assetsReader_ && fs::exists(assets, ec)) {
        nlohmann::json doc;
        bool read = readContentFile(assets, doc, error);
        if (!read) world.log().error(error);
        // The reader gets the document only when it parsed. It logs its own lines, so here the
        // file is just counted, once however many entries are broken.
        if (!read || !assetsReader_(doc, assets.string())) {
            ++loadBroken_;
            ok = false;
        }
    }

    std::vector<std::string> order;
    if (!readBuildOrder(root_, order, error)) {
        world.log().error(error);
        ++loadBroken_;
        return false;
    }
    buildOrder_ = order;
    SceneManager& scenes = world.scenes();
    scenes.setBuildOrder(order);
    // The library and the scene manager share one JsonScene per name, so what checkFiles() checks
    // is the very object that is loaded later.
    auto add = [&](const fs::path& file, const std::string& name) {
        auto scene = std::make_shared<JsonScene>(file, name, templates_);
        scenes_[name] = scene;
        scenes.addScene(name, std::move(scene));
    };
    for (const auto& name : order) add(root_ / "scenes" / (name + ".json"), name);
    // The build order went first, so hasScene() skips its scenes here and only the remaining files
    // are added, by name alone.
    for (const auto& file : jsonFilesIn(root_ / "scenes")) {
        std::string name = file.stem().string();
        if (isFileName(name) && !scenes.hasScene(name)) add(file, name);
    }
    return ok;
}

std::shared_ptr<Template> ContentLibrary::loadTemplate(std::string_view name) {
    return templates_->load(world_, name);
}

// Reads the build order and the settings only to find faults and throws the results away; no scene
// is registered.
int ContentLibrary::checkAll() {
    int broken = 0;
    std::string error;
    auto report = [&] {
        world_.log().error(error);
        ++broken;
    };
    std::vector<std::string> order;
    if (!readBuildOrder(root_, order, error)) report();
    Settings settings;
    if (!readSettingsFile(root_, settings, error)) report();
    return broken + checkFiles().broken;
}

ContentCheck ContentLibrary::loadAndCheck() {
    // The result is not needed: loadBroken_ carries the count. The check runs even after a failed
    // load, so that one run shows the faults of all files.
    load();
    ContentCheck c = checkFiles();
    c.broken += loadBroken_;
    return c;
}

ContentCheck ContentLibrary::checkFiles() {
    ContentCheck c;
    int& broken = c.broken;
    std::string error;
    auto report = [&] {
        world_.log().error(error);
        ++broken;
    };
    for (const auto& file : jsonFilesIn(root_ / "scenes")) {
        ++c.scenes;
        // A scene that load() did not register, as after a broken build order, gets a JsonScene
        // just for this check.
        auto known = scenes_.find(file.stem().string());
        std::shared_ptr<JsonScene> scene =
            known != scenes_.end()
                ? known->second
                : std::make_shared<JsonScene>(file, file.stem().string(), templates_);
        if (!scene->check(world_)) ++broken;
    }
    for (const auto& file : jsonFilesIn(root_ / "templates")) {
        ++c.templates;
        std::string name = file.stem().string();
        // Once load() has installed the loader, this call loads the template itself. If that
        // failed, failed() is already true and the file is counted below without another log line.
        // Without the loader, templates_->load() does the work.
        if (world_.findTemplate(name)) continue;
        if (!templates_->failed(name) && templates_->load(world_, name)) continue;  // logs why
        ++broken;
    }

    // Anything else is in the wrong place: the game would never read it.
    std::error_code ec;
    // The walk ends at the first file system error, as `ec` is tested before each step.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        const fs::path rel = it->path().lexically_relative(root_);
        const std::string first = rel.begin()->string();
        if (first.starts_with(".") || rel.filename().string().starts_with(".")) {
            // Hidden folders are skipped whole; without this the walk would go into them and judge
            // their files.
            if (it->is_directory()) it.disable_recursion_pending();
            continue;
        }
        if (it->is_directory()) {
            // Only the four known folders are entered. A folder such as scenes/old falls through
            // to the report.
            if (rel == "scenes" || rel == "templates" || rel == "audio" || rel == "navmesh")
                continue;
        } else if (rel == "build.json" || rel == "settings.json" || rel == "assets.json") {
            continue;
        } else if ((first == "scenes" || first == "templates") &&
                   std::distance(rel.begin(), rel.end()) == 2 && rel.extension() == ".json" &&
                   isFileName(rel.stem().string())) {
            continue;
        } else if (first == "audio" && std::distance(rel.begin(), rel.end()) == 2 &&
                   rel.extension() == ".wav" && isFileName(rel.stem().string())) {
            continue;  // the window's sound clips, by the names audio sources give them
        } else if (first == "navmesh" && std::distance(rel.begin(), rel.end()) == 2 &&
                   rel.extension() == ".navmesh" && isFileName(rel.stem().string())) {
            continue;  // the scenes' baked navigation meshes (tallowreach bake)
        }
        // A misplaced folder is one fault: its files are not visited and add no lines of their
        // own.
        if (it->is_directory()) it.disable_recursion_pending();
        error = content_text::oneLine(
            it->path().string() +
            ": not a content file (content holds build.json, settings.json, assets.json, "
            "scenes/<Name>.json, templates/<Name>.json, audio/<clip>.wav and "
            "navmesh/<Scene>.navmesh)");
        report();
    }
    return c;
}

}  // namespace tr
