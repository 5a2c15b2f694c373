/*
 * Carries a run's outcome from the program's own types over to the library's. Status values come
 * from an Ending or from a status name, option lists become a CheckFilter, and TakeFindings
 * empties a FileFindings into a Result. The findings are moved rather than copied where no
 * decoding is needed, so the source is spent after the call.
 */
#include "api/FileResult.h"

#include <utility>
#include <vector>

#include "report/OutputText.h"

using ofxanalyzer::Status;

// With no default label, a compiler can warn when a new Ending is not handled; a value outside the
// cases ends up as Failed.
Status StatusOf(Ending ending) {
    switch (ending) {
    case Ending::Done: return Status::Completed;
    case Ending::ParserFaulty:
    case Ending::ParserFailed: return Status::FailedParse;
    case Ending::CannotOpen:
    case Ending::ReadFailed:
    case Ending::TooLarge: return Status::FailedRead;
    case Ending::OutOfMemory: return Status::OutOfMemory;
    case Ending::Stopped: return Status::Cancelled;
    }
    return Status::Failed;
}

// Goes back from a name by comparing it with StatusName of five statuses. A name outside these
// five, InvalidOptions among them, gives Failed.
Status StatusNamed(std::string_view name) {
    for (const Status status :
         {Status::Completed, Status::FailedParse, Status::FailedRead, Status::OutOfMemory, Status::Cancelled}) {
        if (name == ofxanalyzer::StatusName(status)) {
            return status;
        }
    }
    return Status::Failed;
}

namespace {

ofxanalyzer::Place PlaceOf(const FilePlace& place) { return {place.line, place.column}; }

}  // namespace

void TakeFindings(FileFindings& found, ofxanalyzer::Result& out, bool textsAsInFile) {
    const std::string& charset = found.charset;
    // The lambda holds a reference to found.charset, so the charset has to stay in found until the
    // last text is decoded; it is moved out at the very end.
    const auto text = [&charset, textsAsInFile](std::string& bytes) {
        return textsAsInFile ? std::move(bytes) : OutputText(bytes, charset);
    };
    // Compared before the next line moves the string away.
    out.parserPassed = found.parserOutcome == "passed";
    out.parserOutcome = std::move(found.parserOutcome);
    out.parserReport = std::move(found.parserReport);
    out.readOutcome = std::move(found.readOutcome);
    out.hasFindings = found.hasFindings;
    out.parserErrors.reserve(found.parserErrors.size());
    for (ParserFinding& error : found.parserErrors) {
        out.parserErrors.push_back({error.code, std::move(error.severity), std::move(error.type), text(error.message),
                                    text(error.otherInfo), PlaceOf(error.place)});
    }
    out.findings.reserve(found.findings.size());
    for (LocatedFinding& finding : found.findings) {
        ofxanalyzer::Finding& copy = out.findings.emplace_back();
        copy.check = std::move(finding.check);
        copy.severity = std::move(finding.severity);
        copy.aggregate = std::move(finding.aggregate);
        // The has flags keep an absent element apart from one present but empty: without the flag
        // the copy's field is left as it was built.
        if (finding.hasFitid) {
            copy.fitid = text(finding.fitid);
        }
        if (finding.hasUniqueid) {
            copy.uniqueid = text(finding.uniqueid);
        }
        if (finding.hasValue) {
            copy.element = std::move(finding.element);
            copy.value = text(finding.value);
        }
        copy.calculated = std::move(finding.calculated);
        copy.trntype = text(finding.trntype);
        copy.message = text(finding.message);
        copy.text = text(finding.text);
        copy.hint = text(finding.hint);
        copy.related.reserve(finding.related.size());
        for (::RelatedPlace& related : finding.related) {
            copy.related.push_back({text(related.message), PlaceOf(related.place)});
        }
        copy.place = PlaceOf(finding.place);
        copy.elementPlace = PlaceOf(finding.elementPlace);
    }
    out.severities = found.severities;
    // An empty reason leaves out.readReason as it stands.
    if (!found.reason.empty()) {
        out.readReason = std::move(found.reason);
    }
    for (OutputFile& output : found.outputs) {
        out.outputs.push_back({std::move(output.name), output.written, std::move(output.reason)});
    }
    out.textsAsInFile = textsAsInFile;
    out.charset = std::move(found.charset);
}

// One entry may itself be a list, which ParseCheckList splits into ids. On an unknown id the
// function returns at once, and filter may already hold ids from earlier entries, so callers give
// it up with InvalidOptions.
std::string FilterOf(const ofxanalyzer::Options& options, CheckFilter& filter) {
    for (const auto* list : {&options.select, &options.ignore}) {
        for (const std::string& id : *list) {
            std::vector<std::string> ids;
            std::string unknown = ParseCheckList(id, ids);
            if (!unknown.empty()) {
                return unknown;
            }
            // The list's address tells which half of the filter it fills.
            auto& into = list == &options.select ? filter.select : filter.ignore;
            into.insert(into.end(), ids.begin(), ids.end());
        }
    }
    return {};
}
