// Reading console lines: tokens, values, how values are shown and compared.

#include <gtest/gtest.h>

#include "platform/console/command_line.h"

namespace tr::test {
namespace {

struct TokenCase {
    const char* line;
    std::vector<std::string> texts;  // the tokens' texts
    std::vector<bool> quoted;
};

TEST(CommandLine, SplitsWordsQuotedTextAndBrackets) {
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

TEST(CommandLine, BrokenLinesSayWhereTheyBreak) {
    const std::pair<const char*, const char*> cases[] = {
        {"echo \"abc", "unterminated text starting at column 6"},
        {"echo \"a\\qb\"", "bad escape in the text starting at column 6"},
        {"set /P T.v [1, [2]", "unclosed '[' starting at column 12"},
    };
    for (const auto& [line, message] : cases) {
        std::vector<Token> tokens;
        std::string error;
        EXPECT_FALSE(tokenize(line, tokens, error)) << line;
        EXPECT_EQ(error, message) << line;
    }
}

TEST(CommandLine, ValuesReadAsJsonElseAsText) {
    auto value = [](const char* word) {
        std::vector<Token> tokens;
        std::string error;
        EXPECT_TRUE(tokenize(word, tokens, error));
        return tokenValue(tokens.at(0));
    };
    EXPECT_EQ(value("4.5"), nlohmann::json(4.5));
    EXPECT_TRUE(value("100").is_number_integer());
    EXPECT_TRUE(value("4.0").is_number_float());
    EXPECT_EQ(value("true"), nlohmann::json(true));
    EXPECT_EQ(value("\"true\""), nlohmann::json("true"));
    EXPECT_EQ(value("GamePlay"), nlohmann::json("GamePlay"));
    EXPECT_EQ(value("null"), nlohmann::json(nullptr));
    EXPECT_EQ(value("[1,2]"), nlohmann::json({1, 2}));
    EXPECT_EQ(value("name:\"Main Camera\""), nlohmann::json("name:Main Camera"));
}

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
    };
    for (const auto& [j, shown] : cases) EXPECT_EQ(showValue(j), shown) << j.dump();
}

struct CompareCase {
    nlohmann::json seen;
    CompareOp op;
    nlohmann::json expected;
    bool result;
};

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
        bool result = !c.result;
        std::string error;
        ASSERT_TRUE(compareValues(c.seen, c.op, c.expected, result, error)) << error;
        EXPECT_EQ(result, c.result)
            << c.seen.dump() << " " << compareOpName(c.op) << " " << c.expected.dump();
    }
    bool result = false;
    std::string error;
    EXPECT_FALSE(compareValues(nlohmann::json::array({1}), CompareOp::Lt, 2, result, error));
    EXPECT_EQ(error, "'<' compares two numbers or two texts, not [1] and 2");
    EXPECT_FALSE(compareValues(3, CompareOp::Contains, 3, result, error));
    EXPECT_EQ(error, "'contains' needs text or a list, saw 3");
}

}  // namespace
}  // namespace tr::test
