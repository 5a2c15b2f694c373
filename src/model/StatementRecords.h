#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "model/OfxRecord.h"
#include "model/RecordArena.h"

// One file's records and everything they view: the five collections, the
// arena their records live in and the file's text their fields view. A run
// owns one for the duration of a file; nothing in it is shared with another.
struct StatementRecords {
    RecordList invTrans;
    RecordList positions;
    RecordList securities;
    RecordList stmtTrans;
    RecordList payments;
    RecordArena arena;
    // The file's text, which the records' fields view: the run's, or a copy
    // the records own (text) when the tokenizer needed one.
    std::string_view source;
    std::unique_ptr<const std::string> text;

    // Empties the collections and frees the records and the text.
    void Free();
};
