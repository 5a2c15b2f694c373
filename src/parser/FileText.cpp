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
    Descriptor() = default;
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
    }
    int Get() const { return m_descriptor; }
    void Reset(int descriptor) {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = descriptor;
    }

private:
    int m_descriptor = -1;
};

// Opens a file for reading: a regular file, not empty and under 2 GB.
HRESULT OpenForReading(const std::string& path, Descriptor& file, std::size_t& size) {
    // Without blocking, so that a named pipe is refused below instead of
    // holding the run until some writer opens it; regular files ignore it.
    file.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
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
    size = static_cast<std::size_t>(status.st_size);
    return S_OK;
}

// Reads up to size bytes into data, which holds one byte more for the
// terminator; length receives the length of the text, up to the first zero
// byte.
HRESULT ReadText(const Descriptor& file, char* data, std::size_t size, std::size_t& length) {
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(file.Get(), data + filled, size - filled);
        if (got < 0) {
            return E_FAIL;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    data[filled] = '\0';
    length = static_cast<std::size_t>(static_cast<const char*>(std::memchr(data, '\0', filled + 1)) - data);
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
    Descriptor file;
    std::size_t size = 0;
    HRESULT result = OpenForReading(path, file, size);
    if (FAILED(result)) {
        return result;
    }
    OwnedText block(new (std::nothrow) char[size + 1]);
    if (!block) {
        return E_OUTOFMEMORY;
    }
    std::size_t length = 0;
    result = ReadText(file, block.get(), size, length);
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
    Descriptor file;
    std::size_t size = 0;
    HRESULT result = OpenForReading(path, file, size);
    if (FAILED(result)) {
        return result;
    }
    LargeBlock block(size + 1);
    if (block.Data() == nullptr) {
        return E_OUTOFMEMORY;
    }
    std::size_t length = 0;
    result = ReadText(file, block.Data(), size, length);
    if (FAILED(result)) {
        return result;
    }
    source.text = std::string_view(block.Data(), length);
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
