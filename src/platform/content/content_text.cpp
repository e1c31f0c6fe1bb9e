/*
 * Builds the pieces of content error messages and joins them into single lines. Text taken from a
 * document goes through inQuotes, which cuts and escapes it; describe turns a JSON value into a
 * short phrase and uses inQuotes for strings. errorLine joins file, pointer and message and passes
 * the result through oneLine. suggestion compares a misspelt key with the known ones by edit
 * distance. The functions share no state.
 */
#include "platform/content/content_text.h"

#include <fmt/format.h>

#include <algorithm>

namespace tr::content_text {

// One pass over the key, so the "~" that an escape adds is not escaped again: "a/b~c" gives
// "a~1b~0c".
std::string segment(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `s`, or 0.
size_t utf8Length(std::string_view s) {
    // The first byte is read without a size check, so `s` must not be empty; oneLine calls this
    // with at least one byte left.
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(0);
    size_t n = b >= 0xF0 && b <= 0xF4 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || s.size() < n) return 0;
    for (size_t i = 1; i < n; ++i)
        if ((byte(i) & 0xC0) != 0x80) return 0;
    // The second byte rules out overlong forms and surrogates: E0 9F BF would spell U+07FF, which
    // fits two bytes, and ED A0 80 would be U+D800.
    if (n == 3 && ((b == 0xE0 && byte(1) < 0xA0) || (b == 0xED && byte(1) >= 0xA0))) return 0;
    // Below F0 90 the value would fit three bytes; F4 90 would lie past U+10FFFF, the last code
    // point.
    if (n == 4 && ((b == 0xF0 && byte(1) < 0x90) || (b == 0xF4 && byte(1) >= 0x90))) return 0;
    return n;
}

}  // namespace

std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char c = text[i];
        auto u = static_cast<unsigned char>(c);
        if (u >= 0x80) {
            if (size_t n = utf8Length(text.substr(i))) {
                out.append(text.substr(i, n));
                i += n;
            } else {
                // One byte is consumed, so the next gets its own look: byte C3 before "A" gives
                // "\xc3A".
                out += fmt::format("\\x{:02x}", u);  // not UTF-8: written as its byte
                ++i;
            }
            continue;
        }
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7f)
            out += fmt::format("\\x{:02x}", u);
        else
            out += c;
        ++i;
    }
    return out;
}

std::string inQuotes(std::string_view text) {
    constexpr size_t kLimit = 60;
    std::string out = "\"";
    for (char c : text.substr(0, kLimit)) {
        if (c == '"' || c == '\\') out += '\\';
        out += c;
    }
    if (text.size() > kLimit) out += "...";
    // oneLine runs last and leaves backslashes alone, so the escapes it adds are not doubled by
    // the loop above.
    return oneLine(out + "\"");
}

std::string describe(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::string:
            return inQuotes(value.get_ref<const std::string&>());
        case nlohmann::json::value_t::boolean:
            return value.get<bool>() ? "true" : "false";
        case nlohmann::json::value_t::number_integer:
            return std::to_string(value.get<int64_t>());
        // Kept apart from the signed case because a value above the int64_t maximum would not
        // survive that conversion.
        case nlohmann::json::value_t::number_unsigned:
            return std::to_string(value.get<uint64_t>());
        case nlohmann::json::value_t::number_float:
            return fmt::format("{}", value.get<double>());
        case nlohmann::json::value_t::array:
            return value.empty() ? "an empty list" : fmt::format("a list of {}", value.size());
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "null";
    }
}

std::string errorLine(const std::string& file, const std::string& pointer,
                      const std::string& what) {
    return oneLine(file + ": " + (pointer.empty() ? "/" : pointer) + ": " + what);
}

namespace {

// Levenshtein distance without regard to case, kept in one row: after pass i, row[j] is the
// distance between the first i characters of `a` and the first j of `b`.
size_t editDistance(std::string_view a, std::string_view b) {
    std::vector<size_t> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (size_t i = 1; i <= a.size(); ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            size_t up = row[j];
            bool same = std::tolower(static_cast<unsigned char>(a[i - 1])) ==
                        std::tolower(static_cast<unsigned char>(b[j - 1]));
            // row[j] still holds the previous pass here, and `diagonal` its left neighbour, saved
            // before being overwritten.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

}  // namespace

std::string suggestion(std::string_view given, const std::vector<std::string>& known,
                       std::string_view has) {
    constexpr size_t kLongest = 64;  // longer keys are not compared
    const std::string* best = nullptr;
    size_t bestDistance = 3;  // at most two edits away
    if (given.size() <= kLongest)
        for (const auto& k : known) {
            if (k.size() > kLongest) continue;
            size_t d = editDistance(given, k);
            // The strict comparison keeps the first of equal matches. The second test refuses keys
            // that share nothing: "x" against "id" is two edits, but the longer key has just two
            // characters.
            if (d < bestDistance && d < std::max(k.size(), given.size()))
                best = &k, bestDistance = d;
        }
    if (best) return " (did you mean " + inQuotes(*best) + "?)";
    if (has.empty()) return {};
    std::string list;
    for (const auto& k : known) list += (list.empty() ? "" : ", ") + k;
    return fmt::format("; {} {}", has, list.empty() ? "none" : list);
}

}  // namespace tr::content_text
