#include "analysis/LoadStatement.h"

#include "analysis/ReadSourceFile.h"
#include "model/BuildRecords.h"
#include "tokens/TokenList.h"

std::string_view LoadFailureLine(LoadResult result) {
    return result == LoadResult::TooLarge ? kTooLarge : kReadFailure;
}

LoadResult LoadStatement(const std::string& path, StatementRecords& records,
                         const std::function<void(std::string_view)>& announce) {
    std::string text;
    switch (ReadSourceFile(path, text)) {
    case SourceRead::Read:
        break;
    case SourceRead::CannotOpen:
        return LoadResult::Unreadable;
    case SourceRead::TooLarge:
        return LoadResult::TooLarge;
    }
    announce("Tokenizing Data\r\n");
    // Normalised and split at line breaks in one pass over the text.
    CTokenList tokens = CTokenList::FromSource(std::move(text));
    announce("Initializing Data Structures\r\n");
    records.text = BuildRecords(records.invTrans, records.positions, records.securities, records.stmtTrans,
                                records.payments, std::move(tokens));
    return LoadResult::Loaded;
}
