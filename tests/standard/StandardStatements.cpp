/*
 * Helpers shared by the standard tests: one makes a changed copy of a statement, one turns a byte
 * offset into a line number, and one filters notes out of the findings.
 */
#include "StandardStatements.h"

#include <gtest/gtest.h>

namespace StandardStatements {

std::string Changed(std::string_view statement, std::string_view from, std::string_view to) {
    std::string text(statement);
    const std::size_t at = text.find(from);
    // Not fatal, since gtest's fatal assertions need a function returning void; the text then goes
    // back unchanged.
    EXPECT_NE(at, std::string::npos) << "the statement has no \"" << from << "\"";
    if (at != std::string::npos) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::size_t LineOf(std::string_view file, std::size_t offset) {
    std::size_t line = 1;
    for (std::size_t at = 0; at < offset && at < file.size(); ++at) {
        if (file[at] == '\n' || (file[at] == '\r' && (at + 1 == file.size() || file[at + 1] != '\n'))) {
            ++line;
        }
    }
    return line;
}

std::vector<StandardFinding> Faults(const std::vector<StandardFinding>& findings) {
    std::vector<StandardFinding> faults;
    for (const StandardFinding& finding : findings) {
        if (finding.severity != StandardSeverity::Note) {
            faults.push_back(finding);
        }
    }
    return faults;
}

}  // namespace StandardStatements
