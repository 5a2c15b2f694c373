#include "parser/FileText.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "parser/OutputFile.h"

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

private:
    int m_descriptor;
};

// Reads a whole file into a new zero-terminated block; length receives the
// length of its text, up to the first zero byte.
HRESULT ReadFileBlock(const std::string& path, OwnedText& block, std::size_t& length) {
    // Without blocking, so that a named pipe is refused below instead of
    // holding the run until some writer opens it; regular files ignore it.
    Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        return E_FAIL;
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode) || status.st_size == 0) {
        return E_FAIL;
    }
    if (status.st_size >= std::numeric_limits<std::int32_t>::max()) {
        return E_FILE_TOO_LARGE;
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
    const void* zero = std::memchr(contents.get(), '\0', filled + 1);
    length = static_cast<std::size_t>(static_cast<const char*>(zero) - contents.get());
    block = std::move(contents);
    return S_OK;
}

// Where the text of a block starts: at its first "<", or at its start.
std::size_t FirstTag(const char* text, std::size_t length) {
    const void* tag = std::memchr(text, '<', length);
    return tag == nullptr ? 0 : static_cast<std::size_t>(static_cast<const char*>(tag) - text);
}

}  // namespace

HRESULT LoadFileText(const std::string& path, OwnedText& text, bool fromFirstTag) {
    text.reset();
    OwnedText block;
    std::size_t length = 0;
    const HRESULT result = ReadFileBlock(path, block, length);
    if (FAILED(result)) {
        return result;
    }
    if (fromFirstTag) {
        const std::size_t start = FirstTag(block.get(), length);
        std::memmove(block.get(), block.get() + start, length - start + 1);
    }
    text = std::move(block);
    return S_OK;
}

HRESULT LoadSourceText(const std::string& path, SourceText& source) {
    source = {};
    OwnedText block;
    std::size_t length = 0;
    const HRESULT result = ReadFileBlock(path, block, length);
    if (FAILED(result)) {
        return result;
    }
    const std::size_t start = FirstTag(block.get(), length);
    source.text = std::string_view(block.get() + start, length - start);
    source.block = std::move(block);
    return S_OK;
}

HRESULT WriteTextFile(const std::string& path, const char* text) {
    OutputFile file(path);
    if (!file.Open()) {
        return E_FAIL;
    }
    // Written through a block buffer, each line feed as CR LF.
    char block[1 << 16];
    std::size_t used = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (used + 2 > sizeof block) {
            if (!file.Write(block, used)) {
                return E_FAIL;
            }
            used = 0;
        }
        if (*c == '\n') {
            block[used++] = '\r';
        }
        block[used++] = *c;
    }
    if (!file.Write(block, used)) {
        return E_FAIL;
    }
    return file.Close() && file.Commit() ? S_OK : E_FAIL;
}
