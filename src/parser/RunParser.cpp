#include "parser/RunParser.h"

#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <utility>

#include "io/ReplaceFile.h"
#include "io/WriteBehind.h"
#include "parser/ErrorTrace.h"
#include "parser/FileText.h"
#include "parser/ParserSession.h"

namespace {

// The whole file, so that error locations are the file's own lines.
constexpr std::uint32_t kParseMode = kParseGoOn | kParseWholeFile;

// The regenerated text of a file at least this large is written by a task
// of the executor (WriteBehind): the parse goes on meanwhile.
constexpr std::uint64_t kWriteBehindFrom = std::uint64_t{1} << 20;

// Hands the parser's regenerated text to the output file, when it could be
// opened. It never fails the parse: once a write fails, the rest of the text
// is dropped and the parse goes on, since a copy that cannot be stored says
// nothing about the file.
class OutputFileSink final : public IOfxTextSink {
public:
    OutputFileSink(ReplacingFile& file, const ParserProgress& progress, std::uint64_t fileBytes, Executor* executor)
        : m_file(file), m_failed(!file.Open()), m_progress(progress), m_fileBytes(fileBytes) {
        if (!m_failed && fileBytes >= kWriteBehindFrom && executor != nullptr && executor->MostThreads() > 0) {
            try {
                m_behind = std::make_unique<WriteBehind>(file, *executor);
            } catch (const std::bad_alloc&) {
            }  // written here, then
        }
    }
    HRESULT Write(const char* bytes, std::uint32_t count) override {
        m_failed = m_failed || !(m_behind ? m_behind->Write(bytes, count) : m_file.Write(bytes, count));
        m_written += count;
        if (m_progress && m_written >= m_toldAt + kProgressStep) {
            m_toldAt = m_written;
            m_progress(m_written, m_fileBytes);
        }
        return S_OK;
    }
    // The writer behind the parse could not have the memory for a block.
    bool OutOfMemory() const { return m_outOfMemory; }
    // Waits until every byte is written; false when one could not be.
    bool Finish() {
        if (m_behind) {
            m_failed = !m_behind->Finish() || m_failed;
            m_outOfMemory = m_behind->OutOfMemory();
            m_behind.reset();
        }
        return !m_failed;
    }

private:
    // The regenerated text is told in steps of this many bytes.
    static constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

    ReplacingFile& m_file;
    bool m_failed;
    bool m_outOfMemory = false;
    const ParserProgress& m_progress;
    std::uint64_t m_fileBytes;
    std::uint64_t m_written = 0;
    std::uint64_t m_toldAt = 0;
    std::unique_ptr<WriteBehind> m_behind;  // last: finished before the rest goes
};

// Takes the regenerated text of a run that writes no output but tells the
// parse's progress, which the text's length measures.
class DroppingSink final : public IOfxTextSink {
public:
    DroppingSink(const ParserProgress& progress, std::uint64_t fileBytes)
        : m_progress(progress), m_fileBytes(fileBytes) {}
    HRESULT Write(const char*, std::uint32_t count) override {
        m_written += count;
        if (m_written >= m_toldAt + kProgressStep) {
            m_toldAt = m_written;
            m_progress(m_written, m_fileBytes);
        }
        return S_OK;
    }

private:
    static constexpr std::uint64_t kProgressStep = std::uint64_t{4} << 20;

    const ParserProgress& m_progress;
    std::uint64_t m_fileBytes;
    std::uint64_t m_written = 0;
    std::uint64_t m_toldAt = 0;
};

// Releases an interface however the call ends.
class StreamParserScope {
public:
    explicit StreamParserScope(IOfxStreamParser* parser) : m_parser(parser) {}
    StreamParserScope(const StreamParserScope&) = delete;
    StreamParserScope& operator=(const StreamParserScope&) = delete;
    ~StreamParserScope() { m_parser->Release(); }

private:
    IOfxStreamParser* m_parser;
};

std::size_t CountErrors(const ParseError* errors) {
    std::size_t count = 0;
    for (; errors != nullptr; errors = errors->next) {
        ++count;
    }
    return count;
}

// Writes the trace of a failed parse, an empty one when there are no errors,
// and keeps it in the run.
void TraceErrors(const ParseError* errors, HRESULT result, const std::string& tr1Name, mode_t sourceMode,
                 OutputRun* outputs, ParserRun& run) {
    if (result == E_OUTOFMEMORY) {
        run.outcome = {Ending::OutOfMemory};
    } else {
        run.outcome = {errors == nullptr ? Ending::ParserFailed : Ending::ParserFaulty};
    }
    run.errorLimitReached = CountErrors(errors) >= kParserErrorLimit;
    // The entries are a convenience beside the trace: without the memory
    // for them the trace is still written.
    try {
        for (const ParseError* error = errors; error != nullptr; error = error->next) {
            run.errors.push_back(DescribeParseError(*error));
        }
    } catch (const std::bad_alloc&) {
        run.errors.clear();
    }
    const HRESULT traced = WriteErrorTrace(errors, tr1Name, run.errorText, sourceMode, outputs);
    if (traced == E_OUTOFMEMORY) {
        run.outcome = {Ending::OutOfMemory};
    } else if (FAILED(traced)) {
        run.unwritable.push_back(tr1Name);
    }
}

}  // namespace

ParserRun RunParser(const std::string& path, const std::string& or1Name, const std::string& tr1Name,
                    const ParserProgress& progress, Executor* executor, const SourceFile* source,
                    const std::atomic<bool>* stop, OutputRun* outputs) {
    ParserRun run;
    IOfxParser* loaded = LoadedParser();
    void* interface = nullptr;
    if (loaded == nullptr || FAILED(loaded->QueryInterface(IID_IOfxStreamParser, &interface))) {
        return run;
    }
    auto* parser = static_cast<IOfxStreamParser*>(interface);
    const StreamParserScope scope(parser);
    SourceFile own;
    if (source == nullptr) {
        ReadSourceFile(path, own);
        source = &own;
    }
    run.outcome = ParserTextOutcome(*source);
    if (!run.outcome.Done()) {
        return run;
    }
    // The outputs grant no more than the statement does, as it was read.
    const mode_t sourceMode = source->mode;
    ParseError* errors = nullptr;
    HRESULT result = S_OK;
    if (or1Name.empty()) {
        // The regenerated text goes nowhere: it is made only to tell the
        // progress of a long parse, and without one the text is checked only.
        std::optional<DroppingSink> sink;
        if (progress) {
            sink.emplace(progress, source->text.size());
        }
        result = parser->ParseTextToSink(source->text.data(), static_cast<std::uint32_t>(source->text.size()),
                                         sink ? &*sink : nullptr, &errors, kParseMode, stop);
        own = SourceFile();
        if (result == E_ABORT) {
            run.outcome = {Ending::Stopped};
        } else if (FAILED(result)) {
            TraceErrors(errors, result, tr1Name, sourceMode, outputs, run);
        }
        FreeErrorList(&errors);
        return run;
    }
    // Without a run given, the .OR1 and a .TR1 make one of their own.
    std::optional<OutputRun> ownOutputs;
    OutputRun& or1Outputs = outputs != nullptr ? *outputs : ownOutputs.emplace();
    outputs = &or1Outputs;
    ReplacingFile or1(or1Outputs, or1Name, sourceMode);
    OutputFileSink sink(or1, progress, source->text.size(), executor);
    result = parser->ParseTextToSink(source->text.data(), static_cast<std::uint32_t>(source->text.size()), &sink,
                                     &errors, kParseMode, stop);
    own = SourceFile();  // a copy of the file read here has served
    if (FAILED(result)) {
        sink.Finish();  // done with the file before it goes
        or1.Discard();
        if (result == E_ABORT) {
            run.outcome = {Ending::Stopped};
        } else {
            TraceErrors(errors, result, tr1Name, sourceMode, outputs, run);
        }
    } else {
        if (!sink.Finish() || !or1.Commit()) {
            // Memory that ran out is the run's failure, not the output's.
            if (sink.OutOfMemory()) {
                run.outcome = {Ending::OutOfMemory};
            } else {
                run.unwritable.push_back(or1Name);
            }
        }
    }
    FreeErrorList(&errors);
    return run;
}
