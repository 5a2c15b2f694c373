#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "checks/CheckSequence.h"
#include "analysis/AheadFrom.h"
#include "analysis/LoadStatement.h"
#include "analysis/StandardStage.h"
#include "checks/Finding.h"
#include "io/Executor.h"
#include "io/WholeFile.h"
#include "model/StatementRecords.h"

// The analysis of a statement after its parser stage: loading it
// (LoadStatement) and the checks of kCheckSequence. For a large file they run
// as a task of the run's executor while the parser stage runs on the
// caller's thread, so that the run takes about the time of the longer of the
// two instead of their sum; the caller then takes the records, the announced
// lines and each check's findings in the order a sequential run makes them.
// There, checks that may run at once (CheckStep) do, their passes by record
// in pieces, as tasks too. A caller that comes for the records before the
// analysis has begun (every worker busy) makes it itself.
//
// Both stages take views of the file as the run read it once (SourceFile),
// so what was found ahead is what the analysis after the parser stage would
// find. Everything belongs to this object and so to the run that made it;
// the executor lends the threads.
class AnalysisAhead {
public:
    // Starts the analysis of source, the file as the run read it, when it
    // was read, holds at least from bytes and executor has threads; the
    // stage against the standard, when asked for, begins at once beside the
    // rest. source must outlive this object and the records it gives.
    AnalysisAhead(const SourceFile& source, std::uint64_t from, Executor* executor, StandardChoice standard = {});
    AnalysisAhead(const AnalysisAhead&) = delete;
    AnalysisAhead& operator=(const AnalysisAhead&) = delete;
    // Stops an analysis still going at its next batch of lines or check, and
    // waits for it.
    ~AnalysisAhead();

    // The load of the run, once the parser stage has passed the file: as
    // LoadStatement into records, which must be empty, with the same lines
    // announced in the same order.
    Outcome Load(StatementRecords& records, const std::function<void(std::string_view)>& announce);

    // Check step of kCheckSequence over the records Load gave, into out.
    void Check(std::size_t step, StatementRecords& records, FindingSink out);

    // The findings of the stage against the standard (CheckAgainstStandard)
    // over the file; once.
    std::vector<Finding> CheckStandard();

private:
    void AnalyseNow(const std::stop_token& stop);
    // Runs checks first to end (not included) of kCheckSequence at the same
    // time, each into its own findings; a stop asked for leaves
    // the tasks not yet begun.
    void RunAtOnce(std::size_t first, std::size_t end, const std::stop_token& stop);

    const SourceFile& m_source;
    Executor* m_executor;
    StatementRecords m_records;
    std::vector<std::string> m_lines;  // what the load announced, in order
    std::array<std::vector<Finding>, kCheckSequence.size()> m_findings;
    StandardChoice m_standard;
    std::vector<Finding> m_standardFindings;
    bool m_standardDone = false;  // the task below made them
    bool m_analysed = false;      // the thread loaded the file and ran every check
    bool m_serves = false;        // what the thread found is the run's
    std::stop_source m_stop;
    std::unique_ptr<TaskGroup> m_standardTask;  // the stage against the standard, from the start
    std::unique_ptr<TaskGroup> m_task;          // last: it goes first, while what it fills is still here
};
