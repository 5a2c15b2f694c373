#include "report/GnuReport.h"

#include <algorithm>
#include <vector>

#include "report/OutputText.h"

namespace {

constexpr const char* kBold = "\033[1m";
constexpr const char* kReset = "\033[m";

const char* ColorOf(std::string_view kind) {
    if (kind == "error") {
        return "\033[1;31m";
    }
    return kind == "warning" ? "\033[1;35m" : "\033[1;36m";
}

class GnuLines {
public:
    GnuLines(const FileFindings& file, const GnuStyle& style) : m_path(PrintableName(file.path)), m_style(style) {}

    // One line; an empty check gives none in brackets.
    void Add(const FilePlace& place, std::string_view kind, std::string_view message, std::string_view check) {
        std::string locus = m_path + ":";
        if (place.line != 0) {
            locus.append(std::to_string(place.line)).append(":").append(std::to_string(place.column)).append(":");
        }
        if (m_style.color) {
            m_out.append(kBold).append(locus).append(kReset).append(" ");
            m_out.append(ColorOf(kind)).append(kind).append(":").append(kReset).append(" ");
        } else {
            m_out.append(locus).append(" ").append(kind).append(": ");
        }
        // A message is one line whatever the file held.
        for (const char c : message) {
            const auto byte = static_cast<unsigned char>(c);
            m_out += byte < 0x20 || byte == 0x7f ? ' ' : c;
        }
        if (!check.empty()) {
            m_out.append(" [").append(check).append("]");
        }
        m_out += '\n';
    }

    std::string& Text() { return m_out; }

private:
    std::string m_path;
    const GnuStyle& m_style;
    std::string m_out;
};

std::string_view KindOf(std::string_view severity) {
    if (severity == "WARNING") {
        return "warning";
    }
    return severity == "NOTE" ? "note" : "error";
}

// The values a reader needs to mend the finding without opening the file:
// a total's and the calculated one; a sign finding's value and TRNTYPE.
std::string ValuesOf(const LocatedFinding& finding) {
    std::string values;
    if (!finding.calculated.empty()) {
        values.append(finding.element).append(finding.value).append(", calculated ").append(finding.calculated);
    } else if (finding.check == "sign" && finding.hasValue) {
        values.append(finding.element).append(finding.value);
        if (!finding.trntype.empty()) {
            values.append(", <TRNTYPE>").append(finding.trntype);
        }
    }
    return values;
}

}  // namespace

std::string GnuReport(const FileFindings& file, const GnuStyle& style) {
    GnuLines out(file, style);
    for (const ParserFinding& error : file.parserErrors) {
        out.Add(error.place, "error", error.message, "parser-" + std::to_string(error.code));
    }
    if (file.status == "failed-read" && !file.reason.empty()) {
        out.Add({}, "error", "cannot read: " + file.reason, "read");
    } else if (file.parserOutcome == "failed" && file.parserErrors.empty()) {
        std::string_view outcome = std::string_view(file.parserReport).substr(0, file.parserReport.find('\r'));
        if (outcome.starts_with("ERROR -- ")) {
            outcome.remove_prefix(9);  // "error:" says it already
        }
        out.Add({}, "error", outcome, "parser");
    } else if (file.readOutcome == "unreadable" || file.readOutcome == "too-large") {
        out.Add({}, "error",
                file.readOutcome == "unreadable" ? "Failed to Open Source File" : "File Too Large To Analyze", "read");
    }
    for (const OutputFile& output : file.outputs) {
        if (!output.written) {
            const std::size_t slash = output.name.rfind('/');
            out.Add({}, "warning",
                    PrintableName(slash == std::string::npos ? output.name : output.name.substr(slash + 1)) +
                        " was not written: " + output.reason,
                    "");
        }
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
        if (const std::string values = ValuesOf(finding); !values.empty()) {
            message.append(": ").append(values);
        }
        out.Add(place, KindOf(finding.severity), message, finding.check);
        if (!finding.hint.empty()) {
            out.Add(place, "note", finding.hint, "");
        }
        for (const RelatedPlace& related : finding.related) {
            out.Add(related.place, "note", related.message, "");
        }
    }
    return std::move(out.Text());
}
