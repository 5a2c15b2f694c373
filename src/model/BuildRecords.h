#pragma once

#include <functional>
#include <stop_token>
#include <string>
#include <string_view>

#include "model/StatementRecords.h"
#include "tokens/TokenList.h"

// Fills the five empty collections of records from a file's token list:
// securities, positions, investment transactions, banking transactions and
// payments, each group in aggregate table order and file order within a
// group. The records are made in records' arena and their text fields view
// the list's text, which records keeps.
//
// The reference form, which no run takes: the tests check the batched
// BuildRecordsFromSource against it. It stays here, beside the collector
// both share.
void BuildRecords(StatementRecords& records, CTokenList tokens);

// The same records from a file's source text, tokenized as BuildRecords'
// list is by CTokenList::FromSource, without holding all its tokens at once:
// the aggregates are read as the text is tokenized. tokenized() is called
// once the whole text is, before the last of them are read. A stop asked
// for through stop ends the work at the next batch of lines, with false
// and no records.
bool BuildRecordsFromSource(StatementRecords& records, std::string source, const std::function<void()>& tokenized,
                            const std::stop_token& stop = {});
// The same over a text the records do not own (the run's, read once for
// every stage), which must outlive them; it is never written.
bool BuildRecordsFromSource(StatementRecords& records, std::string_view source, const std::function<void()>& tokenized,
                            const std::stop_token& stop = {});
