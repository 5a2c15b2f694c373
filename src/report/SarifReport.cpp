/*
 * Builds a SARIF 2.1.0 log of the findings from one or more files. Add turns a file's parser
 * errors, read failures, unwritten outputs and findings into results, serialising each at once
 * into m_results and noting its rule id in m_rules. Finish wraps them in a single run, listing the
 * noted rules and splicing the stored results in as text. File texts have to be valid UTF-8 before
 * they reach the JSON library, whose dump throws on anything else.
 */
#include "report/SarifReport.h"

#include <nlohmann/json.hpp>

#include "report/JsonReport.h"
#include "report/OutputText.h"

namespace {

using nlohmann::ordered_json;
using ofxanalyzer::Place;

constexpr const char* kSchema = "https://json.schemastore.org/sarif-2.1.0.json";

// Any word other than the two named counts as an error, the same reading CountSeverity gives.
const char* LevelOf(std::string_view severity) {
    if (severity == "WARNING") {
        return "warning";
    }
    return severity == "NOTE" ? "note" : "error";
}

// A line of 0 means the place is unknown; the region is then left out, since SARIF counts lines
// from 1, and the result points at the file as a whole. The message is for related places and is
// copied, so the pointer need only last for the call.
ordered_json Location(const std::string& uri, const Place& place, const std::string* message = nullptr) {
    ordered_json physical;
    physical["artifactLocation"]["uri"] = uri;
    if (place.line != 0) {
        physical["region"]["startLine"] = place.line;
        physical["region"]["startColumn"] = place.column;
    }
    ordered_json location;
    location["physicalLocation"] = std::move(physical);
    if (message != nullptr) {
        location["message"]["text"] = *message;
    }
    return location;
}

ordered_json Result(const std::string& rule, const char* level, const std::string& message, ordered_json location) {
    ordered_json result;
    result["ruleId"] = rule;
    result["level"] = level;
    // The rule id stands in for an empty message, so that a viewer has something to show.
    result["message"]["text"] = message.empty() ? rule : message;
    result["locations"] = ordered_json::array({std::move(location)});
    return result;
}

}  // namespace

std::string PathAsUri(const std::string& path) {
    constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = !path.empty() && path[0] == '/' ? "file://" : "";
    for (const char c : path) {
        // The shift and mask below need an unsigned value; a negative char would index before the
        // start of kHex.
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                                c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (unreserved) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xf];
        }
    }
    return uri;
}

void SarifReport::Add(const ofxanalyzer::Result& file) {
    const std::string uri = PathAsUri(file.path);
    // Texts that are no longer as in the file pass unchanged. Converting twice would garble them:
    // under Windows-1252, the UTF-8 bytes C3 A9 would be decoded as two characters.
    const auto text = [&file](const std::string& bytes) {
        return file.textsAsInFile ? OutputText(bytes, file.charset) : bytes;
    };
    // The result becomes text here, so changes to it must be made before this call.
    const auto add = [this](const std::string& rule, const ordered_json& result) {
        m_rules.insert(rule);
        m_results.push_back(result.dump());
    };
    for (const ofxanalyzer::ParserError& error : file.parserErrors) {
        const std::string rule = "parser-" + std::to_string(error.code);
        add(rule, Result(rule, "error", text(error.message), Location(uri, error.place)));
    }
    // At most one of these three is reported, the most specific first. A parser failure gets a
    // result of its own only when no parser errors were listed above.
    if (file.status == ofxanalyzer::Status::FailedRead && !file.readReason.empty()) {
        add("read", Result("read", "error", "cannot read: " + file.readReason, Location(uri, {})));
    } else if (file.parserOutcome == "failed" && file.parserErrors.empty()) {
        // Takes the report's first line; without a carriage return, find gives npos and substr
        // keeps the whole text. The prefix removed next is 9 characters long.
        std::string outcome = file.parserReport.substr(0, file.parserReport.find('\r'));
        if (outcome.starts_with("ERROR -- ")) {
            outcome.erase(0, 9);
        }
        add("parser", Result("parser", "error", OutputText(outcome, file.charset), Location(uri, {})));
    } else if (file.readOutcome == "unreadable" || file.readOutcome == "too-large") {
        add("read",
            Result("read", "error",
                   file.readOutcome == "unreadable" ? "Failed to Open Source File" : "File Too Large To Analyze",
                   Location(uri, {})));
    }
    for (const ofxanalyzer::OutputFile& output : file.outputs) {
        if (!output.written) {
            add("output",
                Result("output", "warning", OutputText(output.name, {}) + " was not written: " + output.reason,
                       Location(uri, {})));
        }
    }
    for (const ofxanalyzer::Finding& finding : file.findings) {
        // The element's own tag is the closer place; a line of 0 there falls back to the
        // aggregate's start tag.
        const Place& place = finding.elementPlace.line != 0 ? finding.elementPlace : finding.place;
        std::string message = text(finding.message);
        if (finding.fitid) {
            message.append(" (FITID ").append(text(*finding.fitid)).append(")");
        }
        ordered_json result = Result(finding.check, LevelOf(finding.severity), message, Location(uri, place));
        if (!finding.hint.empty()) {
            // The plain message and the hint as a second sentence; viewers
            // show the first where space is short.
            result["message"]["text"] = message + ". " + text(finding.hint);
            result["properties"]["hint"] = text(finding.hint);
        }
        if (!finding.related.empty()) {
            ordered_json related = ordered_json::array();
            // The ids start again at 1 for each finding, as they need to be unique only within
            // their result.
            int id = 1;
            for (const ofxanalyzer::RelatedPlace& other : finding.related) {
                const std::string note = text(other.message);
                ordered_json location = Location(uri, other.place, &note);
                location["id"] = id++;
                related.push_back(std::move(location));
            }
            result["relatedLocations"] = std::move(related);
        }
        add(finding.check, result);
    }
}

std::string SarifReport::Finish() const {
    ordered_json rules = ordered_json::array();
    for (const std::string& rule : m_rules) {
        ordered_json descriptor;
        descriptor["id"] = rule;
        rules.push_back(std::move(descriptor));
    }
    ordered_json driver;
    driver["name"] = "ofx-analyzer";
    driver["fullName"] = "Tallora OFX Data Analyzer";
    driver["version"] = ProgramVersion();
    driver["rules"] = std::move(rules);
    ordered_json run;
    run["tool"]["driver"] = std::move(driver);
    run["columnKind"] = "unicodeCodePoints";
    // Must stay the last key of the run, and runs the last key of the log, because the splice
    // below looks for the last empty results list.
    run["results"] = ordered_json::array();
    ordered_json log;
    log["$schema"] = kSchema;
    log["version"] = "2.1.0";
    log["runs"] = ordered_json::array({std::move(run)});
    // The results are joined in as they were made, in the run's order.
    std::string out = log.dump();
    // Results A and B become "A,B"; with none, the list stays empty and the log is still complete.
    std::string joined;
    for (std::size_t index = 0; index < m_results.size(); ++index) {
        joined.append(index == 0 ? "" : ",").append(m_results[index]);
    }
    const std::string empty = "\"results\":[]";
    // The search text matches dump() without indentation. With spaces added, rfind would find
    // nothing and replace would throw.
    out.replace(out.rfind(empty), empty.size(), "\"results\":[" + joined + "]");
    return out + "\n";
}
