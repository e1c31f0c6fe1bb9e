// Running command streams: scenarios stop at the first problem and name its line; a console
// session goes on; comments and blank lines are skipped.

#include "platform/console/script_runner.h"

#include <gmock/gmock.h>

#include <sstream>

#include "console_fixture.h"

namespace tr::test {
namespace {

using ::testing::HasSubstr;

constexpr const char* kScript =
    "# a scenario\n"
    "\n"
    "call /Player ConsoleProbe.Add 2\n"
    "expect field /Player ConsoleProbe.count 3\n"
    "print /Nope\n"
    "echo still here\n";

class ScriptRunner : public ConsoleTest {
  protected:
    ScriptReport runText(const std::string& text, ScriptOptions options) {
        std::istringstream in(text);
        return runScript(console, in, out, err, options);
    }
    // Both streams collect output across every runText call in one test; gtest builds a new
    // fixture for each test, so they start empty.
    std::ostringstream out, err;
};

TEST_F(ScriptRunner, AScenarioStopsAtTheFirstProblemNamingFileAndLine) {
    ScriptReport r = runText(kScript, {"horse.scn", true, false});
    EXPECT_EQ(r.problems, 1);
    // Lines count skipped ones too, while commands do not: four lines read, but only call and
    // expect ran.
    EXPECT_EQ(r.lines, 4);
    EXPECT_EQ(r.commands, 2);
    EXPECT_EQ(r.firstProblem, "horse.scn:4: expected field /Player ConsoleProbe.count 3, saw 2");
    EXPECT_EQ(err.str(), r.firstProblem + "\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(ScriptRunner, AConsoleSessionGoesOnAfterProblems) {
    ScriptReport r = runText(kScript, {"cmds.txt", false, false});
    EXPECT_EQ(r.problems, 2);
    EXPECT_EQ(r.commands, 4);
    EXPECT_THAT(err.str(), HasSubstr("cmds.txt:5: no object at /Nope; roots are: Canvas"));
    EXPECT_EQ(out.str(), "still here\n");
}

TEST_F(ScriptRunner, PromptsAtATerminalAndStopsAtQuit) {
    ScriptReport r = runText("expect scene Menu\nquit\necho never\n", {"", true, true});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.expectations, 1);
    // One prompt for expect and one for quit; reading ends there, so no third prompt or echo
    // appears.
    EXPECT_EQ(out.str(), "> > ");
}

TEST_F(ScriptRunner, AFaultInsideACommandFailsTheScenarioAtItsLine) {
    // The getter throws when print reads it, so the runner has to turn an exception into a problem
    // with a line number.
    statics.registerStatic(
        StaticInfo{"Game.broken", "int",
                   []() -> nlohmann::json { throw std::runtime_error("sensor lost"); }, nullptr});
    const std::string script = "expect scene Menu\nprint static Game.broken\necho after\n";
    ScriptReport r = runText(script, {"horse.scn", true, false});
    EXPECT_EQ(r.firstProblem,
              "horse.scn:2: the command \"print static Game.broken\" stopped on an internal error: "
              "sensor lost");
    EXPECT_EQ(out.str(), "");
    out.str("");
    r = runText(script, {"cmds.txt", false, false});
    EXPECT_EQ(r.problems, 1);
    EXPECT_EQ(out.str(), "after\n");
}

TEST_F(ScriptRunner, AMissingScenarioFileIsAProblem) {
    ScriptReport r = runScenarioFile(console, "/nonexistent/x.scn", out, err);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.firstProblem, "/nonexistent/x.scn: cannot be read: No such file or directory");
}

}  // namespace
}  // namespace tr::test
