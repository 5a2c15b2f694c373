#pragma once

#include <string_view>

#include "model/StatementRecords.h"
#include "ofx-analyzer/Result.h"
#include "report/Locate.h"

// Copies out of a file's records what an importer reads: its statements
// with their accounts, transactions, securities and positions, each with
// its line, texts decoded by the file's CHARSET. The result refers to
// nothing of the records.
void ReadStatementView(const StatementRecords& records, const TextOrigin& origin, ofxanalyzer::Result& out);
