#pragma once
// What a console command answers: it did what it says, the line is wrong, or an expectation
// did not hold; with what it prints and, when it did not succeed, why.

#include <string>

namespace tr {

enum class CommandStatus {
    Ok,
    Error,   // the line is wrong: bad syntax, or an object, component or operation not found
    Failed,  // an expectation did not hold
};

struct CommandResult {
    CommandStatus status = CommandStatus::Ok;
    std::string output;   // what the command prints (lines joined by '\n'); may be empty
    std::string message;  // why it did not succeed: the error, or "expected ..., saw ..."
    bool ok() const { return status == CommandStatus::Ok; }
};

}  // namespace tr
