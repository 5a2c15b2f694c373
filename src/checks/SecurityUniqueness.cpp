#include "checks/SecurityUniqueness.h"

#include <cstddef>
#include <string_view>

#include "checks/ReportLines.h"
#include "checks/TextSet.h"
#include "model/Codes.h"

namespace {

// Security names count as the same when their first this many characters are.
constexpr std::size_t kNameLength = 32;

constexpr std::string_view kNameNote = "NOTE:Tallora security names need to be unique within the first 32 chars";

// The security's block: the repeated element, with a note on the length
// compared before a name.
void Report(FindingSink out, const OfxRecord& security, std::string_view tag, std::string_view value) {
    std::string& reportText = out.Text();
    const std::size_t begin = reportText.size();
    std::string message = "Duplicate ";
    message.append(tag.substr(1, tag.size() - 2)).append(" in ").append(security.aggregateName);
    ReportLines lines(reportText);
    lines.Heading(kWarning, {message});
    if (tag == Tags::SECNAME) {
        lines.Line({kNameNote});
    }
    lines.Field(tag, value).End();
    out.Add({CheckIds::kSecurityUniqueness, kWarning, &security, tag, value, {}, std::move(message), {}}, begin);
}

}  // namespace

void CheckSecurityUniqueness(const RecordList& /*invTrans*/, const RecordList& /*positions*/,
                             RecordList& securities, FindingSink out) {
    // Texts accepted so far. A security is compared with them in three tests,
    // and the first test that fails ends its turn: what it has not reached
    // yet is neither compared nor accepted.
    TextSet identifiers(securities.size());
    TextSet tickers(securities.size());
    TextSet names(securities.size());  // of their first kNameLength characters

    for (OfxRecord* security : securities) {
        if (!identifiers.Insert(security->UNIQUEID())) {
            RecordFinding(*security, FindingCode::DuplicateUniqueId);
            Report(out, *security, Tags::UNIQUEID, security->UNIQUEID());
        } else if (!tickers.Insert(security->TICKER())) {
            RecordFinding(*security, FindingCode::DuplicateTicker);
            Report(out, *security, Tags::TICKER, security->TICKER());
        } else if (!names.Insert(std::string_view(security->SECNAME()).substr(0, kNameLength))) {
            RecordFinding(*security, FindingCode::DuplicateSecname);
            Report(out, *security, Tags::SECNAME, security->SECNAME());
        }
    }
}
