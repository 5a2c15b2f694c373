#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "checks/SignRule.h"
#include "model/OfxRecord.h"

// Severities, as the report's headings and the findings give them.
inline constexpr std::string_view kError = "ERROR";
inline constexpr std::string_view kWarning = "WARNING";
inline constexpr std::string_view kNote = "NOTE";

// Stable identifiers of the checks.
namespace CheckIds {
inline constexpr std::string_view kSecurityType = "security-type";
inline constexpr std::string_view kSecurityUniqueness = "security-uniqueness";
inline constexpr std::string_view kFitidUniqueness = "fitid-uniqueness";
inline constexpr std::string_view kSign = "sign";
inline constexpr std::string_view kTotal = "total";
inline constexpr std::string_view kAccruedInterest = "accrued-interest";
}  // namespace CheckIds

// What a finding says, which decides the shape of its block in the report.
enum class FindingKind : std::uint8_t {
    TransactionSkipped,   // an investment transaction's security is missing or of the wrong type
    PositionSkipped,      // a position's security is missing or of the wrong type
    DuplicateSecurity,    // a security repeats the UNIQUEID, TICKER or SECNAME of one before it
    DuplicateFitid,       // a transaction repeats the FITID of one before it
    SignBroken,           // an amount has the wrong sign for its context
    InvalidTferaction,    // a TRANSFER's TFERACTION is neither IN nor OUT
    ShortPosition,        // a position that is not LONG
    TotalIncorrect,       // a trade's TOTAL is not what its amounts give
    AccruedOverTotal,     // a debt trade's ACCRDINT is larger than its TOTAL
    AccruedOnZeroCoupon,  // a zero-coupon debt trade has ACCRDINT
    Standard,             // a departure from the OFX standard: message and hint given
};

// The lines that name the record at the head of a block of sign findings.
enum class SignContext : std::uint8_t {
    Trade,         // investment transactions: FITID and UNIQUEID
    Security,      // securities: FITID and UNIQUEID, a tab in
    Statement,     // banking transactions: FITID and TRNTYPE, a tab in
    Payment,       // payments: SRVRTID, a tab in
    LongPosition,  // a LONG position with negative units: UNIQUEID, a tab in
};

// One finding as a check makes it: what it found and the values its
// message needs, never text of the report, which the printers write.
struct Finding {
    std::string_view check;     // stable identifier, e.g. "fitid-uniqueness"
    std::string_view severity;  // kError, kWarning or kNote
    FindingKind kind = FindingKind::Standard;
    const OfxRecord* record = nullptr;  // the aggregate it is about
    std::string_view element{};         // start tag of the element it is about, e.g. "<TOTAL>"; empty for none
    std::string_view value{};           // that element's text as the file has it
    // A repeat: the same element's text where it first stands in the file.
    std::string_view first{};
    // Sign findings: the rule broken and the lines that head the block.
    // Sign findings of one record found together share one block: each
    // after the first joins the one before it.
    SignRule rule = SignRule::GreaterThanZero;
    SignContext context = SignContext::Trade;
    bool joinsPrevious = false;
    bool securityMissing = false;  // skipped: no security at all, rather than one of another type
    double calculated = 0.0;       // TotalIncorrect: the total the amounts give
    // Standard findings: the place in the file (the offset, and its line
    // and column from 1), the message and the fix.
    std::size_t fileOffset = 0;
    std::size_t line = 0;
    std::size_t column = 0;
    std::string message{};
    std::string hint{};
};

// The records a check goes through: a whole collection, or a piece of one.
using RecordSpan = std::span<OfxRecord* const>;

// Records code as the last finding against record. Checks that do not read
// the findings recorded by others may run at once over the same records, so
// the store is atomic; a check that reads them runs after those before it.
inline void RecordFinding(OfxRecord& record, std::int32_t code) {
    std::atomic_ref<std::int32_t>(record.findingCode).store(code, std::memory_order_relaxed);
}

// Where a check puts what it finds, in the order it finds it.
class FindingSink {
public:
    explicit FindingSink(std::vector<Finding>& findings) : m_findings(&findings) {}

    void Add(Finding finding) const { m_findings->push_back(std::move(finding)); }

    // Adds what another list holds, which is moved out of it.
    void Append(std::vector<Finding>& findings) const {
        m_findings->insert(m_findings->end(), std::make_move_iterator(findings.begin()),
                           std::make_move_iterator(findings.end()));
        findings.clear();
    }

private:
    std::vector<Finding>* m_findings;
};
