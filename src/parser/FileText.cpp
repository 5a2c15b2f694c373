#include "parser/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

namespace {

// Closes the descriptor on every path out of a function.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : m_descriptor(descriptor) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    int Get() const { return m_descriptor; }
    // Closes now; false when the close reports an error.
    bool Close() {
        const int descriptor = m_descriptor;
        m_descriptor = -1;
        return ::close(descriptor) == 0;
    }

private:
    int m_descriptor;
};

bool WriteAll(int descriptor, const char* bytes, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(descriptor, bytes, count);
        if (written < 0) {
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

HRESULT LoadFileText(const std::string& path, OwnedText& text, bool fromFirstTag) {
    text.reset();
    // Without blocking, so that a named pipe is refused below instead of
    // holding the run until some writer opens it; regular files ignore it.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        return E_FAIL;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0 ||
        status.st_size >= std::numeric_limits<std::int32_t>::max()) {
        return E_FAIL;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    OwnedText contents(new (std::nothrow) char[size + 1]);
    if (!contents) {
        return E_OUTOFMEMORY;
    }
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(file.Get(), contents.get() + filled, size - filled);
        if (got < 0) {
            return E_FAIL;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    contents[filled] = '\0';
    if (fromFirstTag) {
        const std::size_t length = std::strlen(contents.get());
        if (const void* tag = std::memchr(contents.get(), '<', length)) {
            const auto start = static_cast<std::size_t>(static_cast<const char*>(tag) - contents.get());
            std::memmove(contents.get(), contents.get() + start, length - start + 1);
        }
    }
    text = std::move(contents);
    return S_OK;
}

HRESULT WriteTextFile(const std::string& path, const char* text) {
    Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0) {
        return E_FAIL;
    }
    // Written through a block buffer, each line feed as CR LF.
    char block[1 << 16];
    std::size_t used = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (used + 2 > sizeof block) {
            if (!WriteAll(file.Get(), block, used)) {
                return E_FAIL;
            }
            used = 0;
        }
        if (*c == '\n') {
            block[used++] = '\r';
        }
        block[used++] = *c;
    }
    if (!WriteAll(file.Get(), block, used)) {
        return E_FAIL;
    }
    return file.Close() ? S_OK : E_FAIL;
}
