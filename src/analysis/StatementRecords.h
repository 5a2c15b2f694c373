#pragma once

#include <memory>
#include <string>

#include "model/OfxRecord.h"

// The five collections of one file's records, owned by the run for the
// duration of that file.
struct StatementRecords {
    RecordList invTrans;
    RecordList positions;
    RecordList securities;
    RecordList stmtTrans;
    RecordList payments;
    std::unique_ptr<const std::string> text;  // the file's text, which the records' fields view

    // Destroys every record and empties the collections, in their order; frees
    // the memory the parser stage left for them (SpareBlock.h) as well.
    void Free();
};
