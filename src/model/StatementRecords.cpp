/*
 * Releases one file's records: the pointers first, then the arena and text behind them.
 */
#include "model/StatementRecords.h"

void StatementRecords::Free() {
    for (RecordList* list : {&invTrans, &positions, &securities, &stmtTrans, &payments}) {
        list->clear();
        list->shrink_to_fit();
    }
    arena.Clear();
    text.reset();
    source = {};
}
