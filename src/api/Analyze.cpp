#include "ofx-analyzer/Analyze.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <string_view>
#include <system_error>
#include <utility>

#include "analysis/AnalyzeFile.h"
#include "analysis/CheckFilter.h"
#include "api/FileResult.h"
#include "api/StatementView.h"
#include "io/Executor.h"
#include "model/StatementRecords.h"
#include "parser/ParserSession.h"
#include "report/Locate.h"

namespace ofxanalyzer {

namespace {

// A view of a run that keeps nothing: the library's result is made from
// what the run collects, not from its report or its messages.
class SilentView final : public AnalysisView {
public:
    void ReportAppended(std::string_view) override {}
    void ShowMessage(const std::string&) override {}
};

// A folder of the call's own, removed with everything in it at the end of
// the call.
class OutputFolder {
public:
    OutputFolder() {
        std::error_code error;
        std::string folder = (std::filesystem::temp_directory_path(error) / "ofx-analyzer-XXXXXX").string();
        if (error || ::mkdtemp(folder.data()) == nullptr) {
            folder = "/tmp/ofx-analyzer-XXXXXX";
            if (::mkdtemp(folder.data()) == nullptr) {
                return;
            }
        }
        m_path = std::move(folder);
    }
    ~OutputFolder() {
        if (!m_path.empty()) {
            std::error_code error;
            std::filesystem::remove_all(m_path, error);
        }
    }
    OutputFolder(const OutputFolder&) = delete;
    OutputFolder& operator=(const OutputFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The threads of a call: a pool of its own, so that calls on several
// threads share nothing, and only for a file large enough that a stage
// hands work over (the analysis beside the parser, the checks' parts, the
// view's passes). A smaller file runs wholly on the caller's thread: a
// pool's threads, started and joined for every call, would cost more than
// they give, and many small files are analysed on many threads by the
// caller.
std::unique_ptr<Executor> ExecutorForCall(std::uint64_t fileBytes) {
    if (fileBytes < kAnalyseAheadFrom) {
        return nullptr;
    }
    return std::make_unique<Executor>(ProcessorsAvailable());
}

// Keeps the parser's library loaded on the calling thread from its first
// call until the thread ends, as each worker of the program keeps it:
// loading and unloading it for every file serialises the threads on the
// loader's lock and on the unmapping.
void HoldParserLibrary() { static thread_local const ParserLibraryHold hold; }

FileRunOptions RunOptionsFor(const Options& options, const CheckFilter& filter, FileFindings& found,
                             Executor* executor) {
    FileRunOptions run;
    run.collect = &found;
    run.quiet = true;
    run.validate = options.validate;
    run.filter = &filter;
    run.executor = executor;
    return run;
}

// The parser stage: writing its outputs beside the file, as the program
// does, or writing nothing (its trace kept in memory).
ParserStage ParserStageFor(bool writeOutputs, Executor* executor) {
    if (writeOutputs) {
        return ParserStageInto({}, executor);
    }
    return [executor](const std::string& path, const SourceFile& source, std::string& report, ParserErrors& errors) {
        bool outOfMemory = false;
        const bool passed = ParseAndReportAs(path, {}, report, {}, &errors, executor, &source, &outOfMemory);
        if (outOfMemory) {
            throw std::bad_alloc();  // the run ends as one out of memory
        }
        return passed;
    };
}

Result Failure(Status status, std::string error) {
    Result result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

Result Run(std::string path, std::uint64_t fileBytes, const Options& options, bool writeOutputs) {
    CheckFilter filter;
    if (const std::string unknown = FilterOf(options, filter); !unknown.empty()) {
        return Failure(Status::InvalidOptions, "unknown check: " + unknown);
    }
    Result result;
    FileFindings found;
    HoldParserLibrary();
    const std::unique_ptr<Executor> executor = ExecutorForCall(fileBytes);
    FileRunOptions run = RunOptionsFor(options, filter, found, executor.get());
    run.readRecords = [&result, &executor](const StatementRecords& records, const TextOrigin& origin) {
        ReadStatementView(records, origin, result, executor.get());
    };
    std::string report;
    SilentView view;
    const RunOutcome outcome = AnalyzeFile(path, report, view, ParserStageFor(writeOutputs, executor.get()), run);
    result.status = StatusOf(outcome.status);
    if (outcome.status == Ending::Stopped) {
        result.error = "the analysis was cancelled";
    } else if (outcome.status == Ending::OutOfMemory) {
        result.error = "out of memory";
    } else if (FailedRead(outcome.status)) {
        result.error =
            outcome.status == Ending::TooLarge ? "the file is too large to analyse" : "the file cannot be read";
    }
    TakeFindings(found, result, false);
    return result;
}

// Runs f, turning what it throws into a failed result: nothing leaves the
// library as an exception.
template <typename Function>
Result Guarded(Function&& f) noexcept {
    try {
        return f();
    } catch (const std::bad_alloc&) {
        try {
            return Failure(Status::OutOfMemory, "out of memory");
        } catch (...) {
            return Result{};
        }
    } catch (const std::exception& error) {
        try {
            return Failure(Status::Failed, error.what());
        } catch (...) {
            return Result{};
        }
    } catch (...) {
        return Result{};
    }
}

// A file descriptor closed at the end of its scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool WriteAll(int fd, std::span<const std::byte> bytes) {
    const auto* at = reinterpret_cast<const char*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, at, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        at += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

}  // namespace

std::string Amount::Decimal() const {
    if (!valid) {
        return {};
    }
    const bool negative = coefficient < 0;
    std::string digits =
        std::to_string(negative ? -static_cast<std::uint64_t>(coefficient) : static_cast<std::uint64_t>(coefficient));
    const auto places = static_cast<std::size_t>(scale);
    if (digits.size() <= places) {
        digits.insert(0, places + 1 - digits.size(), '0');
    }
    if (places > 0) {
        digits.insert(digits.size() - places, 1, '.');
    }
    return negative ? "-" + digits : digits;
}

bool Result::Ok() const {
    if (status != Status::Completed || !parserPassed) {
        return false;
    }
    for (const Finding& finding : findings) {
        if (finding.severity == "ERROR") {
            return false;
        }
    }
    return true;
}

Result Analyze(const std::string& path, const Options& options) {
    return Guarded([&] {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return Failure(Status::FailedRead, std::string("cannot read: ") + std::strerror(errno));
        }
        if (!S_ISREG(info.st_mode)) {
            return Failure(Status::FailedRead, "cannot read: not a regular file");
        }
        return Run(path, static_cast<std::uint64_t>(info.st_size), options, options.writeParserOutputs);
    });
}

// The runs read files by name, so the bytes become a file of the call's
// own: an anonymous one in memory, named through /proc/self/fd, or where
// the system has none, a file in a folder only its owner may enter,
// removed with the folder.
Result AnalyzeBytes(std::span<const std::byte> bytes, const Options& options) {
    return Guarded([&] {
        const Descriptor memory(::memfd_create("ofx-analyzer-input", MFD_CLOEXEC));
        if (memory.Get() >= 0 && WriteAll(memory.Get(), bytes)) {
            return Run("/proc/self/fd/" + std::to_string(memory.Get()), bytes.size(), options, false);
        }
        const OutputFolder folder;
        if (folder.Path().empty()) {
            return Failure(Status::Failed, std::string("cannot make a temporary folder: ") + std::strerror(errno));
        }
        const std::string path = folder.Path() + "/statement.ofx";
        const Descriptor file(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (file.Get() < 0 || !WriteAll(file.Get(), bytes)) {
            return Failure(Status::Failed, std::string("cannot hold the bytes in a file: ") + std::strerror(errno));
        }
        return Run(path, bytes.size(), options, false);
    });
}

Result AnalyzeBytes(const std::string& bytes, const Options& options) {
    return AnalyzeBytes(std::as_bytes(std::span(bytes.data(), bytes.size())), options);
}

std::vector<std::string> CheckIds() {
    std::vector<std::string> ids;
    for (const std::string_view id : KnownCheckIds()) {
        ids.emplace_back(id);
    }
    return ids;
}

std::string CheckIdsIn(const std::string& list, std::vector<std::string>& ids) { return ParseCheckList(list, ids); }

const char* Version() { return OFX_ANALYZER_VERSION; }

}  // namespace ofxanalyzer
