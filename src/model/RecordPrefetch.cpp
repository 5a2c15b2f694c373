/*
 * Issues cache hints eight records ahead, sixteen for a text field itself, and skips those past
 * the list's end.
 */
#include "model/RecordPrefetch.h"

namespace {

constexpr std::size_t kRecordsAhead = 8;
constexpr std::size_t kCacheLine = 64;

}  // namespace

void PrefetchNumbers(const RecordList& records, std::size_t at, double OfxRecord::*first) {
    if (at + kRecordsAhead >= records.size()) {
        return;
    }
    const OfxRecord& ahead = *records[at + kRecordsAhead];
    const char* const end = reinterpret_cast<const char*>(&ahead + 1);
    for (const char* line = reinterpret_cast<const char*>(&(ahead.*first)); line < end; line += kCacheLine) {
        __builtin_prefetch(line);
    }
}

void PrefetchText(const RecordList& records, std::size_t at, RecordText OfxRecord::*field) {
    // At record 0 this asks for the field of record 16; at record 8 the step below reads that
    // field's pointer, by then probably cached, to ask for its text.
    if (at + 2 * kRecordsAhead < records.size()) {
        __builtin_prefetch(&(*records[at + 2 * kRecordsAhead].*field));
    }
    if (at + kRecordsAhead < records.size()) {
        __builtin_prefetch((*records[at + kRecordsAhead].*field).data());
    }
}
