/*
 * Copies a stream into a memory file that has a path, and answers questions about paths: whether
 * one names a stream, and why one cannot be read. Take fills the copy, and Path names it for as
 * long as the object lives.
 */
#include "cli/StreamInput.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "ofx-analyzer/Run.h"

bool IsStream(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // A path that cannot be examined is not counted as a stream; ReadProblem can give the
        // reason.
        return false;
    }
    return S_ISFIFO(status.st_mode) || S_ISCHR(status.st_mode) || S_ISSOCK(status.st_mode);
}

StreamCopy::~StreamCopy() {
    // Closing also ends the use of Path, which leads through this descriptor.
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
    }
}

bool StreamCopy::Take(int descriptor, std::string& reason) {
    m_descriptor = ::memfd_create("ofx-analyzer-input", MFD_CLOEXEC);
    if (m_descriptor < 0) {
        reason = std::strerror(errno);
        return false;
    }
    m_path = "/proc/self/fd/" + std::to_string(m_descriptor);
    constexpr std::size_t kChunk = std::size_t{1} << 16;
    char chunk[kChunk];
    std::uint64_t kept = 0;
    // Stops after the chunk that takes the count past the limit, so an oversized stream still
    // gives an oversized copy.
    while (kept <= ofxanalyzer::kLargestFileBytes) {
        const ssize_t got = ::read(descriptor, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            reason = std::strerror(errno);
            return false;
        }
        if (got == 0) {
            break;
        }
        // write may take fewer bytes than asked, so the rest is tried again, also after an
        // interrupting signal.
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(m_descriptor, chunk + written, static_cast<std::size_t>(got - written));
            if (put < 0 && errno != EINTR) {
                reason = std::strerror(errno);
                return false;
            }
            written += put > 0 ? put : 0;
        }
        kept += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::string ReadProblem(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would wait for one.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return std::strerror(errno);
    }
    struct stat status {};
    std::string problem;
    if (::fstat(descriptor, &status) != 0) {
        problem = std::strerror(errno);
    } else if (S_ISDIR(status.st_mode)) {
        problem = std::strerror(EISDIR);
    } else if (S_ISREG(status.st_mode) && status.st_size == 0) {
        problem = "empty file";
    } else {
        char byte = 0;
        // pread needs a file with offsets and fails on a pipe, so only regular files are tried.
        if (S_ISREG(status.st_mode) && ::pread(descriptor, &byte, 1, 0) < 0) {
            problem = std::strerror(errno);
        }
    }
    ::close(descriptor);
    return problem;
}
