#pragma once
// Running console commands from a stream: an interactive session, a command file, or a
// scenario. Blank lines and lines starting with '#' are skipped. Problems are reported as
// "<file>:<line>: <message>" (just the message at a terminal).

#include <filesystem>
#include <iosfwd>
#include <string>

namespace tr {

class Console;

struct ScriptOptions {
    std::string source;              // the file name for messages; empty at a terminal
    bool stopAtFirstProblem = true;  // scenarios stop; a console session goes on
    bool prompt = false;             // writes "> " before reading each line
};

struct ScriptReport {
    int lines = 0;             // lines read
    int commands = 0;          // commands run (blank lines and comments left out)
    int expectations = 0;      // expectations that held
    int problems = 0;          // commands that failed: errors and expectations that did not hold
    std::string firstProblem;  // "<file>:<line>: <message>"
    bool ok() const { return problems == 0; }
};

// Runs every line of `in` through `console` until the end, `quit`, or (when asked) the first
// problem. Command output goes to `out`, problems to `err`.
ScriptReport runScript(Console& console, std::istream& in, std::ostream& out, std::ostream& err,
                       const ScriptOptions& options);

// Runs a scenario file; it stops at the first problem. A file that cannot be read is a problem.
ScriptReport runScenarioFile(Console& console, const std::filesystem::path& file, std::ostream& out,
                             std::ostream& err);

}  // namespace tr
