#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "io/WholeFile.h"
#include "parser/ParserError.h"

class Executor;
class OutputRun;

// The parser stage: passes the file through the OFX parser component, writes
// its regenerated text beside the file (NAME.OR1) and, when the parse fails,
// its trace (NAME.TR1), and appends exactly one outcome to the report,
// followed by a line for each of those files that could not be written.
// Returns true when the file passed, whether or not its .OR1 was stored.
bool ParseAndReport(const std::string& path, std::string& report);

// The same stage writing NAME.OR1 and NAME.TR1 into outputFolder instead of
// beside the file, when outputFolder is not empty.
// How far the parser stage has come: bytes of regenerated text written, and
// the size of the file (the regenerated text of a file with one element a
// line is about as long as the file; of a denser one, longer).
using ParserProgress = std::function<void(std::uint64_t written, std::uint64_t fileBytes)>;

// errors, when given, receives a failed parse's errors as values (the
// trace's entries), and is emptied otherwise. executor, when given, writes
// the .OR1 of a large file behind the parse (RunParser).
// source, when given, is the file as its run read it (RunParser).
// outOfMemory, when given, is set when memory ran out in the stage (the
// parser's or the .OR1 writer's); the report then says so.
// stop, when given, is read between pieces of the parse: once it is true the
// stage ends at once, sets stopped, writes nothing and adds nothing to the
// report (RunParser). outputs, when given, is the run the outputs belong to
// (RunParser).
bool ParseAndReportInto(const std::string& path, std::string& report, const std::string& outputFolder,
                        const ParserProgress& progress = {}, ParserErrors* errors = nullptr,
                        Executor* executor = nullptr, const SourceFile* source = nullptr, bool* outOfMemory = nullptr,
                        const std::atomic<bool>* stop = nullptr, bool* stopped = nullptr, OutputRun* outputs = nullptr);

// The same stage with its outputs named outputBase.OR1 and outputBase.TR1;
// with an empty outputBase it writes nothing: the regenerated text is only
// counted and the trace is kept in the report alone.
bool ParseAndReportAs(const std::string& path, const std::string& outputBase, std::string& report,
                      const ParserProgress& progress = {}, ParserErrors* errors = nullptr, Executor* executor = nullptr,
                      const SourceFile* source = nullptr, bool* outOfMemory = nullptr,
                      const std::atomic<bool>* stop = nullptr, bool* stopped = nullptr, OutputRun* outputs = nullptr);

// The parser stage as the runs call it, giving its errors as values beside
// the report; tests may stand in their own. source is the file as the run
// read it, once for both stages. Memory that ran out in the stage comes out
// as std::bad_alloc, once the report says so, and the run ends as any run
// out of memory does.
using ParserStage =
    std::function<bool(const std::string& path, const SourceFile& source, std::string& report, ParserErrors& errors)>;

// The parser stage writing beside the file, or into outputFolder when that
// is not empty; with executor (which must outlive the stage), as
// ParseAndReportInto's. Its outputs are one run's (OutputRun): outputs when
// given, which must outlive the stage, else the stage's own, shared by its
// copies; a stage made for each run is then one run's. stop, when given
// (it must outlive the stage), stops the parse once it is true: the stage
// then fails, writing nothing and adding nothing to the report.
ParserStage ParserStageInto(std::string outputFolder, Executor* executor = nullptr, OutputRun* outputs = nullptr,
                            const std::atomic<bool>* stop = nullptr);
