// Broken scenes and templates: each gives exactly one error line naming the file, the JSON
// pointer and what is wrong, and nothing of it enters the scene or runs.

#include "content_fixture.h"

namespace tr::test {
namespace {

// One row of the table. `name` becomes part of the gtest test name, so it must be unique in the
// table and hold only letters, digits and underscores. `expected` is compared with the complete
// error log, so a row whose text raised a second line would fail.
struct BrokenCase {
    std::string name;
    std::string text;      // a scene "S" (scene.json), or with `isTemplate` a template "T" (T.json)
    std::string expected;  // the one error line
    bool isTemplate = false;
};

// A scene of object "A" holding `component` (a Recorder first, to show nothing ran), and
// object "B" holding a Text.
std::string sceneWith(const std::string& component) {
    // `component` is pasted in as raw JSON behind the Recorder, so it takes index 1 of A's list
    // and may be something other than an object: ComponentNotAnObject passes just the string
    // "Text". Object B is a second, valid target for paths: "/B" resolves while "/A/Missing" does
    // not.
    return R"({"name": "S", "objects": [{"name": "A", "components": [{"type": "Recorder"}, )" +
           component + R"(]}, {"name": "B", "components": [{"type": "Text"}]}]})";
}
// The same with a Probe holding `fields`.
std::string probeWith(const std::string& fields) {
    // `fields` follows a comma, so it needs at least one key. 95 characters stand before it, and
    // two rows count on that. In FloatNotANumber the N of NaN is character 10 of `fields`, hence
    // column 105. In ListsNestedTooDeep `"weights": ` takes 11 more and five lists and objects are
    // already open, so bracket 508 makes depth 513, at column 95 + 11 + 508 = 614. Even an added
    // space in either wrapper moves these columns.
    return sceneWith(R"({"type": "Probe", )" + fields + "}");
}
// Index 1 is the place behind the Recorder in sceneWith(); another component put before the pasted
// one would shift the pointers built from this.
const std::string kAt = "scene.json: /objects/0/components/1";

// Syntax errors, numbers too large for a double and over-deep lists are placed by line and column,
// counted from 1; other faults by a JSON pointer. A fault inside an event entry is reported at the
// entry, as /onHit/0, and not at its key, unless a key is repeated.
std::vector<BrokenCase> brokenCases() {
    // KeyGivenTwiceAfterAnotherFault holds two faults: object 0 has the unknown key "speed" and
    // object 1 repeats "name". The repeat is the one reported although it comes later in the text,
    // so repeats must be found before keys are judged. Ranges are checked in two stages too: 1e39
    // fits the parser's double but not a float field and gets a pointer, while 1e400 already fails
    // as text and gets a column.
    return {
        // --- text that is not JSON ---
        {"NotJson", R"({"name": "S", "objects": [})",
         "scene.json: line 1, column 27: syntax error while parsing value - unexpected '}'; "
         "expected '[', '{', or a literal"},
        {"Truncated", R"({"name": "S")",
         "scene.json: line 1, column 13: syntax error while parsing object - unexpected end of "
         "input; expected '}'"},
        {"NumberTooLarge",
         R"({"name": "S", "objects": [{"name": "A", "position": [1e400, 0, 0]}]})",
         "scene.json: line 1, column 54: number overflow parsing '1e400'"},
        {"InvalidUtf8", "{\"name\": \"S\xff\"}",
         "scene.json: line 1, column 12: syntax error while parsing value - invalid string: "
         "ill-formed UTF-8 byte; last read: '\"S\\xff'"},
        {"KeyGivenTwice", R"({"name": "S", "objects": [{"name": "A", "tag": "x", "tag": "y"}]})",
         "scene.json: /objects/0/tag: the key \"tag\" is given twice"},
        {"KeyGivenTwiceInALargeObject",
         [] {
             std::string keys;
             // Gives the keys k0 to k39, such as `"k7": 0, ` at i = 7; the closing comma lets the
             // next line append a second k7. None of them is a key of an event entry, yet the
             // repeat is the expected error.
             for (int i = 0; i < 40; ++i) keys += "\"k" + std::to_string(i) + "\": 0, ";
             return probeWith(R"("onHit": [{)" + keys + R"("k7": 1}])");
         }(),
         kAt + "/onHit/0/k7: the key \"k7\" is given twice"},
        {"KeyGivenTwiceInAFieldValue", probeWith(R"("onHit": [{"target": "/A", "target": "/B"}])"),
         kAt + "/onHit/0/target: the key \"target\" is given twice"},
        {"KeyGivenTwiceAfterAnotherFault",
         R"({"name": "S", "objects": [{"name": "A", "speed": 1}, {"name": "B", "name": "C"}]})",
         "scene.json: /objects/1/name: the key \"name\" is given twice"},
        {"ListsNestedTooDeep", probeWith(R"("weights": )" + std::string(600, '[')),
         "scene.json: line 1, column 614: lists and objects are nested more than 512 deep"},

        // --- the scene document ---
        {"SceneIsNotAnObject", "[1, 2]",
         "scene.json: /: expected a scene {\"name\", \"objects\"}, got a list of 2"},
        {"SceneWithoutName", R"({"objects": []})", "scene.json: /: a scene needs a \"name\""},
        {"SceneNamedOtherwise", R"({"name": "Other", "objects": []})",
         "scene.json: /name: expected the scene name \"S\", got \"Other\""},
        {"SceneKeyMisspelt", R"({"name": "S", "objcts": []})",
         "scene.json: /objcts: unknown key \"objcts\" (did you mean \"objects\"?)"},
        {"ObjectsNotAList", R"({"name": "S", "objects": {}})",
         "scene.json: /objects: expected a list of objects, got an object"},

        // --- objects ---
        {"ObjectIsNotAnObject", R"({"name": "S", "objects": ["A"]})",
         "scene.json: /objects/0: expected an object {\"name\", \"components\", ...}, got \"A\""},
        {"ObjectWithoutName", R"({"name": "S", "objects": [{"tag": "x"}]})",
         "scene.json: /objects/0: an object needs a \"name\""},
        {"NameWithSlash", R"({"name": "S", "objects": [{"name": "a/b"}]})",
         "scene.json: /objects/0/name: a name may not contain '/' (it separates the names of a "
         "path)"},
        {"EmptyName", R"({"name": "S", "objects": [{"name": ""}]})",
         "scene.json: /objects/0/name: a name may not be empty"},
        {"ObjectKeyMisspelt", R"({"name": "S", "objects": [{"name": "A", "chidren": []}]})",
         "scene.json: /objects/0/chidren: unknown key \"chidren\" (did you mean \"children\"?)"},
        {"ObjectKeyUnknown", R"({"name": "S", "objects": [{"name": "A", "speed": 3}]})",
         "scene.json: /objects/0/speed: unknown key \"speed\"; an object has name, tag, active, "
         "position, rotation, scale, components, children"},
        {"PositionTooShort", R"({"name": "S", "objects": [{"name": "A", "position": [1, 2]}]})",
         "scene.json: /objects/0/position: expected a vector of 3 numbers, got a list of 2"},
        {"RotationNotNumbers",
         R"({"name": "S", "objects": [{"name": "A", "rotation": [0, "90", 0]}]})",
         "scene.json: /objects/0/rotation: expected a vector of 3 numbers, got a list of 3"},
        {"ActiveNotBool", R"({"name": "S", "objects": [{"name": "A", "active": "yes"}]})",
         "scene.json: /objects/0/active: expected bool, got \"yes\""},
        {"ChildBroken",
         R"({"name": "S", "objects": [{"name": "A", "children": [{"name": "B"}, {"name": 7}]}]})",
         "scene.json: /objects/0/children/1/name: expected a name, got 7"},
        {"NestedTooDeep",
         [] {
             // `end` starts with the closing of the scene and grows in step with `s`, so the
             // brackets balance and the depth is the sole fault.
             std::string s = R"({"name": "S", "objects": [)", end = "]}";
             // The comma joins both appends into one loop body; with a semicolon the second would
             // fall outside the loop. 65 turns open 65 objects "n", and the leaf added below sits
             // at level 66.
             for (int i = 0; i < 65; ++i) s += R"({"name": "n", "children": [)", end += "]}";
             return s + "{\"name\": \"leaf\"}" + end;
         }(),
         [] {
             std::string p = "scene.json: /objects/0";
             // The object at level d has d - 1 steps of "/children/0" behind "/objects/0", so 64
             // steps name level 65, the first beyond the limit of 64.
             for (int i = 0; i < 64; ++i) p += "/children/0";
             return p + ": objects are nested more than 64 deep";
         }()},

        // --- components ---
        {"ComponentNotAnObject", sceneWith(R"("Text")"),
         "scene.json: /objects/0/components/1: expected a component {\"type\", ...}, got \"Text\""},
        {"ComponentWithoutType", sceneWith(R"({"text": "x"})"),
         kAt + ": a component needs a \"type\""},
        {"UnknownComponentType", sceneWith(R"({"type": "Txt"})"),
         kAt + "/type: unknown component type \"Txt\" (did you mean \"Text\"?)"},
        {"UnknownFieldNearMiss", sceneWith(R"({"type": "Text", "colour": [1, 1, 1]})"),
         kAt + "/colour: unknown field \"colour\" of Text (did you mean \"color\"?)"},
        {"UnknownField", sceneWith(R"({"type": "Text", "glow": 1})"),
         kAt + "/glow: unknown field \"glow\" of Text; its fields are enabled, text, color, "
               "fontSize, alignment"},
        {"EnabledNotBool", sceneWith(R"({"type": "Text", "enabled": 0})"),
         kAt + "/enabled: expected bool, got 0"},

        // --- values of the wrong type ---
        {"IntGivenText", probeWith(R"("count": "many")"),
         kAt + "/count: expected int, got \"many\""},
        {"IntGivenFraction", probeWith(R"("count": 1.5)"), kAt + "/count: expected int, got 1.5"},
        {"IntOutOfRange", probeWith(R"("count": 3000000000)"), kAt + "/count: int out of range"},
        {"FloatGivenBool", probeWith(R"("speed": true)"), kAt + "/speed: expected float, got true"},
        {"BoolGivenNumber", probeWith(R"("flag": 1)"), kAt + "/flag: expected bool, got 1"},
        {"TextGivenNull", probeWith(R"("label": null)"), kAt + "/label: expected text, got null"},
        {"ColourTooShort", probeWith(R"("tint": [1, 0])"),
         kAt + "/tint: expected a colour [r, g, b] or [r, g, b, a], got a list of 2"},
        {"VectorGivenNumber", probeWith(R"("offset": 3)"),
         kAt + "/offset: expected a vector of 2 numbers, got 3"},
        {"ListItemWrong", probeWith(R"("weights": [1, "x"])"),
         kAt + "/weights/1: expected float, got \"x\""},
        {"ListGivenObject", probeWith(R"("names": {})"),
         kAt + "/names: expected list of text, got an object"},
        {"RenderShapeUnknown", sceneWith(R"({"type": "RenderHint", "shape": "mule"})"),
         kAt + "/shape: expected \"auto\", \"collider\", \"horse\" or \"rider\", got \"mule\""},

        // --- numbers a field cannot hold ---
        {"FloatTooLarge", probeWith(R"("speed": 1e39)"),
         kAt + "/speed: float out of range, got 1e+39"},
        {"FloatTooSmall", probeWith(R"("speed": -3.5e38)"),
         kAt + "/speed: float out of range, got -3.5e+38"},
        {"FloatNotANumber", probeWith(R"("speed": NaN)"),
         "scene.json: line 1, column 105: syntax error while parsing value - invalid literal; "
         "last read: '\"speed\": N'"},
        {"VectorItemTooLarge", probeWith(R"("offset": [0, 1e39])"),
         kAt + "/offset/1: float out of range, got 1e+39"},
        {"ListItemTooLarge", probeWith(R"("weights": [1, -1e39])"),
         kAt + "/weights/1: float out of range, got -1e+39"},
        {"ColourChannelAboveOne", probeWith(R"("tint": [2, 0, 0])"),
         kAt + "/tint/0: a colour channel is from 0 to 1, got 2"},
        {"ColourAlphaBelowZero", probeWith(R"("tint": [1, 1, 1, -0.5])"),
         kAt + "/tint/3: a colour channel is from 0 to 1, got -0.5"},
        {"PositionTooLarge",
         R"({"name": "S", "objects": [{"name": "A", "position": [0, 1e39, 0]}]})",
         "scene.json: /objects/0/position/1: float out of range, got 1e+39"},
        {"IntTooLargeForAnyInt", probeWith(R"("count": 99999999999999999999)"),
         kAt + "/count: expected int, got 1e+20"},

        // --- references that do not resolve ---
        {"NoObjectAtPath", probeWith(R"("target": "/Nowhere")"),
         kAt + "/target: no object at path /Nowhere"},
        {"NoObjectInList", probeWith(R"("waypoints": ["/B", "/A/Missing"])"),
         kAt + "/waypoints/1: no object at path /A/Missing"},
        {"RelativePathInScene", probeWith(R"("target": "./B")"),
         kAt + "/target: no object at path ./B"},
        {"ObjectPathGivenNumber", probeWith(R"("target": 4)"),
         kAt + "/target: expected an object path, got 4"},
        {"ObjectLacksComponent", probeWith(R"("caption": "/A")"),
         kAt + "/caption: object /A has no Text"},
        {"NoTemplate", probeWith(R"("spawn": "Ghost")"), kAt + "/spawn: no template named Ghost"},
        {"NoTemplateInList", probeWith(R"("spawns": [null, "Ghost"])"),
         kAt + "/spawns/1: no template named Ghost"},

        // --- event lists ---
        {"EventUnknownOperation", probeWith(R"("onHit": [{"target": "/A", "call": "Fly"}])"),
         kAt + "/onHit/0: /A has no operation Fly"},
        {"EventUnknownType", probeWith(R"("onHit": [{"target": "/A", "call": "Horse.Hit"}])"),
         kAt + "/onHit/0: unknown component type Horse"},
        {"EventArgumentWrong",
         probeWith(R"("onHit": [{"target": "/A", "call": "Probe.SetSpeed", "arg": "fast"}])"),
         kAt + "/onHit/0: SetSpeed takes a float argument"},
        {"EventArgumentNotTaken",
         probeWith(R"("onHit": [{"target": "/A", "call": "Hit", "arg": 1}])"),
         kAt + "/onHit/0: Hit takes no argument"},
        {"EventTargetMissing", probeWith(R"("onHit": [{"target": "/C", "call": "Hit"}])"),
         kAt + "/onHit/0: no object at path /C"},
        {"EventKeyUnknown",
         probeWith(R"("onHit": [{"target": "/A", "call": "Hit", "argument": 1}])"),
         kAt + "/onHit/0: unknown key 'argument'"},
        {"EventListNotAList", probeWith(R"("onHit": {"target": "/A", "call": "Hit"})"),
         kAt + "/onHit: expected an event list (array of {target, call, arg}), got an object"},

        // --- templates ---
        {"TemplateRootNamedOtherwise", R"({"name": "U"})",
         "T.json: /name: expected the template name \"T\", got \"U\"", true},
        {"TemplateAbsolutePath",
         R"({"components": [{"type": "Probe", "target": "/T/Child"}], "children": [{"name": "Child"}]})",
         "T.json: /components/0/target: no object at path /T/Child", true},
        {"TemplatePathOutsideItsTree", R"({"components": [{"type": "Probe", "target": "./.."}]})",
         "T.json: /components/0/target: no object at path ./..", true},
        {"TemplateChildBroken", R"({"children": [{"name": "C", "components": [{"type": 1}]}]})",
         "T.json: /children/0/components/0/type: expected a component type, got 1", true},
    };
}

class BrokenContent : public ContentTest, public ::testing::WithParamInterface<BrokenCase> {};

// Runs once per row: feeds the text to the template or the scene loader, expects a refusal, then
// checks what is left behind in the error log, the world's objects and the callback journal.
TEST_P(BrokenContent, GivesOneLineAndRunsNothing) {
    const BrokenCase& c = GetParam();
    if (c.isTemplate) {
        // "T" is the name the template is loaded under, which TemplateRootNamedOtherwise relies
        // on. The other template rows give the root no name, and that is not reported, whereas a
        // scene without one is refused.
        EXPECT_EQ(templateFrom(c.text, "T"), nullptr);
    } else {
        EXPECT_FALSE(loadScene(c.text));
        EXPECT_EQ(world.scenes().activeName(), "");
    }
    EXPECT_EQ(errors(), std::vector<std::string>{c.expected});
    // In ChildBroken a valid child stands before the broken one, so a loader that added objects to
    // the world as it read them would be caught here.
    EXPECT_TRUE(world.objects().empty());
    // The streamed text is evaluated just when the check fails, that is when the journal has an
    // entry, so front() is not called on an empty one.
    EXPECT_TRUE(journal.empty()) << "a callback ran: " << journal.front();
}

// The lambda makes a row's `name` the suffix of its test, as in
// Table/BrokenContent.GivesOneLineAndRunsNothing/NotJson, so a failure or a test filter names the
// row and not an index.
INSTANTIATE_TEST_SUITE_P(Table, BrokenContent, ::testing::ValuesIn(brokenCases()),
                         [](const auto& info) { return info.param.name; });

// The codecs' own words, as the console's `set` shows them (no file, no pointer).
class NoNames : public ResolveContext {
  public:
    // Lookups by name find nothing here: read() takes a context, but the values below are plain
    // numbers and colours, with no path or template name in them.
    SceneObject* findObject(std::string_view) override { return nullptr; }
    const Template* findTemplate(std::string_view) override { return nullptr; }
    TypeRegistry& types() override { return registry(); }
};

// Calls the codecs directly, because two of these values cannot come from a file: JSON has no
// literal for infinity or NaN, and the table above has NaN refused as a syntax error.
TEST(FieldCodecNumbers, RefuseWhatTheFieldCannotHold) {
    NoNames names;
    const struct {
        nlohmann::json value;
        std::string expected;
    } floats[] = {
        {1e39, "float out of range, got 1e+39"},
        {std::numeric_limits<double>::infinity(), "expected a finite float"},
        {std::numeric_limits<double>::quiet_NaN(), "expected a finite float"},
    };
    for (const auto& c : floats) {
        // 7 is not the value of any row, so a write to `out` before the refusal would show.
        float out = 7;
        std::string err;
        EXPECT_FALSE(FieldCodec<float>::read(c.value, out, names, err));
        EXPECT_EQ(err, c.expected);
        EXPECT_EQ(out, 7) << "a refused value changes nothing";
    }
    Color colour{0.5f, 0.5f, 0.5f, 1};
    std::string err;
    // The braces make a JSON list of three, [0, 1.5, 0]: a colour without alpha in which item 1 is
    // out of range.
    EXPECT_FALSE(FieldCodec<Color>::read(nlohmann::json{0, 1.5, 0}, colour, names, err));
    // The codec knows no file or pointer, so it marks the item as [1]; for such a fault in a file
    // the table expects the pointer form, as in /tint/0.
    EXPECT_EQ(err, "[1]: a colour channel is from 0 to 1, got 1.5");
    EXPECT_EQ(colour.g, 0.5f);
    float edge = 0;
    // The largest float is about 3.403e38, so 3.4e38 lies just inside, while the table has -3.5e38
    // refused just outside. This guards against a limit set too tight.
    EXPECT_TRUE(FieldCodec<float>::read(3.4e38, edge, names, err));
}

}  // namespace
}  // namespace tr::test
