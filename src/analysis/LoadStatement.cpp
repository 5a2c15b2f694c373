#include "analysis/LoadStatement.h"

#include "analysis/ReadSourceFile.h"
#include "model/BuildRecords.h"
#include "tokens/NormalizeSource.h"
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
    NormalizeSource(text);
    announce("Tokenizing Data\r\n");
    CTokenList tokens(std::move(text), "\r\n");
    announce("Initializing Data Structures\r\n");
    BuildRecords(records.invTrans, records.positions, records.securities, records.stmtTrans,
                 records.payments, std::move(tokens));
    return LoadResult::Loaded;
}
