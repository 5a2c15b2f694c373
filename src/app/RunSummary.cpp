/*
 * Puts a run's progress and outcome into words for the user, and looks for problems with paths
 * before or after a run. The summaries join their parts with semicolons and leave out those with
 * nothing to tell. WriteProblem, FileProblem and FolderProblem share one convention: an empty
 * string means no problem was found, anything else is text to show. They describe the file system
 * at the moment of the call, so a later open or write can still fail.
 */
#include "app/RunSummary.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ofxanalyzer::RunProgress;
using ofxanalyzer::RunStage;

namespace {

// "1 finding", "3 findings".
std::string Counted(std::size_t count, std::string_view singular, std::string_view plural) {
    return GroupedCount(count) + " " + std::string(count == 1 ? singular : plural);
}

bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

std::string GroupedCount(std::size_t count) {
    std::string digits = std::to_string(count);
    // Works from the right so that the positions still to come stay valid: 1234567 becomes
    // 1234,567 and then 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

std::string ProgressText(const RunProgress& progress) {
    switch (progress.stage) {
    case RunStage::Parser: return "Running the parser";
    case RunStage::Records: return "Reading the records";
    // done counts the finished checks, so the one under way is the next: done 4 of 12 reads "Check
    // 5 of 12".
    case RunStage::Checks: return "Check " + GroupedCount(progress.done + 1) + " of " + GroupedCount(progress.total);
    case RunStage::Files: break;
    }
    // Once all files are done there is no next one, so the number stops at the total.
    const std::size_t current = progress.done < progress.total ? progress.done + 1 : progress.total;
    return "file " + GroupedCount(current) + " of " + GroupedCount(progress.total);
}

// The pair is the steps done and their total; the parser's 50 of 200 bytes give 25 of 100. The
// records take one step ahead of the checks, so with 10 checks the bar stands at 0 of 11 while
// reading them and at 5 of 11 after four checks.
ProgressBarSteps ProgressBarFor(const RunProgress& progress) {
    constexpr std::size_t kStepsBeforeChecks = 1;  // the records
    switch (progress.stage) {
    case RunStage::Parser:
        // By the bytes of regenerated text, in hundredths; busy until the
        // first of them are told.
        return progress.total == 0 ? ProgressBarSteps{0, 0}
                                   : ProgressBarSteps{progress.done * 100 / progress.total, 100};
    case RunStage::Records: return {0, kStepsBeforeChecks + ofxanalyzer::CheckSteps()};
    case RunStage::Checks: return {kStepsBeforeChecks + progress.done, kStepsBeforeChecks + progress.total};
    case RunStage::Files: break;
    }
    return {progress.done, progress.total};
}

// Counts the lines that begin with ERROR or WARNING after the heading of the checks. Such lines in
// the parser's part above it do not count, and a report without the heading has none.
std::size_t CountFindings(std::string_view report) {
    constexpr std::string_view kChecksBegin = "Analyzing Data\r\n";
    const std::size_t begin = report.find(kChecksBegin);
    if (begin == std::string_view::npos) {
        return 0;
    }
    std::size_t findings = 0;
    // The heading includes its line break, so the scan starts at the beginning of a line and each
    // step moves to the next one.
    for (std::size_t line = begin + kChecksBegin.size(); line < report.size();) {
        const std::string_view rest = report.substr(line);
        if (StartsWith(rest, "ERROR") || StartsWith(rest, "WARNING")) {
            ++findings;
        }
        const std::size_t end = rest.find('\n');
        line = end == std::string_view::npos ? report.size() : line + end + 1;
    }
    return findings;
}

std::string FileRunSummary(ofxanalyzer::Status status, std::string_view report,
                           const std::vector<std::string>& writtenFiles, const std::vector<std::string>& unwrittenFiles,
                           const std::string& unwrittenReason) {
    std::string summary;
    using ofxanalyzer::Status;
    switch (status) {
    case Status::Completed: {
        // The number comes from the report's text, so it agrees with what the pane shows.
        const std::size_t findings = CountFindings(report);
        summary = findings == 0 ? "No findings" : Counted(findings, "finding", "findings");
        break;
    }
    case Status::FailedParse: summary = "The file failed the parser"; break;
    case Status::FailedRead: summary = "The file could not be read"; break;
    case Status::OutOfMemory: summary = "The memory ran out"; break;
    case Status::Cancelled: summary = "Cancelled"; break;
    case Status::InvalidOptions:
    case Status::Failed: summary = "The run failed"; break;
    }
    for (std::size_t i = 0; i < writtenFiles.size(); ++i) {
        // Gives, for example, "3 findings; wrote A and B", each further file joined with "and".
        summary += i == 0 ? "; wrote " : " and ";
        summary += writtenFiles[i];
    }
    for (std::size_t i = 0; i < unwrittenFiles.size(); ++i) {
        summary += i == 0 ? "; could not write " : " and ";
        summary += unwrittenFiles[i];
    }
    if (!unwrittenFiles.empty() && !unwrittenReason.empty()) {
        summary += " (" + unwrittenReason + ")";
    }
    return summary;
}

std::string DirectoryRunSummary(const ofxanalyzer::DirectoryResult& outcome, std::size_t delivered,
                                const std::string& unwrittenReason) {
    const std::size_t unwritten = outcome.unwrittenReports.size();
    // The counts are unsigned: without the comparison, more unwritten reports than reports would
    // wrap round to a huge number.
    const std::size_t written = outcome.reports > unwritten ? outcome.reports - unwritten : 0;
    std::string summary;
    if (outcome.cancelled) {
        // Reads, for example, "Cancelled after 3 of 1,200 files; 2 got a .OUT report".
        summary = "Cancelled after " + GroupedCount(delivered) + " of " + Counted(outcome.files, "file", "files") +
                  "; " + GroupedCount(written) + " got a .OUT report";
    } else {
        summary = GroupedCount(written) + " of " + Counted(outcome.files, "file", "files") + " got a .OUT report";
    }
    if (outcome.failedParse != 0) {
        summary += "; " + GroupedCount(outcome.failedParse) + " failed the parser";
    }
    if (unwritten != 0) {
        summary += "; " + Counted(unwritten, "report", "reports") + " could not be written";
        if (!unwrittenReason.empty()) {
            summary += " (" + unwrittenReason + ")";
        }
    }
    if (outcome.outOfMemory) {
        summary += "; the memory ran out";
    }
    return summary;
}

std::vector<std::string> UnwrittenParserOutputs(std::string_view parserReport) {
    constexpr std::string_view kUnwritable = "Parser Output Could Not Be Written: ";
    std::vector<std::string> paths;
    for (std::size_t at = parserReport.find(kUnwritable); at != std::string_view::npos;
         at = parserReport.find(kUnwritable, at)) {
        // Moves past the prefix to the path, which also keeps the next search from finding the
        // same line again.
        at += kUnwritable.size();
        const std::size_t end = parserReport.find_first_of("\r\n", at);
        // A path on an unterminated last line runs to the end of the text.
        paths.emplace_back(parserReport.substr(at, end == std::string_view::npos ? end : end - at));
    }
    return paths;
}

std::string WriteProblem(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    // "out.txt" gives ".", "/out.txt" gives "/" and "/a/out.txt" gives "/a".
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    // Creating a file takes both write and search permission on its folder, so the folder is asked
    // about first.
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        return std::strerror(errno);
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
        // stat succeeded and left no error in errno, so the text is made from EISDIR directly.
        return std::strerror(EISDIR);
    }
    // A file that does not exist yet is no problem, as the folder allows creating it. Otherwise
    // errno comes from the second access call.
    if (::access(path.c_str(), F_OK) == 0 && ::access(path.c_str(), W_OK) != 0) {
        return std::strerror(errno);
    }
    return {};
}

std::string FileProblem(const std::string& path) {
    if (path.empty()) {
        return "Type the file to analyze in the Filename field, or pick one with Browse.";
    }
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // ENOTDIR means that a part of the path before the last is not a folder, which for the
        // user is a missing file as well.
        if (errno == ENOENT || errno == ENOTDIR) {
            return "File not found: " + path;
        }
        return "File cannot be opened: " + path + " (" + std::strerror(errno) + ")";
    }
    if (S_ISDIR(status.st_mode)) {
        return path + " is a folder: use Analyze Dir to analyze the .ofx files in it.";
    }
    // Tested before opening, because opening a pipe or a device can wait or have effects of its
    // own.
    if (!S_ISREG(status.st_mode)) {
        return "Not a file: " + path;
    }
    // Opening is the real test of read permission; the descriptor is not used further. O_NONBLOCK
    // keeps the call from waiting should a pipe have taken the file's place since stat.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return "File cannot be read: " + path + " (" + std::strerror(errno) + ")";
    }
    ::close(descriptor);
    if (status.st_size == 0) {
        return "File is empty: " + path;
    }
    return {};
}

std::string FolderProblem(const std::string& folder) {
    namespace fs = std::filesystem;
    // Asked without its final "/", so that a file is told from a missing path.
    const std::string named = folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    std::error_code error;
    const fs::file_status status = fs::status(named, error);
    if (status.type() == fs::file_type::not_found) {
        return "Folder not found: " + folder;
    }
    // When status itself failed the type is unknown, so the case is left to the listing below,
    // which can name the reason.
    if (!error && status.type() != fs::file_type::directory) {
        return "Not a folder: " + named;
    }
    const auto names = ofxanalyzer::OfxFilesIn(folder);
    if (!names) {
        // OfxFilesIn gives no reason for its failure, so the folder is opened once more only to
        // get the error's text; if that succeeds, the message goes without one.
        fs::directory_iterator probe(folder, error);
        return "Folder cannot be searched: " + folder + (error ? " (" + error.message() + ")" : "");
    }
    if (names->empty()) {
        return "No .ofx files in " + folder;
    }
    return {};
}
