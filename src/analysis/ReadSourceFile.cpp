#include "analysis/ReadSourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string_view>

#include "tokens/LargeBuffer.h"

namespace {

constexpr std::size_t kHeadChunk = 65536;

// Reads everything the descriptor gives from the first "<" on, sized by the
// file's size when known. What comes before, the header block, is read into
// a small buffer and dropped, so the text never has to move. The text is
// empty when a NUL byte or the end comes first. False once more than
// kMaxSourceBytes came, which a file that grows while it is read can give.
bool ReadFromFirstOpening(int descriptor, off_t sizeHint, std::string& text) {
    text.clear();
    std::size_t consumed = 0;
    for (;;) {
        char head[kHeadChunk];
        const ssize_t got = ::read(descriptor, head, sizeof head);
        if (got <= 0) {
            return true;
        }
        consumed += static_cast<std::size_t>(got);
        if (consumed > kMaxSourceBytes) {
            return false;
        }
        const std::string_view chunk(head, static_cast<std::size_t>(got));
        const std::size_t open = chunk.find('<');
        if (chunk.substr(0, open).find('\0') != std::string_view::npos) {
            return true;
        }
        if (open != std::string_view::npos) {
            const auto size = static_cast<std::size_t>(sizeHint);
            const std::size_t rest = size > consumed ? size - consumed : 0;
            // One byte more than the rest, so that the end of the file shows
            // without growing the buffer.
            ReserveLarge(text, chunk.size() - open + rest + 1);
            text.assign(chunk.substr(open));
            consumed -= text.size();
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
        if (consumed + filled > kMaxSourceBytes) {
            text.clear();
            return false;
        }
    }
    // The text ends at its first NUL byte, as a zero-terminated block does.
    text.resize(std::min(std::string_view(text.data(), filled).find('\0'), filled));
    return true;
}

}  // namespace

SourceRead ReadSourceFile(const std::string& path, std::string& text) {
    // Without blocking, so that a named pipe put in the file's place is
    // refused below instead of holding the run; regular files ignore it.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return SourceRead::CannotOpen;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return SourceRead::CannotOpen;
    }
    if (static_cast<std::uintmax_t>(status.st_size) > kMaxSourceBytes) {
        ::close(descriptor);
        return SourceRead::TooLarge;
    }
    bool whole = false;
    try {
        whole = ReadFromFirstOpening(descriptor, status.st_size, text);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);
    return whole ? SourceRead::Read : SourceRead::TooLarge;
}
