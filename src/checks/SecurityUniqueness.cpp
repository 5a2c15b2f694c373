#include "checks/SecurityUniqueness.h"

#include <cstddef>
#include <string_view>

#include "checks/Tags.h"
#include "checks/TextSet.h"
#include "model/Codes.h"

namespace {

// Security names count as the same when their first this many characters are.
constexpr std::size_t kNameLength = 32;

// The security repeats the element with the tag of one before it.
void Report(const FindingSink& out, const OfxRecord& security, std::string_view tag, std::string_view value,
            std::string_view first) {
    out.Add({.check = CheckIds::kSecurityUniqueness,
             .severity = kWarning,
             .kind = FindingKind::DuplicateSecurity,
             .record = &security,
             .element = tag,
             .value = value,
             .first = first});
}

}  // namespace

void CheckSecurityUniqueness(const RecordList& /*invTrans*/, const RecordList& /*positions*/, RecordList& securities,
                             FindingSink out) {
    // Texts accepted so far. A security is compared with them in three tests,
    // and the first test that fails ends its turn: what it has not reached
    // yet is neither compared nor accepted.
    TextSet identifiers(securities.size());
    TextSet tickers(securities.size());
    TextSet names(securities.size());  // of their first kNameLength characters

    std::string_view first;
    for (OfxRecord* security : securities) {
        if (!identifiers.Insert(security->UNIQUEID(), &first)) {
            RecordFinding(*security, FindingCode::DuplicateUniqueId);
            Report(out, *security, Tags::UNIQUEID, security->UNIQUEID(), first);
        } else if (!tickers.Insert(security->TICKER(), &first)) {
            RecordFinding(*security, FindingCode::DuplicateTicker);
            Report(out, *security, Tags::TICKER, security->TICKER(), first);
        } else if (!names.Insert(std::string_view(security->SECNAME()).substr(0, kNameLength), &first)) {
            RecordFinding(*security, FindingCode::DuplicateSecname);
            Report(out, *security, Tags::SECNAME, security->SECNAME(), first);
        }
    }
}
