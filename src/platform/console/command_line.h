#pragma once
// Reading console lines: words separated by blanks, "quoted text" with JSON escapes, and
// [arrays] or {objects} kept whole. Values read as JSON (4.5, true, "Bob", [1, 2, 3], null);
// a bare word that is not JSON (GamePlay, Idle) is taken as text. Numbers compare with a small
// tolerance, because fields and the store hold float32.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tr {

struct Token {
    std::string raw;      // as written, quotes included
    std::string text;     // quotes removed, escapes applied
    bool quoted = false;  // the whole token is one quoted string
    int column = 1;       // where it starts in the line, from 1
};

// Splits a line into tokens. False, with `error` set, for an unterminated string or bracket
// or a bad escape.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// The value a token stands for: a quoted token is text; otherwise its JSON value, or the bare
// word as text when it is not JSON.
nlohmann::json tokenValue(const Token& t);

// A value as messages show it: numbers that a float32 holds exactly the way float32 prints them
// ("0.1", "100.0"), integers plainly, text quoted, lists as [a, b].
std::string showValue(const nlohmann::json& j);

// Comparison operators of expectations.
enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains };

// Recognises ==, !=, <, <=, >, >= and contains (unquoted only). False when `raw` is none.
bool parseCompareOp(const Token& t, CompareOp& op);
const char* compareOpName(CompareOp op);

// Numbers are equal when they differ by at most 1e-5 (relative, above magnitude 1); lists and
// objects compare member by member; contains finds a substring or a list element. False with
// `error` set when the operator does not apply to these values (ordering a list, ...).
bool compareValues(const nlohmann::json& seen, CompareOp op, const nlohmann::json& expected,
                   bool& result, std::string& error);

// True when two values are equal in the sense above.
bool valuesEqual(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace tr
