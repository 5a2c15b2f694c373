#include "parser/RunParser.h"

#include <cstdint>
#include <utility>

#include "parser/ErrorTrace.h"
#include "parser/OutputFile.h"
#include "parser/ParserSession.h"

namespace {

constexpr std::uint32_t kGoOnAfterErrors = 1;

// Hands the parser's regenerated text straight to the output file.
class OutputFileSink final : public IOfxTextSink {
public:
    explicit OutputFileSink(OutputFile& file) : m_file(file) {}
    HRESULT Write(const char* bytes, std::uint32_t count) override {
        m_failed = m_failed || !m_file.Write(bytes, count);
        return m_failed ? E_FAIL : S_OK;
    }
    bool Failed() const { return m_failed; }

private:
    OutputFile& m_file;
    bool m_failed = false;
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

ParserRunStatus LoadFailure(HRESULT result) {
    if (result == E_FILE_TOO_LARGE) {
        return ParserRunStatus::TooLarge;
    }
    return result == E_OUTOFMEMORY ? ParserRunStatus::OutOfMemory : ParserRunStatus::Failed;
}

// Writes the trace of a failed parse and reads it back into the run. A
// trace of at least one entry fails to load back only when memory runs out,
// so any other failure is one of writing it.
void TraceErrors(const ParseError* errors, HRESULT result, const std::string& tr1Name, ParserRun& run) {
    run.status = result == E_OUTOFMEMORY ? ParserRunStatus::OutOfMemory : ParserRunStatus::Faulty;
    run.errorLimitReached = CountErrors(errors) >= kParserErrorLimit;
    if (errors == nullptr) {
        if (run.status == ParserRunStatus::Faulty) {
            run.status = ParserRunStatus::Failed;
        }
        return;
    }
    const HRESULT traced = WriteErrorTrace(errors, tr1Name, run.errorText);
    if (traced == E_OUTOFMEMORY) {
        run.status = ParserRunStatus::OutOfMemory;
    } else if (FAILED(traced)) {
        run.status = ParserRunStatus::Unwritable;
        run.unwritable = tr1Name;
    }
}

}  // namespace

ParserRun RunParser(const std::string& path, const std::string& or1Name, const std::string& tr1Name) {
    ParserRun run;
    IOfxParser* loaded = LoadedParser();
    void* interface = nullptr;
    if (loaded == nullptr || FAILED(loaded->QueryInterface(IID_IOfxStreamParser, &interface))) {
        return run;
    }
    auto* parser = static_cast<IOfxStreamParser*>(interface);
    const StreamParserScope scope(parser);
    SourceText source;
    const HRESULT loadResult = LoadSourceText(path, source);
    if (FAILED(loadResult)) {
        run.status = LoadFailure(loadResult);
        return run;
    }
    OutputFile or1(or1Name);
    if (!or1.Open()) {
        run.status = ParserRunStatus::Unwritable;
        run.unwritable = or1Name;
        return run;
    }
    OutputFileSink sink(or1);
    ParseError* errors = nullptr;
    const HRESULT result = parser->ParseTextToSink(source.text.data(), static_cast<std::uint32_t>(source.text.size()),
                                                   &sink, &errors, kGoOnAfterErrors);
    source = {};  // the copy of the file has served
    // NOLINTNEXTLINE(bugprone-branch-clone): unwritable at the close or at the commit, two steps apart
    if (sink.Failed() || (SUCCEEDED(result) && !or1.Close())) {
        run.status = ParserRunStatus::Unwritable;
        run.unwritable = or1Name;
    } else if (FAILED(result)) {
        TraceErrors(errors, result, tr1Name, run);
    } else if (or1.Commit()) {
        run.status = ParserRunStatus::Passed;
    } else {
        run.status = ParserRunStatus::Unwritable;
        run.unwritable = or1Name;
    }
    FreeErrorList(&errors);
    return run;
}
