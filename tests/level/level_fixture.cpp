/*
 * Builds the templates and the two scenes that the level tests run in. Building happens once per
 * test, at the first startRun(), and registers code that the world runs again at later loads. The
 * number of riders and of levels is therefore fixed by that first run, while levelSetup and
 * freeRoamSpawns are read whenever a level is filled and may change between runs. The GamePlay
 * scene makes its objects first, then links them and the templates to the GameController, and last
 * hands over its roots.
 */
#include "level_fixture.h"

#include <fmt/format.h>

#include "level/sub_menu_handler.h"
#include "platform/audio.h"
#include "platform/packages/minimap.h"
#include "platform/packages/offscreen_indicator.h"

namespace tr::game::test {

namespace {

// Places the new object relative to its parent, at the parent's origin by default. Returning it
// lets calls nest, so a chain such as Pivot and Camera can be built in one line.
SceneObject* child(World& w, const std::string& name, SceneObject* parent, glm::vec3 at = {}) {
    SceneObject* o = w.createDetached(name, parent);
    o->transform().setLocalPosition(at);
    return o;
}

// The scene has no ground, so with gravity on a body would fall and the tests that compare
// positions exactly would fail.
RigidBody* floatingBody(SceneObject& o) {
    auto* body = o.addComponent<RigidBody>();
    body->useGravity = false;
    return body;
}

}  // namespace

// Called by startRun() while built_ is false; later runs in the same test reload the scene
// registered here.
void LevelTest::buildScenes() {
    built_ = true;
    // Registers a template and returns a plain pointer to it. The pointer stays valid for the
    // whole test because templates_ shares ownership, and growth of that vector moves the shared
    // pointers, not the templates.
    auto add = [&](std::string name, CodeTemplate::Fill fill) -> const Template* {
        auto t = std::make_shared<CodeTemplate>(std::move(name), std::move(fill));
        templates_.push_back(t);
        world.addTemplate(t);
        return t.get();
    };

    // An empty object is enough for a prefab that is just linked. It has to exist before the
    // menus, which copy its pointer.
    const Template* loading = add("Loading", [](SceneObject&) {});
    auto menu = [&](const char* name) {
        // Copies the pointer instead of referring to the local variable, because the fill runs
        // after buildScenes() has returned.
        return add(name, [loading](SceneObject& root) {
            root.addComponent<SubMenuHandler>()->LoadingMenuPrefab = loading;
        });
    };
    const Template* pauseMenu = menu("PauseMenu");
    const Template* failedMenu = menu("GameOverMenu");
    const Template* clearedMenu = menu("LevelClearedMenu");
    auto panel = [&](const char* name) {
        return add(name, [](SceneObject& root) { root.addComponent<UnlockedPanelController>(); });
    };
    const Template* shootingPanel = panel("ShootingUnlockedPanel");
    const Template* racingPanel = panel("RacingUnlockedPanel");
    const Template* bountyPanel = panel("BountyUnlockedPanel");
    // Has no parts; tests look for it by counting objects with this name.
    const Template* hitEffect = add("HitEffect", [](SceneObject&) {});
    const Template* messageBox = add("MessageSystem", [](SceneObject& root) {
        World& w = root.world();
        root.setTag("MessageSystem");
        auto* box = root.addComponent<MessageSyatem>();
        SceneObject* panel = child(w, "Box", &root);
        auto* animator = panel->addComponent<Animator>();
        // The two states the message box switches between, hidden and shown.
        animator->states = {"HideMsg", "ShowMessage"};
        box->msgAnimator = animator;
        box->msgText = child(w, "Text", panel)->addComponent<Text>();
    });

    std::vector<const Template*> riderTemplates;
    // Named Rider0, Rider1 and so on; the list later becomes the controller's Players.
    for (int i = 0; i < riders; ++i)
        riderTemplates.push_back(add(fmt::format("Rider{}", i), [](SceneObject& root) {
            World& w = root.world();
            root.setTag("Player");
            root.setActive(false);  // shown when the intro ends
            floatingBody(root);
            auto* capsule = root.addComponent<CapsuleCollider>();
            root.addComponent<RiderController>();
            auto* inventory = root.addComponent<RiderInventory>();
            auto* player = root.addComponent<PlayerController>();
            player->capsuleCollider = capsule;
            // The order of the children matters: PlayerUI is 0, Body is 1 and Lasso is 2, and a
            // test reaches Body through child(1).
            player->PlayerUI = child(w, "PlayerUI", &root);
            child(w, "Body", &root);
            inventory->items.emplace_back(child(w, "Lasso", &root));
        }));

    // Makes a template named by mode and index, so the first Simulation level is Level_1_0, the
    // root that test paths such as /Level_1_0/Intro start from.
    auto levelTemplate = [&](int mode, int index) {
        return add(fmt::format("Level_{}_{}", mode, index), [this, mode, index](SceneObject& root) {
            World& w = root.world();
            auto* manager = root.addComponent<LevelManager>();
            manager->levelNumber = 100 + index;  // a number no table names
            // Start points shift with the index so that levels can be told apart: index 0 puts the
            // rider at x 10 and the horse at 12, index 3 at 13 and 15.
            manager->riderPos = child(w, "RiderStart", &root, {10.f + index, 0, 0});
            manager->horsePos = child(w, "HorseStart", &root, {12.f + index, 0, 0});
            manager->TimeLine = child(w, "Intro", &root);
            manager->RewardedCash = 100;
            // Spawn choices belong to free roam alone. A value x puts the rider at 100 + x and the
            // horse at 200 + x, so the default 0 and 1 give pairs 100/200 and 101/201.
            if (mode == 3)
                for (int x : freeRoamSpawns)
                    manager->freeRoamPosList.push_back(
                        {child(w, fmt::format("Rider{}", x), &root, {100.f + x, 0, 0}),
                         child(w, fmt::format("Horse{}", x), &root, {200.f + x, 0, 0})});
            // Runs last so that a test can override any of the values above or add objects under
            // the root.
            if (levelSetup) levelSetup(mode, index, *manager, root);
        });
    };
    std::map<int, std::vector<const Template*>> levels;
    for (auto& [mode, n] : levelCounts)
        for (int i = 0; i < n; ++i) levels[mode].push_back(levelTemplate(mode, i));
    // Free roam is a single template and is not taken from levelCounts.
    const Template* freeRoam = levelTemplate(3, 0);
    // These are copies, which the scene code below captures by value. Looking up a mode without
    // levels gives an empty list.
    const auto training = levels[0], simulation = levels[1], shooting = levels[2],
               racing = levels[4], bounty = levels[5];

    world.scenes().setBuildOrder({"MainMenu", "GamePlay"});
    world.scenes().addScene("MainMenu",
                            std::make_shared<CodeScene>([](World&, std::vector<SceneObject*>&) {}));
    // Everything is captured by value because this code runs at a load, when the locals of
    // buildScenes() are gone.
    world.scenes().addScene(
        "GamePlay", std::make_shared<CodeScene>([=](World& w, std::vector<SceneObject*>& roots) {
            SceneObject* controller = w.createDetached("GameController");
            auto* g = controller->addComponent<GameController>();
            g->audiosrc = child(w, "Sfx", controller)->addComponent<AudioSource>();
            g->audiosrcforPanels = child(w, "PanelSfx", controller)->addComponent<AudioSource>();
            // These strings are the clip names that heard() compares, so a test asks for "clear"
            // or "fail".
            g->buttonSfx = "button";
            g->LevelClearSfx = "clear";
            g->LevelFailSfx = "fail";
            g->checkPointSfx = "checkpoint";

            SceneObject* horse = w.createDetached("Horse");
            horse->setTag("Horse");
            horse->setActive(false);  // shown when the intro ends
            auto* hc = horse->addComponent<HorseController>();
            hc->speedSets = {{"Ground",
                              {{"Walk", 1, 1},
                               {"Trot", 1, 3},
                               {"Canter", 1, 6},
                               {"Gallop", 1, 9},
                               {"Sprint", 1.5f, 12}}}};
            horse->addComponent<MaterialChanger>()->materialSets = {"Bay", "Black", "Grey"};
            horse->addComponent<Animator>();
            // Off until the horse is called; the test for calling it expects the driver to be off
            // again after mounting.
            horse->addComponent<HorseAiDriver>()->setEnabled(false);
            floatingBody(*horse);
            horse->addComponent<BoxCollider>();
            child(w, "Neck", horse);
            child(w, "Saddle", horse);

            SceneObject* rig = w.createDetached("CameraRig");
            rig->addComponent<FreeLookCamera>();
            // Starts disabled, so that a test can see the killing hit switch it on.
            rig->addComponent<BoxCollider>()->setEnabled(false);
            SceneObject* cam = child(w, "Camera", child(w, "Pivot", rig));
            // The clip that is counted as a hit by heard("hit").
            cam->addComponent<AudioSource>()->clip = "hit";
            cam->addComponent<AudioListener>();

            SceneObject* hud = w.createDetached("HUD");
            SceneObject* timer = child(w, "Timer", hud);
            auto* timerController = timer->addComponent<TimeController>();
            timerController->timerText = timer->addComponent<Text>();
            SceneObject* bar = child(w, "HealthBar", hud);
            auto* slider = bar->addComponent<Slider>();
            // HorseTest::red() finds this image by its full path, so the names and the nesting
            // must match.
            child(w, "Fill", child(w, "Fill Area", bar))->addComponent<Image>();
            SceneObject* lap = child(w, "LapText", hud);
            lap->setActive(false);
            child(w, "Label", lap)->addComponent<Text>();
            SceneObject* countDown = child(w, "CountDown", hud);
            countDown->setActive(false);
            SceneObject* controls = child(w, "Controls", hud);
            controls->setActive(false);
            // The tag is how the mid-level cutscene finds the HUD parts it hides and shows again.
            controls->setTag("HudMenu");
            SceneObject* blood = child(w, "Blood", hud);
            auto* bloodAnimator = blood->addComponent<Animator>();
            bloodAnimator->states = {"Idle", "bloodEffect"};

            SceneObject* maps = w.createDetached("Maps");
            maps->addComponent<Minimap>();
            maps->addComponent<OffscreenIndicator>();

            g->Horse = horse;
            g->playerCamersObj = rig;
            g->TimerText = timer;
            // The controller gets the bar twice: here the Slider that holds the value, and below
            // the object that is shown or hidden.
            g->healthSlider = slider;
            g->sliderHealthHorse = bar;
            g->LapText = lap;
            g->countDownPanel = countDown;
            g->bloodEffect = bloodAnimator;
            g->LvlText = child(w, "Level", hud)->addComponent<Text>();
            g->CallButton = child(w, "CallButton", hud);
            // Controls starts inactive and is enabled when the intro ends, so its visibility tells
            // a test whether that has happened.
            g->ThingsToEnableAfterSkip = {controls};
            g->MessageSystemPrefab = messageBox;
            g->GamePausedMenuPrefab = pauseMenu;
            g->GameOverMenuPrefab = failedMenu;
            g->LevelCleardMenuPrefab = clearedMenu;
            g->ShootingUnlockedPanel = shootingPanel;
            g->RacingUnlockedPanel = racingPanel;
            g->BountyUnlockedPanel = bountyPanel;
            g->HitEffectPrefab = hitEffect;
            g->Players = riderTemplates;
            g->TrainingLevelsPrefabs = training;
            g->SimulationLevelsPrefabs = simulation;
            g->ShootingLevelsPrefabs = shooting;
            g->RacingLevelsPrefabs = racing;
            g->BountyLevelsPrefabs = bounty;
            g->FreeModeLevelPrefab = freeRoam;
            // Only top-level objects are listed; the rest come along as their children.
            roots = {controller, horse, rig, hud, maps};
        }));
}

}  // namespace tr::game::test
