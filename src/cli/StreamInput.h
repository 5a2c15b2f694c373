#pragma once

#include <string>

// Whether the path names a stream rather than a file: a pipe, FIFO, socket
// or character device, which can be read only once.
bool IsStream(const std::string& path);

// A stream's bytes copied into an unnamed file in memory, which the run's
// stages can open again by path as often as they need. Up to one byte more
// than the largest file the run analyses is kept, so that a larger stream is
// still one too large.
class StreamCopy {
public:
    StreamCopy() = default;
    StreamCopy(const StreamCopy&) = delete;
    StreamCopy& operator=(const StreamCopy&) = delete;
    ~StreamCopy();

    // Reads descriptor to its end (it is not closed); false with the
    // system's reason.
    bool Take(int descriptor, std::string& reason);
    const std::string& Path() const { return m_path; }

private:
    int m_descriptor = -1;
    std::string m_path;
};

// Why the file at path cannot be read, as the system says it ("No such file
// or directory", "Is a directory", "empty file"), or empty when it can.
std::string ReadProblem(const std::string& path);
