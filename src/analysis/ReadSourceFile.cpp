#include "analysis/ReadSourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "tokens/LargeBuffer.h"

namespace {

constexpr std::size_t kHeadChunk = 65536;

// Reads everything the descriptor gives from the first "<" on, sized by the
// file's size when known. What comes before, the header block, is read into
// a small buffer and dropped, so the text never has to move. Empty when a NUL
// byte or the end comes first.
std::string ReadFromFirstOpening(int descriptor, off_t sizeHint) {
    std::string text;
    std::size_t consumed = 0;
    for (;;) {
        char head[kHeadChunk];
        const ssize_t got = ::read(descriptor, head, sizeof head);
        if (got <= 0) {
            return text;
        }
        consumed += static_cast<std::size_t>(got);
        const std::string_view chunk(head, static_cast<std::size_t>(got));
        const std::size_t open = chunk.find('<');
        if (chunk.substr(0, open).find('\0') != std::string_view::npos) {
            return text;
        }
        if (open != std::string_view::npos) {
            const auto size = static_cast<std::size_t>(sizeHint);
            const std::size_t rest = size > consumed ? size - consumed : 0;
            // One byte more than the rest, so that the end of the file shows
            // without growing the buffer.
            ReserveLarge(text, chunk.size() - open + rest + 1);
            text.assign(chunk.substr(open));
            break;
        }
    }
    std::size_t filled = text.size();
    text.resize(text.capacity());
    for (;;) {
        if (filled == text.size()) {
            text.resize(text.size() + std::max(text.size() / 2, kHeadChunk));
        }
        const ssize_t got = ::read(descriptor, text.data() + filled, text.size() - filled);
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    // The text ends at its first NUL byte, as a zero-terminated block does.
    const void* nul = std::memchr(text.data(), '\0', filled);
    text.resize(nul != nullptr ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()) : filled);
    return text;
}

}  // namespace

bool ReadSourceFile(const std::string& path, std::string& text) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        ::close(descriptor);
        return false;
    }
    try {
        text = ReadFromFirstOpening(descriptor, status.st_size);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);
    return true;
}
