/*
 * Runs a parse in a forked child, so that a crash there does not end the calling process. The
 * child sends '1' or '0' and then the report through a pipe, and the parent fills the result from
 * those bytes and the exit code.
 */
#include "ChildStage.h"

#include <sys/wait.h>
#include <unistd.h>

#include "parser/ParseAndReport.h"

namespace {

constexpr int kNotPrepared = 3;

bool WriteAll(int descriptor, const std::string& bytes) {
    std::size_t done = 0;
    // write may take only part of the bytes, so the loop goes on from done.
    while (done < bytes.size()) {
        const ssize_t written = ::write(descriptor, bytes.data() + done, bytes.size() - done);
        if (written <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

ChildStageResult RunStageInChild(const std::filesystem::path& file, const std::function<bool()>& prepare) {
    ChildStageResult result;
    int channel[2];
    if (::pipe(channel) != 0) {
        return result;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(channel[0]);
        ::close(channel[1]);
        return result;
    }
    if (child == 0) {
        ::close(channel[0]);
        if (!prepare()) {
            ::_exit(kNotPrepared);
        }
        std::string report;
        const bool passed = ParseAndReport(file.string(), report);
        ::_exit(WriteAll(channel[1], (passed ? "1" : "0") + report) ? 0 : 4);
    }
    ::close(channel[1]);
    // Reading comes before waitpid: a report larger than the pipe's buffer would otherwise block
    // the child while the parent waited for its exit.
    std::string received;
    char buffer[4096];
    for (ssize_t got; (got = ::read(channel[0], buffer, sizeof buffer)) > 0;) {
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(channel[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    result.prepared = !(WIFEXITED(status) && WEXITSTATUS(status) == kNotPrepared);
    // A child ended by a signal does not count as completed, even if some bytes arrived.
    result.completed = WIFEXITED(status) && WEXITSTATUS(status) == 0 && !received.empty();
    if (result.completed) {
        result.passed = received[0] == '1';
        result.report = received.substr(1);
    }
    return result;
}
