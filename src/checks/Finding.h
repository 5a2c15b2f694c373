#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/OfxRecord.h"

// One content finding as the checks make it: what the report says of it, and
// what a program reading findings needs to find its place in the file.
struct Finding {
    std::string_view check;      // stable identifier, e.g. "fitid-uniqueness"
    std::string_view severity;   // "ERROR" or "WARNING", as the report gives it
    const OfxRecord* record = nullptr;  // the aggregate it is about
    std::string_view element;    // start tag of the element it is about, e.g. "<TOTAL>"; empty for none
    std::string_view value;      // that element's text as the file has it
    std::string calculated;      // the calculated total, for a total finding
    std::string message;         // one line saying what is wrong
    std::string text;            // the report's own text of the finding
};

// The records a check goes through: a whole collection, or a piece of one.
using RecordSpan = std::span<OfxRecord* const>;

// Records code as the last finding against record. Checks that do not read
// the findings recorded by others may run at once over the same records, so
// the store is atomic; a check that reads them runs after those before it.
inline void RecordFinding(OfxRecord& record, std::int32_t code) {
    std::atomic_ref<std::int32_t>(record.findingCode).store(code, std::memory_order_relaxed);
}

// Stable identifiers of the checks.
namespace CheckIds {
inline constexpr std::string_view kSecurityType = "security-type";
inline constexpr std::string_view kSecurityUniqueness = "security-uniqueness";
inline constexpr std::string_view kFitidUniqueness = "fitid-uniqueness";
inline constexpr std::string_view kSign = "sign";
inline constexpr std::string_view kTotal = "total";
inline constexpr std::string_view kAccruedInterest = "accrued-interest";
}  // namespace CheckIds

// Where a check writes: the report text and, when a list is given, the
// findings with their fields beside it. Text alone is the report's form;
// the list is made only when another form of output asks for it, so that a
// plain run builds no message it does not print.
class FindingSink {
public:
    FindingSink(std::string& text) : m_text(&text) {}  // NOLINT(google-explicit-constructor): text alone
    FindingSink(std::string& text, std::vector<Finding>* findings) : m_text(&text), m_findings(findings) {}

    std::string& Text() const { return *m_text; }
    bool Collecting() const { return m_findings != nullptr; }

    // Adds the finding whose report text is what the text gained since begin.
    void Add(Finding finding, std::size_t begin) const {
        if (m_findings != nullptr) {
            finding.text.assign(*m_text, begin);
            m_findings->push_back(std::move(finding));
        }
    }

    // Adds what another sink was given: its text, and its findings, which
    // are moved out of it.
    void Append(std::string_view text, std::vector<Finding>& findings) const {
        m_text->append(text);
        if (m_findings != nullptr) {
            m_findings->insert(m_findings->end(), std::make_move_iterator(findings.begin()),
                               std::make_move_iterator(findings.end()));
        }
        findings.clear();
    }

private:
    std::string* m_text;
    std::vector<Finding>* m_findings = nullptr;
};
