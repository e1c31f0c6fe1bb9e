// Fuzzes the QA console: any bytes, read as a few lines of the console language, run against a
// small world (a scene of a few objects with components, statics of every kind, an in-memory
// store). Every line must give a result, never a crash, a leak or undefined behaviour, and a
// line that does not succeed must say why, in one line.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_probe.h"
#include "platform/console/command_line.h"
#include "platform/console/console.h"
#include "platform/kernel/event_list.h"
#include "platform/kernel/scene_object.h"
#include "platform/kernel/world.h"
#include "platform/platform_types.h"
#include "platform/store/key_value_store.h"
#include "platform/ui.h"

namespace {

using fuzz::FuzzProbe;

struct Setup {
    Setup() {
        tr::registerPlatformTypes(tr::registry());
        fuzz::registerFuzzProbe(tr::registry());
        tr::log().setEchoToStderr(false);
    }
};

void buildMenu(tr::World& w, std::vector<tr::SceneObject*>& roots) {
    tr::SceneObject* canvas = w.createDetached("Canvas");
    w.createDetached("Label", canvas)->addComponent<tr::Text>()->text = "Ready";
    tr::SceneObject* pause = w.createDetached("Pause", canvas);
    pause->addComponent<tr::Image>();
    pause->addComponent<tr::Button>();
    tr::SceneObject* panel = w.createDetached("Panel", canvas);
    panel->setActive(false);
    w.createDetached("Deep", panel);
    tr::SceneObject* player = w.createDetached("Player");
    player->setTag("Player");
    player->addComponent<FuzzProbe>();
    roots = {canvas, player};
}

// The statics a game layer would register, one of each kind.
struct Statics {
    int mode = 0;
    float volume = 1;
    bool paused = false;
    std::string name = "Bob";
    glm::vec3 spawn{0, 0, 0};
    tr::ConsoleRegistry registry;
    Statics() {
        registry.registerStatic("Game.mode", mode);
        registry.registerStatic("Game.volume", volume);
        registry.registerStatic("Game.paused", paused);
        registry.registerStatic("Game.name", name);
        registry.registerStatic("Game.spawn", spawn);
        registry.registerStatic<int>(
            "Game.version", [] { return 7; }, nullptr);
        registry.setMessageBoxText([](tr::World& w) -> std::optional<std::string> {
            tr::SceneObject* label = w.findPath("/Canvas/Label", true);
            tr::Text* text = label ? label->getComponent<tr::Text>() : nullptr;
            return text ? std::optional(text->text) : std::nullopt;
        });
    }
};

// Lines that would only make the run long (many frames, many seconds) are left out: a run
// command's limits are checked by the console's tests, not here.
bool tooSlow(std::string_view line) {
    std::vector<tr::Token> tokens;
    std::string error;
    if (!tr::tokenize(line, tokens, error) || tokens.size() < 2) return false;
    const std::string& word = tokens[0].text;
    if (word != "frames" && word != "seconds") return false;
    nlohmann::json n = tr::tokenValue(tokens[1]);
    return !n.is_number() || n.get<double>() > (word == "frames" ? 120 : 2);
}

constexpr size_t kMaxLines = 16;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Setup setup;
    tr::log().clear();
    std::string_view text(reinterpret_cast<const char*>(data), size);

    tr::World world;
    world.scenes().setBuildOrder({"Menu", "Other"});
    world.scenes().addScene("Menu", std::make_shared<tr::CodeScene>(buildMenu));
    world.scenes().addScene("Other", std::make_shared<tr::CodeScene>(
                                         [](tr::World& w, std::vector<tr::SceneObject*>& r) {
                                             r.push_back(w.createDetached("Sky"));
                                         }));
    world.scenes().loadNow("Menu");
    auto store = tr::KeyValueStore::openInMemory();
    store->setInt("cash", 100);
    store->setFloat("speed", 4.5f);
    store->setString("rider", "Bob");
    store->setString("damaged", "\x80\xff");  // as a repaired store may hand it back
    Statics statics;
    tr::Console console(world, store.get(), statics.registry);
    console.setStoreReopener([&](std::string&) { return store.get(); });  // a restart, in memory

    size_t lines = 0;
    while (!text.empty() && lines++ < kMaxLines && !console.quitRequested()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (tooSlow(line)) continue;
        tr::CommandResult r = console.execute(line);
        // A problem says why, in one line.
        if (!r.ok() && (r.message.empty() || r.message.find('\n') != std::string::npos))
            __builtin_trap();
    }
    return 0;
}
