#include "analysis/WriteReportFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

// Creates a file of a name no other file has, beside path, and returns its
// descriptor (-1 when none can be created) with its name in temporaryPath.
// The name starts with "." and holds no ".ofx", so that a directory run
// never takes it for a statement.
int CreateTemporaryBeside(const std::string& path, std::string& temporaryPath) {
    const std::size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    for (unsigned attempt = 0; attempt < 100; ++attempt) {
        temporaryPath = folder;
        temporaryPath.append(".").append(name).append(".tmp").append(std::to_string(::getpid())).append("-");
        temporaryPath.append(std::to_string(attempt));
        // The mode as a plain creation would give it, the umask applied.
        const int descriptor = ::open(temporaryPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) {
            return descriptor;
        }
    }
    return -1;
}

bool WriteAll(int descriptor, const std::string& text) {
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        written += static_cast<std::size_t>(count);
    }
    return true;
}

}  // namespace

bool WriteReportFile(const std::string& path, const std::string& text) {
    std::string temporaryPath;
    const int descriptor = CreateTemporaryBeside(path, temporaryPath);
    if (descriptor < 0) {
        return false;
    }
    const bool written = WriteAll(descriptor, text);
    const bool closed = ::close(descriptor) == 0;
    if (written && closed && std::rename(temporaryPath.c_str(), path.c_str()) == 0) {
        return true;
    }
    std::remove(temporaryPath.c_str());
    return false;
}
