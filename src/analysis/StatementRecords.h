#pragma once

#include "model/OfxRecord.h"

// The five collections of one file's records, owned by the run for the
// duration of that file.
struct StatementRecords {
    RecordList invTrans;
    RecordList positions;
    RecordList securities;
    RecordList stmtTrans;
    RecordList payments;

    // Destroys every record and empties the collections, in their order.
    void Free();
};
