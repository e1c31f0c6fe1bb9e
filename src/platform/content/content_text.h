#pragma once
// Small text helpers for content error lines: JSON pointer segments, quoting what a file holds,
// and "did you mean" suggestions for misspelt keys. Private to the content loader.

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace tr::content_text {

// One segment of a JSON pointer: "~" written "~0", "/" written "~1".
std::string segment(std::string_view key);
// A text as content wrote it, in double quotes, escaped, cut after 60 characters.
std::string inQuotes(std::string_view text);
// What a value is, for "expected ..., got ...": a inQuotes text, a number, true, null, "a list of
// 2", "an object".
std::string describe(const nlohmann::json& value);
// Control characters and bytes that are not UTF-8 written as escapes, so that a line stays one
// readable line.
std::string oneLine(std::string_view text);
// "<file>: <pointer>: <what>", with "/" for the document itself.
std::string errorLine(const std::string& file, const std::string& pointer, const std::string& what);
// " (did you mean \"color\"?)" when one of `known` is a near miss of `given`; else
// "; <has> a, b, c" when `has` is not empty; else nothing.
std::string suggestion(std::string_view given, const std::vector<std::string>& known,
                       std::string_view has);

}  // namespace tr::content_text
