#pragma once

#include <string_view>

#include "model/StatementRecords.h"
#include "ofx-analyzer/Result.h"
#include "report/Locate.h"

class Executor;

// Copies out of a file's records what an importer reads: its statements
// with their accounts, transactions, securities and positions, each with
// its line, texts decoded by the file's CHARSET. The result refers to
// nothing of the records. Its passes over the text run at once on the
// executor, when given.
void ReadStatementView(const StatementRecords& records, const TextOrigin& origin, ofxanalyzer::Result& out,
                       Executor* executor);
