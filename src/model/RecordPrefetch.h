#pragma once

#include <cstddef>

#include "model/OfxRecord.h"

// A pass over the hundreds of thousands of records of a large file waits for
// memory at nearly every record: the records, and the texts they view, lie
// far apart. These ask the processor, while a pass is at record at, for
// what a record some places further on will need. They are kept out of
// line: GCC 12 was seen to drop such requests once inlined into a pass.

// The record's memory from its number field first to its end, where the
// numbers, the kind and the finding code lie.
void PrefetchNumbers(const RecordList& records, std::size_t at, double OfxRecord::*first);

// The text a field of the record views; the record itself is asked for
// further ahead, so that the field can be read without waiting.
void PrefetchText(const RecordList& records, std::size_t at, RecordText OfxRecord::*field);
