#include "io/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// The first read, in which the header block and the first "<" are looked for.
constexpr std::size_t kHeadBytes = 65536;
// Later reads, each followed by a look for a NUL byte in what came.
constexpr std::size_t kReadStep = std::size_t{8} << 20;

// Closes the descriptor on every path out, exceptions too.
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
    void Reset(int descriptor) {
        if (m_descriptor >= 0) {
            ::close(m_descriptor);
        }
        m_descriptor = descriptor;
    }

private:
    int m_descriptor;
};

// Where the text goes: room reserved once, then given out as it fills.
class TextRoom {
public:
    virtual ~TextRoom() = default;
    // Room for bytes bytes of text; false when it cannot be had.
    virtual bool Reserve(std::size_t bytes) = 0;
    // The room's first bytes bytes (at most those reserved), writable, those
    // given before kept.
    virtual char* Extend(std::size_t bytes) = 0;
    // The text is the room's first bytes bytes.
    virtual void End(std::size_t bytes) = 0;
};

class StringRoom final : public TextRoom {
public:
    explicit StringRoom(std::string& text) : m_text(text) {}
    bool Reserve(std::size_t bytes) override {
        m_text.clear();
        ReserveLarge(m_text, bytes);
        return true;
    }
    char* Extend(std::size_t bytes) override {
        m_text.resize(bytes);
        return m_text.data();
    }
    void End(std::size_t bytes) override { m_text.resize(bytes); }

private:
    std::string& m_text;
};

class BlockRoom final : public TextRoom {
public:
    BlockRoom(LargeBlock& block, std::size_t& length) : m_block(block), m_length(length) {}
    bool Reserve(std::size_t bytes) override {
        m_block = LargeBlock(bytes + 1);
        return m_block.Data() != nullptr;
    }
    char* Extend(std::size_t) override { return m_block.Data(); }
    void End(std::size_t bytes) override {
        m_block.Data()[bytes] = '\0';
        m_length = bytes;
    }

private:
    LargeBlock& m_block;
    std::size_t& m_length;
};

// Reads up to count bytes; the count read (fewer at the end of the file), or
// -1 when a read fails.
ssize_t ReadUpTo(int descriptor, char* data, std::size_t count) {
    std::size_t filled = 0;
    while (filled < count) {
        const ssize_t got = ::read(descriptor, data + filled, count - filled);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return -1;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(filled);
}

// The length of the text of count bytes: up to its first NUL byte.
std::size_t UpToNul(const char* data, std::size_t count) {
    const void* nul = std::memchr(data, '\0', count);
    return nul == nullptr ? count : static_cast<std::size_t>(static_cast<const char*>(nul) - data);
}

// Reads the rest of the file into the room after the filled bytes there,
// until a NUL byte, the end of the file or the room's end (most). The
// length of the text, or -1 when a read fails.
ssize_t ReadRest(int descriptor, TextRoom& room, std::size_t filled, std::size_t most) {
    while (filled < most) {
        const std::size_t step = std::min(kReadStep, most - filled);
        char* data = room.Extend(filled + step);
        const ssize_t got = ReadUpTo(descriptor, data + filled, step);
        if (got < 0) {
            return -1;
        }
        const std::size_t text = UpToNul(data + filled, static_cast<std::size_t>(got));
        filled += text;
        if (text < step) {
            break;
        }
    }
    return static_cast<ssize_t>(filled);
}

// A read of descriptor that failed just now: where (a failed read leaves the
// file's position where it began) and why.
Outcome ReadFailure(int descriptor) {
    const int error = errno;
    const off_t at = ::lseek(descriptor, 0, SEEK_CUR);
    return {Ending::ReadFailed, at < 0 ? 0 : static_cast<std::uint64_t>(at), error};
}

// No memory could be had for the text.
constexpr Outcome kNoRoom{Ending::OutOfMemory, 0, ENOMEM};

// Opens path for reading and learns its size: Done, or CannotOpen when it
// cannot be opened or is no regular file.
Outcome OpenRegular(const std::string& path, Descriptor& file, struct stat& status) {
    // Without blocking, so that a named pipe put in the file's place is
    // refused below instead of holding the run; regular files ignore it.
    file.Reset(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0) {
        return {Ending::CannotOpen, 0, errno};
    }
    if (!S_ISREG(status.st_mode)) {
        return {Ending::CannotOpen, 0, S_ISDIR(status.st_mode) ? EISDIR : 0};
    }
    return {Ending::Done};
}

// ReadWholeFile's work on a file OpenRegular opened.
Outcome ReadOpened(const Descriptor& file, const struct stat& status, TextRoom& room, FileFacts& facts,
                   TextStart start) {
    facts = {};
    facts.fileBytes = static_cast<std::uint64_t>(status.st_size);
    if (facts.fileBytes > kLargestFileBytes) {
        return {Ending::TooLarge};
    }
    const auto size = static_cast<std::size_t>(facts.fileBytes);
    if (start == TextStart::FirstByte) {
        if (!room.Reserve(size)) {
            return kNoRoom;
        }
        const ssize_t length = ReadRest(file.Get(), room, 0, size);
        if (length < 0) {
            return ReadFailure(file.Get());
        }
        room.End(static_cast<std::size_t>(length));
        return {};
    }
    char head[kHeadBytes];
    const ssize_t got = ReadUpTo(file.Get(), head, std::min(size, sizeof head));
    if (got < 0) {
        return ReadFailure(file.Get());
    }
    const auto headBytes = static_cast<std::size_t>(got);
    const std::size_t headText = UpToNul(head, headBytes);
    const void* tag = std::memchr(head, '<', headText);
    // Usually: the text from the first "<" on, the header left in head.
    if (tag != nullptr) {
        const auto open = static_cast<std::size_t>(static_cast<const char*>(tag) - head);
        facts.fromTag = true;
        if (!room.Reserve(size - open)) {
            return kNoRoom;
        }
        std::memcpy(room.Extend(headText - open), head + open, headText - open);
        const ssize_t length = headText < headBytes ? static_cast<ssize_t>(headText - open)
                                                    : ReadRest(file.Get(), room, headText - open, size - open);
        if (length < 0) {
            return ReadFailure(file.Get());
        }
        room.End(static_cast<std::size_t>(length));
        return {};
    }
    // No "<" at all: the whole text, which ended within head.
    if (headText < headBytes || headBytes < sizeof head) {
        if (!room.Reserve(headText)) {
            return kNoRoom;
        }
        std::memcpy(room.Extend(headText), head, headText);
        room.End(headText);
        return {};
    }
    // A header longer than head: the whole text, then from its first "<".
    if (!room.Reserve(size)) {
        return kNoRoom;
    }
    std::memcpy(room.Extend(headBytes), head, headBytes);
    const ssize_t read = ReadRest(file.Get(), room, headBytes, size);
    if (read < 0) {
        return ReadFailure(file.Get());
    }
    auto length = static_cast<std::size_t>(read);
    char* data = room.Extend(length);
    if (const void* first = std::memchr(data, '<', length); first != nullptr) {
        const auto open = static_cast<std::size_t>(static_cast<const char*>(first) - data);
        std::memmove(data, data + open, length - open);
        length -= open;
        facts.fromTag = true;
    }
    room.End(length);
    return {};
}

Outcome ReadInto(const std::string& path, TextRoom& room, FileFacts& facts, TextStart start) {
    facts = {};
    Descriptor file(-1);
    struct stat status {};
    if (const Outcome opened = OpenRegular(path, file, status); !opened.Done()) {
        return opened;
    }
    return ReadOpened(file, status, room, facts, start);
}

}  // namespace

Outcome ReadWholeFile(const std::string& path, std::string& text, FileFacts& facts) {
    StringRoom room(text);
    const Outcome result = ReadInto(path, room, facts, TextStart::FirstTag);
    if (!result.Done()) {
        text.clear();
    }
    return result;
}

Outcome ReadWholeFile(const std::string& path, LargeBlock& block, std::size_t& length, FileFacts& facts,
                      TextStart start) {
    length = 0;
    BlockRoom room(block, length);
    const Outcome result = ReadInto(path, room, facts, start);
    if (!result.Done()) {
        block = LargeBlock();
        length = 0;
    }
    return result;
}

namespace {

// Files from this size on are read in parts at once, when an executor is
// given and the process's memory holds a few times the file (the workers'
// stacks count against an address space limit); the parts are kReadStep
// long.
constexpr std::uint64_t kReadInPartsFrom = std::uint64_t{32} << 20;
constexpr std::uint64_t kReadInPartsMemoryPerByte = 3;

// What a part's read gave: its bytes read (fewer at the end of a file that
// shrank), where its first NUL byte is (npos without one), or a failure.
struct PartRead {
    std::size_t bytes = 0;
    std::size_t nul = std::string_view::npos;
    int failed = 0;  // errno of a read that failed
};

void ReadPart(int descriptor, char* data, std::size_t offset, std::size_t count, PartRead& part) {
    while (part.bytes < count) {
        const ssize_t got = ::pread(descriptor, data + offset + part.bytes, count - part.bytes,
                                    static_cast<off_t>(offset + part.bytes));
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            part.failed = errno != 0 ? errno : EIO;
            return;
        }
        if (got == 0) {
            break;
        }
        part.bytes += static_cast<std::size_t>(got);
    }
    if (const void* nul = std::memchr(data + offset, '\0', part.bytes); nul != nullptr) {
        part.nul = static_cast<std::size_t>(static_cast<const char*>(nul) - (data + offset));
    }
}

// ReadWholeFile's text from the first byte, for a file of kReadInPartsFrom
// or more: the first part on this thread, and the rest, unless it held a
// NUL byte, as tasks of executor.
Outcome ReadInParts(int descriptor, std::size_t size, SourceFile& source, Executor& executor) {
    source.block = LargeBlock(size + 1);
    char* const data = source.block.Data();
    if (data == nullptr) {
        return kNoRoom;
    }
    const std::size_t parts = (size + kReadStep - 1) / kReadStep;
    std::vector<PartRead> read(parts);
    ReadPart(descriptor, data, 0, std::min(size, kReadStep), read[0]);
    if (read[0].failed == 0 && read[0].nul == std::string_view::npos && read[0].bytes == std::min(size, kReadStep)) {
        TaskGroup group(&executor);
        for (std::size_t part = 1; part < parts; ++part) {
            group.Run([&, part] {
                const std::size_t offset = part * kReadStep;
                ReadPart(descriptor, data, offset, std::min(kReadStep, size - offset), read[part]);
            });
        }
        group.Wait();
    }
    // The text ends at the first NUL byte, or where a part came short.
    std::size_t length = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        const std::size_t count = std::min(kReadStep, size - part * kReadStep);
        if (read[part].failed != 0) {
            return {Ending::ReadFailed, part * kReadStep + read[part].bytes, read[part].failed};
        }
        if (read[part].nul != std::string_view::npos) {
            length += read[part].nul;
            break;
        }
        length += read[part].bytes;
        if (read[part].bytes < count) {
            break;
        }
    }
    data[length] = '\0';
    source.text = std::string_view(data, length);
    return {};
}

// The analysis's view: from the first "<" on.
void FindMarkup(SourceFile& source) {
    const std::size_t firstTag = source.text.find('<');
    if (firstTag != std::string_view::npos) {
        source.markup = source.text.substr(firstTag);
    }
}

}  // namespace

void ReadSourceFile(const std::string& path, SourceFile& source, Executor* executor) {
    source = SourceFile();
    // Opened once: its size decides how it is read.
    Descriptor file(-1);
    struct stat status {};
    source.read = OpenRegular(path, file, status);
    if (!source.read.Done()) {
        return;
    }
    source.mode = status.st_mode & 07777;
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (executor != nullptr && executor->MostThreads() > 1 && size >= kReadInPartsFrom && size <= kLargestFileBytes &&
        MemoryAvailable() / kReadInPartsMemoryPerByte >= size) {
        source.fileBytes = size;
        source.read = ReadInParts(file.Get(), static_cast<std::size_t>(size), source, *executor);
        if (!source.read.Done()) {
            source.block = LargeBlock();
            source.text = {};
            return;
        }
        FindMarkup(source);
        return;
    }
    std::size_t length = 0;
    FileFacts facts;
    BlockRoom room(source.block, length);
    source.read = ReadOpened(file, status, room, facts, TextStart::FirstByte);
    source.fileBytes = facts.fileBytes;
    if (!source.read.Done()) {
        source.block = LargeBlock();
        return;
    }
    source.text = std::string_view(source.block.Data(), length);
    FindMarkup(source);
}
