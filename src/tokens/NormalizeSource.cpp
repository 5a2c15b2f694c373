#include "tokens/NormalizeSource.h"

#include <cstring>

#include "io/LargeMemory.h"
#include "tokens/ByteCount.h"
#include "tokens/NormalizedLines.h"

void NormalizeSource(std::string& text) {
    const std::string source = std::move(text);
    // Every line is at most a piece of the source and a line end; the lines
    // are written straight into a buffer of that size, cut to size after.
    const std::size_t most = source.size() + 2 * ByteCount(source, '<');
    text.clear();
    ReserveLarge(text, most);
    text.resize(most);
    char* out = text.data();
    NormalizedLines::ForEach(source, [&out](std::string_view piece, const LineScan::Shape&, bool last) {
        *out++ = '<';
        std::memcpy(out, piece.data(), piece.size());
        out += piece.size();
        if (!last) {
            *out++ = '\r';
            *out++ = '\n';
        }
    });
    text.resize(static_cast<std::size_t>(out - text.data()));
}
