#include "analysis/ReadSourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace {

// Reads everything the descriptor gives, sized by the file's size when known;
// false once more than kMaxSourceBytes came, which a file that grows while
// it is read, or one that is no regular file, can give.
bool ReadAll(int descriptor, off_t sizeHint, std::string& bytes) {
    // One byte more than the size, so that the end of the file shows without
    // growing the buffer.
    bytes.resize(sizeHint > 0 ? static_cast<std::size_t>(sizeHint) + 1 : 0);
    std::size_t filled = 0;
    for (;;) {
        if (filled == bytes.size()) {
            bytes.resize(bytes.size() + (bytes.size() < 65536 ? 65536 : bytes.size() / 2));
        }
        const ssize_t got = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
        if (got <= 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
        if (filled > kMaxSourceBytes) {
            return false;
        }
    }
    bytes.resize(filled);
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
    std::string bytes;
    bool whole = false;
    try {
        whole = ReadAll(descriptor, status.st_size, bytes);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);
    if (!whole) {
        return SourceRead::TooLarge;
    }

    // The text ends at its first NUL byte, as a zero-terminated block does,
    // and begins at its first "<".
    const std::size_t end = std::strlen(bytes.c_str());
    const std::size_t begin = bytes.find('<');
    if (begin >= end) {
        text.clear();
    } else {
        bytes.resize(end);
        bytes.erase(0, begin);
        text = std::move(bytes);
    }
    return SourceRead::Read;
}
