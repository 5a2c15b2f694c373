// The analysis on any bytes as a file's contents: reading, normalisation,
// tokens, records and every check in the runs' order. The bytes are handed
// over as an in-memory file, so that the run's own reading stage takes them.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "checks/CheckSequence.h"
#include "report/ReportText.h"
#include "analysis/LoadStatement.h"
#include "model/StatementRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const int descriptor = memfd_create("analysis_fuzzer", MFD_CLOEXEC);
    if (descriptor < 0 || write(descriptor, data, size) != static_cast<ssize_t>(size)) {
        std::perror("analysis_fuzzer: in-memory file");
        std::abort();
    }
    const std::string path = "/proc/self/fd/" + std::to_string(descriptor);
    SourceFile source;
    StatementRecords records;
    std::string report;
    if (LoadStatement(path, source, records, [&report](std::string_view line) { report.append(line); }).Done()) {
        std::vector<Finding> found;
        for (const CheckStep& step : kCheckSequence) {
            step.Run(records, FindingSink(found));
        }
        AppendFindingsText(report, found);
    }
    records.Free();
    close(descriptor);
    return 0;
}
