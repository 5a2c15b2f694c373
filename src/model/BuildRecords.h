#pragma once

#include <functional>
#include <memory>
#include <string>

#include "model/OfxRecord.h"
#include "tokens/TokenList.h"

// Fills the five empty collections from a file's token list: securities,
// positions, investment transactions, banking transactions and payments, each
// group in aggregate table order and file order within a group. The records'
// text fields are views of the list's text, which is handed back: it must be
// kept for as long as the records.
[[nodiscard]] std::unique_ptr<const std::string> BuildRecords(RecordList& invTrans, RecordList& positions,
                                                              RecordList& securities, RecordList& stmtTrans,
                                                              RecordList& payments, CTokenList tokens);

// The same records from a file's source text, tokenized as BuildRecords'
// list is by CTokenList::FromSource, without holding all its tokens at once:
// the aggregates are read as the text is tokenized. tokenized() is called
// once the whole text is, before the last of them are read.
[[nodiscard]] std::unique_ptr<const std::string> BuildRecordsFromSource(RecordList& invTrans, RecordList& positions,
                                                                        RecordList& securities, RecordList& stmtTrans,
                                                                        RecordList& payments, std::string source,
                                                                        const std::function<void()>& tokenized);
