#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "io/Executor.h"
#include "io/LargeMemory.h"
#include "io/Outcome.h"

// The largest file either stage takes, decided by the file's size before
// any memory is taken: 2^31 - 1 bytes, the most that the parser's and the
// token list's signed 32-bit sizes hold. A file of 2 GiB (2^31 bytes) or
// more is refused.
inline constexpr std::uint64_t kLargestFileBytes = 0x7fffffff;

// What a read gave besides the text.
struct FileFacts {
    std::uint64_t fileBytes = 0;  // the file's size when it was opened
    bool fromTag = false;         // the text starts at the file's first "<"
};

// Reads a file's text as a zero-terminated text holds it: up to its first
// NUL byte, and no further than the size the file had when opened. When a
// "<" comes before that end, the text starts there (what comes before, the
// OFX header block, is dropped without being moved); otherwise it is the
// whole of that text and facts.fromTag is false. Reading stops at the first
// NUL byte, so a sparse file holding a little text costs no more than that.
// The string is reserved with huge-page advice; it throws std::bad_alloc
// when memory runs out.
// The outcome is Done, CannotOpen (missing, unreadable, or no regular file),
// TooLarge (larger than kLargestFileBytes), OutOfMemory (no room for the
// text: a large block only, a string throws) or ReadFailed (a read failed
// midway, at offset); error is the system's reason, where it gave one.
Outcome ReadWholeFile(const std::string& path, std::string& text, FileFacts& facts);

// Where the text of a large block starts.
enum class TextStart {
    FirstTag,   // as the string's text
    FirstByte,  // the whole text, the header too (facts.fromTag stays false)
};

// The same into a large block, holding the text and a terminating NUL byte;
// length receives the text's length.
Outcome ReadWholeFile(const std::string& path, LargeBlock& block, std::size_t& length, FileFacts& facts,
                      TextStart start);

// A file read once for every stage of its run: its bytes up to its first NUL
// byte (and no further than the size it had when opened), in a block the run
// owns and no stage changes. The stages take views of it, so they see the
// same bytes whatever happens to the file meanwhile.
struct SourceFile {
    Outcome read{Ending::CannotOpen};  // as ReadWholeFile's
    std::uint64_t fileBytes = 0;       // the file's size when it was opened
    mode_t mode = 0600;                // its permission bits then, for the outputs made from it
    LargeBlock block;
    std::string_view text;    // every byte read, the OFX header too: what the parser takes
    std::string_view markup;  // from the first "<" on, empty without one: what the analysis takes
};

// Reads path into source (ReadWholeFile into a large block); source.read
// says how it went, and the views are empty unless it was read. With an
// executor, a large file is read in parts at once, as its tasks: the time
// goes in the kernel's copying into fresh memory, which then runs on as many
// processors.
void ReadSourceFile(const std::string& path, SourceFile& source, Executor* executor = nullptr);
