// Reading console lines: tokens, values, how values are shown and compared.

#include <gtest/gtest.h>

#include "platform/console/command_line.h"

namespace tr::test {
namespace {

// One line and the tokens it must give. The two lists run in step, quoted[i] belonging to
// texts[i], so a row needs as many flags as texts.
struct TokenCase {
    const char* line;
    std::vector<std::string> texts;  // the tokens' texts
    std::vector<bool> quoted;
};

TEST(CommandLine, SplitsWordsQuotedTextAndBrackets) {
    // The expected text after the byte ff is split into two literals because a C++ hex escape
    // takes in the hex digits that follow it: "\xffA" would be one escape, too large for a char.
    const TokenCase cases[] = {
        {"frames 10", {"frames", "10"}, {false, false}},
        {"  press\tL  ", {"press", "L"}, {false, false}},
        {"expect text /A \"Time Overed!\"",
         {"expect", "text", "/A", "Time Overed!"},
         {false, false, false, true}},
        {"print \"/Main Camera\"", {"print", "/Main Camera"}, {false, true}},
        {"print name:\"Main Camera\"", {"print", "name:Main Camera"}, {false, false}},
        {"echo \"a \\\"b\\\" \\u00e9\"", {"echo", "a \"b\" \xc3\xa9"}, {false, true}},
        {"set /P T.v [1, 2, 3]", {"set", "/P", "T.v", "[1, 2, 3]"}, {false, false, false, false}},
        {"set /P T.e [{\"call\": \"a ] b\"}]",
         {"set", "/P", "T.e", "[{\"call\": \"a ] b\"}]"},
         {false, false, false, false}},
        {"store set-text k \"\"", {"store", "set-text", "k", ""}, {false, false, false, true}},
        {"echo \"\\xff\\x41 \\ud83d\\ude00\" \xfe",
         {"echo",
          "\xff"
          "A \xf0\x9f\x98\x80",
          "\xfe"},
         {false, true, false}},
    };
    for (const auto& c : cases) {
        std::vector<Token> tokens;
        std::string error;
        ASSERT_TRUE(tokenize(c.line, tokens, error)) << c.line << ": " << error;
        std::vector<std::string> texts;
        std::vector<bool> quoted;
        for (const auto& t : tokens) {
            texts.push_back(t.text);
            quoted.push_back(t.quoted);
        }
        EXPECT_EQ(texts, c.texts) << c.line;
        EXPECT_EQ(quoted, c.quoted) << c.line;
    }
}

// Columns count from 1 and point at the opening quote or bracket, not at the fault inside: in "set
// /P T.v [1, [2]" the outer [ is the twelfth character. \x needs two hex digits, and half a
// surrogate pair is refused. Braces add to the depth like brackets, so [ and { around 64 brackets
// make 66.
TEST(CommandLine, BrokenLinesSayWhereTheyBreak) {
    const std::pair<std::string, std::string> cases[] = {
        {"echo \"abc", "unterminated text starting at column 6"},
        {"echo \"a\\qb\"", "bad escape in the text starting at column 6"},
        {"echo \"\\x4\"", "bad escape in the text starting at column 6"},
        {"echo \"\\ud800\"", "bad escape in the text starting at column 6"},
        {"echo \"\\udc00\"", "bad escape in the text starting at column 6"},
        {"set /P T.v [1, [2]", "unclosed '[' starting at column 12"},
        {"set /P T.v " + std::string(65, '[') + std::string(65, ']'),
         "the value starting at column 12 is nested 65 deep; at most 64 is read"},
        {"set /P T.v [{\"a\": " + std::string(64, '[') + std::string(64, ']') + "}]",
         "the value starting at column 12 is nested 66 deep; at most 64 is read"},
    };
    for (const auto& [line, message] : cases) {
        std::vector<Token> tokens;
        std::string error;
        EXPECT_FALSE(tokenize(line, tokens, error)) << line;
        EXPECT_EQ(error, message) << line;
    }
}

TEST(CommandLine, ValuesReadAsJsonElseAsText) {
    // Reads one word as an argument is read. It uses EXPECT_TRUE because the ASSERT macros return
    // without a value and this lambda returns one; at(0) throws if there is no token.
    auto value = [](const char* word) {
        std::vector<Token> tokens;
        std::string error;
        EXPECT_TRUE(tokenize(word, tokens, error));
        return tokenValue(tokens.at(0));
    };
    EXPECT_EQ(value("4.5"), nlohmann::json(4.5));
    // The kind is asked for directly: nlohmann::json compares an integer and a float by value, so
    // an equality check against 100 would also pass for 100.0.
    EXPECT_TRUE(value("100").is_number_integer());
    EXPECT_TRUE(value("4.0").is_number_float());
    EXPECT_EQ(value("true"), nlohmann::json(true));
    EXPECT_EQ(value("\"true\""), nlohmann::json("true"));
    EXPECT_EQ(value("GamePlay"), nlohmann::json("GamePlay"));
    EXPECT_EQ(value("null"), nlohmann::json(nullptr));
    EXPECT_EQ(value("[1,2]"), nlohmann::json({1, 2}));
    EXPECT_EQ(value("name:\"Main Camera\""), nlohmann::json("name:Main Camera"));
}

// A float put into JSON is widened to double, so 0.1f holds 0.10000000149011612 and must still be
// shown as 0.1. Negative zero loses its sign, and a whole float keeps ".0" where an int has none.
// Bytes that are not valid UTF-8 are escaped one by one: an overlong form (c0 80), an encoded
// surrogate (ed a0 80), a code point above 10ffff (f4 90 80 80).
TEST(CommandLine, ShowsValuesTheWayFloat32PrintsThem) {
    const std::pair<nlohmann::json, const char*> cases[] = {
        {0.1f, "0.1"},
        {100.0f, "100.0"},
        {-0.0f, "0.0"},
        {0.1, "0.1"},
        {100, "100"},
        {"Bob", "\"Bob\""},
        {nlohmann::json::array({1.5f, 2}), "[1.5, 2]"},
        {nullptr, "null"},
        {"a\xff"
         "b",
         R"("a\xffb")"},
        {"\xc3\xa9\n\"\\\x01\x7f", R"("é\n\"\\\u0001\u007f")"},
        {"\xc0\x80 \xed\xa0\x80 \xf4\x90\x80\x80", R"("\xc0\x80 \xed\xa0\x80 \xf4\x90\x80\x80")"},
        {nlohmann::json::object({{"k\xfe", "v"}}), R"({"k\xfe": "v"})"},
    };
    for (const auto& [j, shown] : cases) EXPECT_EQ(showValue(j), shown) << j.dump();
}

struct CompareCase {
    nlohmann::json seen;
    CompareOp op;
    nlohmann::json expected;
    bool result;
};

// The tolerance grows with the numbers: 1000.001 and 1000 differ by about 0.001 and are equal,
// while 1.001 and 1 differ by as much and are not. Lists are equal when their lengths match and
// their elements are equal, 2.0 matching 2. A bool is no number here, so true does not equal 1.
TEST(CommandLine, ComparesNumbersWithToleranceAndTextsExactly) {
    using O = CompareOp;
    const CompareCase cases[] = {
        {4.5f, O::Eq, 4.5, true},
        {0.1f, O::Eq, 0.1, true},
        {1000.001f, O::Eq, 1000.0, true},
        {1.001, O::Eq, 1.0, false},
        {100, O::Eq, 100.0, true},
        {2, O::Lt, 3, true},
        {3, O::Le, 3.000001, true},
        {3, O::Gt, 3.000001, false},
        {"abc", O::Eq, "abc", true},
        {"abc", O::Ne, "abd", true},
        {"Time Overed!", O::Contains, "Over", true},
        {nlohmann::json::array({1, 2.0f}), O::Eq, nlohmann::json::array({1, 2}), true},
        {nlohmann::json::array({1, 2}), O::Contains, 2, true},
        {nlohmann::json::array({1, 2}), O::Eq, nlohmann::json::array({1}), false},
        {true, O::Eq, 1, false},
        {nullptr, O::Eq, nullptr, true},
    };
    for (const auto& c : cases) {
        // Starts as the opposite of the expected answer, so a call that reports success without
        // setting it fails the row.
        bool result = !c.result;
        std::string error;
        ASSERT_TRUE(compareValues(c.seen, c.op, c.expected, result, error)) << error;
        EXPECT_EQ(result, c.result)
            << c.seen.dump() << " " << compareOpName(c.op) << " " << c.expected.dump();
    }
    bool result = false;
    std::string error;
    // An operator that cannot apply is told by the return value and the error text, not by a false
    // result.
    EXPECT_FALSE(compareValues(nlohmann::json::array({1}), CompareOp::Lt, 2, result, error));
    EXPECT_EQ(error, "'<' compares two numbers or two texts, not [1] and 2");
    EXPECT_FALSE(compareValues(3, CompareOp::Contains, 3, result, error));
    EXPECT_EQ(error, "'contains' needs text or a list, saw 3");
}

// One rule for every operator: the operator must apply (else the line is wrong), values of two
// kinds never satisfy it (but == null and != null), then they compare.
TEST(CommandLine, OneTypeRuleForEveryOperator) {
    enum Outcome { Holds, DoesNot, Wrong };
    struct Case {
        nlohmann::json seen;
        CompareOp op;
        nlohmann::json expected;
        bool intsApart;  // a store entry: int and float are two kinds
        Outcome outcome;
    };
    using O = CompareOp;
    const auto list = nlohmann::json::array({1, "a"});
    // != is not the opposite of ==: for 100 against "100" both give DoesNot. Contains on 100 is
    // Wrong, as the left side is neither text nor list; contains on "abc" with 3 applies, but the
    // kinds differ, so it gives DoesNot. An order is Wrong with a list on either side, between two
    // bools, or with null on the left.
    const Case cases[] = {
        // A store int against a float: no operator holds.
        {100, O::Eq, 100.0, true, DoesNot},
        {100, O::Ne, 100.0, true, DoesNot},
        {100, O::Lt, 100.5, true, DoesNot},
        {100, O::Le, 100.0, true, DoesNot},
        {100, O::Gt, 99.5, true, DoesNot},
        {100, O::Ge, 99.5, true, DoesNot},
        {100, O::Contains, 1, true, Wrong},
        {4.5f, O::Ne, 4, true, DoesNot},
        // ... and against an int, as numbers.
        {100, O::Eq, 100, true, Holds},
        {100, O::Ne, 99, true, Holds},
        {100, O::Lt, 101, true, Holds},
        {100, O::Ge, 100, true, Holds},
        {4.5f, O::Gt, 4.0, true, Holds},
        // Anywhere else int and float are one kind.
        {100, O::Eq, 100.0, false, Holds},
        {100, O::Ne, 100.0, false, DoesNot},
        {100, O::Ge, 99.5, false, Holds},
        // Number against text: every operator fails, != too.
        {100, O::Eq, "100", false, DoesNot},
        {100, O::Ne, "100", false, DoesNot},
        {100, O::Lt, "5", false, DoesNot},
        {"abc", O::Ne, 3, false, DoesNot},
        {"abc", O::Ge, 3, true, DoesNot},
        {"abc", O::Contains, 3, false, DoesNot},
        {"abc", O::Contains, "bc", false, Holds},
        {"abc", O::Lt, "abd", false, Holds},
        {"abc", O::Ne, "abd", false, Holds},
        // Bool against number.
        {true, O::Ne, 1, false, DoesNot},
        {true, O::Ne, false, false, Holds},
        {true, O::Lt, false, false, Wrong},
        // Lists: equality element by element, contains any element, no order.
        {list, O::Eq, nlohmann::json::array({1.0, "a"}), false, Holds},
        {list, O::Ne, nlohmann::json::array({1, "b"}), false, Holds},
        {list, O::Ne, 1, false, DoesNot},
        {list, O::Contains, "a", false, Holds},
        {list, O::Contains, 2, false, DoesNot},
        {list, O::Lt, list, false, Wrong},
        {1, O::Lt, list, false, Wrong},
        {nlohmann::json::object({{"a", 1}}), O::Ne, list, false, DoesNot},
        // Null: == null and != null ask whether there is a value.
        {nullptr, O::Eq, nullptr, false, Holds},
        {"/Canvas", O::Ne, nullptr, false, Holds},
        {"/Canvas", O::Eq, nullptr, false, DoesNot},
        {nullptr, O::Ne, "/Canvas", false, Holds},
        {nullptr, O::Lt, 1, false, Wrong},
        {nullptr, O::Contains, 1, false, Wrong},
    };
    for (const auto& c : cases) {
        bool result = false;
        std::string error;
        // The last argument is off by default: the test above leaves it out and finds 100 equal to
        // 100.0.
        bool checked = compareValues(c.seen, c.op, c.expected, result, error, c.intsApart);
        Outcome got = !checked ? Wrong : result ? Holds : DoesNot;
        EXPECT_EQ(got, c.outcome) << c.seen.dump() << " " << compareOpName(c.op) << " "
                                  << c.expected.dump() << (c.intsApart ? " (store)" : "") << " "
                                  << error;
        // A comparison that was made and came out false, such as "abc" != 3, leaves the error
        // empty. The string is new for each row, so no earlier message can linger.
        EXPECT_EQ(checked, error.empty());
    }
}

}  // namespace
}  // namespace tr::test
