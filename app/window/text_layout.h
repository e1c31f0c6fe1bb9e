#pragma once
// Fitting a label into its rect: words wrapped onto lines no wider than the rect, and the font
// size shrunk step by step while the lines still do not fit. Pure layout over a measuring
// function, so it is tested without a font.

#include <functional>
#include <string>
#include <vector>

#include "platform/ui.h"

namespace tr::app {

// The width in pixels of `text` set at font size `size`.
using MeasureText = std::function<float(int size, const std::string& text)>;

// `text` broken at spaces into lines each at most `width` wide; a word wider than the line
// alone is broken between characters (UTF-8 sequences kept whole). A "\n" in the text always
// starts a new line. Empty text gives no lines.
std::vector<std::string> wrapText(const std::string& text, float width, int size,
                                  const MeasureText& measure);

struct FittedText {
    int size = 0;                    // the font size used
    std::vector<std::string> lines;  // top to bottom
    float lineHeight = 0;            // pixels from one line's top to the next's
    bool fits = true;                // false: even the smallest size overflows the height
};

// The largest size from `size` down to `minSize` at which the wrapped lines fit `width` x
// `height` (lines are `lineSpacing` x size apart). A label that fits on one line at its size
// keeps it.
FittedText fitText(const std::string& text, float width, float height, int size, int minSize,
                   const MeasureText& measure, float lineSpacing = 1.2f);

// The left edge of a line `lineWidth` wide in a box from `boxX`, `boxWidth` across.
float alignedLineX(float boxX, float boxWidth, float lineWidth, TextAlignment::Across across);

// The top of a block of lines `blockHeight` tall in a box from `boxY`, `boxHeight` down (a
// block taller than the box reaches out of it on the far side, or on both when middled).
float alignedBlockY(float boxY, float boxHeight, float blockHeight, TextAlignment::Down down);

}  // namespace tr::app
