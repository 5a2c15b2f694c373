#include "checks/SignedElement.h"

bool CheckElementSign(const OfxRecord& record, const NumericElement& element, SignRule rule,
                      SignFindings& findings) {
    const double value = element.Value(record);
    // The number comes from the element's text; the text goes into the
    // report only for a finding.
    if (SignHolds(value, rule)) {
        return true;
    }
    const std::string_view text = element.Text(record);
    CheckSign(value, rule, element.tag, text, findings.lines);
    findings.breaks.push_back({element.tag, text, SignRequirement(element.tag, rule)});
    return false;
}

void ReportSignFindings(FindingSink out, const OfxRecord& record, std::string_view severity,
                        const std::string& header, const SignFindings& findings) {
    std::string& reportText = out.Text();
    const std::size_t begin = reportText.size();
    reportText.append(header).append(findings.lines);
    if (!out.Collecting()) {
        return;
    }
    for (const SignFindings::Break& broken : findings.breaks) {
        // "... skipped." reads as "... skipped in <POSMF>" with its place.
        std::string_view message = broken.message;
        if (message.ends_with('.')) {
            message.remove_suffix(1);
        }
        out.Add({CheckIds::kSign, severity, &record, broken.element, broken.value, {},
                 std::string(message).append(" in ").append(record.aggregateName), {}},
                begin);
    }
}

void ReportSignErrors(FindingSink out, const OfxRecord& record, ContextIndent indent,
                      std::initializer_list<ContextField> context, const SignFindings& findings) {
    std::string header;
    ReportLines lines(header);
    lines.Line({kError, " in ", record.aggregateName, ":"});
    for (const ContextField& field : context) {
        if (indent == ContextIndent::Tab) {
            lines.Field(field);
        } else {
            lines.Line({field.tag, field.value});
        }
    }
    if (indent == ContextIndent::Tab) {
        lines.Tab();
    }
    ReportSignFindings(out, record, kError, header, findings);
}
