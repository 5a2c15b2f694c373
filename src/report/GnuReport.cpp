#include "report/GnuReport.h"

#include <algorithm>
#include <vector>

namespace {

void AppendLine(std::string& out, const std::string& path, const FilePlace& place, std::string_view kind,
                std::string_view message, std::string_view check) {
    out.append(path).append(":");
    if (place.line != 0) {
        out.append(std::to_string(place.line)).append(":").append(std::to_string(place.column)).append(":");
    }
    out.append(" ").append(kind).append(": ");
    // A message is one line whatever the file held.
    for (const char c : message) {
        out += c == '\r' || c == '\n' ? ' ' : c;
    }
    out.append(" [").append(check).append("]\n");
}

}  // namespace

std::string GnuReport(const FileFindings& file) {
    std::string out;
    for (const ParserFinding& error : file.parserErrors) {
        AppendLine(out, file.path, error.place, "error", error.message, "parser-" + std::to_string(error.code));
    }
    if (file.parserOutcome == "failed" && file.parserErrors.empty()) {
        AppendLine(out, file.path, {}, "error", file.parserReport.substr(0, file.parserReport.find('\r')), "parser");
    }
    if (file.readOutcome == "unreadable" || file.readOutcome == "too-large") {
        AppendLine(out, file.path, {}, "error",
                   file.readOutcome == "unreadable" ? "Failed to Open Source File"
                                                    : "File Too Large To Analyze",
                   "read");
    }
    // In the file's order, as a compiler lists them, so that stepping
    // through them in an editor goes down the file; findings of one place
    // keep the report's order.
    const auto placeOf = [](const LocatedFinding& finding) -> const FilePlace& {
        return finding.elementPlace.line != 0 ? finding.elementPlace : finding.place;
    };
    std::vector<const LocatedFinding*> inOrder;
    inOrder.reserve(file.findings.size());
    for (const LocatedFinding& finding : file.findings) {
        inOrder.push_back(&finding);
    }
    std::stable_sort(inOrder.begin(), inOrder.end(), [&](const LocatedFinding* left, const LocatedFinding* right) {
        const FilePlace& a = placeOf(*left);
        const FilePlace& b = placeOf(*right);
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    for (const LocatedFinding* found : inOrder) {
        const LocatedFinding& finding = *found;
        const FilePlace& place = placeOf(finding);
        std::string message = finding.message;
        if (finding.hasFitid) {
            message.append(" (FITID ").append(finding.fitid).append(")");
        }
        AppendLine(out, file.path, place, finding.severity == "WARNING" ? "warning" : "error", message,
                   finding.check);
    }
    return out;
}
