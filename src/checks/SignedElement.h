#pragma once

#include <string_view>
#include <vector>

#include "checks/Finding.h"
#include "checks/SignRule.h"
#include "model/NumericElement.h"

// The broken sign rules of one record, found together: they share one block
// of the report, headed by the lines that context names.
class SignFindings {
public:
    SignFindings(const OfxRecord& record, SignContext context, std::string_view severity)
        : m_record(record), m_context(context), m_severity(severity) {}

    // Tests the record's element against rule (SignHolds); a broken rule is
    // a finding. Returns whether the rule holds.
    bool Check(const NumericElement& element, SignRule rule);
    // A TFERACTION that is neither IN nor OUT.
    void AddInvalidTferaction(std::string_view tag, std::string_view value);

    bool empty() const { return m_findings.empty(); }
    // Hands the findings to out as one block and starts anew.
    void ReportTo(const FindingSink& out);

private:
    Finding Make(std::string_view tag, std::string_view value) const;

    const OfxRecord& m_record;
    SignContext m_context;
    std::string_view m_severity;
    std::vector<Finding> m_findings;
};
