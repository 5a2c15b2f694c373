#pragma once

#include "model/OfxRecord.h"
#include "model/SecurityIndex.h"
#include "tokens/TokenList.h"

// Reads the elements an investment transaction of each kind carries from the
// aggregate's tokens into its draft.
void ReadTradeFields(const TokenRange& tokens, RecordDraft& draft);
void ReadTotalFields(const TokenRange& tokens, RecordDraft& draft);
void ReadReinvestFields(const TokenRange& tokens, RecordDraft& draft);
void ReadSplitFields(const TokenRange& tokens, RecordDraft& draft);
void ReadTransferFields(const TokenRange& tokens, RecordDraft& draft);

// Copies a debt trade's par value and debt type from its security, or marks
// the trade when it has none. The trade has slots for both (ReadTradeFields).
void LinkDebtSecurity(OfxRecord& trade, const SecurityIndex& securities);
