#pragma once

#include "model/OfxRecord.h"
#include "model/SecurityIndex.h"
#include "tokens/TokenList.h"

// Reads the elements an investment transaction of each kind carries from the
// aggregate's tokens into its record.
void ReadTradeFields(const TokenRange& tokens, OfxRecord& record);
void ReadTotalFields(const TokenRange& tokens, OfxRecord& record);
void ReadReinvestFields(const TokenRange& tokens, OfxRecord& record);
void ReadSplitFields(const TokenRange& tokens, OfxRecord& record);
void ReadTransferFields(const TokenRange& tokens, OfxRecord& record);

// Copies a debt trade's par value and debt type from its security, or marks
// the trade when it has none.
void LinkDebtSecurity(OfxRecord& trade, const SecurityIndex& securities);
