/*
 * Runs the OFX standard's validation over a file's text and turns what it gives into the findings
 * the other checks use. Filtered-out checks are dropped first, the rest get views of their element
 * and value, and all are placed in the text together at the end. Those views point into
 * source.text, so the source must outlive the findings.
 */
#include "analysis/StandardStage.h"

#include <algorithm>
#include <utility>

#include "io/WholeFile.h"
#include "report/Locate.h"
#include "standard/ValidateStandard.h"

namespace {

std::string_view SeverityWord(StandardSeverity severity) {
    switch (severity) {
    case StandardSeverity::Error: return kError;
    case StandardSeverity::Warning: return kWarning;
    case StandardSeverity::Note: return kNote;
    }
    return kError;
}

// The finding's element and value as views of the text, where its start
// tag and value stand there as the finding gives them.
void ViewElement(Finding& finding, const StandardFinding& found, std::string_view text, std::size_t textOffset) {
    // The order of the tests matters: the subtraction is made only once the offset is known not to
    // lie before textOffset.
    if (found.element.empty() || found.offset < textOffset || found.offset - textOffset >= text.size()) {
        return;
    }
    const std::string_view rest = text.substr(found.offset - textOffset);
    // Room for the two brackets: "DTPOSTED" has 8 characters, so its tag takes 10 and the ">" must
    // stand at index 9.
    const std::size_t tagSize = found.element.size() + 2;
    if (rest.size() < tagSize || rest[0] != '<' || rest.substr(1, found.element.size()) != found.element ||
        rest[tagSize - 1] != '>') {
        return;
    }
    finding.element = rest.substr(0, tagSize);
    // The value must follow the tag directly, character for character; otherwise only the element
    // is set.
    if (!found.value.empty() && rest.substr(tagSize, found.value.size()) == found.value) {
        finding.value = rest.substr(tagSize, found.value.size());
    }
}

}  // namespace

std::vector<Finding> CheckAgainstStandard(const SourceFile& source, const CheckFilter* filter, Executor* executor) {
    std::vector<Finding> findings;
    for (StandardFinding& found : ValidateStandard(source.text, executor)) {
        if (filter != nullptr && !filter->Allows(found.check)) {
            continue;
        }
        Finding& finding = findings.emplace_back(Finding{.check = found.check,
                                                         .severity = SeverityWord(found.severity),
                                                         .kind = FindingKind::Standard,
                                                         .fileOffset = found.offset,
                                                         .message = std::move(found.message),
                                                         .hint = std::move(found.hint)});
        // Message and hint have been moved out of found by now; this reads only its element, value
        // and offset.
        ViewElement(finding, found, source.text, 0);
    }
    PlaceStandardFindings(findings, source.text);
    return findings;
}

bool CountsAsFinding(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.severity != kNote; });
}
