#pragma once
// Reading console lines: words separated by blanks, "quoted text" with JSON escapes (and \xNN
// for any byte), and [arrays] or {objects} kept whole. Values read as JSON (4.5, true, "Bob", [1,
// 2, 3], null); a bare word that is not JSON (GamePlay, Idle) is taken as text. Numbers compare
// with a small tolerance, because fields and the store hold float32.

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

// Values nested deeper than this are refused where a line is read: no content comes close, and
// the console must not run out of stack printing or comparing one.
constexpr int kMaxValueDepth = 64;

// Splits a line into tokens. False, with `error` set, for an unterminated string or bracket,
// a bad escape, or a value nested more than kMaxValueDepth deep.
bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error);

// The value a token stands for: a quoted token is text; otherwise its JSON value, or the bare
// word as text when it is not JSON.
nlohmann::json tokenValue(const Token& t);

// A value as messages show it: numbers that a float32 holds exactly the way float32 prints them
// ("0.1", "100.0"), integers plainly, text quoted, lists as [a, b].
std::string showValue(const nlohmann::json& j);

// Text in quotes the way a quoted word is written: JSON escapes for quotes, backslashes and
// control characters, \xNN for each byte that is not part of valid UTF-8 (the store keeps any
// bytes, so the console must show any bytes). Typing the result back gives the same bytes.
std::string quoteText(std::string_view s);

// Comparison operators of expectations.
enum class CompareOp { Eq, Ne, Lt, Le, Gt, Ge, Contains };

// Recognises ==, !=, <, <=, >, >= and contains (unquoted only). False when `raw` is none.
bool parseCompareOp(const Token& t, CompareOp& op);
const char* compareOpName(CompareOp op);

// The kinds values come in: null, bool, number, text, list, object; with `intsApart` (store
// entries, which the game reads with the type it wrote) int and float are two kinds.
const char* valueKind(const nlohmann::json& j, bool intsApart = false);

// One rule for every operator (docs/console.md):
// 1. The operator must apply to the values, else false with `error` set (the line is wrong):
//    <, <=, >, >= order two numbers or texts; contains looks into a text or a list.
// 2. Values of different kinds never satisfy any operator, != included (`result` false); null
//    is the one exception: == null and != null ask whether there is a value at all.
// 3. Numbers are equal when they differ by at most 1e-5 (relative, above magnitude 1), texts
//    byte for byte, lists and objects member by member; != is the opposite of ==; texts order
//    by bytes; contains finds a piece of text or an element of a list equal to `expected`.
bool compareValues(const nlohmann::json& seen, CompareOp op, const nlohmann::json& expected,
                   bool& result, std::string& error, bool intsApart = false);

// True when two values are equal in the sense above.
bool valuesEqual(const nlohmann::json& a, const nlohmann::json& b);

}  // namespace tr
