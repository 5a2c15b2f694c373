#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class InterruptRemoval;

// A file that replaces its target only once it is wholly written: the bytes
// go to a temporary file beside the target, ".partial-XXXXXX" in the same
// folder (a short fixed pattern, so that it fits wherever the target's name
// does, and no name a directory run takes for a statement), which Commit
// renames into place. A file not committed is removed, also when the process
// is ended by SIGINT, SIGTERM or SIGHUP (see PrepareProcess), so a failed or
// interrupted write never leaves a truncated file where a good one was, nor a
// partial one beside it. The replaced file's permissions are kept; a new
// file gets the usual ones (0666 less the umask).
class ReplacingFile {
public:
    explicit ReplacingFile(std::string target);
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;
    ~ReplacingFile();

    // Creates the temporary file; false when the folder cannot be written.
    bool Open();
    // False when the bytes could not all be written (a full disk, the file
    // size limit).
    bool Write(const char* bytes, std::size_t count);
    // Closes the temporary file and renames it to the target; false, with
    // the temporary file removed, when the close reports an error (as a file
    // system may for bytes it could not store) or the target cannot be
    // replaced (a folder of that name, say).
    bool Commit();
    // Removes the temporary file, if any.
    void Discard();

    const std::string& Target() const { return m_target; }

private:
    std::string m_target;
    std::string m_temporary;  // empty when there is none
    std::unique_ptr<InterruptRemoval> m_removal;
    int m_descriptor = -1;
    std::size_t m_written = 0;      // bytes written to the temporary file
    std::size_t m_writtenBack = 0;  // of which the system was asked to store
};

// Replaces the file at path with exactly these bytes, through ReplacingFile.
// False when they could not be written in full or could not take the older
// file's place; the older file is then left as it was.
bool ReplaceFileWith(const std::string& path, std::string_view bytes);
