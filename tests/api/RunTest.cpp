/*
 * Compares two ways into the same work: the analysis functions called directly, and the library's
 * run functions that shells use. For single files and for a directory, the direct run goes first
 * on a copy, its report, messages and files are noted, its outputs are deleted, and the interface
 * then runs on the same path. Deleting in between is what makes the second list of files proof of
 * what the second run wrote. Further tests cover what the options govern: where outputs go, which
 * files are listed and run, refusal of unknown checks, and cancelling through an observer.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/AnalyzeDirectory.h"
#include "analysis/AnalyzeFile.h"
#include "io/Executor.h"
#include "ofx-analyzer/Run.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

// The runs of the library's interface against the runs of the analysis they
// stand on: the shells go through the first, so each must give what the
// second gives, byte for byte.

namespace {

namespace fs = std::filesystem;
using ofxanalyzer::Result;
using ofxanalyzer::RunOptions;
using ofxanalyzer::Status;

const std::string kFixtures = OFX_API_FIXTURES;
const std::string kDirectoryFixtures = std::string(OFX_TEST_DIR) + "/analysis/fixtures/directory";
const std::string kSample = std::string(OFX_EXAMPLES_DIR) + "/sample.ofx";

// Binary mode, because the reports written to .OUT files are compared byte for byte, line ends
// included.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Records the report as the observer is told it, and can cancel the run at
// the first progress of a stage.
class Observer : public ofxanalyzer::RunObserver {
public:
    void ReportRestarted() override {
        // Text told before a restart is dropped, so report ends up as the final one. The count
        // lets a test show that a run did not begin at all.
        report.clear();
        ++restarts;
    }
    void ReportAppended(std::string_view text) override { report.append(text); }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    // A run can ask for the cancel through this call or read the flag below; both look at the same
    // atomic, so they cannot disagree.
    bool CancelRequested() override { return cancel.load(); }
    const std::atomic<bool>* CancelFlag() const override { return &cancel; }
    void Progress(const ofxanalyzer::RunProgress& progress) override {
        stages.push_back(progress.stage);
        // With cancelAt empty, progress cancels nothing. The flag is not reset here, so an
        // observer that has cancelled one run would cancel the next one too.
        if (cancelAt && progress.stage == *cancelAt) {
            cancel = true;
        }
    }

    std::string report;
    int restarts = 0;
    std::vector<std::string> messages;
    std::vector<ofxanalyzer::RunStage> stages;
    std::optional<ofxanalyzer::RunStage> cancelAt;
    // Atomic, so that it can be read on a thread other than the one that sets it.
    std::atomic<bool> cancel{false};
};

// One fixture copied into a folder of its own, run through the analysis and
// then, its outputs removed, through the interface.
struct BothRuns {
    // Holds an Observer, whose atomic can be neither copied nor moved. A function therefore cannot
    // return a local BothRuns, and RunBoth fills one that its caller owns.
    Result result;
    Observer observer;
    // The internal members are the expected side, taken from the direct analysis run.
    std::string internalReport;
    std::vector<std::string> internalMessages;
    std::vector<std::string> internalFiles;
    std::vector<std::string> files;
};

// Of the caller's options, validate alone is carried over to the direct run. A caller that sets
// another one would compare two runs made under different settings.
void RunBoth(const std::string& fixture, BothRuns& runs, const RunOptions& options = {}) {
    TempDir folder;
    // Both runs use this one path, so texts that name the file cannot differ between them.
    const fs::path file = folder.Path() / fs::path(fixture).filename();
    fs::copy_file(fixture, file);
    Executor executor(4);
    std::string fileName = file.string();
    RecordingView view;
    FileFindings findings;
    FileRunOptions internal;
    internal.collect = &findings;
    internal.executor = &executor;
    internal.validate = options.analysis.validate;
    AnalyzeFile(fileName, runs.internalReport, view, {}, internal);
    for (const RecordingView::Message& message : view.messages) {
        runs.internalMessages.push_back(message.text);
    }
    // Listed before the outputs are removed, as this is the list the second run has to match.
    runs.internalFiles = FilesIn(folder.Path());
    for (const std::string& name : runs.internalFiles) {
        // Leaves the input and removes the rest, so that an output found after the second run was
        // written by it.
        if (name != file.filename().string()) {
            fs::remove(folder.Path() / name);
        }
    }
    ofxanalyzer::ThreadPool pool(4);
    // The caller's options are const, so the pool is set on a copy.
    RunOptions withPool = options;
    withPool.pool = &pool;
    runs.result = ofxanalyzer::RunFile(file.string(), runs.observer, withPool);
    runs.files = FilesIn(folder.Path());
}

TEST(RunFile, ReportAndOutputsAreTheAnalysisRunsOwn) {
    // Five files, each with and without validation, make ten pairs of runs: files that pass, one
    // that fails the parser, and one that gives findings.
    for (const std::string& fixture :
         {kSample, kFixtures + "/broken.ofx", kFixtures + "/duplicate.ofx",
          std::string(OFX_TEST_DIR) + "/analysis/fixtures/no_aggregates.ofx", kDirectoryFixtures + "/clean_a.ofx"}) {
        SCOPED_TRACE(fixture);
        for (const bool validate : {false, true}) {
            BothRuns runs;
            RunOptions options;
            options.analysis.validate = validate;
            RunBoth(fixture, runs, options);
            // Guards the comparisons below, which two empty reports would also satisfy.
            EXPECT_FALSE(runs.internalReport.empty());
            EXPECT_EQ(runs.result.report, runs.internalReport);
            EXPECT_EQ(runs.observer.report, runs.internalReport);
            EXPECT_EQ(runs.observer.messages, runs.internalMessages);
            EXPECT_EQ(runs.files, runs.internalFiles);
            // The outputs the result names are those the run wrote.
            std::vector<std::string> written;
            // writtenOutputs holds paths and the folder listing bare names, so the paths are cut
            // down to names before the two are compared.
            for (const std::string& path : runs.result.writtenOutputs) {
                written.push_back(fs::path(path).filename().string());
            }
            std::vector<std::string> outputs;
            for (const std::string& name : runs.files) {
                if (name.ends_with(".OR1") || name.ends_with(".TR1")) {
                    outputs.push_back(name);
                }
            }
            // In order as well as in content: the result must name what is in the folder, no more
            // and no less.
            EXPECT_EQ(written, outputs);
        }
    }
}

TEST(RunFile, ResultHoldsTheFindingsWithTheirPlacesAndTheParserStage) {
    BothRuns duplicate;
    RunBoth(kFixtures + "/duplicate.ofx", duplicate);
    EXPECT_EQ(duplicate.result.status, Status::Completed);
    EXPECT_EQ(duplicate.result.parserOutcome, "passed");
    EXPECT_EQ(duplicate.result.readOutcome, "read");
    EXPECT_TRUE(duplicate.result.hasFindings);
    ASSERT_FALSE(duplicate.result.findings.empty());
    const ofxanalyzer::Finding& finding = duplicate.result.findings.front();
    EXPECT_EQ(finding.check, "fitid-uniqueness");
    EXPECT_NE(finding.place.line, 0U);
    // A repeated FITID concerns two places: the finding's own and one related place, and both need
    // a line for a shell to point at.
    ASSERT_EQ(finding.related.size(), 1U);
    EXPECT_NE(finding.related.front().place.line, 0U);
    // The finding's text stands word for word in the report, so structured findings and the
    // printed report tell the same thing.
    EXPECT_NE(duplicate.result.report.find(finding.text), std::string::npos);

    BothRuns broken;
    RunBoth(kFixtures + "/broken.ofx", broken);
    EXPECT_EQ(broken.result.status, Status::FailedParse);
    // The outcome of the parser stage is kept as a word beside the status, "failed" here and
    // "passed" for the file above.
    EXPECT_EQ(broken.result.parserOutcome, "failed");
    ASSERT_FALSE(broken.result.parserErrors.empty());
    EXPECT_NE(broken.result.parserErrors.front().place.line, 0U);
    // substr stops at the end of the report, so the sizes agree when the report is at least as
    // long as the parser's part. The check after it shows that this part is contained in the
    // report.
    EXPECT_EQ(broken.result.report.substr(0, broken.result.parserReport.size()).size(),
              broken.result.parserReport.size());
    EXPECT_NE(broken.result.report.find(broken.result.parserReport), std::string::npos);
}

TEST(RunFile, ParserOutputsGoWhereTheOptionsSay) {
    TempDir folder;
    const fs::path file = folder.Path() / "bank.ofx";
    fs::copy_file(kFixtures + "/bank.ofx", file);
    // Made before the runs, so it belongs in the listing that follows the run without outputs.
    fs::create_directory(folder.Path() / "outputs");
    Observer none;
    RunOptions options;
    options.parserOutputs = ofxanalyzer::ParserOutputs::None;
    const Result nowhere = ofxanalyzer::RunFile(file.string(), none, options);
    EXPECT_EQ(nowhere.status, Status::Completed);
    // Nothing is added to the folder, although the same file gives bank.OR1 in the second run.
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"bank.ofx", "outputs"}));
    EXPECT_TRUE(nowhere.writtenOutputs.empty());

    Observer into;
    options.parserOutputs = ofxanalyzer::ParserOutputs::IntoFolder;
    // The file keeps its base name and changes folder: bank.ofx gives outputs/bank.OR1, and
    // writtenOutputs names it by that full path.
    options.outputFolder = (folder.Path() / "outputs").string();
    const Result inFolder = ofxanalyzer::RunFile(file.string(), into, options);
    EXPECT_EQ(FilesIn(folder.Path() / "outputs"), std::vector<std::string>{"bank.OR1"});
    EXPECT_EQ(inFolder.writtenOutputs, std::vector<std::string>{(folder.Path() / "outputs/bank.OR1").string()});
    // The report is the same wherever the outputs go.
    EXPECT_EQ(inFolder.report, nowhere.report);
    // What the observer was told is free of the output place too, not just the finished report.
    EXPECT_EQ(into.report, nowhere.report);
}

TEST(RunFile, CancelStopsTheRunWithTheCancelledLine) {
    TempDir folder;
    const fs::path file = folder.Path() / "sample.ofx";
    // Copied, because the run below uses the default options and may leave an output beside its
    // input.
    fs::copy_file(kSample, file);
    Observer observer;
    // The cancel is raised from inside the run, when it first tells progress of the Records stage,
    // so the point of stopping does not depend on timing.
    observer.cancelAt = ofxanalyzer::RunStage::Records;
    const Result result = ofxanalyzer::RunFile(file.string(), observer);
    EXPECT_EQ(result.status, Status::Cancelled);
    EXPECT_STREQ(ofxanalyzer::StatusName(result.status), "cancelled");
    EXPECT_TRUE(result.report.ends_with("Analysis Cancelled By The User\r\n")) << result.report;
    // The closing line reaches the observer as well, so a shell that shows the report as it grows
    // also shows how it ended.
    EXPECT_EQ(observer.report, result.report);
}

TEST(RunFile, UnknownCheckIsRefusedBeforeTheRun) {
    Observer observer;
    RunOptions options;
    options.analysis.select = {"no-such-check"};
    // Runs on the sample in place, since a refusal comes before anything is read or written.
    const Result result = ofxanalyzer::RunFile(kSample, observer, options);
    EXPECT_EQ(result.status, Status::InvalidOptions);
    EXPECT_EQ(result.error, "unknown check: no-such-check");
    // Still zero: the observer was not told of a report, so a shell keeps what it was showing.
    EXPECT_EQ(observer.restarts, 0);
}

TEST(RunFiles, EachFileComesInOrderAsItsOwnRunGivesIt) {
    for (const auto outputs : {ofxanalyzer::ParserOutputs::None, ofxanalyzer::ParserOutputs::BesideFile}) {
        TempDir folder;
        // In the order written here, which is not the order of names: sample, broken, duplicate,
        // bank, clean_a. Results have to follow this order.
        std::vector<std::string> paths;
        for (const std::string& fixture : {kSample, kFixtures + "/broken.ofx", kFixtures + "/duplicate.ofx",
                                           kFixtures + "/bank.ofx", kDirectoryFixtures + "/clean_a.ofx"}) {
            paths.push_back((folder.Path() / fs::path(fixture).filename()).string());
            fs::copy_file(fixture, paths.back());
        }
        // Noted before the first run, to tell inputs from outputs when cleaning up.
        const std::vector<std::string> inputs = FilesIn(folder.Path());
        RunOptions options;
        options.parserOutputs = outputs;
        std::vector<Result> alone;
        std::vector<std::vector<std::string>> aloneMessages;
        // The expected side: each path run by itself, without a pool, with an observer of its own
        // so that messages stay apart.
        for (const std::string& path : paths) {
            Observer observer;
            alone.push_back(ofxanalyzer::RunFile(path, observer, options));
            aloneMessages.push_back(observer.messages);
        }
        const std::vector<std::string> aloneFiles = FilesIn(folder.Path());
        // Removes what the single runs wrote, so the files compared at the end are those of the
        // joint run.
        for (const std::string& name : aloneFiles) {
            if (std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
                fs::remove(folder.Path() / name);
            }
        }
        ofxanalyzer::ThreadPool pool(4);
        options.pool = &pool;
        // Up to three files may be under way at once, so a later file can finish before an earlier
        // one; delivery must keep the order of paths all the same.
        options.jobs = 3;
        std::vector<std::size_t> order;
        ofxanalyzer::RunFiles(paths, options,
                              [&](std::size_t index, Result& result, std::vector<std::string>& messages) {
                                  // No lock guards order, so the test relies on these calls coming
                                  // one at a time and being over when RunFiles returns.
                                  order.push_back(index);
                                  EXPECT_EQ(result.path, paths[index]);
                                  EXPECT_EQ(result.status, alone[index].status);
                                  EXPECT_EQ(result.report, alone[index].report);
                                  EXPECT_EQ(result.findings.size(), alone[index].findings.size());
                                  EXPECT_EQ(result.writtenOutputs, alone[index].writtenOutputs);
                                  EXPECT_EQ(messages, aloneMessages[index]);
                              });
        EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4}));
        EXPECT_EQ(FilesIn(folder.Path()), aloneFiles);
        // Index 1 is broken.ofx. A file that fails the parser has a place in the sequence like the
        // others and does not end it.
        EXPECT_EQ(alone[1].status, Status::FailedParse);
        // Five inputs alone, or with outputs beside them one more for each: 5 + 5 = 10.
        EXPECT_EQ(aloneFiles.size(), outputs == ofxanalyzer::ParserOutputs::None ? 5U : 10U);
    }
}

// The fixture directory copied, run through the analysis and then, its
// outputs removed, through the interface.
TEST(RunDirectory, ReportOutcomeAndFilesInOrderAreTheAnalysisRunsOwn) {
    TempDir folder;
    const fs::path directory = folder.Path() / "statements";
    // Copies the folder's files but does not descend into subfolders.
    fs::copy(kDirectoryFixtures, directory);
    for (const auto& entry : fs::directory_iterator(directory)) {
        // Takes away what is not an input, so the listings below hold .ofx files and what the runs
        // themselves add.
        if (entry.path().extension() != ".ofx") {
            fs::remove(entry.path());
        }
    }
    const std::vector<std::string> inputs = FilesIn(directory);
    Executor executor(4);
    std::string internalName = directory.string();
    std::string internalReport;
    RecordingView view;
    DirectoryOptions internal;
    internal.executor = &executor;
    internal.jobs = 3;
    // Uses four threads and three jobs, the same figures as the interface run below.
    const DirectoryOutcome expected =
        AnalyzeDirectory(internalName, internalReport, view, ParserStageInto({}, &executor), internal);
    const std::vector<std::string> internalFiles = FilesIn(directory);
    std::vector<std::string> internalOuts;
    for (const std::string& name : internalFiles) {
        if (name.ends_with(".OUT")) {
            // Read here because the next step deletes the file. Contents are kept in name order,
            // as the second run's are, so the two lists can be compared position by position.
            internalOuts.push_back(ReadBytes(directory / name));
        }
        if (std::find(inputs.begin(), inputs.end(), name) == inputs.end()) {
            fs::remove(directory / name);
        }
    }

    ofxanalyzer::ThreadPool pool(4);
    Observer observer;
    RunOptions options;
    options.pool = &pool;
    options.jobs = 3;
    std::vector<std::string> order;
    std::vector<Status> statuses;
    const ofxanalyzer::DirectoryResult result =
        ofxanalyzer::RunDirectory(directory.string(), observer, options, [&](Result& file) {
            order.push_back(fs::path(file.path).filename().string());
            statuses.push_back(file.status);
            // In a directory run the delivered result comes without its report text; the text of
            // each file is in its .OUT file.
            EXPECT_TRUE(file.report.empty());
        });
    // Compared with the string that was handed to the analysis run, as that run left it, and not
    // with the folder's path written out anew.
    EXPECT_EQ(result.path, internalName);
    EXPECT_EQ(result.report, internalReport);
    EXPECT_EQ(observer.report, internalReport);
    EXPECT_EQ(FilesIn(directory), internalFiles);
    std::vector<std::string> outs;
    for (const std::string& name : FilesIn(directory)) {
        if (name.ends_with(".OUT")) {
            outs.push_back(ReadBytes(directory / name));
        }
    }
    EXPECT_EQ(outs, internalOuts);
    // Delivered in name order, although three files may be worked on at once.
    EXPECT_EQ(order, inputs);
    // The first file by name fails the parser and the remaining three are still run, which agrees
    // with failedParse being 1 below.
    EXPECT_EQ(statuses,
              (std::vector<Status>{Status::FailedParse, Status::Completed, Status::Completed, Status::Completed}));
    EXPECT_TRUE(result.searched);
    EXPECT_EQ(result.files, expected.files);
    EXPECT_EQ(result.reports, expected.reports);
    EXPECT_EQ(result.failedParse, 1U);
    EXPECT_EQ(result.withFindings, expected.withFindings);
    EXPECT_EQ(result.writtenReports, expected.writtenReports);
    EXPECT_FALSE(result.cancelled);
}

TEST(RunDirectory, CancelBeforeTheSecondFileStopsTheRun) {
    TempDir folder;
    const fs::path directory = folder.Path() / "statements";
    fs::create_directory(directory);
    for (const char* name : {"clean_a.ofx", "clean_b.ofx", "duplicate_fitid.ofx"}) {
        fs::copy_file(kDirectoryFixtures + "/" + name, directory / name);
    }
    Observer observer;
    RunOptions options;
    std::size_t delivered = 0;
    const ofxanalyzer::DirectoryResult result =
        ofxanalyzer::RunDirectory(directory.string(), observer, options, [&](Result&) {
            ++delivered;
            // Raised while the first file's result is being delivered, so the run finds it set
            // before the second file.
            observer.cancel = true;
        });
    EXPECT_TRUE(result.cancelled);
    // Counts the files listed, not those run: three were found and one was delivered.
    EXPECT_EQ(result.files, 3U);
    EXPECT_EQ(delivered, 1U);
    EXPECT_EQ(observer.report, result.report);
    // The path of the first file and then the cancelled line, with no path of a second file
    // between them: that file was not started.
    EXPECT_EQ(result.report,
              "Analyze Dir only analyzes OFX files.\r\nOutput for each file is in .OUT file.\r\n\r\n"
              "Files being processed:\r\n\t" +
                  (directory / "clean_a.ofx").string() + "\r\nAnalysis Cancelled By The User\r\n");
}

TEST(RunDirectory, ListedFilesAloneAreRun) {
    TempDir folder;
    for (const char* name : {"clean_a.ofx", "clean_b.ofx"}) {
        fs::copy_file(kDirectoryFixtures + "/" + name, folder.Path() / name);
    }
    Observer observer;
    RunOptions options;
    // Names relative to the directory. clean_a.ofx is there too but is neither run nor given an
    // output.
    options.files = std::vector<std::string>{"clean_b.ofx"};
    // Holds back the .OUT reports alone. The parser's output is a separate option, so clean_b.OR1
    // still appears in the folder.
    options.writeReports = false;
    std::vector<std::string> order;
    const ofxanalyzer::DirectoryResult result = ofxanalyzer::RunDirectory(
        folder.Path().string(), observer, options, [&](Result& file) { order.push_back(file.path); });
    EXPECT_EQ(result.files, 1U);
    // The delivered path is the full one, although the option gave a bare name.
    EXPECT_EQ(order, std::vector<std::string>{(folder.Path() / "clean_b.ofx").string()});
    EXPECT_EQ(FilesIn(folder.Path()), (std::vector<std::string>{"clean_a.ofx", "clean_b.OR1", "clean_b.ofx"}));
}

TEST(RunDirectory, ListsAsTheOptionsSayAndShowsTheListingFirst) {
    TempDir folder;
    fs::create_directory(folder.Path() / "sub");
    fs::copy_file(kDirectoryFixtures + "/clean_a.ofx", folder.Path() / "a.ofx");
    fs::copy_file(kDirectoryFixtures + "/clean_b.ofx", folder.Path() / "sub/b.ofx");
    fs::copy_file(kDirectoryFixtures + "/clean_b.ofx", folder.Path() / "c.qfx");
    // The link matches the pattern *.ofx, so leaving it out is due to its being a link and not to
    // its name.
    fs::create_symlink(folder.Path() / "a.ofx", folder.Path() / "link.ofx");
    ofxanalyzer::ListingOptions choice;
    choice.recursive = true;
    choice.include = {"*.ofx", "*.qfx"};
    const ofxanalyzer::DirectoryListing listing = ofxanalyzer::ListOfxFiles(folder.Path().string(), choice);
    EXPECT_TRUE(listing.searched);
    // Names are relative to the folder, with the subfolder in front, and sorted as whole strings,
    // which puts sub/b.ofx last.
    EXPECT_EQ(listing.names, (std::vector<std::string>{"a.ofx", "c.qfx", "sub/b.ofx"}));
    ASSERT_EQ(listing.leftOut.size(), 1U);
    // What is passed over is reported by name, so a shell can tell the user about it.
    EXPECT_EQ(listing.leftOut.front().name, "link.ofx");
    // A folder that does not exist is told apart from an empty one by searched.
    EXPECT_FALSE(ofxanalyzer::ListOfxFiles((folder.Path() / "none").string()).searched);

    for (const bool take : {true, false}) {
        Observer observer;
        RunOptions options;
        options.listing = choice;
        options.writeReports = false;
        options.parserOutputs = ofxanalyzer::ParserOutputs::None;
        std::vector<std::string> shown;
        // Called with the listing before files are run, and its answer decides: true goes on,
        // false ends the run there. It refers to shown and take by reference, so both have to
        // outlive the run.
        options.listed = [&](const ofxanalyzer::DirectoryListing& found) {
            shown = found.names;
            return take;
        };
        std::size_t delivered = 0;
        const ofxanalyzer::DirectoryResult result =
            ofxanalyzer::RunDirectory(folder.Path().string(), observer, options, [&](Result&) { ++delivered; });
        // The listing is shown in both rounds, also when it is then turned down.
        EXPECT_EQ(shown, listing.names);
        // Three files when accepted, the link not among them, and none when refused.
        EXPECT_EQ(delivered, take ? 3U : 0U);
        // A refused run ends without the completion message, so a shell does not announce work
        // that was not done.
        EXPECT_EQ(observer.messages,
                  take ? std::vector<std::string>{"Completed Analyzing Directory."} : std::vector<std::string>{});
    }
}

}  // namespace
