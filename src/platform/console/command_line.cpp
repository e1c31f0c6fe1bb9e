/*
 * Turns a console line into tokens, tokens into JSON values and values back into text, and
 * compares values for expectations. tokenize() marks out words by their quotes and brackets and
 * decodes escapes through unquote(); tokenValue() then decides between text and JSON. showValue()
 * and quoteText() go the other way, and quoteText() writes escapes that unquote() reads back.
 * compareValues() checks operator and kinds first, then relies on valuesEqual() for equality,
 * ordering of numbers included. The functions share no mutable state.
 */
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
    // A backslash skips the character after it, so an escaped quote does not end the text. A
    // backslash at the very end runs past the size and gives npos.
    for (size_t i = open + 1; i < s.size(); ++i) {
        if (s[i] == '\\')
            ++i;
        else if (s[i] == '"')
            return i;
    }
    return std::string_view::npos;
}

// Finds the bracket that closes the one at `open`, skipping strings; npos when there is none.
// `maxDepth` is how deep the brackets nest.
size_t closingBracket(std::string_view s, size_t open, int& maxDepth) {
    // One counter serves both bracket kinds, so this finds where nesting returns to zero, not
    // whether '[' is paired with ']'; the JSON parse in tokenValue() judges that.
    int depth = 0;
    maxDepth = 0;
    for (size_t i = open; i < s.size(); ++i) {
        char c = s[i];
        if (c == '"') {
            i = closingQuote(s, i);
            if (i == std::string_view::npos) return i;
        } else if (c == '[' || c == '{') {
            // "[1, [2]]" gives a maxDepth of 2.
            maxDepth = std::max(maxDepth, ++depth);
        } else if (c == ']' || c == '}') {
            if (--depth == 0) return i;
        }
    }
    return std::string_view::npos;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The number written by `n` hex digits at s[at]; -1 when they are not all there.
long readHex(std::string_view s, size_t at, size_t n) {
    if (at + n > s.size()) return -1;
    long v = 0;
    for (size_t k = 0; k < n; ++k) {
        int d = hexDigit(s[at + k]);
        if (d < 0) return -1;
        v = v * 16 + d;
    }
    return v;
}

// Encodes one code point in one to four bytes: U+00E9 becomes C3 A9, its top bits in the lead byte
// and its low six in the next.
void appendUtf8(std::string& out, uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Reads the quoted text `q` (quotes included; closingQuote found its end) into `out`: JSON
// escapes and \xNN; any other byte as it is. False on a bad escape.
bool unquote(std::string_view q, std::string& out) {
    // Starts after the opening quote and stops before the closing one.
    for (size_t i = 1; i + 1 < q.size(); ++i) {
        if (q[i] != '\\') {
            out += q[i];
            continue;
        }
        char e = q[++i];  // an escape never swallows the closing quote
        switch (e) {
            case '"':
                out += '"';
                break;
            case '\\':
                out += '\\';
                break;
            case '/':
                out += '/';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'x': {
                long v = readHex(q.substr(0, q.size() - 1), i + 1, 2);
                if (v < 0) return false;
                // Appends one raw byte, not a code point: \xff gives the single byte FF, which is
                // not UTF-8 by itself.
                out += static_cast<char>(v);
                i += 2;
                break;
            }
            case 'u': {
                std::string_view body = q.substr(0, q.size() - 1);
                long v = readHex(body, i + 1, 4);
                // A low surrogate means something only after a high one, so a lone one is refused.
                if (v < 0 || (v >= 0xDC00 && v <= 0xDFFF)) return false;
                i += 4;
                if (v >= 0xD800 && v <= 0xDBFF) {  // a surrogate pair
                    long lo = i + 2 < body.size() && body[i + 1] == '\\' && body[i + 2] == 'u'
                                  ? readHex(body, i + 3, 4)
                                  : -1;
                    // A high surrogate must be followed at once by an escaped low one; -1 for a
                    // missing one fails here too.
                    if (lo < 0xDC00 || lo > 0xDFFF) return false;
                    v = 0x10000 + ((v - 0xD800) << 10) + (lo - 0xDC00);
                    // Skips the second escape whole: the backslash, the u and four digits.
                    i += 6;
                }
                appendUtf8(out, static_cast<uint32_t>(v));
                break;
            }
            default:
                return false;
        }
    }
    return true;
}

// The length of the valid UTF-8 sequence at s[i], or 0 when the byte there does not start one.
size_t utf8Length(std::string_view s, size_t i) {
    auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = b(i);
    // The lead byte tells the length; a continuation byte such as 0x80, or anything from 0xF8 up,
    // gives 0.
    size_t n = c < 0x80             ? 1
               : (c & 0xE0) == 0xC0 ? 2
               : (c & 0xF0) == 0xE0 ? 3
               : (c & 0xF8) == 0xF0 ? 4
                                    : 0;
    if (n == 0 || i + n > s.size()) return 0;
    // The shift strips the length marker from the lead byte: the mask is 0x1F for two bytes, 0x0F
    // for three and 0x07 for four.
    uint32_t cp = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((b(i + k) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b(i + k) & 0x3F);
    }
    // The least code point that needs each length, indexed by n. It refuses overlong forms: C0 80
    // decodes to 0, below the 0x80 that two bytes require.
    static constexpr uint32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}

std::string showNumber(const nlohmann::json& j) {
    if (!j.is_number_float()) return j.dump();
    double d = j.get<double>();
    if (d == 0) d = 0;  // no "-0.0"
    // When the float32 holds the value exactly, its shorter form is printed: 0.1f widened to
    // double shows as 0.1, not 0.10000000149011612.
    float f = static_cast<float>(d);
    std::string s = std::isfinite(f) && static_cast<double>(f) == d ? fmt::format("{}", f)
                                                                    : fmt::format("{}", d);
    // Keeps floats apart from ints: 100 becomes "100.0". The 'n' in the search leaves "inf" and
    // "nan" as they are, and 'e' leaves exponents alone.
    if (s.find_first_of(".eEn") == std::string::npos) s += ".0";
    return s;
}

}  // namespace

bool tokenize(std::string_view line, std::vector<Token>& out, std::string& error) {
    // On failure `out` still holds the tokens completed before the error.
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
        // Pieces that touch form one token: a"b c"d has the text "ab cd". Only a blank outside
        // quotes and outside a leading bracket ends it.
        while (i < line.size() && !isBlank(line[i])) {
            char c = line[i];
            if (c == '"') {
                size_t close = closingQuote(line, i);
                if (close == std::string_view::npos) {
                    error = fmt::format("unterminated text starting at column {}", i + 1);
                    return false;
                }
                if (!unquote(line.substr(i, close - i + 1), t.text)) {
                    error = fmt::format("bad escape in the text starting at column {}", i + 1);
                    return false;
                }
                ++quotedParts;
                i = close + 1;
            } else if ((c == '[' || c == '{') && i == start) {
                // Brackets are taken whole only at the start of a token, blanks inside included;
                // in a word such as a[1] they are plain characters.
                int depth = 0;
                size_t close = closingBracket(line, i, depth);
                if (close == std::string_view::npos) {
                    error = fmt::format("unclosed '{}' starting at column {}", c, i + 1);
                    return false;
                }
                // Refused before anything parses the text, since showValue() and valuesEqual()
                // recurse once per level.
                if (depth > kMaxValueDepth) {
                    error = fmt::format(
                        "the value starting at column {} is nested {} deep; at most {} is read",
                        i + 1, depth, kMaxValueDepth);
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
        // "a""b" has two quoted parts and x"a" has a plain one, so neither counts as quoted.
        t.quoted = quotedParts == 1 && !plainParts;
        out.push_back(std::move(t));
    }
    return true;
}

nlohmann::json tokenValue(const Token& t) {
    // Comes before the parse, so "5" in quotes stays text while a bare 5 becomes a number.
    if (t.quoted) return t.text;
    // With exceptions off, a failed parse returns a discarded value, which is how bare words are
    // recognised.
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
        // Keys come out in sorted order, because nlohmann::json keeps object members in a sorted
        // map.
        for (auto it = j.begin(); it != j.end(); ++it) {
            s += (first ? "" : ", ") + quoteText(it.key()) + ": " + showValue(*it);
            first = false;
        }
        return s + "}";
    }
    if (j.is_string()) return quoteText(j.get_ref<const std::string&>());
    // Left for null, true and false.
    return j.dump();
}

std::string quoteText(std::string_view s) {
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = utf8Length(s, i);
        // Only the bad byte is escaped and skipped, so a valid character right after it is still
        // shown as itself.
        if (n == 0) {
            out += fmt::format("\\x{:02x}", c);
            ++i;
            continue;
        }
        if (n > 1) {
            // A valid multi-byte character is copied whole, not escaped.
            out += s.substr(i, n);
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += fmt::format("\\u{:04x}", c);
        } else {
            out += static_cast<char>(c);
        }
        i += n;
    }
    return out + "\"";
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
    // Quoting an operator makes it ordinary text, so "contains" in quotes can be used as a value.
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
        // The tolerance is absolute up to magnitude 1 and relative above it: 0.5 and 0.50002
        // differ, while 100000 and 100000.5 are equal, as about 1 is allowed there.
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
        // With equal sizes, finding each key of `a` in `b` proves that both have the same keys.
        if (a.size() != b.size()) return false;
        for (auto it = a.begin(); it != a.end(); ++it) {
            auto other = b.find(it.key());
            if (other == b.end() || !valuesEqual(*it, *other)) return false;
        }
        return true;
    }
    // Texts, booleans, nulls and values of different kinds end here.
    return a == b;
}

const char* valueKind(const nlohmann::json& j, bool intsApart) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "bool";
    if (j.is_number()) return !intsApart ? "number" : j.is_number_float() ? "float" : "int";
    if (j.is_string()) return "text";
    if (j.is_array()) return "list";
    return "object";
}

bool compareValues(const nlohmann::json& seen, CompareOp op, const nlohmann::json& expected,
                   bool& result, std::string& error, bool intsApart) {
    auto orderable = [](const nlohmann::json& j) { return j.is_number() || j.is_string(); };
    // True for the four operators that need an order: <, <=, > and >=.
    bool ordering = op != CompareOp::Eq && op != CompareOp::Ne && op != CompareOp::Contains;
    // 1. Does the operator apply at all?
    if (ordering && (!orderable(seen) || !orderable(expected))) {
        error = fmt::format("'{}' compares two numbers or two texts, not {} and {}",
                            compareOpName(op), showValue(seen), showValue(expected));
        return false;
    }
    if (op == CompareOp::Contains && !seen.is_string() && !seen.is_array()) {
        error = fmt::format("'contains' needs text or a list, saw {}", showValue(seen));
        return false;
    }
    // 2. Kinds: a list holds elements of any kind; otherwise they must agree, but for null.
    bool nullCheck =
        (op == CompareOp::Eq || op == CompareOp::Ne) && (seen.is_null() || expected.is_null());
    // A list search skips the kind check, so `intsApart` does not apply to its elements: [1]
    // contains 1.0.
    bool listElement = op == CompareOp::Contains && seen.is_array();
    if (!nullCheck && !listElement &&
        std::string_view(valueKind(seen, intsApart)) != valueKind(expected, intsApart)) {
        // Returning true with a false result says that the line was well formed but the
        // expectation is not met: 5 != "5" fails this way.
        result = false;
        return true;
    }
    // 3. Compare.
    switch (op) {
        case CompareOp::Eq:
            result = valuesEqual(seen, expected);
            return true;
        case CompareOp::Ne:
            result = !valuesEqual(seen, expected);
            return true;
        case CompareOp::Contains:
            if (seen.is_string()) {
                // The kind check above has ensured that `expected` is text too; get<std::string>()
                // would throw on anything else.
                result =
                    seen.get<std::string>().find(expected.get<std::string>()) != std::string::npos;
                return true;
            }
            result = std::any_of(seen.begin(), seen.end(),
                                 [&](const nlohmann::json& x) { return valuesEqual(x, expected); });
            return true;
        default:
            break;
    }
    int cmp = 0;
    if (seen.is_number()) {
        // Tolerant equality comes first, so nearly equal numbers have no order: 1.000001 <
        // 1.000005 is false, and <= is true.
        if (!valuesEqual(seen, expected))
            cmp = seen.get<double>() < expected.get<double>() ? -1 : 1;
    } else {
        // Bytes are compared, so "B" comes before "a".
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
        // Only >= is left, since the first switch has already returned for ==, != and contains.
        default:
            result = cmp >= 0;
            break;
    }
    return true;
}

}  // namespace tr
