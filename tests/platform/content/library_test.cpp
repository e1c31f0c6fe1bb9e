// The content folder: build order, settings over their defaults, scenes registered with the
// scene manager, templates loaded by name when first asked for, and the errors of each.

#include <algorithm>

#include "content_fixture.h"
#include "platform/content/content_library.h"

namespace tr::test {
namespace {

using Library = ContentTest;

const char* kScene = R"({"name": "%", "objects": [{"name": "%Root"}]})";

// A scene file for `name` with one root object "<name>Root".
std::string sceneFile(const std::string& name) {
    std::string s = kScene;
    // The search restarts at the front after a replacement, until no '%' is left; `name` must
    // therefore hold no '%', or the loop would not end. "Splash" gives the scene Splash with the
    // root SplashRoot.
    for (size_t at; (at = s.find('%')) != std::string::npos;) s.replace(at, 1, name);
    return s;
}

// Sandbox has a file but no place in build.json: it must still be registered, can be loaded by
// name and has the index -1.
TEST_F(Library, RegistersTheBuildOrderAndEveryScene) {
    ContentDir dir("order");
    dir.writeAll({{"build.json", R"(["Splash", "MainMenu", "GamePlay"])"},
                  {"scenes/Splash.json", sceneFile("Splash")},
                  {"scenes/MainMenu.json", sceneFile("MainMenu")},
                  {"scenes/GamePlay.json", sceneFile("GamePlay")},
                  {"scenes/Sandbox.json", sceneFile("Sandbox")}});
    ContentLibrary lib(world, dir.root());
    ASSERT_TRUE(lib.load());
    EXPECT_EQ(lib.buildOrder(), (std::vector<std::string>{"Splash", "MainMenu", "GamePlay"}));
    EXPECT_EQ(world.scenes().buildOrder(), lib.buildOrder());
    EXPECT_EQ(world.scenes().buildIndexOf("GamePlay"), 2);

    // By build index, and a scene outside the build order by name (it has no index).
    world.scenes().loadAsync(1);
    // loadAsync() is given a few frames to finish before the active scene is checked; loadNow()
    // below is checked at once.
    world.runFrames(5);
    EXPECT_EQ(world.scenes().activeName(), "MainMenu");
    EXPECT_NE(world.find("MainMenuRoot"), nullptr);
    ASSERT_TRUE(world.scenes().loadNow("Sandbox"));
    EXPECT_EQ(world.scenes().activeIndex(), -1);
    EXPECT_EQ(world.find("MainMenuRoot"), nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(Library, SettingsKeepTheirDefaultsUnlessTheFileSaysOtherwise) {
    ContentDir dir("settings");
    dir.write("build.json", "[]");
    {
        // The enclosing block ends this library before a second one is built on the same world and
        // folder.
        ContentLibrary lib(world, dir.root());
        ASSERT_TRUE(lib.load());  // no settings.json: every default
        // Compared with a default-built Settings and not with a literal, so a changed default
        // needs no edit here.
        EXPECT_EQ(lib.settings().AdUnitRewardedID, Settings{}.AdUnitRewardedID);
        EXPECT_EQ(lib.settings().storeFile, "");
    }
    // Written after the first library was loaded, so the second one finds it. An ad-unit value
    // needs ten digits after the slash: 0123456789 has them, while the pub-1/12345 of
    // AdUnitMalformed is refused.
    dir.write("settings.json", R"({"AdUnitBannerID": "pub-1/0123456789",
                                   "storeFile": "/tmp/progress.db"})");
    ContentLibrary lib(world, dir.root());
    ASSERT_TRUE(lib.load());
    EXPECT_EQ(lib.settings().AdUnitBannerID, "pub-1/0123456789");
    EXPECT_EQ(lib.settings().storeFile, "/tmp/progress.db");
    EXPECT_EQ(lib.settings().VideoAdGameId, Settings{}.VideoAdGameId);
    EXPECT_EQ(lib.settings().storeListingLink, Settings{}.storeListingLink);
}

TEST_F(Library, TemplatesAreLoadedByNameWhenFirstAskedFor) {
    ContentDir dir("civilians");
    dir.write("build.json", "[]");
    // Six files that differ in name and `count`, so that a wrong file behind a name shows in the
    // count: Civilian3 must give 3.
    for (int i = 0; i < 6; ++i) {
        std::string name = "Civilian" + std::to_string(i);
        dir.write("templates/" + name + ".json", R"({"name": ")" + name + R"(", "tag": "Civilian",
                      "components": [{"type": "Probe", "target": "./Hat", "count": )" +
                                                     std::to_string(i) +
                                                     R"(}], "children": [{"name": "Hat"}]})");
    }
    // An opening brace alone: load() must succeed and log nothing with this file in the folder.
    dir.write("templates/Broken.json", "{");
    ContentLibrary lib(world, dir.root());
    ASSERT_TRUE(lib.load());
    EXPECT_TRUE(errors().empty());  // nothing is read before it is asked for

    for (int i = 0; i < 6; ++i) {
        const Template* t = world.findTemplate("Civilian" + std::to_string(i));
        ASSERT_NE(t, nullptr) << i;
        SceneObject* o = world.instantiate(*t);
        auto* p = o->getComponent<Probe>();
        EXPECT_EQ(p->count, i);
        // The path "./Hat" is written in the template; in an instance it must lead to that
        // instance's own child, not to another copy's.
        EXPECT_EQ(p->target.get(), o->findChild("Hat"));
    }
    EXPECT_EQ(world.findAllWithTag("Civilian").size(), 6u);
    EXPECT_EQ(world.findTemplate("Civilian6"), nullptr);
    // templates/../build.json does exist, so a name simply pasted into a path would find it. The
    // answer must be null and, as for the absent Civilian6, without an error line.
    EXPECT_EQ(world.findTemplate("../build"), nullptr);
    EXPECT_TRUE(errors().empty());

    // A broken one is reported once, however often it is asked for.
    EXPECT_EQ(world.findTemplate("Broken"), nullptr);
    EXPECT_EQ(world.findTemplate("Broken"), nullptr);
    // The text is one character long, so the end of input is met at column 2. A single line after
    // two requests means that the second one logged nothing.
    EXPECT_EQ(errors(), std::vector<std::string>{dir.path("templates/Broken.json") +
                                                 ": line 1, column 2: syntax error while parsing "
                                                 "object key - unexpected end of input; expected "
                                                 "string literal"});
}

// Nothing asks for Horse before the scene is loaded, so resolving `spawn` has to fetch the
// template from the folder.
TEST_F(Library, ScenesFindTemplatesOfTheFolder) {
    ContentDir dir("scene_templates");
    dir.writeAll({{"build.json", R"(["Town"])"},
                  {"scenes/Town.json", R"({"name": "Town", "objects": [{"name": "Spawner",
                      "components": [{"type": "Probe", "spawn": "Horse"}]}]})"},
                  {"templates/Horse.json", R"({"name": "Horse"})"}});
    ContentLibrary lib(world, dir.root());
    ASSERT_TRUE(lib.load());
    ASSERT_TRUE(world.scenes().loadNow("Town"));
    auto* p = world.find("Spawner")->getComponent<Probe>();
    ASSERT_NE(p->spawn, nullptr);
    EXPECT_EQ(p->spawn->name(), "Horse");
    // The same pointer: a later request gets the template already loaded, not a second copy.
    EXPECT_EQ(p->spawn, world.findTemplate("Horse"));
}

// A row brings its own build.json in `files`. `ask` decides what is expected: when it is empty,
// load() must fail; otherwise load() must succeed and the named template must come back null.
// `expected` lists the lines in the order they are logged.
struct FolderCase {
    std::string name;
    std::map<std::string, std::string> files;  // besides an empty build order
    std::string ask;                           // a template to ask for after load()
    std::vector<std::string> expected;         // "@" stands for the folder
};

// The template rows fix the order and place of the lines. In TemplateNamesABrokenOne, Inner is
// loaded while Outer is being read, so Inner's own line comes first and Outer's, that Inner could
// not be loaded, second. In TemplatesNameEachOther, A asks for B and B asks for A again; the cycle
// A -> B -> A is reported in B, where it closes, and A adds no line of its own.
std::vector<FolderCase> folderCases() {
    return {
        {"BuildOrderNotAList",
         {{"build.json", R"({"scenes": []})"}},
         "",
         {"@/build.json: /: expected a list of scene names, got an object"}},
        {"BuildOrderNameNotText",
         {{"build.json", R"(["Splash", 2])"}, {"scenes/Splash.json", sceneFile("Splash")}},
         "",
         {"@/build.json: /1: expected a scene name, got 2"}},
        {"DuplicateSceneName",
         {{"build.json", R"(["Splash", "MainMenu", "Splash"])"},
          {"scenes/Splash.json", sceneFile("Splash")},
          {"scenes/MainMenu.json", sceneFile("MainMenu")}},
         "",
         {"@/build.json: /2: the scene \"Splash\" is listed twice (also at /0)"}},
        {"SceneFileMissing",
         {{"build.json", R"(["Splash"])"}},
         "",
         {"@/build.json: /0: there is no file scenes/Splash.json"}},
        {"SceneNameNotAFileName",
         {{"build.json", R"(["../x"])"}},
         "",
         {"@/build.json: /0: not a scene name: \"../x\""}},
        {"SettingUnknown",
         {{"build.json", "[]"}, {"settings.json", R"({"AdUnitBanerID": "pub-1/0123456789"})"}},
         "",
         {"@/settings.json: /AdUnitBanerID: unknown setting \"AdUnitBanerID\" (did you mean "
          "\"AdUnitBannerID\"?)"}},
        {"SettingNotText",
         {{"build.json", "[]"}, {"settings.json", R"({"VideoAdGameId": 4419203})"}},
         "",
         {"@/settings.json: /VideoAdGameId: expected text, got 4419203"}},
        {"AdUnitMalformed",
         {{"build.json", "[]"}, {"settings.json", R"({"AdUnitRewardedID": "pub-1/12345"})"}},
         "",
         {"@/settings.json: /AdUnitRewardedID: expected an ad-unit identifier \"<publisher>/<ten "
          "digits>\", got \"pub-1/12345\""}},
        {"LinkMalformed",
         {{"build.json", "[]"}, {"settings.json", R"({"storeListingLink": "play store"})"}},
         "",
         {"@/settings.json: /storeListingLink: expected a web link (https://...), got \"play "
          "store\""}},
        {"TemplateNamesItself",
         {{"build.json", "[]"},
          {"templates/Loop.json", R"({"components": [{"type": "Probe", "spawn": "Loop"}]})"}},
         "Loop",
         {"@/templates/Loop.json: /components/0/spawn: the template \"Loop\" names itself"}},
        {"TemplatesNameEachOther",
         {{"build.json", "[]"},
          {"templates/A.json", R"({"components": [{"type": "Probe", "spawns": ["B"]}]})"},
          {"templates/B.json",
           R"({"children": [{"name": "C", "components": [{"type": "Probe", "spawn": "A"}]}]})"}},
         "A",
         {"@/templates/B.json: /children/0/components/0/spawn: the templates name each other in a "
          "cycle: A -> B -> A"}},
        {"TemplateNamesABrokenOne",
         {{"build.json", "[]"},
          {"templates/Outer.json", R"({"components": [{"type": "Probe", "spawn": "Inner"}]})"},
          {"templates/Inner.json", R"({"components": [{"type": "Nope"}]})"}},
         "Outer",
         {"@/templates/Inner.json: /components/0/type: unknown component type \"Nope\"",
          "@/templates/Outer.json: /components/0/spawn: the template \"Inner\" could not be "
          "loaded"}},
        {"TemplateRootNamedOtherwise",
         {{"build.json", "[]"}, {"templates/Cart.json", R"({"name": "Wagon"})"}},
         "Cart",
         {"@/templates/Cart.json: /name: expected the template name \"Cart\", got \"Wagon\""}},
    };
}

class BrokenFolder : public ContentTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(BrokenFolder, GivesOneLinePerBrokenFile) {
    const FolderCase& c = GetParam();
    ContentDir dir(c.name);
    dir.writeAll(c.files);
    ContentLibrary lib(world, dir.root());
    bool loaded = lib.load();
    if (!c.ask.empty()) {
        // Templates are read on request, so a broken one does not make load() fail; the request
        // below does.
        EXPECT_TRUE(loaded);
        EXPECT_EQ(world.findTemplate(c.ask), nullptr);
    } else {
        EXPECT_FALSE(loaded);
    }
    std::vector<std::string> expected;
    // `line` is a copy, since replace() changes it. The first character is exchanged whatever it
    // is, so an expected line must start with "@": "@/build.json: /1: ..." becomes
    // "<folder>/build.json: /1: ...".
    for (std::string line : c.expected) expected.push_back(line.replace(0, 1, dir.root().string()));
    EXPECT_EQ(errors(), expected);
    EXPECT_TRUE(world.objects().empty());
}

INSTANTIATE_TEST_SUITE_P(Table, BrokenFolder, ::testing::ValuesIn(folderCases()),
                         [](const auto& info) { return info.param.name; });

// scenes/Splash.json is valid and present; the repeated name in build.json is what keeps it from
// being registered.
TEST_F(Library, BrokenBuildOrderRegistersNoScene) {
    ContentDir dir("no_scenes");
    dir.writeAll(
        {{"build.json", R"(["Splash", "Splash"])"}, {"scenes/Splash.json", sceneFile("Splash")}});
    ContentLibrary lib(world, dir.root());
    EXPECT_FALSE(lib.load());
    EXPECT_FALSE(world.scenes().hasScene("Splash"));
}

TEST_F(Library, CheckAllReportsEveryBrokenOrMisplacedFile) {
    ContentDir dir("check");
    dir.writeAll({{"build.json", R"(["Good"])"},
                  {"settings.json", "{}"},
                  {"scenes/Good.json", sceneFile("Good")},
                  {"scenes/Bad.json", R"({"name": "Bad", "objects": [{"name": 1}]})"},
                  {"templates/Fine.json", "{}"},
                  {"templates/Wrong.json", R"({"tag": 3})"},
                  {"templates/notes.txt", "todo"},
                  {"audio/gunshot.wav", "RIFF"},
                  {"audio/notes.txt", "todo"},
                  {"levels/Level1.json", "{}"},
                  {".hidden", ""}});
    ContentLibrary lib(world, dir.root());
    // The five are Bad.json, Wrong.json, the folder levels and the two notes.txt. `levels` counts
    // once, as a folder, and not for the file in it. The hidden file is passed over and
    // gunshot.wav is accepted. Bad is not in build.json, so the check goes by the files present
    // and not by the build order.
    EXPECT_EQ(lib.checkAll(), 5);
    const std::string at = dir.root().string();
    const std::string holds =
        ": not a content file (content holds build.json, settings.json, assets.json, "
        "scenes/<Name>.json, templates/<Name>.json, audio/<clip>.wav and navmesh/<Scene>.navmesh)";
    // The broken scene is logged before the broken template, and both before the misplaced files,
    // so these two keep their places and stay out of the sort.
    std::vector<std::string> want = {
        at + "/scenes/Bad.json: /objects/0/name: expected a name, got 1",
        at + "/templates/Wrong.json: /tag: expected a tag, got 3"};
    for (const char* misplaced : {"/levels", "/templates/notes.txt", "/audio/notes.txt"})
        want.push_back(at + misplaced + holds);
    std::vector<std::string> got = errors();
    // The misplaced files come in the order the folder is walked.
    std::sort(want.begin() + 2, want.end());
    // begin() + 2 would run past the end of a shorter list; with two lines or fewer there is
    // nothing to sort, and the comparison below reports the difference.
    if (got.size() > 2) std::sort(got.begin() + 2, got.end());
    EXPECT_EQ(got, want);
    EXPECT_TRUE(world.objects().empty());
}

TEST_F(Library, TheCheckAtStartCountsAndKeepsWhatItChecked) {
    ContentDir dir("start");
    dir.writeAll({{"build.json", R"(["Splash"])"},
                  {"scenes/Splash.json", sceneFile("Splash")},
                  {"scenes/Extra.json", sceneFile("Extra")},
                  {"templates/Crate.json", "{}"}});
    ContentLibrary lib(world, dir.root());
    // No load() comes before it: this call reads, checks and registers by itself, as
    // loadNow("Splash") below shows.
    ContentCheck c = lib.loadAndCheck();
    EXPECT_TRUE(c.ok());
    // Splash and Extra: a scene outside the build order is counted too.
    EXPECT_EQ(c.scenes, 2);
    EXPECT_EQ(c.templates, 1);
    EXPECT_TRUE(world.objects().empty());
    // The files are gone, yet the checked scene and template load: nothing is read again.
    std::filesystem::remove_all(dir.root() / "scenes");
    std::filesystem::remove_all(dir.root() / "templates");
    EXPECT_TRUE(world.scenes().loadNow("Splash"));
    EXPECT_NE(world.find("SplashRoot"), nullptr);
    EXPECT_NE(world.findTemplate("Crate"), nullptr);
    EXPECT_EQ(errors(), std::vector<std::string>{});
}

TEST_F(Library, TheCheckAtStartLogsEachBrokenFileOnce) {
    ContentDir dir("start_broken");
    dir.writeAll({{"build.json", R"(["Splash"])"},
                  {"settings.json", R"({"VideoAdGameId": 1})"},
                  {"scenes/Splash.json", sceneFile("Splash")},
                  {"scenes/Later.json", R"({"name": "Later", "objects": [{"name": 1}]})"}});
    ContentLibrary lib(world, dir.root());
    ContentCheck c = lib.loadAndCheck();
    // settings.json and Later.json. The fault in the settings does not end the check, so the
    // scene's fault is found in the same run.
    EXPECT_EQ(c.broken, 2);
    const std::string at = dir.root().string();
    // The settings line comes before the scene line, and a file that is both loaded and checked
    // must not be logged twice.
    EXPECT_EQ(errors(), (std::vector<std::string>{
                            at + "/settings.json: /VideoAdGameId: expected text, got 1",
                            at + "/scenes/Later.json: /objects/0/name: expected a name, got 1"}));
}

TEST(ContentRoot, ComesFromTheOptionThenTheEnvironment) {
    EXPECT_EQ(findContentRoot("/games/content"), std::filesystem::path("/games/content"));
    // The last argument, 1, overwrites a value already set, so the result does not depend on the
    // shell that runs the tests.
    setenv("TR_CONTENT_DIR", "/elsewhere", 1);
    EXPECT_EQ(findContentRoot(), std::filesystem::path("/elsewhere"));
    // The environment belongs to the whole process; without this the variable would still decide
    // the next line and later calls of findContentRoot() without a path.
    unsetenv("TR_CONTENT_DIR");
    // With neither a path nor the variable a fallback folder is used; finding build.json in it
    // shows that it is a real content folder.
    EXPECT_TRUE(std::filesystem::exists(findContentRoot() / "build.json"));
}

}  // namespace
}  // namespace tr::test
