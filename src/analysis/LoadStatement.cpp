#include "analysis/LoadStatement.h"

#include "analysis/ReadSourceFile.h"
#include "model/BuildRecords.h"
#include "tokens/NormalizeSource.h"
#include "tokens/TokenList.h"

bool LoadStatement(const std::string& path, StatementRecords& records,
                   const std::function<void(std::string_view)>& announce) {
    std::string text;
    if (!ReadSourceFile(path, text)) {
        return false;
    }
    NormalizeSource(text);
    announce("Tokenizing Data\r\n");
    CTokenList tokens(std::move(text), "\r\n");
    announce("Initializing Data Structures\r\n");
    records.text = BuildRecords(records.invTrans, records.positions, records.securities, records.stmtTrans,
                                records.payments, std::move(tokens));
    return true;
}
