#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "checks/Finding.h"
#include "checks/ReportLines.h"
#include "checks/SignRule.h"
#include "model/NumericElement.h"

// The broken rules of one record: their report lines, and each one's element.
struct SignFindings {
    struct Break {
        std::string_view element;  // start tag
        std::string_view value;    // its text in the file
        std::string message;
    };
    std::string lines;
    std::vector<Break> breaks;

    bool empty() const { return lines.empty(); }
    void clear() {
        lines.clear();
        breaks.clear();
    }
};

// CheckSign on the record's element; a broken rule is added to findings.
bool CheckElementSign(const OfxRecord& record, const NumericElement& element, SignRule rule,
                      SignFindings& findings);

// Appends the record's block to the report, its header lines (exact report
// text) and then the lines of the broken rules, with one finding each.
void ReportSignFindings(FindingSink out, const OfxRecord& record, std::string_view severity,
                        const std::string& header, const SignFindings& findings);

// How the context lines of a block of sign errors stand.
enum class ContextIndent {
    None,  // at the start of the line
    Tab,   // a tab in, the lines of the broken rules then a tab further
};

// Appends the block of the record's sign errors: "ERROR in <AGGREGATE>:", the
// context lines that name the record, and the lines of the broken rules, with
// one finding each.
void ReportSignErrors(FindingSink out, const OfxRecord& record, ContextIndent indent,
                      std::initializer_list<ContextField> context, const SignFindings& findings);
