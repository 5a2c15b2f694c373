/*
 * Splits positions by the exact text of POSTYPE. LONG positions have their UNITS tested, the
 * others are reported without a look at their units. Both outcomes are warnings, but they mark the
 * record with different codes, Sign or NotLong.
 */
#include "checks/PositionSigns.h"

#include <string_view>

#include "checks/SignedElement.h"
#include "checks/Tags.h"
#include "model/Codes.h"

void CheckPositionSigns(RecordSpan positions, FindingSink out) {
    for (OfxRecord* record : positions) {
        if (record->POSTYPE() == "LONG") {
            SignFindings findings(*record, SignContext::LongPosition, kWarning);
            // Zero units pass; -3 breaks the rule.
            if (!findings.Check(NumericElements::UNITS, SignRule::GreaterOrEqualZero)) {
                findings.ReportTo(out);
                RecordFinding(*record, FindingCode::Sign);
            }
        } else {
            // SHORT, an absent type and "LONG" in any other case alike.
            out.Add({.check = CheckIds::kSign,
                     .severity = kWarning,
                     .kind = FindingKind::ShortPosition,
                     .record = record,
                     .element = Tags::POSTYPE,
                     .value = record->POSTYPE()});
            RecordFinding(*record, FindingCode::NotLong);
        }
    }
}
