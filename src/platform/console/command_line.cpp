#include "platform/console/command_line.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace tr {

namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// Finds the closing quote of the string opening at `open`; npos when there is none.
size_t closingQuote(std::string_view s, size_t open) {
    for (size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

// Finds the bracket that closes the one at `open`, skipping strings; npos when there is none.
size_t closingBracket(std::string_view s, size_t open) {
    int depth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            i = closingQuote(s, i);
            if (i == std::string_view::npos) return i;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if (c == ']' || c == '}') {
            if (--depth == 0) return i;
        }
    }
    return std::string_view::npos;
}

std::string showNumber(const nlohmann::json& j) {
    if (!j.is_number_float()) return j.dump();
    double d = j.get<double>();
    if (d == 0) d = 0;  // no "-0.0"
    float f = static_cast<float>(d);
    std::string s = std::isfinite(f) && static_cast<double>(f) == d ? fmt::format("{}", f)
                                                                    : fmt::format("{}", d);
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    out.clear();
    size_t i = 0;
    while (i < line.size()) {
        if (isBlank(line[i])) {
            ++i;
            continue;
        }
        Token t;
        t.column = static_cast<int>(i) + 1;
        size_t start = i;
        int quotedParts = 0;
        bool plainParts = false;
        while (i < line.size() && !isBlank(line[i])) {
            char c = line[i];
            if (c == '"') {
                size_t close = closingQuote(line, i);
                if (close == std::string_view::npos) {
                    error = fmt::format("unterminated text starting at column {}", i + 1);
                    return false;
                }
                auto parsed = nlohmann::json::parse(line.substr(i, close - i + 1), nullptr, false);
                if (parsed.is_discarded()) {
                    error = fmt::format("bad escape in the text starting at column {}", i + 1);
                    return false;
                }
                t.text += parsed.get<std::string>();
                ++quotedParts;
                i = close + 1;
            } else if ((c == '[' || c == '{') && i == start) {
                size_t close = closingBracket(line, i);
                if (close == std::string_view::npos) {
                    error = fmt::format("unclosed '{}' starting at column {}", c, i + 1);
                    return false;
                }
                t.text += line.substr(i, close - i + 1);
                plainParts = true;
                i = close + 1;
            } else {
                t.text += c;
                plainParts = true;
                ++i;
            }
        }
        t.raw = std::string(line.substr(start, i - start));
        t.quoted = quotedParts == 1 && !plainParts;
        out.push_back(std::move(t));
    }
    return true;
}

nlohmann::json tokenValue(const Token& t) {
    if (t.quoted) return t.text;
    auto j = nlohmann::json::parse(t.raw, nullptr, false);
    if (j.is_discarded()) return t.text;
    return j;
}

std::string showValue(const nlohmann::json& j) {
    if (j.is_number()) return showNumber(j);
    if (j.is_array()) {
        std::string s = "[";
        for (size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + showValue(j[i]);
        return s + "]";
    }
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            s += (first ? "" : ", ") + nlohmann::json(it.key()).dump() + ": " + showValue(*it);
            first = false;
        }
        return s + "}";
    }
    return j.dump();
}

namespace {
constexpr std::pair<const char*, CompareOp> kCompareOps[] = {{"==", CompareOp::Eq},
                                                             {"!=", CompareOp::Ne},
                                                             {"<", CompareOp::Lt},
                                                             {"<=", CompareOp::Le},
                                                             {">", CompareOp::Gt},
                                                             {">=", CompareOp::Ge},
                                                             {"contains", CompareOp::Contains}};
}  // namespace

bool parseCompareOp(const Token& t, CompareOp& op) {
    if (t.quoted) return false;
    for (const auto& [name, o] : kCompareOps)
        if (t.raw == name) {
            op = o;
            return true;
        }
    return false;
}

const char* compareOpName(CompareOp op) {
    for (const auto& [name, o] : kCompareOps)
        if (o == op) return name;
    return "?";
}

bool valuesEqual(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.is_number() && b.is_number()) {
        double x = a.get<double>(), y = b.get<double>();
        double scale = std::max({1.0, std::fabs(x), std::fabs(y)});
        return std::fabs(x - y) <= 1e-5 * scale;
    }
    if (a.is_array() && b.is_array()) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!valuesEqual(a[i], b[i])) return false;
        return true;
    }
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !valuesEqual(*it, *other)) return false;
        }
        return true;
    }
    return a == b;
}

bool compareValues(const nlohmann::json& seen, CompareOp op, const nlohmann::json& expected,
                   bool& result, std::string& error) {
    switch (op) {
        case CompareOp::Eq:
            result = valuesEqual(seen, expected);
            return true;
        case CompareOp::Ne:
            result = !valuesEqual(seen, expected);
            return true;
        case CompareOp::Contains:
            if (seen.is_string() && expected.is_string()) {
                result =
                    seen.get<std::string>().find(expected.get<std::string>()) != std::string::npos;
                return true;
            }
            if (seen.is_array()) {
                result = std::any_of(seen.begin(), seen.end(), [&](const nlohmann::json& x) {
                    return valuesEqual(x, expected);
                });
                return true;
            }
            error = fmt::format("'contains' needs text or a list, saw {}", showValue(seen));
            return false;
        default:
            break;
    }
    bool numbers = seen.is_number() && expected.is_number();
    bool texts = seen.is_string() && expected.is_string();
    if (!numbers && !texts) {
        error = fmt::format("'{}' compares two numbers or two texts, not {} and {}",
                            compareOpName(op), showValue(seen), showValue(expected));
        return false;
    }
    int cmp = 0;
    if (numbers) {
        if (!valuesEqual(seen, expected))
            cmp = seen.get<double>() < expected.get<double>() ? -1 : 1;
    } else {
        cmp = seen.get<std::string>().compare(expected.get<std::string>());
        cmp = cmp < 0 ? -1 : cmp > 0 ? 1 : 0;
    }
    switch (op) {
        case CompareOp::Lt:
            result = cmp < 0;
            break;
        case CompareOp::Le:
            result = cmp <= 0;
            break;
        case CompareOp::Gt:
            result = cmp > 0;
            break;
        default:
            result = cmp >= 0;
            break;
    }
    return true;
}

}  // namespace tr
