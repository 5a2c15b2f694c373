#include "io/ReplaceFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <string_view>

#include "io/ProcessGuard.h"

namespace {

constexpr int kNameAttempts = 100;
constexpr std::size_t kWriteBackEvery = std::size_t{8} << 20;

constexpr char kPartial[] = ".partial-";
constexpr std::size_t kNameMax = 255;
// ".partial-", a process id of up to 10 digits, "-", 6 random characters.
constexpr std::size_t kTemporarySuffix = sizeof kPartial - 1 + 10 + 1 + 6;
// A target's name longer than this is cut and given a hash of its whole.
constexpr std::size_t kTargetPart = kNameMax - 1 - kTemporarySuffix;
constexpr std::size_t kHashDigits = 8;

std::pair<std::string, std::string> FolderAndName(const std::string& target) {
    const std::size_t slash = target.rfind('/');
    if (slash == std::string::npos) {
        return {"", target};
    }
    return {target.substr(0, slash + 1), target.substr(slash + 1)};
}

// What a temporary name says of its target: the target's name, or where
// that would make the temporary name too long, its beginning and a hash.
std::string TargetPart(const std::string& name) {
    if (name.size() <= kTargetPart) {
        return name;
    }
    std::uint32_t hash = 2166136261U;  // FNV-1a
    for (const char byte : name) {
        hash = (hash ^ static_cast<unsigned char>(byte)) * 16777619U;
    }
    char digits[kHashDigits + 1];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return name.substr(0, kTargetPart - 1 - kHashDigits) + "~" + digits;
}

// "FOLDER/.NAME.partial-PID-XXXXXX" for a target FOLDER/NAME written by
// process PID, the X random letters or digits: a later run that writes the
// target knows the file as its leftover, and whether its writer still runs.
std::string TemporaryName(const std::string& target, pid_t writer, const std::string& letters) {
    const auto [folder, name] = FolderAndName(target);
    return folder + "." + TargetPart(name) + kPartial + std::to_string(writer) + "-" + letters;
}

// A temporary name's target part and writer, if name is one.
bool ReadTemporaryName(std::string_view name, std::string_view& targetPart, pid_t& writer) {
    const std::size_t partial = name.rfind(kPartial);
    if (name.size() < 2 || name[0] != '.' || partial == std::string_view::npos || partial < 2) {
        return false;
    }
    const std::string_view rest = name.substr(partial + sizeof kPartial - 1);
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string_view::npos || dash > 10 || rest.size() - dash - 1 != 6) {
        return false;
    }
    long long process = 0;
    for (const char digit : rest.substr(0, dash)) {
        if (digit < '0' || digit > '9') {
            return false;
        }
        process = process * 10 + (digit - '0');
    }
    if (process <= 0 || process > std::numeric_limits<pid_t>::max()) {
        return false;
    }
    targetPart = name.substr(1, partial - 1);
    writer = static_cast<pid_t>(process);
    return true;
}

}  // namespace

// A folder's temporary names by target part, but for those of the process
// itself (whose files are its own runs', alive).
OutputRun::Leftovers OutputRun::ListLeftovers(const std::string& folder, pid_t self) {
    Leftovers names;
    DIR* listing = ::opendir(folder.empty() ? "." : folder.c_str());
    if (listing == nullptr) {
        return names;
    }
    while (const dirent* entry = ::readdir(listing)) {
        std::string_view targetPart;
        pid_t writer = 0;
        if (ReadTemporaryName(entry->d_name, targetPart, writer) && writer != self) {
            names[std::string(targetPart)].emplace_back(entry->d_name, writer);
        }
    }
    ::closedir(listing);
    return names;
}

namespace {

// Removes the file only when no process has the writer's id and no
// process holds the file's lock (a writer in another process id space,
// or on another machine sharing the folder, holds it while it writes).
void RemoveIfAbandoned(const std::string& path, pid_t writer) {
    if (::kill(writer, 0) == 0 || errno != ESRCH) {
        return;
    }
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat opened {};
    struct stat named {};
    if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0 && ::fstat(descriptor, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
        ::unlink(path.c_str());
    }
    ::close(descriptor);
}

// Locks a temporary file while it is open under its name: a later run then
// sees it as written by a live process whatever the process's id says there.
void LockWhileOpen(int descriptor) { ::flock(descriptor, LOCK_EX | LOCK_NB); }

// The umask as /proc/self/status gives it ("Umask:\t0022"): reading it
// through umask(2) would set it for a moment under the other threads' files.
bool ReadUmask(mode_t& umask) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.starts_with("Umask:")) {
            const unsigned long value = std::strtoul(line.c_str() + 6, nullptr, 8);
            umask = static_cast<mode_t>(value & 0777);
            return true;
        }
    }
    return false;
}

// SplitMix64's output function: distinct counters give well-spread values.
std::uint64_t Mix(std::uint64_t value) {
    value = (value ^ (value >> 30)) * 0xbf58476d1ce4e5b9U;
    value = (value ^ (value >> 27)) * 0x94d049bb133111ebU;
    return value ^ (value >> 31);
}

}  // namespace

OutputRun::OutputRun() : m_pid(::getpid()) {
    std::random_device device;
    m_seed = (std::uint64_t{device()} << 32) ^ device();
}

void OutputRun::RemoveLeftovers(const std::string& target) {
    const auto [folder, name] = FolderAndName(target);
    std::vector<std::pair<std::string, pid_t>> names;
    {
        const std::lock_guard<std::mutex> held(m_lock);
        auto [at, first] = m_folders.try_emplace(folder);
        if (first) {
            at->second = ListLeftovers(folder, m_pid);
        }
        const auto found = at->second.find(TargetPart(name));
        if (found == at->second.end()) {
            return;
        }
        names = std::move(found->second);
        at->second.erase(found);
    }
    for (const auto& [leftover, writer] : names) {
        RemoveIfAbandoned(folder + leftover, writer);
    }
}

std::string OutputRun::RandomLetters() {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr std::uint64_t kLetterCount = sizeof kLetters - 1;
    std::uint64_t random = Mix(m_seed + m_names.fetch_add(1, std::memory_order_relaxed) * 0x9e3779b97f4a7c15U);
    std::string letters(6, ' ');
    for (char& letter : letters) {
        letter = kLetters[random % kLetterCount];
        random /= kLetterCount;
    }
    return letters;
}

mode_t OutputRun::Umask() {
    std::call_once(m_umaskRead, [this] {
        if (!ReadUmask(m_umask)) {
            m_umask = kUnknownUmask;
        }
    });
    return m_umask;
}

mode_t SourceMode(const std::string& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_mode & 07777 : 0600;
}

ReplacingFile::ReplacingFile(std::string target, mode_t sourceMode, TemporaryKind temporaryKind)
    : m_ownRun(std::make_unique<OutputRun>()),
      m_run(*m_ownRun),
      m_target(std::move(target)),
      m_sourceMode(sourceMode),
      m_temporaryKind(temporaryKind) {}

ReplacingFile::ReplacingFile(OutputRun& run, std::string target, mode_t sourceMode, TemporaryKind temporaryKind)
    : m_run(run), m_target(std::move(target)), m_sourceMode(sourceMode), m_temporaryKind(temporaryKind) {}

ReplacingFile::~ReplacingFile() { Discard(); }

bool ReplacingFile::Open() {
    Discard();
    struct stat older {};
    m_replaces = ::lstat(m_target.c_str(), &older) == 0 && S_ISREG(older.st_mode);
    // A new file takes the source's read and write bits, less the umask; a
    // replacing one the older file's bits, narrowed, which the umask must
    // not narrow further: where it would, they are set again once made.
    m_mode = m_replaces ? (older.st_mode & 0777) & ~(0444 & ~m_sourceMode) : m_sourceMode & 0666;
    m_run.RemoveLeftovers(m_target);
    if (!OpenUnnamed() && !OpenNamed()) {
        return false;
    }
    m_written = 0;
    m_writtenBack = 0;
    if (m_replaces && (m_mode & m_run.Umask()) != 0) {
        ::fchmod(m_descriptor, m_mode);
    }
    return true;
}

bool ReplacingFile::OpenUnnamed() {
    // The file is linked in through its name under /proc/self/fd.
    static const bool linkable = ::access("/proc/self/fd", X_OK) == 0;
    if (m_temporaryKind != TemporaryKind::Unnamed || !linkable ||
        !m_run.m_unnamedLinkWorks.load(std::memory_order_relaxed)) {
        return false;
    }
    const std::size_t slash = m_target.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : m_target.substr(0, slash + 1);
    // Fails where the file system has no unnamed files; the named temporary
    // file then serves. Readable too, for CopyUnnamedToNamed. It is locked
    // once it takes a temporary name, the only one others could see.
    m_descriptor = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, m_mode);
    m_unnamed = m_descriptor >= 0;
    return m_unnamed;
}

template <typename Make>
bool ReplacingFile::TakeTemporaryName(Make make) {
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        std::string name = TemporaryName(m_target, m_run.m_pid, m_run.RandomLetters());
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
    const mode_t mode = m_mode;
    const bool named = TakeTemporaryName([&descriptor, mode](const char* name) {
        descriptor = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        return descriptor >= 0;
    });
    if (named) {
        LockWhileOpen(descriptor);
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
    LockWhileOpen(m_descriptor);
    return TakeTemporaryName(
        [&self](const char* name) { return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name, AT_SYMLINK_FOLLOW) == 0; });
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
        ::sync_file_range(m_descriptor, static_cast<off_t>(m_writtenBack),
                          static_cast<off_t>(m_written - m_writtenBack), SYNC_FILE_RANGE_WRITE);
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
    if (!closed || std::rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        Discard();
        return false;
    }
    m_removal.reset();
    m_temporary.clear();
    return true;
}

bool ReplacingFile::CopyUnnamedToNamed() {
    m_run.m_unnamedLinkWorks.store(false, std::memory_order_relaxed);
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

bool ReplaceFileWith(const std::string& path, std::string_view bytes, mode_t sourceMode) {
    OutputRun run;
    return ReplaceFileWith(run, path, bytes, sourceMode);
}

bool ReplaceFileWith(OutputRun& run, const std::string& path, std::string_view bytes, mode_t sourceMode) {
    ReplacingFile file(run, path, sourceMode);
    return file.Open() && file.Write(bytes.data(), bytes.size()) && file.Commit();
}
