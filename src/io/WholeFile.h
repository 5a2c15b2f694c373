#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "io/LargeMemory.h"

// The largest file either stage takes, decided by the file's size before
// any memory is taken: 2^31 - 1 bytes, the most that the parser's and the
// token list's signed 32-bit sizes hold. A file of 2 GiB (2^31 bytes) or
// more is refused.
inline constexpr std::uint64_t kLargestFileBytes = 0x7fffffff;

enum class FileRead {
    Read,
    CannotOpen,   // missing, unreadable, or no regular file
    TooLarge,     // larger than kLargestFileBytes
    OutOfMemory,  // no room for the text (a large block only; a string throws)
    Failed,       // a read failed midway
};

// What tells one state of a file from another: the file (device and inode),
// its size and its last modification and change times. A rename over the
// path, a truncation or a write that changes the size changes one of them;
// so does any other write, where the file system's times are fine enough
// to tell it from the look before (kernels that give a change right after
// a look at the times a time of its own do).
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds
    std::int64_t changed = 0;   // nanoseconds
    bool known = false;         // false when the file could not be looked at

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file at path now; not known when there is
// none.
FileIdentity IdentityOf(const std::string& path);

// What a read gave besides the text.
struct FileFacts {
    std::uint64_t fileBytes = 0;  // the file's size when it was opened
    bool fromTag = false;         // the text starts at the file's first "<"
    FileIdentity identity;        // the file as it was when opened
};

// Reads a file's text as a zero-terminated text holds it: up to its first
// NUL byte, and no further than the size the file had when opened. When a
// "<" comes before that end, the text starts there (what comes before, the
// OFX header block, is dropped without being moved); otherwise it is the
// whole of that text and facts.fromTag is false. Reading stops at the first
// NUL byte, so a sparse file holding a little text costs no more than that.
// The string is reserved with huge-page advice; it throws std::bad_alloc
// when memory runs out.
FileRead ReadWholeFile(const std::string& path, std::string& text, FileFacts& facts);

// Where the text of a large block starts.
enum class TextStart {
    FirstTag,   // as the string's text
    FirstByte,  // the whole text, the header too (facts.fromTag stays false)
};

// The same into a large block, holding the text and a terminating NUL byte;
// length receives the text's length.
FileRead ReadWholeFile(const std::string& path, LargeBlock& block, std::size_t& length, FileFacts& facts,
                       TextStart start);
