#include "analysis/LoadStatement.h"

#include <utility>

#include "model/BuildRecords.h"

std::string_view LoadFailureLine(LoadResult result) {
    return result == LoadResult::TooLarge ? kTooLarge : kReadFailure;
}

const char* LoadResultName(LoadResult result) {
    switch (result) {
    case LoadResult::Loaded: return "read";
    case LoadResult::TooLarge: return "too-large";
    case LoadResult::Stopped: return "not-run";
    case LoadResult::Unreadable: break;
    }
    return "unreadable";
}

LoadResult LoadStatement(const SourceFile& source, StatementRecords& records,
                         const std::function<void(std::string_view)>& announce, const std::stop_token& stop) {
    switch (source.status) {
    case FileRead::Read: break;
    case FileRead::TooLarge: return LoadResult::TooLarge;
    case FileRead::CannotOpen:
    case FileRead::OutOfMemory:
    case FileRead::Failed: return LoadResult::Unreadable;
    }
    // Normalised, split at line breaks and read into records in one pass
    // over the text; the records are complete soon after the tokens.
    announce("Tokenizing Data\r\n");
    if (stop.stop_requested()) {
        return LoadResult::Stopped;
    }
    const bool built = BuildRecordsFromSource(
        records, source.markup, [&announce] { announce("Initializing Data Structures\r\n"); }, stop);
    return built ? LoadResult::Loaded : LoadResult::Stopped;
}

LoadResult LoadStatement(const std::string& path, SourceFile& source, StatementRecords& records,
                         const std::function<void(std::string_view)>& announce) {
    ReadSourceFile(path, source);
    return LoadStatement(source, records, announce);
}
