// The one safe-replace writer: a file replaces its target only whole, keeps
// the target's permissions, uses a short temporary name beside it, and
// leaves nothing behind when the process is interrupted.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "io/ProcessGuard.h"
#include "io/ReplaceFile.h"
#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

mode_t ModeOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

// Written in pieces of assorted sizes, many megabytes arrive whole and in
// order, while the system is asked to store them as they come.
TEST(ReplacingFile, ManyMegabytesArriveWhole) {
    TempDir temp;
    std::string bytes;
    for (int piece = 0; bytes.size() < (std::size_t{20} << 20); ++piece) {
        bytes.append(static_cast<std::size_t>(piece % 7) * 65'537 + 1, static_cast<char>('a' + piece % 26));
    }
    ReplacingFile file((temp.Path() / "out").string());
    ASSERT_TRUE(file.Open());
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t count = std::min<std::size_t>(bytes.size() - at, 3'000'017);
        ASSERT_TRUE(file.Write(bytes.data() + at, count));
        at += count;
    }
    ASSERT_TRUE(file.Commit());
    EXPECT_TRUE(ReadBytes(temp.Path() / "out") == bytes);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"out"}));
}

// A replaced file keeps its mode; a new one gets 0666 less the umask.
TEST(ReplacingFile, KeepsTheModeOfTheFileItReplaces) {
    TempDir temp;
    const fs::path kept = temp.Path() / "kept.OR1";
    WriteBytes(kept, "older");
    ASSERT_EQ(::chmod(kept.c_str(), 0640), 0);
    const mode_t saved = ::umask(022);
    EXPECT_TRUE(ReplaceFileWith(kept.string(), "newer"));
    EXPECT_TRUE(ReplaceFileWith((temp.Path() / "new.OR1").string(), "new"));
    ::umask(077);
    EXPECT_TRUE(ReplaceFileWith((temp.Path() / "private.OR1").string(), "new"));
    ::umask(saved);
    EXPECT_EQ(ReadBytes(kept), "newer");
    EXPECT_EQ(ModeOf(kept), 0640U);
    EXPECT_EQ(ModeOf(temp.Path() / "new.OR1"), 0644U);
    EXPECT_EQ(ModeOf(temp.Path() / "private.OR1"), 0600U);
}

// An output never grants more than its source: a new one takes the source's
// read and write bits less the umask; a replaced one keeps its own bits,
// less setuid, setgid and sticky and the read bits the source lacks; a link
// at the target is replaced as a new file, its target left as it was.
TEST(ReplacingFile, GrantsNoMoreThanItsSource) {
    struct Row {
        mode_t source;
        mode_t umask;
        int older;    // -1: none; else the older file's mode
        bool linked;  // the target is a link to a file of mode older
        mode_t expected;
    };
    const Row rows[] = {
        {0600, 022, -1, false, 0600},    {0644, 022, -1, false, 0644},   {0666, 002, -1, false, 0664},
        {0755, 022, -1, false, 0644},    {04644, 022, -1, false, 0644},  {0640, 077, -1, false, 0600},
        {0644, 022, 0640, false, 0640},  {0600, 022, 0644, false, 0600}, {0600, 022, 04755, false, 0711},
        {0644, 022, 07777, false, 0777}, {0640, 022, 0666, false, 0662}, {0600, 022, 04755, true, 0600},
        {0644, 022, 0666, true, 0644},
    };
    for (const Row& row : rows) {
        TempDir temp;
        const fs::path target = temp.Path() / "out.OUT";
        const fs::path linked = temp.Path() / "linked";
        if (row.older >= 0) {
            const fs::path older = row.linked ? linked : target;
            WriteBytes(older, "older");
            ASSERT_EQ(::chmod(older.c_str(), static_cast<mode_t>(row.older)), 0);
            if (row.linked) {
                fs::create_symlink(linked, target);
            }
        }
        const mode_t saved = ::umask(row.umask);
        const bool written = ReplaceFileWith(target.string(), "newer", row.source);
        ::umask(saved);
        const std::string name = std::to_string(row.source) + " " + std::to_string(row.umask) + " " +
                                 std::to_string(row.older) + (row.linked ? " linked" : "");
        ASSERT_TRUE(written) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target))) << name;
        EXPECT_EQ(ReadBytes(target), "newer") << name;
        EXPECT_EQ(ModeOf(target), row.expected) << std::oct << ModeOf(target) << " for " << name;
        if (row.linked) {
            EXPECT_EQ(ReadBytes(linked), "older") << name;
            EXPECT_EQ(ModeOf(linked), static_cast<mode_t>(row.older)) << name;
        }
    }
}

// The named temporary file lies beside the target, named after it and the
// writing process; a target whose name takes all 255 bytes a name may have
// is written too, its temporary name cut to 255 bytes with a hash of the
// whole name.
TEST(ReplacingFile, TemporaryNameSaysItsTargetAndWriter) {
    TempDir temp;
    const std::string pid = std::to_string(::getpid());
    for (const std::string& name : {std::string("short.OR1"), std::string(255 - 4, 'n') + ".OUT"}) {
        const fs::path target = temp.Path() / name;
        ReplacingFile file(target.string(), kNoSourceMode, ReplacingFile::TemporaryKind::Named);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("text", 4));
        const std::vector<std::string> during = FilesIn(temp.Path());
        ASSERT_EQ(during.size(), 1U);
        const std::string& temporary = during[0];
        const std::string ending = ".partial-" + pid + "-";
        const std::size_t at = temporary.rfind(ending);
        ASSERT_NE(at, std::string::npos) << temporary;
        EXPECT_EQ(temporary.size() - at - ending.size(), 6U) << temporary;
        if (name.size() < 200) {
            EXPECT_EQ(temporary.substr(1, at - 1), name);
            EXPECT_EQ(temporary[0], '.');
        } else {
            EXPECT_LE(temporary.size(), 255U);
            EXPECT_EQ(temporary.substr(1, 100), name.substr(0, 100));
            EXPECT_EQ(temporary[at - 9], '~') << temporary;
        }
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(ReadBytes(target), "text");
        EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{name}));
        fs::remove(target);
    }
    ReplacingFile dropped((temp.Path() / "dropped").string(), kNoSourceMode, ReplacingFile::TemporaryKind::Named);
    ASSERT_TRUE(dropped.Open());
    dropped.Discard();
    EXPECT_EQ(FilesIn(temp.Path()), std::vector<std::string>{});
}

// The id of a process that has ended.
pid_t EndedProcess() {
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ::waitpid(child, nullptr, 0);
    return child;
}

// Writing a target removes its leftovers whose process is gone and whose
// lock nobody holds; it keeps a live process's file, a locked one (a writer
// in another process id space), another target's, and names of other shapes.
TEST(ReplacingFile, WritingATargetRemovesItsAbandonedLeftovers) {
    TempDir temp;
    const std::string ended = std::to_string(EndedProcess());
    const std::string live = std::to_string(::getppid());
    const std::vector<std::string> kept = {".out.OR1.partial-" + live + "-AAAAAA",
                                           ".out.OR1.partial-" + ended + "-LOCKED",
                                           ".other.OR1.partial-" + ended + "-AAAAAA",
                                           ".out.OR1.partial-" + ended + "-TOOLONG",
                                           ".partial-ABCDEF",
                                           ".out.OR1.partial-x" + ended + "-AAAAAA"};
    for (const std::string& name : kept) {
        WriteBytes(temp.Path() / name, "leftover");
    }
    WriteBytes(temp.Path() / (".out.OR1.partial-" + ended + "-BBBBBB"), "leftover");
    WriteBytes(temp.Path() / (".out.OR1.partial-" + ended + "-CCCCCC"), "leftover");
    fs::create_symlink("elsewhere", temp.Path() / (".out.OR1.partial-" + ended + "-LINKED"));
    const int locked = ::open((temp.Path() / kept[1]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(locked, LOCK_EX), 0);
    // Held by another open file, as by another process.
    const pid_t holder = ::fork();
    if (holder == 0) {
        for (;;) {
            ::pause();
        }
    }
    ::close(locked);
    for (const ReplacingFile::TemporaryKind kind :
         {ReplacingFile::TemporaryKind::Unnamed, ReplacingFile::TemporaryKind::Named}) {
        ReplacingFile file((temp.Path() / "out.OR1").string(), kNoSourceMode, kind);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("new", 3));
        ASSERT_TRUE(file.Commit());
    }
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    std::vector<std::string> left = kept;
    left.push_back(".out.OR1.partial-" + ended + "-LINKED");
    left.push_back("out.OR1");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(FilesIn(temp.Path()), left);
    EXPECT_EQ(ReadBytes(temp.Path() / "out.OR1"), "new");
}

// A run looks at a folder for leftovers at its first write there, once: a
// leftover that turns up later in that folder waits for the next run, which
// removes it, as a run of its own (a file written alone) does.
TEST(OutputRun, ListsEachFolderOnceAndALaterRunAgain) {
    TempDir temp;
    const std::string ended = std::to_string(EndedProcess());
    const std::string leftover = ".later.OUT.partial-" + ended + "-AAAAAA";
    {
        OutputRun run;
        ASSERT_TRUE(ReplaceFileWith(run, (temp.Path() / "first.OR1").string(), "first"));
        WriteBytes(temp.Path() / leftover, "leftover");
        ASSERT_TRUE(ReplaceFileWith(run, (temp.Path() / "later.OUT").string(), "later"));
        EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{leftover, "first.OR1", "later.OUT"}));
    }
    OutputRun next;
    ASSERT_TRUE(ReplaceFileWith(next, (temp.Path() / "later.OUT").string(), "again"));
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"first.OR1", "later.OUT"}));
    WriteBytes(temp.Path() / leftover, "leftover");
    ASSERT_TRUE(ReplaceFileWith((temp.Path() / "later.OUT").string(), "alone"));
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"first.OR1", "later.OUT"}));
}

// A run reads the umask once and sets a replaced file's mode again only where
// the umask took bits from it: the modes are those of a file written alone,
// for both kinds of temporary file, for many files of one run.
TEST(OutputRun, ReplacedFilesKeepTheirModesWhateverTheUmask) {
    struct Row {
        mode_t source;
        mode_t umask;
        mode_t older;
        mode_t expected;
    };
    const Row rows[] = {
        {0644, 022, 0644, 0644}, {0644, 022, 0666, 0666},  {0640, 022, 0666, 0662},
        {0644, 077, 0640, 0640}, {0600, 022, 04755, 0711}, {0644, 0777, 0600, 0600},
    };
    for (const ReplacingFile::TemporaryKind kind :
         {ReplacingFile::TemporaryKind::Unnamed, ReplacingFile::TemporaryKind::Named}) {
        for (const Row& row : rows) {
            TempDir temp;
            const mode_t saved = ::umask(row.umask);
            bool written = true;
            {
                OutputRun run;
                for (int file = 0; file < 3; ++file) {
                    const fs::path target = temp.Path() / ("out" + std::to_string(file));
                    WriteBytes(target, "older");
                    ::chmod(target.c_str(), row.older);
                    ReplacingFile replacing(run, target.string(), row.source, kind);
                    written = written && replacing.Open() && replacing.Write("newer", 5) && replacing.Commit();
                }
            }
            ::umask(saved);
            const std::string name = std::to_string(row.source) + " " + std::to_string(row.umask) + " " +
                                     std::to_string(row.older) +
                                     (kind == ReplacingFile::TemporaryKind::Named ? " named" : " unnamed");
            ASSERT_TRUE(written) << name;
            for (int file = 0; file < 3; ++file) {
                const fs::path target = temp.Path() / ("out" + std::to_string(file));
                EXPECT_EQ(ReadBytes(target), "newer") << name;
                EXPECT_EQ(ModeOf(target), row.expected) << std::oct << ModeOf(target) << " for " << name;
            }
        }
    }
}

// An unnamed file shows in the folder only once committed, as a new target
// or in place of an older one (through the temporary name, so again with a
// target's name of 255 bytes); one discarded never shows.
TEST(ReplacingFile, UnnamedFileShowsOnlyOnceCommitted) {
    TempDir temp;
    if (!MakesUnnamedFiles(temp.Path())) {
        GTEST_SKIP() << "no unnamed files here; the named temporary file serves, tested above";
    }
    const std::string longest(255 - 4, 'n');
    const fs::path target = temp.Path() / (longest + ".OUT");
    for (const char* text : {"new", "replacing"}) {
        ReplacingFile file(target.string());
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write(text, std::char_traits<char>::length(text)));
        const std::vector<std::string> before =
            std::string(text) == "new" ? std::vector<std::string>{} : std::vector<std::string>{longest + ".OUT"};
        EXPECT_EQ(FilesIn(temp.Path()), before) << text;
        ASSERT_TRUE(file.Commit());
        EXPECT_EQ(ReadBytes(target), text);
        EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{longest + ".OUT"}));
    }
    ReplacingFile dropped((temp.Path() / "dropped").string());
    ASSERT_TRUE(dropped.Open());
    ASSERT_TRUE(dropped.Write("x", 1));
    dropped.Discard();
    EXPECT_FALSE(dropped.Commit());
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{longest + ".OUT"}));
}

// Where the system will not link an unnamed file in (here linkat fails, as
// a sandbox may make it), the bytes written go to the named temporary file
// and arrive all the same, new targets and replaced ones alike, the older
// file's permissions kept; later files take the named file from the start.
TEST(ReplacingFile, UnnamedFilesThatCannotBeLinkedAreCopied) {
    TempDir temp;
    if (!MakesUnnamedFiles(temp.Path())) {
        GTEST_SKIP() << "no unnamed files here";
    }
    const fs::path kept = temp.Path() / "kept.OR1";
    ASSERT_TRUE(ReplaceFileWith(kept.string(), "older"));
    ::chmod(kept.c_str(), 0640);
    const pid_t child = ::fork();
    if (child == 0) {
        sock_filter filter[] = {
            BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(offsetof(seccomp_data, nr))),
            BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(__NR_linkat), 0, 1),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
            BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
            ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
            ::_exit(4);
        }
        const std::string many(3 * 65536 + 17, 'm');
        const bool written = ReplaceFileWith((temp.Path() / "new.OR1").string(), many) &&
                             ReplaceFileWith(kept.string(), "newer") &&
                             ReplaceFileWith((temp.Path() / "later.OR1").string(), "later");
        ::_exit(written ? 0 : 3);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 4) {
        GTEST_SKIP() << "no system call filter here";
    }
    ASSERT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadBytes(temp.Path() / "new.OR1"), std::string(3 * 65536 + 17, 'm'));
    EXPECT_EQ(ReadBytes(kept), "newer");
    EXPECT_EQ(ModeOf(kept), 0640U);
    EXPECT_EQ(ReadBytes(temp.Path() / "later.OR1"), "later");
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"kept.OR1", "later.OR1", "new.OR1"}));
}

// Several writers on several threads, each with its temporary file open,
// and one that has committed: an interrupting signal removes every temporary
// file, leaves the committed one, and ends the process by that signal.
// For both kinds of temporary file; each writer was to replace an older
// file, which stays as it was.
class InterruptedWriters : public testing::TestWithParam<std::tuple<int, ReplacingFile::TemporaryKind>> {};

TEST_P(InterruptedWriters, LeaveNoTemporaryFile) {
    TempDir temp;
    const int signal = std::get<0>(GetParam());
    const ReplacingFile::TemporaryKind kind = std::get<1>(GetParam());
    constexpr int kWriters = 8;
    std::vector<std::string> older;
    for (int writer = 0; writer < kWriters; ++writer) {
        older.push_back("out" + std::to_string(writer));
        ASSERT_TRUE(ReplaceFileWith((temp.Path() / older.back()).string(), "older"));
    }
    const pid_t child = ::fork();
    if (child == 0) {
        const struct rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);  // SIGQUIT would leave a core file
        PrepareProcess();
        std::atomic<int> open{0};
        std::atomic<bool> forever{true};
        std::vector<std::thread> writers;
        for (int writer = 0; writer < kWriters; ++writer) {
            writers.emplace_back([&, writer] {
                ReplacingFile file((temp.Path() / older[static_cast<std::size_t>(writer)]).string(), kNoSourceMode,
                                   kind);
                if (!file.Open() || !file.Write("partial", 7)) {
                    ::_exit(3);
                }
                ++open;
                while (forever) {
                    ::pause();
                }
            });
        }
        ReplacingFile committed((temp.Path() / "committed").string(), kNoSourceMode, kind);
        if (!committed.Open() || !committed.Write("whole", 5) || !committed.Commit()) {
            ::_exit(3);
        }
        while (open < kWriters) {
            std::this_thread::yield();
        }
        ::kill(::getpid(), signal);
        for (;;) {
            ::pause();
        }
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), signal);
    std::vector<std::string> left = older;
    left.insert(left.begin(), "committed");
    EXPECT_EQ(FilesIn(temp.Path()), left);
    EXPECT_EQ(ReadBytes(temp.Path() / "committed"), "whole");
    for (const std::string& name : older) {
        EXPECT_EQ(ReadBytes(temp.Path() / name), "older") << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedWriters,
                         testing::Combine(testing::Values(SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE),
                                          testing::Values(ReplacingFile::TemporaryKind::Unnamed,
                                                          ReplacingFile::TemporaryKind::Named)),
                         [](const testing::TestParamInfo<std::tuple<int, ReplacingFile::TemporaryKind>>& row) {
                             return std::string(sigabbrev_np(std::get<0>(row.param))) +
                                    (std::get<1>(row.param) == ReplacingFile::TemporaryKind::Named ? "_Named"
                                                                                                   : "_Unnamed");
                         });

}  // namespace
