#pragma once

#include "model/OfxRecord.h"
#include "model/SecurityIndex.h"
#include "tokens/TokenList.h"

// Reads the elements an investment transaction of each kind carries from the
// aggregate's tokens into its record.
void ReadTradeFields(const CTokenRange& tokens, const SecurityIndex& securities, OfxRecord& record);
void ReadTotalFields(const CTokenRange& tokens, OfxRecord& record);
void ReadReinvestFields(const CTokenRange& tokens, const SecurityIndex& securities, OfxRecord& record);
void ReadSplitFields(const CTokenRange& tokens, OfxRecord& record);
void ReadTransferFields(const CTokenRange& tokens, OfxRecord& record);
