// Fitting labels into their rects: wrapping at spaces, breaking only words that fit no line,
// and shrinking the size until the lines fit the height.

#include "window/text_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tr::app {
namespace {

// Every character (byte) is half the size wide: at size 10 a character takes 5 px.
float halfSize(int size, const std::string& s) {
    return 0.5f * static_cast<float>(size) * static_cast<float>(s.size());
}

using Lines = std::vector<std::string>;

TEST(TextLayoutTest, WrapsAtSpacesWithinTheWidth) {
    struct Case {
        const char* what;
        std::string text;
        float width;
        Lines expected;
    };
    const Case cases[] = {
        {"fits on one line", "Pause", 100, {"Pause"}},
        {"exactly the width", "ab cd", 25, {"ab cd"}},
        {"one word over", "ab cd", 24, {"ab", "cd"}},
        {"several lines",
         "Pick up the package at the post office",
         60,
         {"Pick up the", "package at", "the post", "office"}},
        {"runs of spaces collapse at a break", "ab    cd", 10, {"ab", "cd"}},
        {"a newline always breaks", "ab\ncd", 100, {"ab", "cd"}},
        {"a word wider than a line is broken", "abcdefgh", 20, {"abcd", "efgh"}},
        {"a broken word's tail shares a line", "abcdef gh", 20, {"abcd", "ef", "gh"}},
        {"empty text has no lines", "", 100, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wrapText(c.text, c.width, 10, halfSize), c.expected) << c.what;
}

TEST(TextLayoutTest, KeepsUtf8CharactersWholeWhenBreakingAWord) {
    // "é" is two bytes, 10 px at size 10: two of them fill a 20 px line.
    const Lines lines = wrapText("éééé", 20, 10, halfSize);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "éé");
    EXPECT_EQ(lines[1], "éé");
}

TEST(TextLayoutTest, ShrinksUntilTheLinesFitTheRect) {
    struct Case {
        const char* what;
        std::string text;
        float width, height;
        int size, minSize;
        int expectedSize;
        size_t expectedLines;
        bool fits;
    };
    const Case cases[] = {
        {"fits at its size", "Sprint", 100, 40, 20, 10, 20, 1, true},
        {"a single line taller than the rect keeps its size", "Go", 100, 10, 20, 10, 20, 1, true},
        // 30 px at size 20 holds 3 characters: two lines of 20 px, 24 apart, need 44 px.
        {"wraps onto two lines at its size", "abc def", 30, 44, 20, 10, 20, 2, true},
        {"two lines too tall shrink to one", "abc def", 60, 30, 20, 10, 17, 1, true},
        {"shrinks rather than break a word", "Unarmed", 60, 66, 20, 9, 17, 1, true},
        {"breaks the word when shrinking does not help", "Unarmed", 20, 66, 20, 10, 14, 4, true},
        {"too long at the smallest size", "a b c d e f g h", 10, 20, 20, 10, 10, 8, false},
    };
    for (const auto& c : cases) {
        const FittedText f = fitText(c.text, c.width, c.height, c.size, c.minSize, halfSize);
        EXPECT_EQ(f.size, c.expectedSize) << c.what;
        EXPECT_EQ(f.lines.size(), c.expectedLines) << c.what;
        EXPECT_EQ(f.fits, c.fits) << c.what;
        if (!c.fits) continue;
        for (const auto& l : f.lines)
            EXPECT_LE(halfSize(f.size, l), c.width) << c.what << ": " << l;
    }
}

// A 30 px line and a 40 px block in a box at (10, 20), 100 by 60.
TEST(TextLayoutTest, PlacesLinesAndTheBlockByTheLabelsAlignment) {
    using A = TextAlignment::Across;
    using D = TextAlignment::Down;
    const struct {
        TextAlignment align;
        float x, y;
    } cases[] = {
        {{A::Centre, D::Middle}, 45, 30}, {{A::Left, D::Upper}, 10, 20},
        {{A::Centre, D::Upper}, 45, 20},  {{A::Right, D::Upper}, 80, 20},
        {{A::Left, D::Middle}, 10, 30},   {{A::Right, D::Middle}, 80, 30},
        {{A::Left, D::Lower}, 10, 40},    {{A::Centre, D::Lower}, 45, 40},
        {{A::Right, D::Lower}, 80, 40},
    };
    for (const auto& c : cases) {
        const std::string what = textAlignmentName(c.align);
        EXPECT_FLOAT_EQ(alignedLineX(10, 100, 30, c.align.across), c.x) << what;
        EXPECT_FLOAT_EQ(alignedBlockY(20, 60, 40, c.align.down), c.y) << what;
    }
}

}  // namespace
}  // namespace tr::app
