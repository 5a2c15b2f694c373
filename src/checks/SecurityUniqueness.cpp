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
                             RecordList& securities, FindingSink out) {
    // Texts accepted so far. A security is compared with them in three tests,
    // and the first test that fails ends its turn: what it has not reached
    // yet is neither compared nor accepted.
    TextSet identifiers(securities.size());
    TextSet tickers(securities.size());
    TextSet names(securities.size());  // of their first kNameLength characters

    std::string& reportText = out.Text();
    for (OfxRecord* security : securities) {
        const std::size_t begin = reportText.size();
        std::string_view element;
        std::string_view value;
        if (!identifiers.Insert(security->UNIQUEID())) {
            security->findingCode = FindingCode::DuplicateUniqueId;
            element = "<UNIQUEID>";
            value = security->UNIQUEID();
            reportText.append("WARNING: Duplicate UNIQUEID in ")
                .append(security->aggregateName)
                .append(":\r\n\t<UNIQUEID>")
                .append(security->UNIQUEID())
                .append("\r\n\r\n");
        } else if (!tickers.Insert(security->TICKER())) {
            security->findingCode = FindingCode::DuplicateTicker;
            element = "<TICKER>";
            value = security->TICKER();
            reportText.append("WARNING: Duplicate TICKER in ")
                .append(security->aggregateName)
                .append(":\r\n\t<TICKER>")
                .append(security->TICKER())
                .append("\r\n\r\n");
        } else if (!names.Insert(std::string_view(security->SECNAME()).substr(0, kNameLength))) {
            security->findingCode = FindingCode::DuplicateSecname;
            element = "<SECNAME>";
            value = security->SECNAME();
            reportText.append("WARNING: Duplicate SECNAME in ")
                .append(security->aggregateName)
                .append(":\r\n")
                .append("NOTE:Tallora security names need to be unique within the first 32 chars\r\n")
                .append("\t<SECNAME>")
                .append(security->SECNAME())
                .append("\r\n\r\n");
        } else {
            continue;
        }
        if (out.Collecting()) {
            std::string message = "Duplicate ";
            message.append(element.substr(1, element.size() - 2)).append(" in ").append(security->aggregateName);
            out.Add({CheckIds::kSecurityUniqueness, "WARNING", security, element, value, {}, std::move(message), {}},
                    begin);
        }
    }
}
