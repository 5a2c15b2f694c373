/*
 * Builds one JSON object from a file's Result and prints it as a single line. Texts taken from the
 * file pass through a shared conversion to the output's encoding, while names of checks,
 * severities and outcomes go in as they are. The errors, findings and outputs arrays are present
 * even when empty; details such as a hint, a reason or a place are left out when there is none, so
 * a reader must test for those keys.
 */
#include "report/JsonReport.h"

#include <nlohmann/json.hpp>

#include "report/OutputText.h"

namespace {

using nlohmann::ordered_json;
using ofxanalyzer::Place;

void AddPlace(ordered_json& object, const char* line, const char* column, const Place& place) {
    if (place.line != 0) {
        object[line] = place.line;
        object[column] = place.column;
    }
}

}  // namespace

const char* ProgramVersion() { return OFX_ANALYZER_VERSION; }

// Below the library's interface, where the printers name the status.
const char* ofxanalyzer::StatusName(ofxanalyzer::Status status) {
    // Without a default case a compiler can warn when a new status has no name here; the empty
    // string after the switch serves a value outside the enumeration.
    switch (status) {
    case ofxanalyzer::Status::Completed: return "completed";
    case ofxanalyzer::Status::FailedParse: return "failed-parse";
    case ofxanalyzer::Status::FailedRead: return "failed-read";
    case ofxanalyzer::Status::OutOfMemory: return "out-of-memory";
    case ofxanalyzer::Status::InvalidOptions: return "invalid-options";
    case ofxanalyzer::Status::Failed: return "failed";
    case ofxanalyzer::Status::Cancelled: return "cancelled";
    }
    return "";
}

std::string JsonReport(const ofxanalyzer::Result& file) {
    // Converts from the file's charset only when the Result says its texts are still the file's
    // bytes; otherwise they go in unchanged.
    const auto text = [&file](const std::string& bytes) {
        return file.textsAsInFile ? OutputText(bytes, file.charset) : bytes;
    };
    // ordered_json keeps keys in the order they are first assigned, so moving an assignment
    // changes the printed line.
    ordered_json out;
    // The charset describes the file's contents, not its name, so none is passed for the path.
    out["file"] = OutputText(file.path, {});
    out["status"] = ofxanalyzer::StatusName(file.status);
    ordered_json parser;
    parser["outcome"] = file.parserOutcome;
    // An explicit array prints as [] when nothing is added; a default-constructed value would
    // print as null.
    ordered_json errors = ordered_json::array();
    for (const ofxanalyzer::ParserError& error : file.parserErrors) {
        ordered_json entry;
        entry["code"] = error.code;
        entry["severity"] = error.severity;
        entry["type"] = error.type;
        entry["message"] = text(error.message);
        if (!error.otherInfo.empty()) {
            entry["other_info"] = text(error.otherInfo);
        }
        AddPlace(entry, "line", "column", error.place);
        errors.push_back(std::move(entry));
    }
    parser["errors"] = std::move(errors);
    parser["report"] = OutputText(file.parserReport, file.charset);
    out["parser"] = std::move(parser);
    out["read"] = file.readOutcome;
    if (!file.readReason.empty()) {
        out["reason"] = file.readReason;
    }
    ordered_json findings = ordered_json::array();
    for (const ofxanalyzer::Finding& finding : file.findings) {
        ordered_json entry;
        entry["check"] = finding.check;
        entry["severity"] = finding.severity;
        entry["aggregate"] = finding.aggregate;
        if (finding.fitid) {
            entry["fitid"] = text(*finding.fitid);
        }
        if (finding.uniqueid) {
            entry["uniqueid"] = text(*finding.uniqueid);
        }
        if (finding.element) {
            entry["element"] = *finding.element;
            // The value key accompanies every element, as an empty string when the finding has no
            // value.
            entry["value"] = text(finding.value.value_or(""));
        }
        if (!finding.calculated.empty()) {
            entry["calculated_total"] = finding.calculated;
        }
        entry["message"] = text(finding.message);
        entry["text"] = text(finding.text);
        AddPlace(entry, "line", "column", finding.place);
        AddPlace(entry, "element_line", "element_column", finding.elementPlace);
        if (!finding.hint.empty()) {
            entry["hint"] = text(finding.hint);
        }
        if (!finding.related.empty()) {
            ordered_json related = ordered_json::array();
            for (const ofxanalyzer::RelatedPlace& place : finding.related) {
                ordered_json note;
                note["message"] = text(place.message);
                AddPlace(note, "line", "column", place.place);
                related.push_back(std::move(note));
            }
            entry["related"] = std::move(related);
        }
        findings.push_back(std::move(entry));
    }
    out["findings"] = std::move(findings);
    ordered_json outputs = ordered_json::array();
    for (const ofxanalyzer::OutputFile& output : file.outputs) {
        ordered_json entry;
        entry["name"] = OutputText(output.name, {});
        entry["written"] = output.written;
        if (!output.written) {
            entry["reason"] = output.reason;
        }
        outputs.push_back(std::move(entry));
    }
    out["outputs"] = std::move(outputs);
    out["version"] = ProgramVersion();
    out["schema"] = kJsonSchema;
    // dump() without an indent writes no line breaks and escapes those inside strings, so the "\n"
    // added here is the only one. By default it throws on a string that is not valid UTF-8, which
    // is why texts must be converted before they are stored.
    return out.dump() + "\n";
}
