#include "analysis/LoadStatement.h"

#include <utility>

#include "model/BuildRecords.h"

std::string_view LoadFailureLine(Ending load) { return load == Ending::TooLarge ? kTooLarge : kReadFailure; }

const char* LoadResultName(Ending load) {
    switch (load) {
    case Ending::Done: return "read";
    case Ending::TooLarge: return "too-large";
    case Ending::Stopped: return "not-run";
    default: break;
    }
    return "unreadable";
}

Outcome LoadStatement(const SourceFile& source, StatementRecords& records,
                      const std::function<void(std::string_view)>& announce, const std::stop_token& stop) {
    // The run's out-of-memory ending is for memory its stages ran out of:
    // no room for the text is a read that failed.
    if (source.read.status == Ending::OutOfMemory) {
        return {Ending::ReadFailed, 0, source.read.error};
    }
    if (!source.read.Done()) {
        return source.read;
    }
    // Normalised, split at line breaks and read into records in one pass
    // over the text; the records are complete soon after the tokens.
    announce("Tokenizing Data\r\n");
    if (stop.stop_requested()) {
        return {Ending::Stopped};
    }
    const bool built = BuildRecordsFromSource(
        records, source.markup, [&announce] { announce("Initializing Data Structures\r\n"); }, stop);
    return {built ? Ending::Done : Ending::Stopped};
}

Outcome LoadStatement(const std::string& path, SourceFile& source, StatementRecords& records,
                      const std::function<void(std::string_view)>& announce) {
    ReadSourceFile(path, source);
    return LoadStatement(source, records, announce);
}
