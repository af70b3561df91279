/*
 * Splits text at newlines into paragraphs and fills each line with as many words as fit, cutting
 * words that are wider than a line. Finished lines gather in the Wrapper in reading order. Each
 * paragraph pushes its last line even when empty, so blank lines survive and empty text gives one
 * line.
 */
#include "engine/ui/text_wrap.h"

#include "engine/ui/utf8.h"

namespace engine {

namespace {

struct Wrapper {
    int maxWidth;
    const std::function<int(std::string_view)>& measure;
    std::vector<std::string> lines;

    bool Fits(std::string_view s) const { return measure(s) <= maxWidth; }

    // A word too long for any line: as many characters as fit on each line.
    void CutWord(std::string_view word, std::string& line) {
        size_t i = 0;
        while (i < word.size()) {
            // Limited to the bytes that are left, so a sequence broken off at the end of the word
            // is not read past it.
            const size_t n =
                std::min(Utf8SequenceLength(static_cast<unsigned char>(word[i])), word.size() - i);
            std::string candidate = line + std::string(word.substr(i, n));
            // A character too wide even for an empty line is placed anyway; otherwise the loop
            // would never move on.
            if (!line.empty() && !Fits(candidate)) {
                lines.push_back(line);
                line.clear();
                continue;
            }
            line = std::move(candidate);
            i += n;
        }
    }

    void Paragraph(std::string_view text) {
        std::string line;
        size_t pos = 0;
        // The <= lets empty text, or the empty word after a final space, have its turn; pos then
        // passes the size and ends the loop.
        while (pos <= text.size()) {
            size_t space = text.find(' ', pos);
            if (space == std::string_view::npos) space = text.size();
            const std::string_view word = text.substr(pos, space - pos);
            pos = space + 1;
            const std::string candidate =
                line.empty() ? std::string(word) : line + " " + std::string(word);
            if (maxWidth <= 0 || Fits(candidate)) {
                line = candidate;
                continue;
            }
            if (!line.empty()) {
                lines.push_back(line);
                line.clear();
            }
            // The rest that CutWord leaves in line stays open, so the next word may join it.
            if (Fits(word))
                line = std::string(word);
            else
                CutWord(word, line);
        }
        lines.push_back(line);
    }
};

}  // namespace

std::vector<std::string> WrapText(std::string_view text, int maxWidth,
                                  const std::function<int(std::string_view)>& measure) {
    Wrapper wrapper{maxWidth, measure, {}};
    size_t start = 0;
    while (true) {
        const size_t newline = text.find('\n', start);
        if (newline == std::string_view::npos) {
            wrapper.Paragraph(text.substr(start));
            break;
        }
        wrapper.Paragraph(text.substr(start, newline - start));
        start = newline + 1;
    }
    return wrapper.lines;
}

}  // namespace engine
