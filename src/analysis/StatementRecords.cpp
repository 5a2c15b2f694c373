#include "analysis/StatementRecords.h"

#include "components/SpareBlock.h"

void StatementRecords::Free() {
    for (RecordList* list : {&invTrans, &positions, &securities, &stmtTrans, &payments}) {
        list->clear();
        list->shrink_to_fit();
    }
    text.reset();
    // The parser stage's memory, when no record came to take it.
    ReleaseSpareBlock();
}
