// Fuzzes the content loader: any bytes, read as a scene or a template document, must give either
// a tree built detached or exactly one error line, never a crash, a leak or undefined behaviour.
// The document is read as a scene when it names "objects", else as a template; whatever the
// loader takes must also be JSON to nlohmann's stricter reader.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "all_types.h"
#include "fuzz_probe.h"
#include "platform/content/content_loader.h"
#include "platform/kernel/world.h"

namespace {

struct Setup {
    Setup() {
        tr::registerAllTypes();
        fuzz::registerFuzzProbe(tr::registry());
        tr::log().setEchoToStderr(false);
    }
};

void requireOneLine(const std::string& error) {
    if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    tr::log().clear();
    // The bytes take the path a content file takes: straight from text into a checked tree.
    std::string_view text(reinterpret_cast<const char*>(data), size);
    const bool scene = text.find("\"objects\"") != std::string_view::npos;
    tr::World world;
    world.addTemplate(std::make_shared<tr::CodeTemplate>("Crate", nullptr));
    std::string error;
    auto tree = tr::ContentTree::compileText(
        text, scene ? tr::ContentKind::Scene : tr::ContentKind::Template, "fuzz.json", "",
        world.types(), error);
    if (!tree) {
        requireOneLine(error);
        return 0;
    }
    // What the fast parser takes must be JSON by the stricter reader as well.
    if (!nlohmann::json::accept(text)) __builtin_trap();
    std::vector<tr::SceneObject*> roots;
    if (!tree->build(world, nullptr, roots, error)) {
        requireOneLine(error);
        if (!world.objects().empty()) __builtin_trap();  // a failed build keeps nothing
        return 0;
    }
    if (roots.empty() != (tree->objectCount() == 0)) __builtin_trap();
    for (tr::SceneObject* r : roots) world.discardBuilt(*r);
    return 0;
}
