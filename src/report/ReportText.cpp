/*
 * Writes findings as the report's text blocks and, for other outputs, as one-line messages.
 * AppendFindingsText cuts the list into blocks with BlockLength and hands each to AppendBlock,
 * which chooses the layout by the kind of the block's first finding. FindingMessage switches over
 * the same kinds and draws on the same phrases and helpers, so a change of wording here reaches
 * both forms. Except for the standard's findings, a block reads its finding's record, which must
 * still be alive.
 */
#include "report/ReportText.h"

#include <string>
#include <string_view>

#include "checks/CalcText.h"
#include "model/NumericElement.h"
#include "report/ReportLines.h"

namespace {

constexpr std::string_view kTransactionSkipped = "Transaction skipped ";
constexpr std::string_view kPositionSkipped = "Position skipped ";
constexpr std::string_view kNoSecurity = "No matching INFO security";
constexpr std::string_view kTransactionMismatch = "INFO security type does not match transaction";
constexpr std::string_view kPositionMismatch = "INFO security type does not match position";
constexpr std::string_view kNameNote = "NOTE:Tallora security names need to be unique within the first 32 chars";
constexpr std::string_view kDuplicateFitid = "Duplicate FITID in ";
constexpr std::string_view kInvalidTferaction = " is an invalid TFERACTION";
constexpr std::string_view kNegativeLong = "Negative LONG positions skipped.";
constexpr std::string_view kShort = "SHORT positions skipped.";
constexpr std::string_view kTotalIncorrect = "TOTAL calculation incorrect for ";
constexpr std::string_view kCalculated = "Calculated Total == ";
constexpr std::string_view kAccruedOverTotal = "ACCRDINT must be less than TOTAL(abs values)";
constexpr std::string_view kAccruedOnZeroCoupon = "Should not have ACCRDINT for ZERO coupon DEBT";

// Tells the two skipped kinds apart and is asked only about those; any other kind would count as a
// position.
bool IsTransaction(const Finding& finding) { return finding.kind == FindingKind::TransactionSkipped; }

std::string_view SkippedWords(const Finding& finding) {
    return IsTransaction(finding) ? kTransactionSkipped : kPositionSkipped;
}

// A missing security is tested first, as there is then no security type to compare.
std::string_view SkippedReason(const Finding& finding) {
    if (finding.securityMissing) {
        return kNoSecurity;
    }
    return IsTransaction(finding) ? kTransactionMismatch : kPositionMismatch;
}

// "Duplicate UNIQUEID in <STOCKINFO>": the repeated element's name without
// its brackets.
std::string DuplicateSecurityMessage(const Finding& finding) {
    // The element must be a start tag with its brackets: for "<UNIQUEID>", 10 characters,
    // substr(1, 8) gives "UNIQUEID". An empty element would make substr throw.
    std::string message = "Duplicate ";
    return message.append(finding.element.substr(1, finding.element.size() - 2))
        .append(" in ")
        .append(finding.record->aggregateName);
}

std::string_view AccruedReason(const Finding& finding) {
    return finding.kind == FindingKind::AccruedOverTotal ? kAccruedOverTotal : kAccruedOnZeroCoupon;
}

// The lines that head a block of sign findings, up to the broken rules.
void AppendSignHeader(ReportLines& lines, const Finding& finding) {
    // The contexts differ in layout as well as in fields. Trade writes its fields without a
    // leading tab and adds none for what follows; the others end in Tab(), so the first broken
    // rule's line starts one tab further in than those of later rules in the block.
    const OfxRecord& record = *finding.record;
    switch (finding.context) {
    case SignContext::Trade:
        lines.Line({kError, " in ", record.aggregateName, ":"})
            .Line({Tags::FITID, record.FITID()})
            .Line({Tags::UNIQUEID, record.UNIQUEID()});
        return;
    case SignContext::Security:
        lines.Line({kError, " in ", record.aggregateName, ":"})
            .Field(Tags::FITID, record.FITID())
            .Field(Tags::UNIQUEID, record.UNIQUEID())
            .Tab();
        return;
    case SignContext::Statement:
        lines.Line({kError, " in ", record.aggregateName, ":"})
            .Field(Tags::FITID, record.FITID())
            .Field(Tags::TRNTYPE, record.TRNTYPE())
            .Tab();
        return;
    case SignContext::Payment:
        lines.Line({kError, " in ", record.aggregateName, ":"}).Field(Tags::SRVRTID, record.SRVRTID()).Tab();
        return;
    case SignContext::LongPosition:
        // This context is headed as a warning, with the phrase and aggregate in the heading
        // itself, where the others open with kError and the aggregate.
        lines.Heading(kWarning, {kNegativeLong, " ", record.aggregateName})
            .Field(Tags::UNIQUEID, record.UNIQUEID())
            .Tab();
        return;
    }
}

// One broken rule's lines within its block.
void AppendBrokenRule(ReportLines& lines, const Finding& finding) {
    // An invalid TFERACTION has no sign rule to state, so the value and the phrase make up its one
    // line.
    if (finding.kind == FindingKind::InvalidTferaction) {
        lines.Line({finding.value, kInvalidTferaction}).End();
        return;
    }
    // End() comes after each rule, so a block with two broken rules holds an empty line between
    // them and another at its close.
    lines.Field(finding.element, finding.value).Line({"\t", SignRequirement(finding.element, finding.rule)}).End();
}

void AppendBlock(ReportLines& lines, std::span<const Finding> block) {
    // The block must hold at least one finding. Only the sign cases go through the whole block;
    // the others write its first finding alone, so a finding of another kind that joined the one
    // before it would not appear.
    const Finding& finding = block.front();
    const OfxRecord* record = finding.record;
    switch (finding.kind) {
    case FindingKind::TransactionSkipped:
    case FindingKind::PositionSkipped:
        lines.Heading(finding.severity, {SkippedWords(finding), record->aggregateName}).Line({SkippedReason(finding)});
        if (IsTransaction(finding)) {
            lines.Field(Tags::FITID, record->FITID());
        }
        lines.Field(Tags::UNIQUEID, record->UNIQUEID()).End();
        return;
    case FindingKind::DuplicateSecurity:
        // The message is a temporary that lives to the end of this statement; Heading copies its
        // characters into the text before then.
        lines.Heading(finding.severity, {DuplicateSecurityMessage(finding)});
        // The remark on unique names concerns security names, so a repeated UNIQUEID goes without
        // it.
        if (finding.element == Tags::SECNAME) {
            lines.Line({kNameNote});
        }
        lines.Field(finding.element, finding.value).End();
        return;
    case FindingKind::DuplicateFitid:
        lines.Heading(finding.severity, {kDuplicateFitid, record->aggregateName})
            .Field(Tags::FITID, record->FITID())
            .End();
        return;
    case FindingKind::SignBroken:
    case FindingKind::InvalidTferaction:
        AppendSignHeader(lines, finding);
        // The header above came from the first finding only, so findings that join a block need to
        // share its record and context.
        for (const Finding& broken : block) {
            AppendBrokenRule(lines, broken);
        }
        return;
    case FindingKind::ShortPosition:
        lines.Heading(kWarning, {kShort, " ", record->aggregateName}).Field(Tags::UNIQUEID, record->UNIQUEID()).End();
        return;
    case FindingKind::TotalIncorrect:
        lines.Heading(finding.severity, {kTotalIncorrect, record->aggregateName})
            .Field(Tags::FITID, record->FITID())
            .Field(Tags::UNIQUEID, record->UNIQUEID())
            .Field(finding.element, finding.value)
            .Field(kCalculated, FormatCalc(finding.calculated))
            .End();
        return;
    case FindingKind::AccruedOverTotal:
    case FindingKind::AccruedOnZeroCoupon: {
        // The line before the accrued value shows what it conflicts with: the TOTAL it should stay
        // below, or the DEBTTYPE that rules it out.
        const bool overTotal = finding.kind == FindingKind::AccruedOverTotal;
        lines.Heading(finding.severity, {AccruedReason(finding)})
            .Field(Tags::FITID, record->FITID())
            .Field(Tags::UNIQUEID, record->UNIQUEID())
            .Field(overTotal ? NumericElements::TOTAL.tag : Tags::DEBTTYPE,
                   overTotal ? record->TOTAL() : record->DEBTTYPE())
            .Field(finding.element, finding.value)
            .End();
        return;
    }
    case FindingKind::Standard:
        // This case leaves record alone and takes its text from the finding itself. The line
        // number is printed as it stands, so it must be filled in before the text is written.
        lines.Line({finding.severity, ": line ", std::to_string(finding.line), ": ", finding.message, " [",
                    finding.check, "]"});
        if (!finding.hint.empty()) {
            // An empty label leaves just the tab ahead of the hint.
            lines.Field("", finding.hint);
        }
        lines.End();
        return;
    }
}

}  // namespace

// first must be a valid index. Its own joinsPrevious is not looked at, so the result is at least
// 1: with flags false, true, true, false, a call at 0 gives 3 and a call at 3 gives 1.
std::size_t BlockLength(std::span<const Finding> findings, std::size_t first) {
    std::size_t end = first + 1;
    while (end < findings.size() && findings[end].joinsPrevious) {
        ++end;
    }
    return end - first;
}

void AppendFindingsText(std::string& text, std::span<const Finding> findings) {
    ReportLines lines(text);
    // Each step moves on by a whole block, never by 0, so the loop ends and no finding is written
    // twice. An empty list appends nothing.
    for (std::size_t at = 0; at < findings.size();) {
        const std::size_t length = BlockLength(findings, at);
        AppendBlock(lines, findings.subspan(at, length));
        at += length;
    }
}

// Severity, line and check name are left out, even for the standard's findings, so a caller that
// wants them adds them itself.
std::string FindingMessage(const Finding& finding) {
    const OfxRecord* record = finding.record;
    switch (finding.kind) {
    case FindingKind::TransactionSkipped:
    case FindingKind::PositionSkipped:
        return std::string(SkippedWords(finding))
            .append(record->aggregateName)
            .append(": ")
            .append(SkippedReason(finding));
    case FindingKind::DuplicateSecurity: return DuplicateSecurityMessage(finding);
    case FindingKind::DuplicateFitid: return std::string(kDuplicateFitid).append(record->aggregateName);
    case FindingKind::SignBroken:
        return SignRequirement(finding.element, finding.rule).append(" in ").append(record->aggregateName);
    case FindingKind::InvalidTferaction:
        return std::string(finding.value).append(kInvalidTferaction).append(" in ").append(record->aggregateName);
    case FindingKind::ShortPosition:
        // The phrase ends in a full stop for the block's heading; dropping that last character
        // lets the sentence run on as "SHORT positions skipped in" and the aggregate.
        return std::string(kShort.substr(0, kShort.size() - 1)).append(" in ").append(record->aggregateName);
    case FindingKind::TotalIncorrect: return std::string(kTotalIncorrect).append(record->aggregateName);
    case FindingKind::AccruedOverTotal:
    case FindingKind::AccruedOnZeroCoupon: return std::string(AccruedReason(finding));
    case FindingKind::Standard: return finding.message;
    }
    // Reached only by a kind without a case above; a new kind needs one here and in AppendBlock,
    // or it yields no text.
    return {};
}

// Uses the same FormatCalc as the block's calculated line, so both outputs show the same digits.
std::string CalculatedText(const Finding& finding) {
    return finding.kind == FindingKind::TotalIncorrect ? FormatCalc(finding.calculated) : std::string();
}
