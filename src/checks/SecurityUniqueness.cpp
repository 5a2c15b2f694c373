#include "checks/SecurityUniqueness.h"

#include <cstddef>
#include <string_view>

#include "checks/TextSet.h"
#include "model/Codes.h"

namespace {

// Security names count as the same when their first this many characters are.
constexpr std::size_t kNameLength = 32;

}  // namespace

void CheckSecurityUniqueness(const RecordList& /*invTrans*/, const RecordList& /*positions*/,
                             RecordList& securities, std::string& reportText) {
    // Texts accepted so far. A security is compared with them in three tests,
    // and the first test that fails ends its turn: what it has not reached
    // yet is neither compared nor accepted.
    TextSet identifiers(securities.size());
    TextSet tickers(securities.size());
    TextSet names(securities.size());  // of their first kNameLength characters

    for (const auto& security : securities) {
        if (!identifiers.Insert(security->UNIQUEID)) {
            security->findingCode = FindingCode::DuplicateUniqueId;
            reportText.append("WARNING: Duplicate UNIQUEID in ")
                .append(security->aggregateName)
                .append(":\r\n\t<UNIQUEID>")
                .append(security->UNIQUEID)
                .append("\r\n\r\n");
        } else if (!tickers.Insert(security->TICKER)) {
            security->findingCode = FindingCode::DuplicateTicker;
            reportText.append("WARNING: Duplicate TICKER in ")
                .append(security->aggregateName)
                .append(":\r\n\t<TICKER>")
                .append(security->TICKER)
                .append("\r\n\r\n");
        } else if (!names.Insert(std::string_view(security->SECNAME).substr(0, kNameLength))) {
            security->findingCode = FindingCode::DuplicateSecname;
            reportText.append("WARNING: Duplicate SECNAME in ")
                .append(security->aggregateName)
                .append(":\r\n")
                .append("NOTE:Tallora security names need to be unique within the first 32 chars\r\n")
                .append("\t<SECNAME>")
                .append(security->SECNAME)
                .append("\r\n\r\n");
        }
    }
}
