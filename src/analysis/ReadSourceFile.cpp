#include "analysis/ReadSourceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace {

// Reads everything the descriptor gives, sized by the file's size when known.
std::string ReadAll(int descriptor, off_t sizeHint) {
    std::string bytes;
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
    }
    bytes.resize(filled);
    return bytes;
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
    std::string bytes;
    try {
        bytes = ReadAll(descriptor, status.st_size);
    } catch (...) {
        ::close(descriptor);
        throw;
    }
    ::close(descriptor);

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
    return true;
}
