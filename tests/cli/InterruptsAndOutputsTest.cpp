// The program as a careless or hostile user runs it: interrupted while it
// writes, held to a file size limit, started without standard descriptors,
// given names as long as names go, files at the size boundary, folders it
// cannot write and a component that fails without saying why. Each ends
// with a defined status and leaves no temporary file behind.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/Golden.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

const fs::path kExpected = kTestDir / "cli" / "outputs";
const fs::path kDuplicateFitid = kTestDir / "analysis" / "fixtures" / "directory" / "duplicate_fitid.ofx";

struct Invocation {
    std::vector<std::string> arguments;
    std::string program = OFX_ANALYZER_PROGRAM;
    std::vector<std::string> before;  // command words in front of the program
    bool withoutStandardDescriptors = false;
    rlim_t fileSizeLimit = RLIM_INFINITY;
    rlim_t addressSpaceLimit = RLIM_INFINITY;
    mode_t umask = 022;
    int signal = 0;  // sent once the program has this many temporary files in watched
    int times = 1;   // ... this many times in a row
    std::size_t temporaries = 1;
    fs::path watched;
    std::vector<int> ignored;  // signals ignored when the program starts, as nohup leaves SIGHUP
    // When not 0, standard output is a pipe closed after this many bytes
    // were read from it, as "| head -c N" does.
    std::size_t outputRead = 0;
    bool withoutUnnamedFiles = false;  // as on a file system without O_TMPFILE
};

struct Ended {
    bool exited = false;
    int status = -1;  // the exit status, or the signal that ended it
    std::string output;
    std::string messages;
};

// The temporary files the program has in the folder: those named there, and
// its unnamed ones, which its descriptors show as "FOLDER/#INODE (deleted)".
std::size_t TemporaryFiles(const fs::path& folder, pid_t program) {
    std::size_t count = 0;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        count += entry.path().filename().string().find(".partial-") != std::string::npos ? 1 : 0;
    }
    // The descriptors name the folder by its real path.
    const std::string unnamed = (fs::canonical(folder, error) / "#").string();
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(program) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        count += target.starts_with(unnamed) && target.ends_with(" (deleted)") ? 1 : 0;
    }
    return count;
}

// Makes every open with O_TMPFILE fail as a file system without unnamed
// files fails it; the filter stays through exec. False where the system has
// no filters.
bool RefuseUnnamedFiles() {
    constexpr std::uint32_t kTemporaryFlag = 020000000;  // O_TMPFILE without O_DIRECTORY
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(offsetof(seccomp_data, nr))),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(__NR_openat), 0, 3),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, static_cast<std::uint32_t>(offsetof(seccomp_data, args[2]))),
        BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, kTemporaryFlag, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EOPNOTSUPP),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// Runs a program with its arguments as they are, no shell between.
Ended RunProgram(const Invocation& run) {
    TempDir temp;
    const fs::path output = temp.Path() / "out";
    const fs::path messages = temp.Path() / "err";
    std::vector<std::string> words = run.before;
    words.push_back(run.program);
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
    int pipe[2] = {-1, -1};
    if (run.outputRead > 0 && ::pipe2(pipe, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "no pipe";
        return {};
    }
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (std::string& word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        ::umask(run.umask);
        const struct rlimit limit = {run.fileSizeLimit, run.fileSizeLimit};
        if (run.withoutStandardDescriptors) {
            ::close(0);
            ::close(1);
            ::close(2);
        } else if (std::freopen(output.c_str(), "wb", stdout) == nullptr ||
                   std::freopen(messages.c_str(), "wb", stderr) == nullptr ||
                   (pipe[1] >= 0 && ::dup2(pipe[1], 1) != 1)) {
            ::_exit(126);
        }
        // SIGQUIT would leave a core file.
        const struct rlimit noCore = {0, 0};
        const struct rlimit addressSpace = {run.addressSpaceLimit, run.addressSpaceLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0 || ::setrlimit(RLIMIT_CORE, &noCore) != 0 ||
            ::setrlimit(RLIMIT_AS, &addressSpace) != 0) {
            ::_exit(126);
        }
        for (const int signal : run.ignored) {
            ::signal(signal, SIG_IGN);
        }
        if (run.withoutUnnamedFiles && !RefuseUnnamedFiles()) {
            ::_exit(125);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int raw = 0;
    if (pipe[0] >= 0) {
        ::close(pipe[1]);
        char buffer[4096];
        for (std::size_t read = 0; read < run.outputRead;) {
            const ssize_t got = ::read(pipe[0], buffer, std::min(sizeof buffer, run.outputRead - read));
            if (got <= 0) {
                break;
            }
            read += static_cast<std::size_t>(got);
        }
        ::close(pipe[0]);
    }
    if (run.signal != 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool sent = false;
        while (!sent && std::chrono::steady_clock::now() < deadline && ::waitpid(child, &raw, WNOHANG) == 0) {
            if (TemporaryFiles(run.watched, child) >= run.temporaries) {
                sent = true;
                for (int time = 0; time < run.times; ++time) {
                    sent = ::kill(child, run.signal) == 0 && sent;
                }
            } else {
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        }
        EXPECT_TRUE(sent) << "no temporary file showed while the program ran";
        if (!sent) {
            ::kill(child, SIGKILL);
        }
    }
    ::waitpid(child, &raw, 0);
    Ended ended;
    ended.exited = WIFEXITED(raw);
    ended.status = ended.exited ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? WTERMSIG(raw) : -1;
    ended.output = ReadBytes(output);
    ended.messages = ReadBytes(messages);
    return ended;
}

// The analyzer with these arguments, changed by adjust.
template <typename Adjust = void (*)(Invocation&)>
Ended RunWith(
    std::vector<std::string> arguments, Adjust adjust = [](Invocation&) {}) {
    Invocation run;
    run.arguments = std::move(arguments);
    adjust(run);
    return RunProgram(run);
}

// The text with every occurrence of folder written FOLDER.
std::string WithFolderNamed(std::string text, const fs::path& folder) {
    const std::string name = folder.string();
    for (std::size_t at = text.find(name); at != std::string::npos; at = text.find(name, at)) {
        text.replace(at, name.size(), "FOLDER");
    }
    return text;
}

mode_t ModeOf(const fs::path& file) {
    struct stat status {};
    EXPECT_EQ(::stat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
}

// Permission bits do not bind root: as root the program runs without the
// capabilities that override them, so the folder really is read-only to it.
std::vector<std::string> AsOrdinaryWriter() {
    if (::geteuid() != 0) {
        return {};
    }
    return {"setpriv", "--bounding-set=-dac_override,-dac_read_search", "--"};
}

void MakeReadOnly(const fs::path& folder) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// Statements made once by the real generator for all the tests here.
class GeneratedStatements : public testing::Test {
protected:
    static void SetUpTestSuite() {
        s_folder = std::make_unique<TempDir>();
        Generate({"150M", (s_folder->Path() / "large.ofx").string()});
        Generate({"3M", (s_folder->Path() / "clean.ofx").string()});
        Generate({"--faults", "0.05", "--seed", "7", "3M", (s_folder->Path() / "faulty.ofx").string()});
    }
    static void TearDownTestSuite() { s_folder.reset(); }

    static void Generate(std::vector<std::string> arguments) {
        Invocation run;
        run.program = OFX_GENERATOR_PROGRAM;
        run.arguments = std::move(arguments);
        ASSERT_EQ(RunProgram(run).status, 0);
    }

    // A folder of its own holding the named statement (a link: the program
    // only reads it).
    static fs::path Holding(const TempDir& temp, const std::string& name) {
        fs::create_hard_link(s_folder->Path() / name, temp.Path() / name);
        return temp.Path() / name;
    }

    static std::unique_ptr<TempDir> s_folder;
};

std::unique_ptr<TempDir> GeneratedStatements::s_folder;

struct Interrupt {
    int signal;
    bool directory;
    int times = 1;
    bool named = false;  // without unnamed files, every output has a named temporary file
};

class InterruptedRun : public GeneratedStatements, public testing::WithParamInterface<Interrupt> {};

// Interrupted while its .OR1 is being written, the program removes the
// temporary file and ends by the signal (the shell's status 128 + signal).
// A second signal right after the first waits for its cleanup.
TEST_P(InterruptedRun, LeavesNoTemporaryFile) {
    TempDir temp;
    const fs::path file = Holding(temp, "large.ofx");
    Invocation run;
    run.arguments = GetParam().directory ? std::vector<std::string>{"--dir", temp.Path().string()}
                                         : std::vector<std::string>{file.string()};
    run.signal = GetParam().signal;
    run.times = GetParam().times;
    run.withoutUnnamedFiles = GetParam().named;
    run.watched = temp.Path();
    const Ended ended = RunProgram(run);
    EXPECT_FALSE(ended.exited) << ended.status;
    EXPECT_EQ(ended.status, GetParam().signal);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"large.ofx"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun, testing::ValuesIn([] {
                             // Each signal, and two SIGINTs, over a file and a directory, with
                             // unnamed temporary files and with named ones.
                             std::vector<Interrupt> rows;
                             for (const bool named : {false, true}) {
                                 for (const bool directory : {false, true}) {
                                     for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE}) {
                                         rows.push_back({signal, directory, 1, named});
                                     }
                                     rows.push_back({SIGINT, directory, 2, named});
                                 }
                             }
                             return rows;
                         }()),
                         [](const testing::TestParamInfo<Interrupt>& row) {
                             return std::string(sigabbrev_np(row.param.signal)) +
                                    (row.param.times > 1 ? "_Twice" : "") +
                                    (row.param.directory ? "_Directory" : "_File") + (row.param.named ? "_Named" : "");
                         });

// Started with SIGHUP ignored (nohup), the program keeps it ignored: a
// SIGHUP while it writes changes nothing, and the run ends as it would have.
TEST_F(GeneratedStatements, IgnoredHangupStaysIgnored) {
    TempDir temp;
    const fs::path file = Holding(temp, "clean.ofx");
    const Ended reference = RunWith({file.string()});
    const std::string or1 = ReadBytes(temp.Path() / "clean.OR1");
    fs::remove(temp.Path() / "clean.OR1");
    Holding(temp, "large.ofx");
    Invocation run;
    run.arguments = {"--dir", temp.Path().string()};
    run.ignored = {SIGHUP};
    run.signal = SIGHUP;
    run.times = 2;
    run.watched = temp.Path();
    const Ended ended = RunProgram(run);
    EXPECT_TRUE(ended.exited);
    EXPECT_EQ(ended.status, reference.status);
    EXPECT_EQ(ReadBytes(temp.Path() / "clean.OR1"), or1);
    for (const std::string& name : FilesIn(temp.Path())) {
        EXPECT_EQ(name.find(".partial"), std::string::npos) << name;
    }
}

// A directory run whose standard output is closed early (| head -c 300)
// ends by SIGPIPE, as an unblocked SIGPIPE would have ended it, and leaves
// no temporary file, with unnamed files and without, though the last file's
// outputs were being written; every output is the one before (the same
// inputs give the same bytes).
TEST_F(GeneratedStatements, BrokenPipeEndsTheRunWithoutTemporaryFiles) {
    TempDir temp;
    for (int copy = 10; copy < 50; ++copy) {
        fs::copy_file(kDuplicateFitid, temp.Path() / (std::to_string(copy) + "a.ofx"));
    }
    // The twelfth file, a large one: the lines of the eleven before it are
    // more than the 300 bytes read, so the pipe is closed while the run
    // waits for it, and its line meets the closed pipe while the files
    // after it are being written. (As the fourth file, the rest of the list
    // could reach the pipe in one write before it was closed.)
    fs::create_hard_link(s_folder->Path() / "large.ofx", temp.Path() / "20b.ofx");
    ASSERT_EQ(RunWith({"-j", "8", "--dir", temp.Path().string()}).status, 1);
    const std::vector<std::string> names = FilesIn(temp.Path());
    std::vector<std::string> bytes;
    for (const std::string& name : names) {
        bytes.push_back(ReadBytes(temp.Path() / name));
    }
    for (const bool named : {false, true}) {
        const Ended ended = RunWith({"-j", "8", "--dir", temp.Path().string()}, [named](Invocation& run) {
            run.outputRead = 300;
            run.withoutUnnamedFiles = named;
        });
        EXPECT_FALSE(ended.exited) << named << " exited with " << ended.status;
        EXPECT_EQ(ended.status, SIGPIPE) << named;
        ASSERT_EQ(FilesIn(temp.Path()), names) << named;
        for (std::size_t at = 0; at < names.size(); ++at) {
            EXPECT_TRUE(ReadBytes(temp.Path() / names[at]) == bytes[at]) << names[at];
        }
    }
}

#ifdef OFX_ANALYZER_GUI_PROGRAM
// Whether the program's main thread waits in its event loop.
bool WaitsForEvents(pid_t program) {
    const std::string call = ReadBytes("/proc/" + std::to_string(program) + "/syscall");
    const long number = std::strtol(call.c_str(), nullptr, 10);
    return !call.empty() && (number == SYS_poll || number == SYS_ppoll);
}

// The dialog started with SIGHUP ignored (nohup ofx-analyzer-gui &) goes on
// through a SIGHUP; a SIGTERM still ends it by that signal.
TEST(Dialog, KeepsAnIgnoredHangupIgnored) {
    TempDir temp;
    fs::create_directory(temp.Path() / "runtime");
    fs::permissions(temp.Path() / "runtime", fs::perms::owner_all);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("XDG_RUNTIME_DIR", (temp.Path() / "runtime").c_str(), 1);
        ::signal(SIGHUP, SIG_IGN);
        ::execl(OFX_ANALYZER_GUI_PROGRAM, OFX_ANALYZER_GUI_PROGRAM, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ASSERT_GT(child, 0);
    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!WaitsForEvents(child) && std::chrono::steady_clock::now() < deadline &&
           ::waitpid(child, &raw, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(WaitsForEvents(child)) << "the dialog did not start";
    ::kill(child, SIGHUP);
    // Its event loop is reached again after the signal's delivery.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(::waitpid(child, &raw, WNOHANG), 0) << "SIGHUP ended the dialog";
    ::kill(child, SIGTERM);
    ASSERT_EQ(::waitpid(child, &raw, 0), child);
    EXPECT_TRUE(WIFSIGNALED(raw));
    EXPECT_EQ(WTERMSIG(raw), SIGTERM);
}
#endif

// Killed outright while its .OR1 is being written, the program can remove
// nothing, and need not: the .OR1 is an unnamed file until it is whole.
TEST_F(GeneratedStatements, KilledRunLeavesNoPartialFile) {
    TempDir temp;
    if (!MakesUnnamedFiles(temp.Path())) {
        GTEST_SKIP() << "no unnamed files here: a killed run leaves its named temporary file";
    }
    const fs::path file = Holding(temp, "large.ofx");
    Invocation run;
    run.arguments = {file.string()};
    run.signal = SIGKILL;
    run.watched = temp.Path();
    const Ended ended = RunProgram(run);
    EXPECT_FALSE(ended.exited);
    EXPECT_EQ(ended.status, SIGKILL);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"large.ofx"}));
}

// Killed outright without unnamed files, the program leaves its named
// temporary file; the next run that writes that target removes it, as its
// process is gone, and keeps a live process's file for the same target.
TEST_F(GeneratedStatements, KilledRunsLeftoverGoesWithTheNextRun) {
    TempDir temp;
    const fs::path file = Holding(temp, "large.ofx");
    const std::string live = ".large.OR1.partial-" + std::to_string(::getpid()) + "-AAAAAA";
    WriteBytes(temp.Path() / live, "a live run's");
    Invocation run;
    run.arguments = {file.string()};
    run.signal = SIGKILL;
    run.temporaries = 2;
    run.watched = temp.Path();
    run.withoutUnnamedFiles = true;
    const Ended killed = RunProgram(run);
    EXPECT_EQ(killed.status, SIGKILL);
    std::size_t leftovers = 0;
    for (const std::string& name : FilesIn(temp.Path())) {
        leftovers += name.starts_with(".large.OR1.partial-") && name != live ? 1 : 0;
    }
    EXPECT_EQ(leftovers, 1U);
    const Ended next = RunWith({file.string()});
    EXPECT_TRUE(next.exited);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{live, "large.OR1", "large.ofx"}));
    EXPECT_EQ(ReadBytes(temp.Path() / live), "a live run's");
}

// Several workers, each writing its own .OR1: one interrupt removes every
// temporary file, the workers' slots being independent.
TEST_F(GeneratedStatements, InterruptedWorkersLeaveNoTemporaryFile) {
    TempDir temp;
    std::vector<std::string> names;
    for (const char* name : {"a.ofx", "b.ofx", "c.ofx", "d.ofx"}) {
        fs::create_hard_link(s_folder->Path() / "large.ofx", temp.Path() / name);
        names.push_back(name);
    }
    Invocation run;
    run.arguments = {"--jobs=4", "--dir", temp.Path().string()};
    run.signal = SIGTERM;
    run.temporaries = 3;
    run.watched = temp.Path();
    const Ended ended = RunProgram(run);
    EXPECT_FALSE(ended.exited);
    EXPECT_EQ(ended.status, SIGTERM);
    EXPECT_EQ(FilesIn(temp.Path()), names);
}

// Under a file size limit (ulimit -f 1000) the .OR1 cannot be written in
// full: the write fails as on a full disk, the run says so and goes on,
// instead of dying of SIGXFSZ with a partial file left.
TEST_F(GeneratedStatements, FileSizeLimitIsAFailedWrite) {
    TempDir temp;
    const fs::path clean = Holding(temp, "clean.ofx");
    Invocation run;
    run.arguments = {clean.string()};
    run.fileSizeLimit = 1000 * 1024;
    const Ended single = RunProgram(run);
    EXPECT_TRUE(single.exited);
    EXPECT_EQ(single.status, 2);  // an output not written
    EXPECT_NE(single.messages.find(": clean.OR1 was not written: the write failed\n"), std::string::npos)
        << single.messages;
    ExpectMatchesGolden(kExpected / "file_size_limit.expected", WithFolderNamed(single.output, temp.Path()));
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"clean.ofx"}));

    // In a directory run the report file says it, the rest of it as without the limit.
    TempDir unlimited;
    Holding(unlimited, "faulty.ofx");
    ASSERT_EQ(RunWith({"--dir", unlimited.Path().string()}).status, 1);
    TempDir limited;
    Holding(limited, "faulty.ofx");
    run.arguments = {"--dir", limited.Path().string()};
    const Ended directory = RunProgram(run);
    EXPECT_TRUE(directory.exited);
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(ReadBytes(limited.Path() / "faulty.OUT"),
              "ERROR -- Parser Output Could Not Be Written: " + (limited.Path() / "faulty.OR1").string() + "\r\n\r\n" +
                  ReadBytes(unlimited.Path() / "faulty.OUT"));
    EXPECT_EQ(FilesIn(limited.Path()), (std::vector<std::string>{"faulty.OUT", "faulty.ofx"}));
}

// Whether this build, and so the program under test, carries
// AddressSanitizer.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

// Under an address space limit (ulimit -v 400000) that holds a 200 MB
// file's parser stage but not both stages at once, every run ends as the
// run without the limit does: the limit is counted before the analysis
// begins alongside the parser.
TEST_F(GeneratedStatements, AnAddressSpaceLimitDecidesAlikeEveryTime) {
    if (kAddressSanitizer) {
        GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address space limit";
    }
    TempDir temp;
    Generate({"200M", (temp.Path() / "s200.ofx").string()});
    const fs::path file = temp.Path() / "s200.ofx";
    const Ended unlimited = RunWith({"-q", file.string()});
    ASSERT_TRUE(unlimited.exited);
    for (int run = 0; run < 5; ++run) {
        const Ended limited = RunWith({"-q", file.string()},
                                      [](Invocation& invocation) { invocation.addressSpaceLimit = 400000 * 1024; });
        EXPECT_TRUE(limited.exited) << run;
        EXPECT_EQ(limited.status, unlimited.status) << run;
        EXPECT_EQ(limited.output, unlimited.output) << run;
        EXPECT_EQ(limited.messages, unlimited.messages) << run;
    }
}

// Started with descriptors 0, 1 and 2 closed, the program writes its .OR1
// as it always does: no report text lands in it through descriptor 1.
TEST(StandardDescriptors, ClosedOnesDoNotBecomeOutputFiles) {
    TempDir temp;
    const fs::path file = temp.Path() / "statement.ofx";
    fs::copy_file(kDuplicateFitid, file);
    const Ended reference = RunWith({file.string()});
    ASSERT_EQ(reference.status, 1);
    const std::string or1 = ReadBytes(temp.Path() / "statement.OR1");
    fs::remove(temp.Path() / "statement.OR1");
    const Ended closed = RunWith({file.string()}, [](Invocation& run) { run.withoutStandardDescriptors = true; });
    EXPECT_TRUE(closed.exited);
    EXPECT_EQ(closed.status, 1);
    EXPECT_EQ(ReadBytes(temp.Path() / "statement.OR1"), or1);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"statement.OR1", "statement.ofx"}));
}

// A statement whose .OR1 and .OUT names take all 255 bytes a name may have
// is processed as any other.
TEST(LongNames, UpToTheNameLimitAreProcessed) {
    TempDir temp;
    const std::string base(251, 'n');
    const fs::path file = temp.Path() / (base + ".ofx");
    fs::copy_file(kDuplicateFitid, file);
    const Ended plain = RunWith({kDuplicateFitid.string()});
    const Ended single = RunWith({file.string()});
    EXPECT_EQ(single.status, 1);
    EXPECT_EQ(single.output, plain.output);
    const Ended directory = RunWith({"--dir", temp.Path().string()});
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(ReadBytes(temp.Path() / (base + ".OUT")),
              ReadBytes(kTestDir / "analysis" / "fixtures" / "directory" / "duplicate_fitid.OUT.expected"));
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{base + ".OR1", base + ".OUT", base + ".ofx"}));
}

// A replaced .OR1, .TR1 or .OUT keeps its permissions; a new one gets 0666
// less the umask.
TEST(OutputPermissions, AreKeptWhenReplaced) {
    TempDir temp;
    fs::copy_file(kDuplicateFitid, temp.Path() / "trades.ofx");
    WriteBytes(temp.Path() / "faulty.ofx", "<OFX>\n<A>\n</C>\n</OFX>\n");
    for (const char* name : {"trades.OR1", "trades.OUT", "faulty.TR1"}) {
        WriteBytes(temp.Path() / name, "older");
        ASSERT_EQ(::chmod((temp.Path() / name).c_str(), 0640), 0);
    }
    EXPECT_EQ(RunWith({"--dir", temp.Path().string()}).status, 2);  // faulty.ofx fails the parser stage
    for (const char* name : {"trades.OR1", "trades.OUT", "faulty.TR1"}) {
        EXPECT_NE(ReadBytes(temp.Path() / name), "older") << name;
        EXPECT_EQ(ModeOf(temp.Path() / name), 0640U) << name;
    }
    fs::remove(temp.Path() / "trades.OR1");
    EXPECT_EQ(RunWith({(temp.Path() / "trades.ofx").string()}, [](Invocation& run) { run.umask = 027; }).status, 1);
    EXPECT_EQ(ModeOf(temp.Path() / "trades.OR1"), 0640U);
    fs::remove(temp.Path() / "trades.OR1");
    EXPECT_EQ(RunWith({(temp.Path() / "trades.ofx").string()}).status, 1);
    EXPECT_EQ(ModeOf(temp.Path() / "trades.OR1"), 0644U);
}

// chmod 600 p.ofx: its .OR1, .TR1 and .OUT are readable by its owner only,
// new or replaced; a replaced one loses setuid, and an output whose name is a
// link to another file replaces the link, the other file left as it was.
TEST(OutputPermissions, AreNeverWiderThanTheStatement) {
    TempDir temp;
    fs::copy_file(kDuplicateFitid, temp.Path() / "p.ofx");
    WriteBytes(temp.Path() / "q.ofx", "<OFX>\n<A>\n</C>\n</OFX>\n");
    for (const char* name : {"p.ofx", "q.ofx"}) {
        ASSERT_EQ(::chmod((temp.Path() / name).c_str(), 0600), 0);
    }
    EXPECT_EQ(RunWith({(temp.Path() / "p.ofx").string()}).status, 1);
    EXPECT_EQ(ModeOf(temp.Path() / "p.OR1"), 0600U);
    WriteBytes(temp.Path() / "p.OR1", "older");
    ASSERT_EQ(::chmod((temp.Path() / "p.OR1").c_str(), 04755), 0);
    WriteBytes(temp.Path() / "elsewhere", "another file");
    ASSERT_EQ(::chmod((temp.Path() / "elsewhere").c_str(), 04755), 0);
    fs::create_symlink("elsewhere", temp.Path() / "p.OUT");
    EXPECT_EQ(RunWith({"--dir", temp.Path().string()}).status, 2);  // q.ofx fails the parser stage
    EXPECT_NE(ReadBytes(temp.Path() / "p.OR1"), "older");
    EXPECT_EQ(ModeOf(temp.Path() / "p.OR1"), 0711U);
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(temp.Path() / "p.OUT")));
    EXPECT_EQ(ModeOf(temp.Path() / "p.OUT"), 0600U);
    EXPECT_EQ(ModeOf(temp.Path() / "q.TR1"), 0600U);
    EXPECT_EQ(ModeOf(temp.Path() / "q.OUT"), 0600U);
    EXPECT_EQ(ReadBytes(temp.Path() / "elsewhere"), "another file");
    EXPECT_EQ(ModeOf(temp.Path() / "elsewhere"), 04755U);
}

// The boundary is the file's size, the same for both stages: 2^31 - 1 bytes
// are taken (the text of a sparse file ends at its first zero byte), 2 GiB
// are refused unread.
TEST(SizeBoundary, TwoGibibytesLessOneByteAreTaken) {
    TempDir temp;
    const fs::path file = temp.Path() / "sparse.ofx";
    fs::copy_file(kDuplicateFitid, file);
    const Ended plain = RunWith({kDuplicateFitid.string()});
    fs::resize_file(file, (std::uintmax_t{1} << 31) - 1);
    const Ended below = RunWith({file.string()});
    EXPECT_EQ(below.status, 1);
    EXPECT_EQ(below.output, plain.output);
    fs::resize_file(file, std::uintmax_t{1} << 31);
    const Ended at = RunWith({file.string()});
    EXPECT_EQ(at.status, 2);
    EXPECT_EQ(at.output,
              "Running Data Through Parser\r\nERROR -- File Too Large For The Parser (2 GiB Or More)\r\n\r\n");
}

// In a folder it cannot write, a file is still parsed: a file with a wrong
// end tag gets its trace, then the line naming the .TR1 that could not be
// stored.
TEST(UnwritableOutputs, TheParseStillRuns) {
    TempDir temp;
    const fs::path folder = temp.Path() / "d";
    fs::create_directory(folder);
    WriteBytes(folder / "b.ofx", "<OFX>\n<A>\n</C>\n</OFX>\n");
    MakeReadOnly(folder);
    const Ended ended =
        RunWith({(folder / "b.ofx").string()}, [](Invocation& run) { run.before = AsOrdinaryWriter(); });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.messages, "ofx-analyzer: " + (folder / "b.ofx").string() + ": File Failed Parse.\n" +
                                  "ofx-analyzer: " + (folder / "b.ofx").string() +
                                  ": b.TR1 was not written: Permission denied\n1 file, 0 with findings, 1 failed\n");
    ExpectMatchesGolden(kExpected / "read_only_failed_parse.expected", WithFolderNamed(ended.output, folder));
    EXPECT_EQ(FilesIn(folder), (std::vector<std::string>{"b.ofx"}));
}

// A component whose parse fails without an error list: the run says that
// the parse failed, and an empty .TR1 takes the place of an older one.
TEST(FailedParseWithoutErrors, WritesAnEmptyTrace) {
    TempDir temp;
    fs::create_directory(temp.Path() / "bin");
    const fs::path program = temp.Path() / "bin" / "ofx-analyzer";
    fs::copy_file(OFX_ANALYZER_PROGRAM, program);
    fs::copy_file(OFX_FAILING_COMPONENT, temp.Path() / "bin" / "inproc-4f2a9c61-7b3e-4d58-a1c4-93e0b6d27f15.so");
    fs::copy_file(kDuplicateFitid, temp.Path() / "stmt.ofx");
    WriteBytes(temp.Path() / "stmt.TR1", "older trace\r\n");
    const Ended ended =
        RunWith({(temp.Path() / "stmt.ofx").string()}, [&program](Invocation& run) { run.program = program.string(); });
    EXPECT_EQ(ended.status, 2);
    ExpectMatchesGolden(kExpected / "failed_without_errors.expected", ended.output);
    EXPECT_TRUE(fs::exists(temp.Path() / "stmt.TR1"));
    EXPECT_EQ(ReadBytes(temp.Path() / "stmt.TR1"), "");
    EXPECT_FALSE(fs::exists(temp.Path() / "stmt.OR1"));
}

// A size the generator cannot read is refused, not taken for its digits.
TEST(GeneratorSizes, UnknownSuffixesAreRefused) {
    TempDir temp;
    for (const char* size : {"100MB", "1.5G", "M", "12k", "-5"}) {
        const fs::path file = temp.Path() / "g.ofx";
        const Ended ended =
            RunWith({size, file.string()}, [](Invocation& run) { run.program = OFX_GENERATOR_PROGRAM; });
        EXPECT_EQ(ended.status, 64) << size;
        EXPECT_FALSE(fs::exists(file)) << size;
    }
    const Ended ended = RunWith({"20K", (temp.Path() / "g.ofx").string()},
                                [](Invocation& run) { run.program = OFX_GENERATOR_PROGRAM; });
    EXPECT_EQ(ended.status, 0);
    EXPECT_GE(fs::file_size(temp.Path() / "g.ofx"), 20'000U);
}

}  // namespace
