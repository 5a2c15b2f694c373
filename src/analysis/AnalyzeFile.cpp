/*
 * Takes one statement file through the parser, the load, the checks and, when asked, the
 * standard's check, writing the report as it goes. AnalyzeFile is the frame: it turns memory
 * running out into an outcome, frees the records and tells the view when the run begins and ends.
 * Inside it a FileRun goes through the stages in order and asks between them whether the user
 * cancelled. The source bytes are read once and shared by both halves of the run, so they must
 * outlive the records that view them.
 */
#include "analysis/AnalyzeFile.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <utility>

#include "checks/CheckSequence.h"
#include "analysis/AnalysisAhead.h"
#include "analysis/LoadStatement.h"
#include "analysis/OutOfMemoryMessage.h"
#include "analysis/StandardStage.h"
#include "model/StatementRecords.h"
#include "report/Locate.h"
#include "report/ReportText.h"

namespace {

RunOutcome Ended(Ending status, bool findings = false) { return {{status}, findings, {}}; }

// One run over one file: the report grows line by line and the pane is
// refreshed after nearly every step, since the run holds the thread.
class FileRun {
public:
    FileRun(std::string& fileName, std::string& reportText, AnalysisView& view, ReportFeed& feed,
            const ParserStage& parse, const FileRunOptions& options)
        : m_fileName(fileName),
          m_report(reportText),
          m_view(view),
          m_feed(feed),
          m_parse(parse),
          m_collect(options.collect),
          m_quiet(options.quiet),
          m_aheadFrom(options.analyseAheadFrom),
          m_validate(options.validate),
          m_filter(options.filter),
          m_executor(options.executor),
          m_readRecords(options.readRecords) {}

    RunOutcome Run() {
        m_report.clear();
        m_feed.Restart();
        Say("Running Data Through Parser\r\n");
        m_view.Progress({RunStage::Parser, 0, 0});
        // Taken after the progress line, so that the text from here on is the parser stage's
        // alone. In a quiet run that line is left out and this is 0; otherwise it is 29.
        const std::size_t parserBegin = m_report.size();
        // Read once: both stages take views of the same bytes.
        ReadSourceFile(m_fileName, m_source, m_executor);
        // Built before the parser stage, so that a large enough file can be analysed while that
        // stage runs. Being local to Run, it is destroyed on every way out, a thrown bad_alloc
        // included, before AnalyzeFile has FreeRecords release the source it was given.
        AnalysisAhead ahead(m_source, m_aheadFrom, m_executor, {m_validate, m_filter});
        ParserErrors errors;
        const bool passed = m_parse ? m_parse(m_fileName, m_source, m_report, errors) : ParseTellingProgress(errors);
        // Set only through ParseTellingProgress. After a stage supplied by the caller it stays
        // false, and a cancel is noticed at the Stopped call further down.
        if (m_parserStopped) {
            m_cancelled = true;
            Report(kRunCancelledLine);
            return Ended(Ending::Stopped);
        }
        // Collected before a quiet run cuts the stage's text out of the report, so parserReport
        // holds that text either way.
        if (m_collect != nullptr) {
            CollectParserStage(*m_collect, passed, std::string_view(m_report).substr(parserBegin), errors);
        }
        if (passed && m_quiet) {
            // Only "No Parse Errors" goes: an output it could not write is still said.
            constexpr std::string_view kPassed = "No Parse Errors\r\n\r\n";
            const std::string_view stage = std::string_view(m_report).substr(parserBegin);
            m_report.erase(parserBegin, stage.starts_with(kPassed) ? kPassed.size() : stage.size());
        }
        if (!passed) {
            Message("File Failed Parse.");
            return Ended(Ending::ParserFailed);
        }
        Refresh();
        if (Stopped()) {
            return Ended(Ending::Stopped);
        }
        Say("Reading Data Into Buffer\r\n");
        m_view.Progress({RunStage::Records, 0, 0});
        const Outcome loaded = ahead.Load(m_records, [this](std::string_view line) { Say(line); });
        if (m_collect != nullptr) {
            m_collect->readOutcome = LoadResultName(loaded.status);
        }
        // The load's own outcome is passed on as it stands, so its details reach the caller along
        // with the status.
        if (!loaded.Done()) {
            Report(LoadFailureLine(loaded.status));
            return {loaded, false, {}};
        }
        if (Stopped()) {
            return Ended(Ending::Stopped);
        }
        Say("Analyzing Data\r\n");
        bool findings = RunChecks(ahead);
        // m_cancelled is tested first because a cancel seen inside RunChecks has already written
        // its line, and asking Stopped again would write it twice. Without validate nothing asks
        // after the last check, so a cancel arriving then still ends as Done.
        if (m_validate && !m_cancelled && !Stopped()) {
            // The call stands on the left of the || on purpose: the other way round, findings from
            // the checks would short-circuit it and the standard's stage would not run.
            findings = CheckStandard(ahead) || findings;
        }
        // Done ahead of the return for a cancelled run, so findings made before the cancel are
        // still placed. It needs the source and the records, which AnalyzeFile frees once Run
        // returns.
        if (m_collect != nullptr || m_readRecords) {
            const TextOrigin origin = TextOriginOf(m_source.text, m_source.markup);
            if (m_collect != nullptr) {
                PlaceFindings(origin, m_findings, m_records.source, *m_collect);
                m_collect->severities = m_severities;
            }
            if (m_readRecords) {
                m_readRecords(m_records, origin);
            }
        }
        if (m_cancelled) {
            return Counted(Ended(Ending::Stopped, findings));
        }
        Say("Done Analyzing File\r\n");
        if (!m_quiet) {
            Message("Completed Analyzing File.");
        }
        return Counted(Ended(Ending::Done, findings));
    }

    // The records go first because they view the source's bytes. When memory runs out this is
    // called twice, in the handler and again at the common end, so it has to accept records
    // already freed.
    void FreeRecords() {
        m_records.Free();
        m_source = SourceFile();
    }

private:
    // The outcome with the counts of the findings written.
    RunOutcome Counted(RunOutcome outcome) const {
        outcome.severities = m_severities;
        return outcome;
    }

    // A cancel is looked for only where a step has a progress line; steps without one belong to
    // the stage before. If step 2 has a line and step 3 has none, a cancel during step 2 is seen
    // only after step 3. The first step does not ask, since Run has just done so.
    bool RunChecks(AnalysisAhead& ahead) {
        bool findings = false;
        for (std::size_t i = 0; i < kCheckSequence.size(); ++i) {
            const CheckStep& step = kCheckSequence[i];
            // Each check with a progress line of its own begins a stage.
            if (i > 0 && !step.progressLine.empty() && Stopped()) {
                break;
            }
            m_view.Progress({RunStage::Checks, i, kCheckSequence.size()});
            if (!step.progressLine.empty()) {
                Say(step.progressLine);
            }
            std::vector<Finding> found;
            ahead.Check(i, m_records, FindingSink(found));
            // Filtered before anything is counted or written, so a dropped finding affects neither
            // the result, the severities nor the report.
            KeepAllowed(found, m_filter);
            findings = findings || !found.empty();
            Keep(found);
        }
        return findings;
    }

    // The standard's findings, a stage after the checks.
    bool CheckStandard(AnalysisAhead& ahead) {
        Say(kStandardStageLine);
        std::vector<Finding> found = ahead.CheckStandard();
        // Stricter than RunChecks, where whatever is left after the filter counts. It is asked
        // before Keep, which takes the vector by non-const reference, so nothing here depends on
        // its contents afterwards.
        const bool counts = CountsAsFinding(found);
        Keep(found);
        return counts;
    }

    // Writes the findings into the report, and keeps them for the other
    // forms of output when they are collected.
    void Keep(std::vector<Finding>& found) {
        for (const Finding& finding : found) {
            CountSeverity(m_severities, finding.severity);
        }
        AppendFindingsText(m_report, found);
        if (m_collect != nullptr) {
            FindingSink(m_findings).Append(found);
        }
        Refresh();
    }

    // A cancel asked for since the last boundary ends the report with a line
    // saying so.
    bool Stopped() {
        // Asks the view afresh and writes the line each time the answer is yes, so a caller that
        // gets true must end the run without asking again.
        m_cancelled = m_view.CancelRequested();
        if (m_cancelled) {
            Report(kRunCancelledLine);
        }
        return m_cancelled;
    }

    // The parser stage used when the caller supplied none. It hands over the view's cancel flag,
    // so a cancel can end the stage midway instead of waiting for the next boundary.
    bool ParseTellingProgress(ParserErrors& errors) {
        bool outOfMemory = false;
        const bool passed = ParseAndReportInto(
            m_fileName, m_report, {},
            [this](std::uint64_t written, std::uint64_t fileBytes) {
                // Capped so that progress does not pass its total: 1200 written for a file of 1000
                // bytes is shown as 1000 of 1000.
                m_view.Progress({RunStage::Parser, static_cast<std::size_t>(std::min(written, fileBytes)),
                                 static_cast<std::size_t>(fileBytes)});
            },
            &errors, m_executor, &m_source, &outOfMemory, m_view.CancelFlag(), &m_parserStopped);
        if (outOfMemory) {
            throw std::bad_alloc();  // the run ends as one out of memory
        }
        return passed;
    }

    // A progress line, left out of a quiet run's report.
    void Say(std::string_view line) {
        if (!m_quiet) {
            Report(line);
        }
    }

    void Report(std::string_view line) {
        m_report.append(line);
        Refresh();
    }

    void Refresh() { m_feed.Flush(); }

    // A box, with the report shown up to it.
    void Message(const std::string& text) {
        Refresh();
        m_view.ShowMessage(text);
    }

    std::string& m_fileName;
    std::string& m_report;
    AnalysisView& m_view;
    ReportFeed& m_feed;
    const ParserStage& m_parse;
    FileFindings* m_collect;
    bool m_quiet;
    std::uint64_t m_aheadFrom;
    bool m_validate;
    const CheckFilter* m_filter;
    Executor* m_executor;
    // A reference into the caller's options, like m_parse to its argument; both last because the
    // FileRun lives only within the AnalyzeFile call.
    const std::function<void(const StatementRecords&, const TextOrigin&)>& m_readRecords;
    // Filled only when the run collects; otherwise findings go into the report text and the counts
    // alone.
    std::vector<Finding> m_findings;
    SourceFile m_source;  // the file as read once for the run, which the records view
    // Declared after m_source, so it is destroyed before the bytes it views.
    StatementRecords m_records;
    SeverityCounts m_severities;  // of the findings written so far
    bool m_cancelled = false;
    bool m_parserStopped = false;  // a cancel ended the parser stage
};

}  // namespace

const char* RunStatusName(Ending run) {
    switch (run) {
    case Ending::Done: return "completed";
    case Ending::ParserFaulty:
    case Ending::ParserFailed: return "failed-parse";
    case Ending::CannotOpen:
    case Ending::ReadFailed:
    case Ending::TooLarge: return "failed-read";
    case Ending::OutOfMemory: return "out-of-memory";
    case Ending::Stopped: return "cancelled";
    }
    return "";
}

// These are the endings RunStatusName calls "failed-read"; the two lists must change together.
bool FailedRead(Ending run) {
    return run == Ending::CannotOpen || run == Ending::ReadFailed || run == Ending::TooLarge;
}

void CollectParserStage(FileFindings& out, bool passed, std::string_view report, const ParserErrors& errors) {
    out.parserOutcome = passed ? "passed" : "failed";
    out.parserReport.assign(report);
    out.parserErrors.clear();
    out.parserErrors.reserve(errors.size());
    for (const ParserErrorEntry& error : errors) {
        ParserFinding& finding = out.parserErrors.emplace_back();
        finding.code = error.code;
        // A zero character means none was given and becomes an empty string; std::string(1, '\0')
        // would be a string of length one. 'E' becomes "E".
        finding.severity = error.severity != '\0' ? std::string(1, error.severity) : std::string();
        finding.type = error.type != '\0' ? std::string(1, error.type) : std::string();
        finding.message = error.message;
        finding.otherInfo = error.otherInfo;
        finding.place = {error.line, error.column};
    }
}

RunOutcome AnalyzeFile(std::string& fileName, std::string& reportText, AnalysisView& view, const ParserStage& parse,
                       const FileRunOptions& options) {
    FileFindings* collect = options.collect;
    if (collect != nullptr) {
        collect->path = fileName;
    }
    view.RunBegun();
    RunOutcome outcome;
    ReportFeed feed(view, reportText);
    // Declared outside the try so that the handler can still reach its records.
    FileRun run(fileName, reportText, view, feed, parse, options);
    try {
        outcome = run.Run();
    } catch (const std::bad_alloc&) {
        // Freed first, to give the report line and the message some memory to work with. The
        // outcome is then made anew, so findings counted before memory ran out are not in it.
        run.FreeRecords();
        outcome = Ended(Ending::OutOfMemory);
        // The report says why it stops short, as long as a line still fits.
        try {
            reportText.append(kOutOfMemoryLine);
            feed.Flush();
        } catch (const std::bad_alloc&) {
        }
        ShowOutOfMemory(view, fileName);
    }
    run.FreeRecords();
    if (collect != nullptr) {
        collect->status = RunStatusName(outcome.status);
    }
    view.RunEnded();
    return outcome;
}
