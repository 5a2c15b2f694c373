#pragma once

#include <string>

#include "checks/Finding.h"
#include "model/OfxRecord.h"

// Checks that every investment transaction and position names a security that
// exists and whose type suits it, in two passes: the transactions, then the
// positions. A BUYOTHER or SELLOTHER on a mutual fund is accepted and re-typed
// as BUYMF or SELLMF. Each record's findings depend on it and the securities
// alone.
void CheckTransactionSecurityTypes(RecordSpan invTrans, const RecordList& securities, FindingSink out);
void CheckPositionSecurityTypes(RecordSpan positions, const RecordList& securities, FindingSink out);
