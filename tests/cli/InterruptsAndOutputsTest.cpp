// The program as a careless or hostile user runs it: interrupted while it
// writes, held to a file size limit, started without standard descriptors,
// given names as long as names go, files at the size boundary, folders it
// cannot write and a component that fails without saying why. Each ends
// with a defined status and leaves no temporary file behind.

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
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
    mode_t umask = 022;
    int signal = 0;  // sent once the program has this many temporary files in watched
    std::size_t temporaries = 1;
    fs::path watched;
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
        count += entry.path().filename().string().starts_with(".partial-") ? 1 : 0;
    }
    // The descriptors name the folder by its real path.
    const std::string unnamed = (fs::canonical(folder, error) / "#").string();
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(program) + "/fd", error)) {
        const std::string target = fs::read_symlink(entry.path(), error).string();
        count += target.starts_with(unnamed) && target.ends_with(" (deleted)") ? 1 : 0;
    }
    return count;
}

// Runs a program with its arguments as they are, no shell between.
Ended RunProgram(const Invocation& run) {
    TempDir temp;
    const fs::path output = temp.Path() / "out";
    const fs::path messages = temp.Path() / "err";
    std::vector<std::string> words = run.before;
    words.push_back(run.program);
    words.insert(words.end(), run.arguments.begin(), run.arguments.end());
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
                   std::freopen(messages.c_str(), "wb", stderr) == nullptr) {
            ::_exit(126);
        }
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            ::_exit(126);
        }
        ::execvp(argv[0], argv.data());
        ::_exit(127);
    }
    int raw = 0;
    if (run.signal != 0) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        bool sent = false;
        while (!sent && std::chrono::steady_clock::now() < deadline && ::waitpid(child, &raw, WNOHANG) == 0) {
            if (TemporaryFiles(run.watched, child) >= run.temporaries) {
                sent = ::kill(child, run.signal) == 0;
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
Ended RunWith(std::vector<std::string> arguments, Adjust adjust = [](Invocation&) {}) {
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
};

class InterruptedRun : public GeneratedStatements, public testing::WithParamInterface<Interrupt> {};

// Interrupted while its .OR1 is being written, the program removes the
// temporary file and ends by the signal (the shell's status 128 + signal).
TEST_P(InterruptedRun, LeavesNoTemporaryFile) {
    TempDir temp;
    const fs::path file = Holding(temp, "large.ofx");
    Invocation run;
    run.arguments = GetParam().directory ? std::vector<std::string>{"--dir", temp.Path().string()}
                                         : std::vector<std::string>{file.string()};
    run.signal = GetParam().signal;
    run.watched = temp.Path();
    const Ended ended = RunProgram(run);
    EXPECT_FALSE(ended.exited);
    EXPECT_EQ(ended.status, GetParam().signal);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"large.ofx"}));
}

INSTANTIATE_TEST_SUITE_P(Signals, InterruptedRun,
                         testing::Values(Interrupt{SIGINT, false}, Interrupt{SIGTERM, false},
                                         Interrupt{SIGHUP, false}, Interrupt{SIGINT, true},
                                         Interrupt{SIGTERM, true}, Interrupt{SIGHUP, true}),
                         [](const testing::TestParamInfo<Interrupt>& row) {
                             return std::string(sigabbrev_np(row.param.signal)) +
                                    (row.param.directory ? "_Directory" : "_File");
                         });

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
    EXPECT_EQ(single.status, 0);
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
    EXPECT_EQ(directory.status, 1);
    EXPECT_EQ(ReadBytes(limited.Path() / "faulty.OUT"),
              "ERROR -- Parser Output Could Not Be Written: " + (limited.Path() / "faulty.OR1").string() +
                  "\r\n\r\n" + ReadBytes(unlimited.Path() / "faulty.OUT"));
    EXPECT_EQ(FilesIn(limited.Path()), (std::vector<std::string>{"faulty.OUT", "faulty.ofx"}));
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
    EXPECT_EQ(RunWith({"--dir", temp.Path().string()}).status, 1);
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
    EXPECT_EQ(at.output, "Running Data Through Parser\r\nERROR -- File Too Large For The Parser (2 GiB Or More)\r\n\r\n");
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
    const Ended ended = RunWith({(folder / "b.ofx").string()}, [](Invocation& run) { run.before = AsOrdinaryWriter(); });
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(ended.status, 2);
    EXPECT_EQ(ended.messages, "File Failed Parse.\n");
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
    const Ended ended = RunWith({(temp.Path() / "stmt.ofx").string()}, [&program](Invocation& run) { run.program = program.string(); });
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
        const Ended ended = RunWith({size, file.string()}, [](Invocation& run) { run.program = OFX_GENERATOR_PROGRAM; });
        EXPECT_EQ(ended.status, 64) << size;
        EXPECT_FALSE(fs::exists(file)) << size;
    }
    const Ended ended =
        RunWith({"20K", (temp.Path() / "g.ofx").string()}, [](Invocation& run) { run.program = OFX_GENERATOR_PROGRAM; });
    EXPECT_EQ(ended.status, 0);
    EXPECT_GE(fs::file_size(temp.Path() / "g.ofx"), 20'000U);
}

}  // namespace
