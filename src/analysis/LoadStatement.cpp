#include "analysis/LoadStatement.h"

#include <utility>

#include "analysis/ReadSourceFile.h"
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

LoadResult LoadStatement(const std::string& path, StatementRecords& records,
                         const std::function<void(std::string_view)>& announce, FileIdentity* identity,
                         const std::stop_token& stop) {
    std::string text;
    switch (ReadSourceFile(path, text, identity)) {
    case SourceRead::Read:
        break;
    case SourceRead::CannotOpen:
        return LoadResult::Unreadable;
    case SourceRead::TooLarge:
        return LoadResult::TooLarge;
    }
    // Normalised, split at line breaks and read into records in one pass
    // over the text; the records are complete soon after the tokens.
    announce("Tokenizing Data\r\n");
    if (stop.stop_requested()) {
        return LoadResult::Stopped;
    }
    const bool built = BuildRecordsFromSource(
        records, std::move(text), [&announce] { announce("Initializing Data Structures\r\n"); }, stop);
    return built ? LoadResult::Loaded : LoadResult::Stopped;
}
