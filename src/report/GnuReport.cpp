/*
 * Turns one file's Result into compiler-style lines, which a GnuLines gathers in a single string
 * under the file's printable path. Parser errors come first, then at most one line for a read or
 * parse that failed as a whole, then the outputs that were not written, then the findings by
 * place. The Result is only read: the sort orders pointers into its findings, so the notes of a
 * finding stay below it wherever they point.
 */
#include "report/GnuReport.h"

#include <algorithm>
#include <vector>

#include "report/OutputText.h"

namespace {

using ofxanalyzer::Finding;
using ofxanalyzer::Place;

constexpr const char* kBold = "\033[1m";
constexpr const char* kReset = "\033[m";

// Bold red for an error, bold magenta for a warning; every other kind gets the bold cyan of a
// note.
const char* ColorOf(std::string_view kind) {
    if (kind == "error") {
        return "\033[1;31m";
    }
    return kind == "warning" ? "\033[1;35m" : "\033[1;36m";
}

class GnuLines {
public:
    GnuLines(const ofxanalyzer::Result& file, bool color) : m_path(PrintableName(file.path)), m_color(color) {}

    // One line; an empty check gives none in brackets.
    void Add(const Place& place, std::string_view kind, std::string_view message, std::string_view check) {
        std::string locus = m_path + ":";
        if (place.line != 0) {
            locus.append(std::to_string(place.line)).append(":").append(std::to_string(place.column)).append(":");
        }
        if (m_color) {
            m_out.append(kBold).append(locus).append(kReset).append(" ");
            m_out.append(ColorOf(kind)).append(kind).append(":").append(kReset).append(" ");
        } else {
            m_out.append(locus).append(" ").append(kind).append(": ");
        }
        // A message is one line whatever the file held.
        for (const char c : message) {
            const auto byte = static_cast<unsigned char>(c);
            // The unsigned byte matters: where char is signed, bytes from 0x80 up would compare
            // below 0x20 and the letters of UTF-8 text would turn into spaces.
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
    bool m_color;
    std::string m_out;
};

std::string_view KindOf(std::string_view severity) {
    if (severity == "WARNING") {
        return "warning";
    }
    // An unknown severity is shown as an error rather than hidden as something milder.
    return severity == "NOTE" ? "note" : "error";
}

// The values a reader needs to mend the finding without opening the file:
// a total's and the calculated one; a sign finding's value and TRNTYPE.
std::string ValuesOf(const Finding& finding) {
    std::string values;
    // Stands in for an absent element or value, so that both references bind to a living string
    // without a copy.
    const std::string none;
    const std::string& element = finding.element ? *finding.element : none;
    const std::string& value = finding.value ? *finding.value : none;
    // A calculated total wins over the sign case. For a sign finding, element "<TRNAMT>", value
    // "-5.00" and type "CREDIT" give "<TRNAMT>-5.00, <TRNTYPE>CREDIT"; a finding of neither sort
    // gives an empty string, and its message then gets no ": ".
    if (!finding.calculated.empty()) {
        values.append(element).append(value).append(", calculated ").append(finding.calculated);
    } else if (finding.check == "sign" && finding.element) {
        values.append(element).append(value);
        if (!finding.trntype.empty()) {
            values.append(", <TRNTYPE>").append(finding.trntype);
        }
    }
    return values;
}

}  // namespace

std::string GnuReport(const ofxanalyzer::Result& file, bool color) {
    GnuLines out(file, color);
    for (const ofxanalyzer::ParserError& error : file.parserErrors) {
        out.Add(error.place, "error", error.message, "parser-" + std::to_string(error.code));
    }
    // The order decides which cause is named: a known read reason first, then a failed parse that
    // listed no errors, then the general read outcome.
    if (file.status == ofxanalyzer::Status::FailedRead && !file.readReason.empty()) {
        out.Add({}, "error", "cannot read: " + file.readReason, "read");
    } else if (file.parserOutcome == "failed" && file.parserErrors.empty()) {
        // The report's first line only; without a CR, find gives npos and substr keeps the whole
        // text. "ERROR -- No data" and its line end come out as "No data".
        std::string_view outcome = std::string_view(file.parserReport).substr(0, file.parserReport.find('\r'));
        if (outcome.starts_with("ERROR -- ")) {
            outcome.remove_prefix(9);  // "error:" says it already
        }
        out.Add({}, "error", outcome, "parser");
    } else if (file.readOutcome == "unreadable" || file.readOutcome == "too-large") {
        out.Add({}, "error",
                file.readOutcome == "unreadable" ? "Failed to Open Source File" : "File Too Large To Analyze", "read");
    }
    for (const ofxanalyzer::OutputFile& output : file.outputs) {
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
    const auto placeOf = [](const Finding& finding) -> const Place& {
        // The element's own place is the more exact one; the aggregate's serves when the element
        // has none.
        return finding.elementPlace.line != 0 ? finding.elementPlace : finding.place;
    };
    std::vector<const Finding*> inOrder;
    inOrder.reserve(file.findings.size());
    for (const Finding& finding : file.findings) {
        inOrder.push_back(&finding);
    }
    std::stable_sort(inOrder.begin(), inOrder.end(), [&](const Finding* left, const Finding* right) {
        const Place& a = placeOf(*left);
        const Place& b = placeOf(*right);
        return a.line != b.line ? a.line < b.line : a.column < b.column;
    });
    for (const Finding* found : inOrder) {
        const Finding& finding = *found;
        const Place& place = placeOf(finding);
        std::string message = finding.message;
        if (finding.fitid) {
            message.append(" (FITID ").append(*finding.fitid).append(")");
        }
        if (const std::string values = ValuesOf(finding); !values.empty()) {
            message.append(": ").append(values);
        }
        out.Add(place, KindOf(finding.severity), message, finding.check);
        if (!finding.hint.empty()) {
            out.Add(place, "note", finding.hint, "");
        }
        for (const ofxanalyzer::RelatedPlace& related : finding.related) {
            out.Add(related.place, "note", related.message, "");
        }
    }
    // Text() returns a reference, so without the move the whole report would be copied; out is not
    // used again.
    return std::move(out.Text());
}
