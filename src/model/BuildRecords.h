#pragma once

#include "model/OfxRecord.h"
#include "tokens/TokenList.h"

// Fills the five empty collections from a file's token list: securities,
// positions, investment transactions, banking transactions and payments, each
// group in aggregate table order and file order within a group.
void BuildRecords(RecordList& invTrans, RecordList& positions, RecordList& securities,
                  RecordList& stmtTrans, RecordList& payments, CTokenList tokens);
