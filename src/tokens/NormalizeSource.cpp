#include "tokens/NormalizeSource.h"

#include <string_view>

#include "tokens/ByteCount.h"
#include "tokens/LargeBuffer.h"

namespace {

bool IsWhiteSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Without the white space at both ends; a hand loop, since pieces are short
// and there are millions of them.
std::string_view Trim(std::string_view piece) {
    std::size_t first = 0;
    std::size_t last = piece.size();
    while (first < last && IsWhiteSpace(piece[first])) {
        ++first;
    }
    while (last > first && IsWhiteSpace(piece[last - 1])) {
        --last;
    }
    return piece.substr(first, last - first);
}

}  // namespace

void NormalizeSource(std::string& text) {
    const std::string source = std::move(text);
    const std::string_view all(source);
    text.clear();
    // Every line is at most a piece of the source and a line end.
    ReserveLarge(text, source.size() + 2 * ByteCount(all, '<'));
    // Pieces are the maximal runs of characters other than "<". The first is
    // the file's first tag, normally the root, and is dropped.
    std::size_t start = all.find_first_not_of('<');
    bool first = true;
    while (start != std::string_view::npos) {
        const std::size_t end = all.find('<', start);
        const std::string_view piece =
            Trim(all.substr(start, end == std::string_view::npos ? end : end - start));
        start = end == std::string_view::npos ? end : all.find_first_not_of('<', end);
        if (first) {
            first = false;
        } else if (start != std::string_view::npos) {
            text.push_back('<');
            text.append(piece);
            text.append("\r\n");
        } else {
            // The last line ends at its last ">"; without one it is dropped.
            const std::size_t close = piece.rfind('>');
            if (close != std::string_view::npos) {
                text.push_back('<');
                text.append(piece.substr(0, close + 1));
            }
        }
    }
}
