#include "cli/StandardOutput.h"

#include <cerrno>

#include "ofx-analyzer/Run.h"

namespace {

// Written only from the thread that writes the program's output.
int firstError = 0;

void Note(std::FILE* stream, bool failed) {
    // A closed pipe ends the program by SIGPIPE, after its cleanup, as it
    // did before the signal was blocked for the signal thread.
    if (failed && errno == EPIPE) {
        ofxanalyzer::EndByBrokenPipe();
    }
    if (failed && stream == stdout && firstError == 0) {
        firstError = errno != 0 ? errno : EIO;
    }
}

}  // namespace

void WriteAndFlush(std::FILE* stream, std::string_view bytes) {
    errno = 0;
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
    Note(stream, !written);
    errno = 0;
    Note(stream, std::fflush(stream) != 0);
}

int StandardOutputError() {
    errno = 0;
    Note(stdout, std::fflush(stdout) != 0);
    Note(stdout, std::ferror(stdout) != 0);
    return firstError;
}
