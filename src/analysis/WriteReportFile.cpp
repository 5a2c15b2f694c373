#include "analysis/WriteReportFile.h"

#include <fcntl.h>
#include <unistd.h>

bool WriteReportFile(const std::string& path, std::string text) {
    const int descriptor = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (descriptor < 0) {
        return false;
    }
    // A single write may be cut short on a large text; write until all is out
    // or the system refuses more.
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t count = ::write(descriptor, text.data() + written, text.size() - written);
        if (count <= 0) {
            break;
        }
        written += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    return true;
}
