// The program as people use linters in editors, scripts and CI: check-only
// runs, standard input, failures that say why, one exit status rule, quiet
// runs, outputs that never collide, lines as editors count them, SARIF,
// colour, progress, directory choices, usage errors, safe names.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/Golden.h"
#include "support/ProgramRun.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program through the shell in fresh temporary folders and checks what a user would
// see: exit status, standard output, standard error and the files left behind. A test puts
// fixtures in a TempDir, passes arguments to Analyze, and compares the ProgramResult it returns
// with exact text, parsed JSON or a folder listing. The program is started inside that folder, so
// names in messages and outputs are short relative ones that can be written out in full. Across
// the tests 0 stands for nothing found, 1 for findings, 2 for a failure or an output not written,
// and 64 for a usage error.
const fs::path kChecks = kTestDir / "checks" / "fixtures";
// The counts are built into expectations further down: the summary lines say "6 errors, 1
// warning", and the SARIF and name tests expect 6 + 1 = 7 findings. Changing the fixture means
// changing those too.
const fs::path kFindings = kChecks / "fitid_duplicates.ofx";  // 6 errors, 1 warning
// Gives no findings, so a run over it alone exits 0; it also serves where a second file is needed
// that must not add to the counts.
const fs::path kClean = kTestDir / "analysis" / "fixtures" / "no_aggregates.ofx";
// The end tag C closes an element that was never opened while A is still open, so the parser fails
// and the run exits 2.
constexpr const char* kUnparsable = "<OFX>\n<A>\n</C>\n</OFX>\n";

// Makes one shell word of any text by putting it in single quotes, where the shell treats nothing
// but the quote itself as special. An empty word becomes '' and so still counts as an argument,
// and the newline and escape byte in the name test pass through unchanged.
std::string Quoted(const std::string& word) {
    std::string quoted = "'";
    for (const char c : word) {
        if (c == '\'') {
            // A quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
            // quote added and the quoting opened again: it's becomes 'it'\''s'.
            quoted.append("'\\''");
        } else {
            quoted.push_back(c);
        }
    }
    quoted.push_back('\'');
    return quoted;
}

// One command line in parts. The arguments and the input name are quoted before use, but
// environment and prefix are pasted in as they are, so those two must already be valid shell text.
// Parts left empty add only spaces or nothing.
struct Call {
    std::vector<std::string> arguments;
    // Being raw shell text, it can also hold a whole command ending in &&, as the FIFO test uses
    // it to start a writer.
    std::string environment;  // shell words before the program, e.g. "NO_COLOR=1"
    // Resolved after the change of folder, so a relative name means a file in the folder the
    // program runs in.
    std::string input;        // a file for standard input
    std::string prefix;       // a command the program runs under
};

// Runs the program in folder, standard output and standard error kept.
ProgramResult Analyze(const fs::path& folder, const Call& call) {
    // The captures go to a folder of their own. In the folder under test they would show up in its
    // listing, and could not be created at all once it is read-only.
    TempDir temp;
    std::string command = "cd ";
    // The && keeps the program from running in the wrong folder if cd fails. The environment words
    // must come after it, since a variable assignment applies only to the command it stands
    // directly before.
    command.append(Quoted(folder.string())).append(" && ").append(call.environment).append(" ");
    command.append(call.prefix).append(" ").append(Quoted(OFX_ANALYZER_PROGRAM));
    for (const std::string& argument : call.arguments) {
        command.append(" ").append(Quoted(argument));
    }
    // With no input named, the program inherits the standard input of the test run.
    if (!call.input.empty()) {
        command.append(" <").append(Quoted(call.input));
    }
    // The redirections belong to the last command of the line, the program, so an error from cd or
    // from a command in environment is not taken for the program's own message.
    command.append(" >").append(Quoted((temp.Path() / "out").string()));
    command.append(" 2>").append(Quoted((temp.Path() / "err").string()));
    const int raw = std::system(command.c_str());
    ProgramResult result;
    // std::system gives a wait status, not an exit code. The -1 stands for a shell that could not
    // be started or did not exit normally, and matches no status a test expects.
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    result.output = ReadBytes(temp.Path() / "out");
    result.messages = ReadBytes(temp.Path() / "err");
    return result;
}

// The plain form for most tests: no environment, the inherited standard input and no prefix.
ProgramResult Analyze(const fs::path& folder, const std::vector<std::string>& arguments) {
    return Analyze(folder, Call{arguments, {}, {}, {}});
}

// Splits at LF and drops it but keeps a CR before it. A final LF adds no empty line, so "a\nb\n"
// gives 2 lines and an empty text gives none; one JSON object per line can thus be counted
// directly.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

// Root overrides folder permissions; the program then runs without the
// capabilities that do, so a read-only folder is read-only to it.
std::string AsOrdinaryWriter() {
    // A program started by root gets its capabilities back at exec, limited by the bounding set,
    // so they are taken out there. The "--" ends setpriv's own options; for other users the prefix
    // is empty and the program runs directly.
    return ::geteuid() == 0 ? "setpriv --bounding-set=-dac_override,-dac_read_search --" : "";
}

// Replaces the whole mode with 0555. The execute bits stay because without them the folder could
// not be entered nor the files in it opened. The caller has to give write permission back before
// the folder can be emptied.
void MakeReadOnly(const fs::path& folder) {
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// The bytes from a line and column on, lines counted as editors count them.
std::string At(const std::string& file, std::size_t line, std::size_t column) {
    // A file holding even one LF is counted by LF, so a stray CR in it ends no line; only a file
    // without any LF is counted by CR.
    const char end = file.find('\n') == std::string::npos ? '\r' : '\n';
    std::size_t at = 0;
    for (std::size_t current = 1; current < line && at < file.size(); ++at) {
        current += file[at] == end ? 1 : 0;
    }
    // Columns count bytes from 1, hence the - 1. The offset is cut to the file's size because
    // substr throws beyond it; a place past the end gives an empty string, which fails the
    // caller's comparison.
    return file.substr(std::min(file.size(), at + column - 1));
}

// Row 1: --no-parser-output writes nothing beside the input, even beside a
// file that is no statement; with --no-reports a directory run writes nothing.
TEST(CheckOnly, NoParserOutputWritesNothing) {
    TempDir temp;
    fs::copy_file(kFindings, temp.Path() / "a.ofx");
    WriteBytes(temp.Path() / "x.png", "\x89PNG\r\n\x1a\n");
    // The run that does write needs another folder, or its a.OR1 would appear in the listings
    // below.
    TempDir reference;
    fs::copy_file(kFindings, reference.Path() / "a.ofx");
    const ProgramResult written = Analyze(reference.Path(), {"a.ofx"});
    const ProgramResult checked = Analyze(temp.Path(), {"--no-parser-output", "a.ofx"});
    // Leaving out the parser output must not change what is printed.
    EXPECT_EQ(checked.output, written.output);
    EXPECT_EQ(checked.status, 1);
    EXPECT_EQ(Analyze(temp.Path(), {"--no-parser-output", "x.png"}).status, 2);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.ofx", "x.png"}));
    WriteBytes(temp.Path() / "bad.ofx", kUnparsable);
    const ProgramResult unreported = Analyze(temp.Path(), {"--no-parser-output", "--no-reports", "--dir", "."});
    EXPECT_EQ(unreported.status, 2);
    // The printed text must not name a report that was never written.
    EXPECT_EQ(unreported.output.find(".OUT"), std::string::npos) << unreported.output;
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.ofx", "bad.ofx", "x.png"}));
    // Shows what --no-reports held back: without it a directory run writes one .OUT for each .ofx
    // file. There is still no a.OR1, and x.png gets no report because --dir does not pick it.
    EXPECT_EQ(Analyze(temp.Path(), {"--no-parser-output", "--dir", "."}).status, 2);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.OUT", "a.ofx", "bad.OUT", "bad.ofx", "x.png"}));
    // Asking for no parser output and naming a folder for it contradict each other, which counts
    // as a usage error.
    EXPECT_EQ(Analyze(temp.Path(), {"--no-parser-output", "--parser-output=.", "a.ofx"}).status, 64);
}

// Row 2: "-", a FIFO and /dev/stdin are read as statements; standard input
// writes outputs only under a name given; a name without "." is analysed.
TEST(StandardInput, IsReadAsAStatement) {
    TempDir temp;
    fs::copy_file(kFindings, temp.Path() / "a.ofx");
    const ProgramResult named = Analyze(temp.Path(), {"--format=json", "a.ofx"});
    // The named run wrote this file. It has to go before the listing below can show that the runs
    // from standard input wrote nothing.
    fs::remove(temp.Path() / "a.OR1");
    const ProgramResult piped = Analyze(temp.Path(), Call{{"--format=json", "-"}, {}, "a.ofx", {}});
    EXPECT_EQ(piped.status, 1);
    nlohmann::json object = nlohmann::json::parse(piped.output);
    EXPECT_EQ(object["file"], "-");
    // The same bytes must give the same findings whether they come by name or through the pipe;
    // only the file name and the outputs differ.
    EXPECT_EQ(object["findings"], nlohmann::json::parse(named.output)["findings"]);
    EXPECT_EQ(object["outputs"], nlohmann::json::array());
    EXPECT_EQ(Analyze(temp.Path(), Call{{"/dev/stdin"}, {}, "a.ofx", {}}).status, 1);
    EXPECT_EQ(FilesIn(temp.Path()), (std::vector<std::string>{"a.ofx"}));
    // A name given for standard input is used in two ways: it is reported as the file, and it
    // decides the output name, s.ofx giving s.OR1 in the current folder.
    const ProgramResult renamed =
        Analyze(temp.Path(), Call{{"--format=json", "--stdin-filename=s.ofx", "-"}, {}, "a.ofx", {}});
    object = nlohmann::json::parse(renamed.output);
    EXPECT_EQ(object["file"], "s.ofx");
    EXPECT_EQ(object["outputs"], nlohmann::json::parse(R"([{"name":"s.OR1","written":true}])"));
    EXPECT_TRUE(fs::exists(temp.Path() / "s.OR1"));
    // A FIFO, its writer started first.
    ASSERT_EQ(::mkfifo((temp.Path() / "p.ofx").c_str(), 0600), 0);
    // Opening a FIFO to write blocks until someone opens it to read, so cat must run in the
    // background. The subshell returns at once and the && then starts the program, whose reading
    // releases cat.
    const ProgramResult fifo = Analyze(temp.Path(), Call{{"p.ofx"}, "(cat a.ofx > p.ofx &) &&", {}, {}});
    EXPECT_EQ(fifo.status, 1);
    EXPECT_NE(fifo.output.find("Duplicate FITID"), std::string::npos);
    EXPECT_TRUE(fs::exists(temp.Path() / "p.OR1"));
    // With no extension to replace, the suffix is added to the whole name: statement gives
    // statement.OR1, where a.ofx gives a.OR1.
    fs::copy_file(kFindings, temp.Path() / "statement");
    EXPECT_EQ(Analyze(temp.Path(), {"statement"}).status, 1);
    EXPECT_TRUE(fs::exists(temp.Path() / "statement.OR1"));
}

// Row 3: a path that cannot be read says why, in every form.
TEST(Failures, SayWhatAndWhy) {
    TempDir temp;
    WriteBytes(temp.Path() / "empty.ofx", "");
    fs::create_directory(temp.Path() / "folder.ofx");
    // Each row is run in three forms, and the reason must be the same words in each of them.
    const struct {
        std::string path;
        std::string reason;
    } rows[] = {
        {"nosuch.ofx", "No such file or directory"},
        {"folder.ofx", "Is a directory"},
        {"empty.ofx", "empty file"},
    };
    for (const auto& row : rows) {
        const ProgramResult json = Analyze(temp.Path(), {"--format=json", row.path});
        EXPECT_EQ(json.status, 2) << row.path;
        const nlohmann::json object = nlohmann::json::parse(json.output);
        EXPECT_EQ(object["status"], "failed-read") << row.path;
        EXPECT_EQ(object["read"], "unreadable") << row.path;
        EXPECT_EQ(object["reason"], row.reason) << row.path;
        // Without -q the summary goes to standard error in JSON runs too, so standard output stays
        // parsable.
        EXPECT_EQ(json.messages, "1 file, 0 with findings, 1 failed\n");
        // In GNU form the failure is itself a diagnostic on standard output, so -q leaves standard
        // error empty without hiding it.
        const ProgramResult gnu = Analyze(temp.Path(), {"--format=gnu", "-q", row.path});
        EXPECT_EQ(gnu.output, row.path + ": error: cannot read: " + row.reason + " [read]\n");
        EXPECT_EQ(gnu.messages, "");
        const ProgramResult text = Analyze(temp.Path(), {"-q", row.path});
        // In text form the failure and its reason are two lines on standard error, both kept under
        // -q and both naming the file.
        EXPECT_EQ(text.messages, "ofx-analyzer: " + row.path + ": File Failed Parse.\nofx-analyzer: " + row.path +
                                     ": cannot read: " + row.reason + "\n");
    }
    fs::create_directory(temp.Path() / "q");
    // A search that finds nothing exits 2, not 0, so a script with a wrong folder does not pass
    // unnoticed.
    const ProgramResult none = Analyze(temp.Path(), {"--dir", "q"});
    EXPECT_EQ(none.status, 2);
    EXPECT_EQ(none.messages, "ofx-analyzer: no .ofx files in q\n");
    const ProgramResult missing = Analyze(temp.Path(), {"--dir", "nosuchdir"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(missing.messages, "ofx-analyzer: nosuchdir: cannot search: No such file or directory\n");
    EXPECT_EQ(missing.output, "");
    fs::copy_file(kFindings, temp.Path() / "a.ofx");
    // A --parser-output folder that does not exist is reported as a usage error with the hint, not
    // as a failure of a.ofx, and -q does not silence it.
    const ProgramResult unchecked = Analyze(temp.Path(), {"-q", "--parser-output=nope", "a.ofx"});
    EXPECT_EQ(unchecked.status, 64);
    EXPECT_EQ(unchecked.messages,
              "ofx-analyzer: cannot write parser output to 'nope': No such file or directory\n"
              "Try 'ofx-analyzer --help' for more information.\n");
}

// Row 4: JSON and GNU runs write no message boxes; quiet runs keep only
// failures, each naming its file.
TEST(Quiet, MeansQuietAndMessagesNameTheirFile) {
    TempDir temp;
    fs::copy_file(kFindings, temp.Path() / "a.ofx");
    WriteBytes(temp.Path() / "bad.ofx", kUnparsable);
    const ProgramResult json = Analyze(temp.Path(), {"-q", "--format=json", "a.ofx", "bad.ofx", "nosuch.ofx"});
    EXPECT_EQ(json.messages, "");
    // One object for each file named, the two that failed included.
    EXPECT_EQ(Lines(json.output).size(), 3u);
    const ProgramResult gnu = Analyze(temp.Path(), {"--format=gnu", "a.ofx", "bad.ofx"});
    EXPECT_EQ(gnu.output.find("Completed"), std::string::npos);
    // A file that fails the parser counts as failed and not among those with findings, so the 2
    // files split into 1 and 1.
    EXPECT_EQ(gnu.messages, "2 files, 1 with findings (6 errors, 1 warning), 1 failed\n");
    const ProgramResult text = Analyze(temp.Path(), {"-q", "a.ofx", "bad.ofx"});
    // The findings of a.ofx are no failure, so under -q standard error names only bad.ofx.
    EXPECT_EQ(text.messages, "ofx-analyzer: bad.ofx: File Failed Parse.\n");
}

// Rows 7 and 31/5: an output not written is said in every form, with -q too,
// for a file that passed as for one that failed; the run exits 2.
TEST(Quiet, KeepsOutputsNotWritten) {
    TempDir temp;
    const fs::path folder = temp.Path() / "ro";
    fs::create_directory(folder);
    fs::copy_file(kFindings, folder / "a.ofx");
    WriteBytes(folder / "bad.ofx", kUnparsable);
    // Comes after the fixtures are in place, since nothing can be added to the folder from here
    // on.
    MakeReadOnly(folder);
    const ProgramResult text = Analyze(folder, Call{{"-q", "a.ofx", "bad.ofx"}, {}, {}, AsOrdinaryWriter()});
    const ProgramResult gnu = Analyze(folder, Call{{"-q", "--format=gnu", "a.ofx"}, {}, {}, AsOrdinaryWriter()});
    const ProgramResult json = Analyze(folder, Call{{"-q", "--format=json", "a.ofx"}, {}, {}, AsOrdinaryWriter()});
    // Write permission comes back as soon as the three runs are done, ahead of the checks, so that
    // the temporary folder can be cleared whatever they find.
    fs::permissions(folder, fs::perms::owner_all);
    EXPECT_EQ(text.status, 2);
    // The suffix follows the outcome of the parser: .OR1 for a file that passed, .TR1 for one that
    // failed.
    EXPECT_NE(text.output.find("ERROR -- Parser Output Could Not Be Written: a.OR1\r\n"), std::string::npos);
    EXPECT_NE(text.output.find("ERROR -- Parser Output Could Not Be Written: bad.TR1\r\n"), std::string::npos);
    EXPECT_EQ(text.messages,
              "ofx-analyzer: a.ofx: a.OR1 was not written: Permission denied\n"
              "ofx-analyzer: bad.ofx: File Failed Parse.\n"
              "ofx-analyzer: bad.ofx: bad.TR1 was not written: Permission denied\n");
    EXPECT_EQ(gnu.status, 2);
    // The warning has to come before the findings, hence the first line.
    EXPECT_EQ(Lines(gnu.output)[0], "a.ofx: warning: a.OR1 was not written: Permission denied");
    EXPECT_EQ(nlohmann::json::parse(json.output)["outputs"],
              nlohmann::json::parse(R"([{"name":"a.OR1","written":false,"reason":"Permission denied"}])"));
}

// Row 8: the first file keeps an output name; a later one is analysed but
// writes none, and the run says so and exits 2. --keep-paths keeps folders apart.
TEST(Outputs, NeverCollide) {
    TempDir temp;
    // An output name is cut at the first dot, so acct.2024-01.ofx, acct.2024-02.ofx and
    // acct.2024-03.ofx all come down to acct.
    fs::copy_file(kFindings, temp.Path() / "acct.2024-01.ofx");
    fs::copy_file(kClean, temp.Path() / "acct.2024-02.ofx");
    WriteBytes(temp.Path() / "acct.2024-03.ofx", kUnparsable);
    const ProgramResult run = Analyze(temp.Path(), {"acct.2024-01.ofx", "acct.2024-02.ofx", "acct.2024-03.ofx"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.messages.find("ofx-analyzer: acct.2024-02.ofx: acct.OR1 was not written: already the output of "
                                "acct.2024-01.ofx\n"),
              std::string::npos)
        << run.messages;
    // The third file fails the parser and would write acct.TR1, not acct.OR1, yet it is refused as
    // well: the claim of the first file covers both suffixes.
    EXPECT_NE(run.messages.find("ofx-analyzer: acct.2024-03.ofx: acct.TR1 was not written: already the output of "
                                "acct.2024-01.ofx\n"),
              std::string::npos);
    EXPECT_FALSE(fs::exists(temp.Path() / "acct.TR1"));
    const std::string or1 = ReadBytes(temp.Path() / "acct.OR1");
    TempDir alone;
    fs::copy_file(kFindings, alone.Path() / "acct.2024-01.ofx");
    // Only the file this run writes matters. It shows what the first file's output looks like with
    // no other file competing for the name.
    Analyze(alone.Path(), {"acct.2024-01.ofx"});
    EXPECT_EQ(or1, ReadBytes(alone.Path() / "acct.OR1"));
    fs::remove(temp.Path() / "acct.OR1");
    // The same rule under --dir, where names carry the folder as given, "./". The second line of
    // output belongs to acct.2024-02.ofx, as the files are taken in name order.
    const ProgramResult directory = Analyze(temp.Path(), {"--format=json", "--dir", "."});
    EXPECT_EQ(directory.status, 2);
    EXPECT_EQ(nlohmann::json::parse(Lines(directory.output)[1])["outputs"],
              nlohmann::json::parse(R"([{"name":"./acct.OR1","written":false,)"
                                    R"("reason":"already the output of ./acct.2024-01.ofx"}])"));
    EXPECT_EQ(ReadBytes(temp.Path() / "acct.OR1"), or1);

    for (const char* folder : {"a", "b", "out"}) {
        fs::create_directory(temp.Path() / folder);
    }
    // Two files of one name in different folders collide only when their outputs go to one common
    // folder.
    fs::copy_file(kFindings, temp.Path() / "a" / "x.ofx");
    fs::copy_file(kClean, temp.Path() / "b" / "x.ofx");
    EXPECT_EQ(Analyze(temp.Path(), {"--parser-output=out", "a/x.ofx", "b/x.ofx"}).status, 2);
    EXPECT_EQ(FilesIn(temp.Path() / "out"), (std::vector<std::string>{"x.OR1"}));
    // With the folders a and b repeated under out, both outputs are written and the status drops
    // from 2 to 1, for the findings of a/x.ofx alone.
    EXPECT_EQ(Analyze(temp.Path(), {"--parser-output=out", "--keep-paths", "a/x.ofx", "b/x.ofx"}).status, 1);
    // Equal to the output for acct.2024-01.ofx, so the bytes depend on the content of the input
    // and not on its name or folder.
    EXPECT_EQ(ReadBytes(temp.Path() / "out" / "a" / "x.OR1"), or1);
    EXPECT_TRUE(fs::exists(temp.Path() / "out" / "b" / "x.OR1"));
}

// Row 9 and 31/8: one exit status rule, the same for a named file and --dir.
TEST(ExitStatus, IsOneRuleForFilesAndDirectories) {
    TempDir temp;
    const fs::path unparsable = temp.Path() / "u";
    const fs::path large = temp.Path() / "l";
    fs::create_directories(unparsable);
    fs::create_directories(large);
    WriteBytes(unparsable / "bad.ofx", kUnparsable);
    WriteBytes(large / "x.ofx", "<OFX>");
    // Stretches the file with zero bytes to 3 x 2^30 = 3,221,225,472 bytes, more than a signed
    // 32-bit number holds, while taking hardly any disk space. The shift is done in uintmax_t
    // because it would overflow an int.
    fs::resize_file(large / "x.ofx", std::uintmax_t{3} << 30);  // sparse
    EXPECT_EQ(Analyze(temp.Path(), {"u/bad.ofx"}).status, 2);
    EXPECT_EQ(Analyze(temp.Path(), {"--dir", "u"}).status, 2);
    EXPECT_EQ(Analyze(temp.Path(), {"--no-parser-output", "l/x.ofx"}).status, 2);
    EXPECT_EQ(Analyze(temp.Path(), {"--no-parser-output", "--dir", "l"}).status, 2);
}

// Row 10: a lone CR among CR LF lines ends no line; in a file of lone CRs
// each does. The JSON, the GNU lines and the Error Location agree.
TEST(Lines, AreCountedAsEditorsCountThem) {
    TempDir temp;
    const std::string crLf = "OFXHEADER:100\r\nDATA:OFXSGML\r\n\r\n<OFX>\r\n<MEMO>a\rb\r\n</B>\r\n</OFX>\r\n";
    const std::string cr = "OFXHEADER:100\rDATA:OFXSGML\r\r<OFX>\r<MEMO>a\r</B>\r</OFX>\r";
    for (const std::string& file : {crLf, cr}) {
        WriteBytes(temp.Path() / "l.ofx", file);
        const ProgramResult text = Analyze(temp.Path(), {"l.ofx"});
        const ProgramResult json = Analyze(temp.Path(), {"--format=json", "l.ofx"});
        const ProgramResult gnu = Analyze(temp.Path(), {"--format=gnu", "l.ofx"});
        const nlohmann::json error = nlohmann::json::parse(json.output)["parser"]["errors"][0];
        const std::string line = std::to_string(error["line"].get<int>());
        const std::string column = std::to_string(error["column"].get<int>());
        EXPECT_EQ(line, "6");
        // At counts lines by itself, so the place is checked against the file's bytes and not only
        // against the other output forms. rfind from position 0 compares the beginning only.
        EXPECT_EQ(At(file, error["line"], error["column"]).rfind("</B>", 0), 0u);
        // The CR LF is part of the text searched for, so column 1 could not pass for column 10.
        EXPECT_NE(text.output.find("Error Location = line " + line + ", column " + column + "\r\n"), std::string::npos);
        EXPECT_EQ(gnu.output.rfind("l.ofx:" + line + ":" + column + ": error: ", 0), 0u) << gnu.output;
    }
}

// Row 8 of the table: SARIF holds the required properties, and each
// finding's place holds its element's start tag.
TEST(Sarif, ResultsPointAtTheirTags) {
    TempDir temp;
    fs::copy_file(kFindings, temp.Path() / "a.ofx");
    fs::copy_file(kChecks / "totals_debt_option.ofx", temp.Path() / "t.ofx");
    WriteBytes(temp.Path() / "bad.ofx", kUnparsable);
    // Three files go into one log: two with findings, and one whose parser errors are results as
    // well.
    const ProgramResult run = Analyze(temp.Path(), {"--format=sarif", "-q", "a.ofx", "t.ofx", "bad.ofx"});
    EXPECT_EQ(run.status, 2);
    const nlohmann::json log = nlohmann::json::parse(run.output);
    EXPECT_EQ(log["version"], "2.1.0");
    ASSERT_EQ(log["runs"].size(), 1u);
    EXPECT_EQ(log["runs"][0]["tool"]["driver"]["name"], "ofx-analyzer");
    std::size_t findings = 0;
    for (const nlohmann::json& result : log["runs"][0]["results"]) {
        ASSERT_TRUE(result["message"]["text"].is_string());
        const std::string rule = result["ruleId"];
        const nlohmann::json& location = result["locations"][0]["physicalLocation"];
        const std::string uri = location["artifactLocation"]["uri"];
        // The uri is relative to the folder the program ran in, so it is joined to that folder to
        // read the file the result speaks of.
        const std::string file = ReadBytes(temp.Path() / uri);
        const std::string at = At(file, location["region"]["startLine"], location["region"]["startColumn"]);
        // Parser results must all belong to bad.ofx. They are left out of the count below, which
        // is for the checks' findings only.
        if (rule.starts_with("parser")) {
            EXPECT_EQ(uri, "bad.ofx");
            EXPECT_EQ(result["level"], "error");
            continue;
        }
        ++findings;
        EXPECT_EQ(at[0], '<') << result.dump();
        // Takes the text through the first '>': from "<FITID>123" the '>' at offset 6 gives the 7
        // characters of the tag.
        const std::string tag = at.substr(0, at.find('>') + 1);
        // The element's tag, or for a finding without one its aggregate's, which the message names.
        const bool element = tag == "<FITID>" || tag == "<TOTAL>" || tag == "<UNIQUEID>";
        EXPECT_TRUE(element || result["message"]["text"].get<std::string>().find(tag) != std::string::npos)
            << tag << " " << result.dump();
    }
    // 7 from a.ofx, its 6 errors and 1 warning, and 5 from t.ofx.
    EXPECT_EQ(findings, 7u + 5u);
}

// The summary line, the colour of GNU lines, and progress only on a terminal.
TEST(Terminal, SummaryColourAndProgress) {
    TempDir temp;
    fs::copy_file(kFindings, temp.Path() / "a.ofx");
    fs::copy_file(kClean, temp.Path() / "clean.ofx");
    WriteBytes(temp.Path() / "bad.ofx", kUnparsable);
    const ProgramResult summary = Analyze(temp.Path(), {"--format=gnu", "a.ofx", "clean.ofx", "bad.ofx"});
    // The clean file is counted only in the total: 3 files, 1 with findings, 1 failed.
    EXPECT_EQ(summary.messages, "3 files, 1 with findings (6 errors, 1 warning), 1 failed\n");
    EXPECT_EQ(Analyze(temp.Path(), {"-q", "--format=gnu", "a.ofx", "bad.ofx"}).messages, "");
    const ProgramResult always = Analyze(temp.Path(), {"--format=gnu", "--color=always", "a.ofx"});
    // Bold red for an error and bold magenta for a warning; the bare "[m" sets the terminal back
    // to normal after the word.
    EXPECT_NE(always.output.find("\033[1;31merror:\033[m"), std::string::npos);
    EXPECT_NE(always.output.find("\033[1;35mwarning:\033[m"), std::string::npos);
    // Standard output is a file here, so without a --color option no escape sequence may appear.
    // The result is the reference for the next two comparisons.
    const ProgramResult plain = Analyze(temp.Path(), {"--format=gnu", "a.ofx"});
    EXPECT_EQ(plain.output.find('\033'), std::string::npos);
    // NO_COLOR wins even over --color=always.
    EXPECT_EQ(Analyze(temp.Path(), Call{{"--format=gnu", "--color=always", "a.ofx"}, "NO_COLOR=1", {}, {}}).output,
              plain.output);
    EXPECT_EQ(Analyze(temp.Path(), {"--format=gnu", "--color=never", "a.ofx"}).output, plain.output);
    EXPECT_EQ(Analyze(temp.Path(), {"--color=sometimes", "a.ofx"}).status, 64);
    // Standard error not a terminal: no progress.
    EXPECT_EQ(Analyze(temp.Path(), {"-q", "--format=json", "--dir", "."}).messages.find('\r'), std::string::npos);
    // On a terminal, "file N of M" redrawn on one line.
    const std::string command = "cd " + Quoted(temp.Path().string()) + " && script -qec " +
                                Quoted(Quoted(OFX_ANALYZER_PROGRAM) + " --format=json --dir . >/dev/null") +
                                " /dev/null > typescript.txt";
    // Checks only that a shell could be started. The exit status is not compared, as bad.ofx alone
    // keeps it from being 0; the captured text decides.
    ASSERT_EQ(std::system(command.c_str()) != -1, true);
    const std::string typescript = ReadBytes(temp.Path() / "typescript.txt");
    EXPECT_NE(typescript.find("\rfile 3 of 3"), std::string::npos) << typescript;
}

// On a terminal the progress line is redrawn at most every 50 ms and for
// the last file, not once for every file of a large folder.
TEST(Terminal, ProgressIsRedrawnNowAndThen) {
    TempDir temp;
    constexpr int kFiles = 400;
    for (int index = 0; index < kFiles; ++index) {
        fs::copy_file(kClean, temp.Path() / (std::to_string(index) + ".ofx"));
    }
    // script runs the command on a pseudo-terminal. The program's standard output is discarded
    // inside, so what script passes on is its standard error, which the outer redirection keeps;
    // script's own log goes to /dev/null. The program path is quoted twice because two shells read
    // it, first the outer one and then the one script starts.
    const std::string command = "cd " + Quoted(temp.Path().string()) + " && script -qec " +
                                Quoted(Quoted(OFX_ANALYZER_PROGRAM) + " -j 1 --no-parser-output --dir . >/dev/null") +
                                " /dev/null > typescript.txt";
    ASSERT_EQ(std::system(command.c_str()) != -1, true);
    const std::string typescript = ReadBytes(temp.Path() / "typescript.txt");
    std::size_t redraws = 0;
    // Each redraw starts with a CR, so counting "\rfile " counts redraws. Going on from at + 1
    // finds the next one and lets the loop end.
    for (std::size_t at = typescript.find("\rfile "); at != std::string::npos; at = typescript.find("\rfile ", at + 1)) {
        ++redraws;
    }
    EXPECT_NE(typescript.find("\rfile 400 of 400"), std::string::npos) << typescript;
    // Each of the 400 files would have to take over 5 ms for 100 redraws.
    EXPECT_GE(redraws, 1u);
    // A redraw for every file would make 400, four times this bound.
    EXPECT_LT(redraws, 100u) << typescript;
}

// --recursive and --include choose the files of --dir; links, FIFOs and
// folders named like statements are left out, each named with why (31/3).
TEST(Directory, ChoosesItsFilesAndNamesWhatItLeavesOut) {
    TempDir temp;
    const fs::path share = temp.Path() / "share";
    // Lies beside the searched folder, not in it, so link.ofx is the only way from share to this
    // statement.
    const fs::path secret = temp.Path() / "private";
    fs::create_directories(share / "sub");
    fs::create_directories(secret);
    fs::create_directory(share / "folder.ofx");
    fs::copy_file(kFindings, secret / "secret.ofx");
    fs::copy_file(kClean, share / "a.ofx");
    fs::copy_file(kClean, share / "sub" / "b.ofx");
    // Has statement content but another extension, so it is chosen only when --include asks for
    // it.
    fs::copy_file(kClean, share / "c.qfx");
    // A relative link target is resolved from the link's own folder, so ".." leads from share to
    // private.
    fs::create_symlink("../private/secret.ofx", share / "link.ofx");
    fs::create_symlink("nowhere.ofx", share / "dangling.ofx");
    // Nothing ever writes to this FIFO, so a program that opened it to read would hang the test
    // instead of failing it.
    ASSERT_EQ(::mkfifo((share / "pipe.ofx").c_str(), 0600), 0);
    // Returns the files a run analysed, in output order. The arguments must include --format=json,
    // since each line is parsed as an object.
    const auto files = [&](const std::vector<std::string>& arguments) {
        std::vector<std::string> names;
        for (const std::string& line : Lines(Analyze(temp.Path(), Call{arguments, {}, {}, {}}).output)) {
            names.push_back(nlohmann::json::parse(line)["file"]);
        }
        return names;
    };
    const ProgramResult plain = Analyze(temp.Path(), {"--format=json", "--dir", "share"});
    EXPECT_EQ(plain.status, 0);
    // Entries left out are named in order and counted, but the status stays 0. c.qfx and the
    // folder sub are not mentioned, as their names do not look like statements.
    EXPECT_EQ(plain.messages,
              "ofx-analyzer: share/dangling.ofx: left out: a symbolic link (--follow to follow it)\n"
              "ofx-analyzer: share/folder.ofx: left out: a folder\n"
              "ofx-analyzer: share/link.ofx: left out: a symbolic link (--follow to follow it)\n"
              "ofx-analyzer: share/pipe.ofx: left out: a FIFO\n"
              "1 file, 0 with findings, 4 left out\n");
    EXPECT_FALSE(fs::exists(share / "link.OR1"));
    EXPECT_EQ(files({"--format=json", "-q", "--dir", "share"}), (std::vector<std::string>{"share/a.ofx"}));
    EXPECT_EQ(files({"--format=json", "-q", "-r", "--dir", "share"}),
              (std::vector<std::string>{"share/a.ofx", "share/sub/b.ofx"}));
    // The pattern takes the place of the usual choice instead of adding to it: a.ofx is no longer
    // there.
    EXPECT_EQ(files({"--format=json", "-q", "--include=*.qfx", "--dir", "share"}),
              (std::vector<std::string>{"share/c.qfx"}));
    // Following links brings in link.ofx but not dangling.ofx, whose target does not exist; the
    // folder and the FIFO stay out too.
    EXPECT_EQ(files({"--format=json", "-q", "--follow", "--dir", "share"}),
              (std::vector<std::string>{"share/a.ofx", "share/link.ofx"}));
    EXPECT_TRUE(fs::exists(share / "c.OUT") == false);
    // -r only has a meaning with --dir; with a named file it is a usage error.
    EXPECT_EQ(Analyze(temp.Path(), {"-r", "share/a.ofx"}).status, 64);
}

// Usage errors in one line and the coreutils hint; short options cluster.
TEST(Usage, ErrorsAreOneLineAndShortOptionsCluster) {
    TempDir temp;
    fs::copy_file(kFindings, temp.Path() / "a.ofx");
    // The second row field is the whole message after the program's name, so a change of wording
    // in the program must be made here too.
    const struct {
        std::vector<std::string> arguments;
        std::string problem;
    } rows[] = {
        {{"--bogus", "a.ofx"}, "unrecognized option '--bogus'"},
        {{"-x", "a.ofx"}, "invalid option -- 'x'"},
        {{"a.ofx", "-j"}, "option requires an argument -- 'j'"},
        {{"--format"}, "option '--format' requires an argument"},
        {{"--quiet=yes", "a.ofx"}, "option '--quiet' doesn't allow an argument"},
        {{"--format=xml", "a.ofx"}, "invalid format 'xml' (text, json, gnu or sarif)"},
        {{"-j", "x", "a.ofx"}, "invalid number of jobs 'x' (0, one per processor, to 1024)"},
        {{"--select=nosuch", "a.ofx"}, "unknown check 'nosuch'"},
        {{"--ignore=fitid-unique", "a.ofx"}, "unknown check 'fitid-unique'"},
        {{}, "no file named"},
        {{"-", "-"}, "standard input (\"-\") can be read only once"},
    };
    for (const auto& row : rows) {
        const ProgramResult run = Analyze(temp.Path(), row.arguments);
        EXPECT_EQ(run.status, 64) << row.problem;
        // Compared as a whole, so a second message or a printed usage text would fail the test.
        EXPECT_EQ(run.messages, "ofx-analyzer: " + row.problem + "\nTry 'ofx-analyzer --help' for more information.\n");
        EXPECT_EQ(run.output, "");
    }
    // -qj0 has to be read as -q -j 0, the rest of the cluster being the argument of j. Naming
    // a.ofx twice still gives 1, so a file does not collide with its own output.
    const ProgramResult clustered = Analyze(temp.Path(), {"-qj0", "--format=gnu", "a.ofx", "a.ofx"});
    const ProgramResult apart = Analyze(temp.Path(), {"-q", "-j", "0", "--format=gnu", "a.ofx", "a.ofx"});
    EXPECT_EQ(clustered.status, 1);
    EXPECT_EQ(clustered.output, apart.output);
    EXPECT_EQ(clustered.messages, "");
    // The checks chosen by id or family, and the standard's stage, are options of every run.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"--validate", "a.ofx"},
                                                      {"--select=value,fitid-uniqueness", "a.ofx"},
                                                      {"--ignore=element-unknown", "--dir", "."},
                                                      {"--validate", "--select=sign", "a.ofx", "a.ofx"}}) {
        // Only the acceptance of the options is checked; whether the run finds anything is left
        // open.
        EXPECT_NE(Analyze(temp.Path(), arguments).status, 64) << arguments[0];
    }
}

// Row 31/7: control characters of a name are escaped in GNU lines and text
// headings; JSON keeps the name as it is.
TEST(Names, ArePrintedSafely) {
    TempDir temp;
    // The newline would split a diagnostic in two, and the escape sequence would clear a terminal
    // if printed raw. The hex escape ends at '[', which is no hex digit.
    const std::string name = "n\nl\x1b[2J.ofx";
    fs::copy_file(kFindings, temp.Path() / name);
    fs::copy_file(kClean, temp.Path() / "clean.ofx");
    const ProgramResult gnu = Analyze(temp.Path(), {"--format=gnu", name});
    for (const std::string& line : Lines(gnu.output)) {
        // Expects a backslash and a letter in place of the control characters. A raw newline would
        // leave Lines with a piece that does not start this way.
        EXPECT_EQ(line.rfind("n\\nl\\x1b[2J.ofx:", 0), 0u) << line;
    }
    std::size_t findings = 0;
    for (const std::string& line : Lines(gnu.output)) {
        // A note belongs to the finding before it, so only lines of another kind are counted.
        findings += line.find(": note: ") == std::string::npos ? 1 : 0;
    }
    EXPECT_EQ(findings, 7u);  // one line each, notes after them
    const ProgramResult text = Analyze(temp.Path(), {name, "clean.ofx"});
    EXPECT_EQ(text.output.rfind("==> n\\nl\\x1b[2J.ofx <==\r\n", 0), 0u);
    EXPECT_EQ(text.messages.find('\x1b'), std::string::npos);
    // JSON escapes control characters by its own rules, and parsing undoes that, so the name must
    // come back byte for byte.
    EXPECT_EQ(nlohmann::json::parse(Analyze(temp.Path(), {"--format=json", name}).output)["file"], name);
}

}  // namespace
