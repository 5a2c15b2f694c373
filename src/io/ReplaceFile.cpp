#include "io/ReplaceFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>
#include <string>
#include <utility>

#include "io/FileCloser.h"
#include "io/ProcessGuard.h"

namespace {

constexpr int kNameAttempts = 100;

// Cleared when linking an unnamed file in failed for a reason of the system
// (a sandbox's /proc, say): later files then take the named temporary file
// from the start.
std::atomic<bool> g_unnamedLinkWorks{true};
constexpr std::size_t kWriteBackEvery = std::size_t{8} << 20;

// "FOLDER/.partial-XXXXXX" for a target in FOLDER, the X random letters or digits.
std::string TemporaryName(const std::string& target, std::mt19937& random) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    const std::size_t slash = target.rfind('/');
    std::string name = target.substr(0, slash == std::string::npos ? 0 : slash + 1) + ".partial-";
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kLetters - 2);
    for (int i = 0; i < 6; ++i) {
        name += kLetters[pick(random)];
    }
    return name;
}

}  // namespace

ReplacingFile::ReplacingFile(std::string target, TemporaryKind temporaryKind)
    : m_target(std::move(target)), m_temporaryKind(temporaryKind) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open() {
    Discard();
    struct stat older {};
    m_replaces = ::stat(m_target.c_str(), &older) == 0 && S_ISREG(older.st_mode);
    if (!OpenUnnamed() && !OpenNamed()) {
        return false;
    }
    m_written = 0;
    m_writtenBack = 0;
    // An older file keeps its permissions; a new one gets the usual ones
    // (0666 less the umask), given at the creation.
    if (m_replaces) {
        ::fchmod(m_descriptor, older.st_mode & 07777);
    }
    return true;
}

bool ReplacingFile::OpenUnnamed() {
    // The file is linked in through its name under /proc/self/fd.
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    if (m_temporaryKind != TemporaryKind::Unnamed || !linkable || !g_unnamedLinkWorks.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash + 1);
    // Fails where the file system has no unnamed files; the named temporary
    // file then serves. Readable too, for CopyUnnamedToNamed.
    m_descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    m_unnamed = m_descriptor >= 0;
    return m_unnamed;
}

template <typename Make>
bool ReplacingFile::TakeTemporaryName(Make make) {
    std::mt19937 random(std::random_device{}());
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName(m_target, random);
        // Made and registered for removal before an interrupt can come.
        const InterruptHold held;
        if (!make(name.c_str())) {
            if (errno != EEXIST) {
                return false;
            }
            continue;
        }
        m_temporary = std::move(name);
        m_removal = std::make_unique<InterruptRemoval>(m_temporary.c_str());
        return true;
    }
    return false;
}

bool ReplacingFile::OpenNamed() {
    int descriptor = -1;
    const bool named = TakeTemporaryName([&descriptor](const char* name) {
        descriptor = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        return descriptor >= 0;
    });
    if (named) {
        m_descriptor = descriptor;
        m_unnamed = false;
    }
    return named;
}

bool ReplacingFile::NameUnnamed() {
    const std::string self = "/proc/self/fd/" + std::to_string(m_descriptor);
    if (!m_replaces) {
        // A new target takes the file's first name: one change of the folder
        // instead of a creation and a rename.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_target.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            m_linkedAsTarget = true;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return TakeTemporaryName([&self](const char* name) {
        return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0;
    });
}

bool ReplacingFile::Write(const char* bytes, std::size_t count) {
    if (m_descriptor < 0) {
        return false;
    }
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
        // ext4 flushes a new file renamed over an older one at the rename
        // (its auto_da_alloc heuristic against zero-length files after a
        // crash); without this, the rename of a file of a gigabyte would
        // wait while all of it is stored.
        StartWriteBack();
    }
    return true;
}

void ReplacingFile::StartWriteBack() {
    // Starts storing what was written since the last call, without waiting
    // for it. A failure here is no failure of the write.
    if (m_written > m_writtenBack) {
        ::sync_file_range(m_descriptor, static_cast<off_t>(m_writtenBack), static_cast<off_t>(m_written - m_writtenBack),
                          SYNC_FILE_RANGE_WRITE);
        m_writtenBack = m_written;
    }
}

bool ReplacingFile::Commit() {
    if (m_descriptor < 0) {
        Discard();
        return false;
    }
    if (m_replaces) {
        // The rename over the older file would start storing the rest of
        // this one (see Write) while it holds the folder's lock against every
        // other writer there; started here, that happens outside the lock.
        StartWriteBack();
    }
    if (m_unnamed && !NameUnnamed() && !CopyUnnamedToNamed()) {
        Discard();
        return false;
    }
    const int descriptor = std::exchange(m_descriptor, -1);
    const bool closed = ::close(descriptor) == 0;
    if (m_linkedAsTarget) {
        // There was no older file to keep: a target whose bytes the close
        // says were not all stored is removed again.
        m_linkedAsTarget = false;
        if (!closed) {
            ::unlink(m_target.c_str());
        }
        return closed;
    }
    // A reference to the older file keeps it from being freed in the rename;
    // the closer frees it after.
    const int older =
        m_closer != nullptr && m_replaces ? ::open(m_target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC) : -1;
    if (!closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        if (older >= 0) {
            ::close(older);
        }
        Discard();
        return false;
    }
    if (older >= 0) {
        m_closer->Close(older);
    }
    m_removal.reset();
    m_temporary.clear();
    return true;
}

bool ReplacingFile::CopyUnnamedToNamed() {
    g_unnamedLinkWorks.store(false, std::memory_order_relaxed);
    const int unnamed = std::exchange(m_descriptor, -1);
    const std::size_t bytes = m_written;
    m_unnamed = false;
    m_written = 0;
    m_writtenBack = 0;
    bool copied = OpenNamed();
    char buffer[64 * 1024];
    while (copied && m_written < bytes) {
        const ssize_t got = ::pread(unnamed, buffer, sizeof buffer, static_cast<off_t>(m_written));
        copied = got > 0 ? Write(buffer, static_cast<std::size_t>(got)) : got < 0 && errno == EINTR;
    }
    struct stat status {};
    if (copied && m_replaces && ::fstat(unnamed, &status) == 0) {
        ::fchmod(m_descriptor, status.st_mode & 07777);
    }
    ::close(unnamed);
    return copied;
}

void ReplacingFile::Discard() {
    if (m_descriptor >= 0) {
        ::close(m_descriptor);
        m_descriptor = -1;
    }
    m_unnamed = false;
    if (!m_temporary.empty()) {
        ::unlink(m_temporary.c_str());
        m_removal.reset();
        m_temporary.clear();
    }
}

bool ReplaceFileWith(const std::string& path, std::string_view bytes) {
    ReplacingFile file(path);
    return file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}
