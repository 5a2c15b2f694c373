#pragma once

#include <cstddef>
#include <string>

// A file that replaces its target only once it is wholly written: the bytes
// go to a temporary file beside the target (".NAME.XXXXXX" in the same
// folder), which Commit renames into place. A file not committed is
// removed, so a failed or interrupted write never leaves a truncated file
// where a good one was. The system starts storing the bytes every 8 MB, while
// the writer goes on: renamed over an older file, a new file of a gigabyte
// would otherwise hold up the rename while the file system stores it whole.
class OutputFile {
public:
    explicit OutputFile(std::string target);
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    // Creates the temporary file; false when the folder cannot be written.
    bool Open();
    // False when the bytes could not all be written.
    bool Write(const char* bytes, std::size_t count);
    // Closes the temporary file; false when the close reports an error, as
    // a file system may for bytes it could not store.
    bool Close();
    // Renames the closed temporary file to the target; false, with the
    // temporary file removed, when it cannot replace the target (a folder
    // of that name, say).
    bool Commit();

private:
    void Discard();

    std::string m_target;
    std::string m_temporary;  // empty when there is none
    int m_descriptor = -1;
    std::size_t m_written = 0;      // bytes written to the temporary file
    std::size_t m_writtenBack = 0;  // of which the system was asked to store
};
