#include "io/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

#include "io/Processors.h"

namespace {

// The first read, in which the header block and the first "<" are looked for.
constexpr std::size_t kHeadBytes = 65536;
// Later reads, each followed by a look for a NUL byte in what came.
constexpr std::size_t kReadStep = std::size_t{8} << 20;
// The rest of a file at least this large is read on several threads, where
// the room takes it in one piece: the page faults of a fresh buffer, and the
// copying from the page cache, take far longer on one processor than the
// disk-free read of a cached file needs.
constexpr std::size_t kReadAtOnceFrom = std::size_t{32} << 20;
constexpr unsigned kMostReaders = 8;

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
    // Extend gives the room reserved in one piece, written nowhere before:
    // its parts may be filled at once.
    virtual bool OnePiece() const = 0;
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
    bool OnePiece() const override { return false; }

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
    bool OnePiece() const override { return true; }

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

// Reads count bytes of the file from offset at into data on up to
// kMostReaders threads, in steps of kReadStep taken in turn. The length of
// the text read: up to its first NUL byte, or up to the first step that came
// short (the file's end, or the file truncated meanwhile), or count; -1 when
// a read before that failed. As a read in order would give, for a file that
// stays as it is. The first step is read alone, and no step is begun after
// one that ends the text: a file that is mostly zeros after a short text
// costs the memory of its text, give or take a step for each thread.
ssize_t ReadAtOnce(int descriptor, char* data, off_t at, std::size_t count) {
    struct Step {
        ssize_t got = 0;
        std::size_t text = 0;  // up to its first NUL byte
    };
    std::vector<Step> steps((count + kReadStep - 1) / kReadStep);
    std::atomic<std::size_t> end{steps.size()};  // no step from here on is begun
    const auto readStep = [&](std::size_t step) {
        const std::size_t from = step * kReadStep;
        const std::size_t bytes = std::min(kReadStep, count - from);
        std::size_t filled = 0;
        steps[step].got = static_cast<ssize_t>(bytes);
        while (filled < bytes) {
            const ssize_t got =
                ::pread(descriptor, data + from + filled, bytes - filled, at + static_cast<off_t>(from + filled));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                steps[step].got = got < 0 ? -1 : static_cast<ssize_t>(filled);
                break;
            }
            filled += static_cast<std::size_t>(got);
        }
        if (steps[step].got > 0) {
            steps[step].text = UpToNul(data + from, static_cast<std::size_t>(steps[step].got));
        }
        if (steps[step].got < 0 || steps[step].text < bytes) {
            std::size_t later = end.load();
            while (step + 1 < later && !end.compare_exchange_weak(later, step + 1)) {
            }
        }
    };
    readStep(0);
    if (end.load() > 1) {
        std::atomic<std::size_t> next{1};
        const auto read = [&] {
            for (std::size_t step = next++; step < end.load(); step = next++) {
                readStep(step);
            }
        };
        // The others are joined as they go out of scope.
        std::vector<std::jthread> readers;
        const std::size_t more = std::min<std::size_t>({steps.size() - 1, ProcessorsAvailable(), kMostReaders}) - 1;
        try {
            readers.reserve(more);
            for (std::size_t i = 0; i < more; ++i) {
                readers.emplace_back(read);
            }
        } catch (const std::bad_alloc&) {
        } catch (const std::system_error&) {
        }  // fewer threads read the same steps
        read();
    }
    std::size_t length = 0;
    for (std::size_t step = 0; step < end.load(); ++step) {
        if (steps[step].got < 0) {
            return -1;
        }
        length += steps[step].text;
        if (steps[step].text < kReadStep) {
            break;
        }
    }
    return static_cast<ssize_t>(length);
}

// Reads the rest of the file into the room after the filled bytes there,
// until a NUL byte, the end of the file or the room's end (most). The
// length of the text, or -1 when a read fails. at: the file's offset of the
// room's filled-th byte, where the file's own position stands.
ssize_t ReadRest(int descriptor, TextRoom& room, std::size_t filled, std::size_t most, off_t at) {
    if (room.OnePiece() && most - filled >= kReadAtOnceFrom) {
        const ssize_t got = ReadAtOnce(descriptor, room.Extend(most) + filled, at, most - filled);
        return got < 0 ? -1 : static_cast<ssize_t>(filled) + got;
    }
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

std::int64_t Nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

FileIdentity IdentityFrom(const struct stat& status) {
    FileIdentity identity;
    identity.device = static_cast<std::uint64_t>(status.st_dev);
    identity.inode = static_cast<std::uint64_t>(status.st_ino);
    identity.size = static_cast<std::uint64_t>(status.st_size);
    identity.modified = Nanoseconds(status.st_mtim);
    identity.changed = Nanoseconds(status.st_ctim);
    identity.known = true;
    return identity;
}

FileRead ReadInto(const std::string& path, TextRoom& room, FileFacts& facts, TextStart start) {
    facts = {};
    // Without blocking, so that a named pipe put in the file's place is
    // refused below instead of holding the run; regular files ignore it.
    const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat status {};
    if (file.Get() < 0 || ::fstat(file.Get(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return FileRead::CannotOpen;
    }
    facts.fileBytes = static_cast<std::uint64_t>(status.st_size);
    facts.identity = IdentityFrom(status);
    if (facts.fileBytes > kLargestFileBytes) {
        return FileRead::TooLarge;
    }
    const auto size = static_cast<std::size_t>(facts.fileBytes);
    if (start == TextStart::FirstByte) {
        if (!room.Reserve(size)) {
            return FileRead::OutOfMemory;
        }
        const ssize_t length = ReadRest(file.Get(), room, 0, size, 0);
        if (length < 0) {
            return FileRead::Failed;
        }
        room.End(static_cast<std::size_t>(length));
        return FileRead::Read;
    }
    char head[kHeadBytes];
    const ssize_t got = ReadUpTo(file.Get(), head, std::min(size, sizeof head));
    if (got < 0) {
        return FileRead::Failed;
    }
    const auto headBytes = static_cast<std::size_t>(got);
    const std::size_t headText = UpToNul(head, headBytes);
    const void* tag = std::memchr(head, '<', headText);
    // Usually: the text from the first "<" on, the header left in head.
    if (tag != nullptr) {
        const auto open = static_cast<std::size_t>(static_cast<const char*>(tag) - head);
        facts.fromTag = true;
        if (!room.Reserve(size - open)) {
            return FileRead::OutOfMemory;
        }
        std::memcpy(room.Extend(headText - open), head + open, headText - open);
        const ssize_t length =
            headText < headBytes ? static_cast<ssize_t>(headText - open)
                                 : ReadRest(file.Get(), room, headText - open, size - open,
                                            static_cast<off_t>(headBytes));
        if (length < 0) {
            return FileRead::Failed;
        }
        room.End(static_cast<std::size_t>(length));
        return FileRead::Read;
    }
    // No "<" at all: the whole text, which ended within head.
    if (headText < headBytes || headBytes < sizeof head) {
        if (!room.Reserve(headText)) {
            return FileRead::OutOfMemory;
        }
        std::memcpy(room.Extend(headText), head, headText);
        room.End(headText);
        return FileRead::Read;
    }
    // A header longer than head: the whole text, then from its first "<".
    if (!room.Reserve(size)) {
        return FileRead::OutOfMemory;
    }
    std::memcpy(room.Extend(headBytes), head, headBytes);
    const ssize_t read = ReadRest(file.Get(), room, headBytes, size, static_cast<off_t>(headBytes));
    if (read < 0) {
        return FileRead::Failed;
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
    return FileRead::Read;
}

}  // namespace

FileIdentity IdentityOf(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        return {};
    }
    return IdentityFrom(status);
}

FileRead ReadWholeFile(const std::string& path, std::string& text, FileFacts& facts) {
    StringRoom room(text);
    const FileRead result = ReadInto(path, room, facts, TextStart::FirstTag);
    if (result != FileRead::Read) {
        text.clear();
    }
    return result;
}

FileRead ReadWholeFile(const std::string& path, LargeBlock& block, std::size_t& length, FileFacts& facts,
                       TextStart start) {
    length = 0;
    BlockRoom room(block, length);
    const FileRead result = ReadInto(path, room, facts, start);
    if (result != FileRead::Read) {
        block = LargeBlock();
        length = 0;
    }
    return result;
}
