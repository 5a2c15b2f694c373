/*
 * Gathers the broken sign rules of one record. Check and AddInvalidTferaction both start from Make
 * and add what is their own, and ReportTo hands over the lot.
 */
#include "checks/SignedElement.h"

// Must run before the finding is appended: joinsPrevious is then false for the first of a block
// and true for those after it.
Finding SignFindings::Make(std::string_view tag, std::string_view value) const {
    return {.check = CheckIds::kSign,
            .severity = m_severity,
            .kind = FindingKind::SignBroken,
            .record = &m_record,
            .element = tag,
            .value = value,
            .context = m_context,
            .joinsPrevious = !m_findings.empty()};
}

bool SignFindings::Check(const NumericElement& element, SignRule rule) {
    // The number comes from the element's text; the text is kept only for
    // a finding.
    if (SignHolds(element.Value(m_record), rule)) {
        return true;
    }
    Finding finding = Make(element.tag, element.Text(m_record));
    finding.rule = rule;
    m_findings.push_back(std::move(finding));
    return false;
}

void SignFindings::AddInvalidTferaction(std::string_view tag, std::string_view value) {
    Finding finding = Make(tag, value);
    finding.kind = FindingKind::InvalidTferaction;
    m_findings.push_back(std::move(finding));
}

void SignFindings::ReportTo(const FindingSink& out) { out.Append(m_findings); }
