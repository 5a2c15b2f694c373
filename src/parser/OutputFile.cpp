/*
 * Writes a file under a temporary name and renames it over the target at the end. The calls go
 * Open, Write as often as needed, Close, then Commit, which refuses a file that is still open. The
 * descriptor and the temporary name record how far this has come, and Discard undoes whatever they
 * still hold, from the destructor, a new Open or a failed Commit.
 */
#include "parser/OutputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <utility>

namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kWriteBackEvery = std::size_t{8} << 20;

// ".NAME.XXXXXX" beside the target, the X a random letter or digit.
std::string TemporaryName(const std::string& target, std::mt19937& random) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::size_t slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    // "out/A.OR1" becomes "out/.A.OR1." plus six characters. Staying in the target's folder keeps
    // both names on one file system, which rename needs.
    std::string name = target.substr(0, nameStart) + "." + target.substr(nameStart) + ".";
    // The array's size of 63 counts its terminator, so the last index to pick is 61.
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 6; ++i) {
        name += kLetters[pick(random)];
    }
    return name;
}

}  // namespace

OutputFile::OutputFile(std::string target) : m_target(std::move(target)) {}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open() {
    // Opening again drops an unfinished file first.
    Discard();
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName(m_target, random);
        // Created with the usual permissions (0666 less the umask), as the
        // target itself would be.
        const int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (descriptor >= 0) {
            m_descriptor = descriptor;
            m_temporary = std::move(name);
            m_written = 0;
            m_writtenBack = 0;
            return true;
        }
        // Only a name already taken is worth another try; other errors would not go away with a
        // new name.
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

bool OutputFile::Write(const char* bytes, std::size_t count) {
    if (m_descriptor < 0) {
        return false;
    }
    // One call may take only part of the bytes, so the loop goes on from where it stopped; an
    // interrupted call is repeated.
    while (count > 0) {
        const ssize_t written = ::write(m_descriptor, bytes, count);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes += written;
        count -= static_cast<std::size_t>(written);
        m_written += static_cast<std::size_t>(written);
    }
    if (m_written - m_writtenBack >= kWriteBackEvery) {
        // Only started, never waited for; a failure here is no failure of
        // the write.
        ::sync_file_range(m_descriptor, static_cast<off_t>(m_writtenBack), static_cast<off_t>(m_written - m_writtenBack),
                          SYNC_FILE_RANGE_WRITE);
        m_writtenBack = m_written;
    }
    return true;
}

bool OutputFile::Close() {
    if (m_descriptor < 0) {
        return false;
    }
    const int descriptor = m_descriptor;
    // Forgotten before the result is known, so that Discard cannot close the same number twice
    // after a failed close.
    m_descriptor = -1;
    return ::close(descriptor) == 0;
}

bool OutputFile::Commit() {
    if (m_descriptor >= 0 || m_temporary.empty() || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Discard();
        return false;
    }
    // With the name cleared, the destructor has nothing left to remove.
    m_temporary.clear();
    return true;
}

void OutputFile::Discard() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_temporary.clear();
    }
}
