/*
 * Feeds console commands from a stream to a Console, one line at a time, and tallies the outcome
 * in a report. The scenario entry point only opens the file and names it in the options; the
 * shared loop does the rest, so a scenario and a terminal session differ just in their options.
 */
#include "platform/console/script_runner.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>

#include "platform/console/console.h"

namespace tr {

ScriptReport runScript(Console& console, std::istream& in, std::ostream& out, std::ostream& err,
                       const ScriptOptions& options) {
    ScriptReport report;
    // The console may have met expectations before this run, so the report takes the difference: 5
    // before and 8 after gives 3.
    int before = console.expectationsMet();
    std::string line;
    while (!console.quitRequested()) {
        if (options.prompt) out << "> " << std::flush;
        if (!std::getline(in, line)) break;
        ++report.lines;
        auto first = line.find_first_not_of(" \t\r");
        // Skipped lines have already been counted in report.lines, which keeps the line numbers in
        // messages equal to those in the file.
        if (first == std::string::npos || line[first] == '#') continue;
        ++report.commands;
        CommandResult r = console.execute(line);
        if (!r.output.empty()) out << r.output << '\n' << std::flush;
        if (r.ok()) continue;
        std::string where =
            options.source.empty() ? "" : fmt::format("{}:{}: ", options.source, report.lines);
        err << where << r.message << '\n' << std::flush;
        if (report.problems++ == 0) report.firstProblem = where + r.message;
        if (options.stopAtFirstProblem) break;
    }
    // Input that ran out leaves the last "> " unanswered, so its line is ended here; after a quit
    // no prompt is open.
    if (options.prompt && !console.quitRequested()) out << '\n';
    report.expectations = console.expectationsMet() - before;
    return report;
}

ScriptReport runScenarioFile(Console& console, const std::filesystem::path& file, std::ostream& out,
                             std::ostream& err) {
    std::ifstream in(file);
    if (!in) {
        ScriptReport report;
        report.problems = 1;
        report.firstProblem =
            fmt::format("{}: cannot be read: {}", file.string(), std::strerror(errno));
        err << report.firstProblem << '\n';
        return report;
    }
    // The defaults fit a scenario: stop at the first problem, no prompt.
    ScriptOptions options;
    options.source = file.string();
    return runScript(console, in, out, err, options);
}

}  // namespace tr
