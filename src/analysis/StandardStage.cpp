#include "analysis/StandardStage.h"

#include <algorithm>
#include <utility>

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

}  // namespace

std::vector<Finding> CheckAgainstStandard(const std::string& path, std::string_view text,
                                          const CheckFilter* filter) {
    const TextOrigin origin = ReadTextOrigin(path);
    std::vector<Finding> findings;
    for (StandardFinding& found : ValidateStandard(origin.header, origin.offset, text)) {
        if (filter != nullptr && !filter->Allows(found.check)) {
            continue;
        }
        findings.push_back({.check = found.check,
                            .severity = SeverityWord(found.severity),
                            .kind = FindingKind::Standard,
                            .fileOffset = found.offset,
                            .message = std::move(found.message),
                            .hint = std::move(found.hint)});
    }
    PlaceStandardFindings(findings, text, origin);
    return findings;
}

bool CountsAsFinding(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& finding) { return finding.severity != kNote; });
}
