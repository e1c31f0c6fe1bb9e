#include "window/text_layout.h"

#include <algorithm>

namespace tr::app {

namespace {

// Byte length of the UTF-8 sequence starting with `c`.
size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}

// Breaks a word too wide for a line between characters; every piece but the last is full.
void breakWord(const std::string& word, float width, int size, const MeasureText& measure,
               std::vector<std::string>& out) {
    std::string piece;
    for (size_t i = 0; i < word.size();) {
        const size_t n =
            std::min(sequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
        std::string next = piece + word.substr(i, n);
        if (!piece.empty() && measure(size, next) > width) {
            out.push_back(piece);
            piece = word.substr(i, n);
        } else {
            piece = std::move(next);
        }
        i += n;
    }
    out.push_back(piece);
}

void wrapParagraph(const std::string& para, float width, int size, const MeasureText& measure,
                   std::vector<std::string>& out) {
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
        while (i < para.size() && para[i] == ' ') ++i;
        if (i >= para.size()) break;
        const size_t end = std::min(para.find(' ', i), para.size());
        const std::string word = para.substr(i, end - i);
        i = end;
        const std::string joined = line.empty() ? word : line + " " + word;
        if (measure(size, joined) <= width) {
            line = joined;
            continue;
        }
        if (!line.empty()) out.push_back(line);
        line.clear();
        if (measure(size, word) <= width) {
            line = word;
            continue;
        }
        std::vector<std::string> pieces;
        breakWord(word, width, size, measure, pieces);
        out.insert(out.end(), pieces.begin(), pieces.end() - 1);
        line = pieces.back();
    }
    out.push_back(line);  // an empty paragraph is an empty line
}

}  // namespace

std::vector<std::string> wrapText(const std::string& text, float width, int size,
                                  const MeasureText& measure) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    while (true) {
        const size_t nl = text.find('\n', start);
        wrapParagraph(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start),
                      width, size, measure, out);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return out;
}

FittedText fitText(const std::string& text, float width, float height, int size, int minSize,
                   const MeasureText& measure, float lineSpacing) {
    FittedText f;
    minSize = std::max(1, std::min(minSize, size));
    size = std::max(size, minSize);
    // The widest word at a size: a word is broken only when no size down to the smallest
    // gets it onto a line whole ("Unarmed" on a small button shrinks rather than splits).
    auto widestWord = [&](int s) {
        float w = 0;
        size_t i = 0;
        while (i < text.size()) {
            const size_t end = std::min(text.find_first_of(" \n", i), text.size());
            if (end > i) w = std::max(w, measure(s, text.substr(i, end - i)));
            i = end + 1;
        }
        return w;
    };
    for (int pass = 0; pass < 2; ++pass) {
        for (int s = size; s >= minSize; --s) {
            if (pass == 0 && widestWord(s) > width) continue;
            f.size = s;
            f.lineHeight = lineSpacing * static_cast<float>(s);
            f.lines = wrapText(text, width, s, measure);
            // A single line is never shrunk for a rect shorter than itself: it is centred on
            // the rect instead.
            const float tall =
                static_cast<float>(f.lines.size() - 1) * f.lineHeight + static_cast<float>(s);
            f.fits = f.lines.size() <= 1 || tall <= height;
            if (f.fits) return f;
        }
    }
    return f;
}

float alignedLineX(float boxX, float boxWidth, float lineWidth, TextAlignment::Across across) {
    switch (across) {
        case TextAlignment::Across::Left:
            return boxX;
        case TextAlignment::Across::Right:
            return boxX + boxWidth - lineWidth;
        case TextAlignment::Across::Centre:
            break;
    }
    return boxX + (boxWidth - lineWidth) / 2;
}

float alignedBlockY(float boxY, float boxHeight, float blockHeight, TextAlignment::Down down) {
    switch (down) {
        case TextAlignment::Down::Upper:
            return boxY;
        case TextAlignment::Down::Lower:
            return boxY + boxHeight - blockHeight;
        case TextAlignment::Down::Middle:
            break;
    }
    return boxY + (boxHeight - blockHeight) / 2;
}

}  // namespace tr::app
