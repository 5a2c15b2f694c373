/*
 * Runs the five sign checks on one record at a time and compares the findingCode left on it with
 * the one expected. A table row names the collection, the code the record starts with and a
 * function that fills its fields. The test builds the record in an arena, puts it in that one
 * collection's list and hands all five lists to the checks. The findings themselves are looked at
 * only for empty collections.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "checks/InvTranSigns.h"
#include "checks/PaymentSigns.h"
#include "checks/PositionSigns.h"
#include "checks/SecuritySigns.h"
#include "checks/StmtTranSigns.h"
#include "model/Codes.h"
#include "model/NumericText.h"
#include "model/RecordArena.h"

namespace {

// The sign rules of every collection, in the collections' order, as a run
// makes them.
void CheckSigns(RecordList& invTrans, RecordList& positions, RecordList& securities, RecordList& stmtTrans,
                RecordList& payments, std::vector<Finding>& found) {
    const FindingSink report(found);
    CheckInvTranSigns(invTrans, report);
    CheckPositionSigns(positions, report);
    CheckSecuritySigns(securities, report);
    CheckStmtTranSigns(stmtTrans, report);
    CheckPaymentSigns(payments, report);
}

// The order has to match the list parameters of CheckSigns, because the test casts the value to
// int to choose the list: StmtTrans is 3 and so lands in lists[3], the fourth argument. An
// enumerator moved alone would send its records to another collection's check.
enum class Collection { InvTrans, Positions, Securities, StmtTrans, Payments };

struct CodeCase {
    const char* what;
    Collection collection;
    std::int32_t tokenId;
    std::int32_t category;
    // Put on the record before the checks run, so that a row can tell a code that was left alone
    // from one that was overwritten.
    std::int32_t codeBefore;
    // Called after the row's token, category and code are on the draft; a row about a missing
    // element passes an empty function.
    std::function<void(RecordDraft&)> fill;
    std::int32_t codeAfter;
};

// The texts the records' fields lie in, as fields lie in a file's text, each
// between blanks.
constexpr std::string_view kTexts = " 10 -10 5 -5 -1 -100 -0.5 25.00 -30.00 in LONG SHORT DEBIT ";

// An element as the builder stores it: a place in the text, whose number
// the checks read.
void Set(RecordDraft& record, Field field, std::string_view value) {
    // The added blanks make the search match a whole text: "5" is found as " 5 " at position 7,
    // not inside "-5" or "25.00". A value used in a new row must first be added to kTexts with a
    // blank on both sides.
    const std::size_t at = kTexts.find(std::string(" ").append(value).append(" "));
    // A failed ASSERT leaves only this function, so the row still runs, with the field unset.
    // Without the return, npos + 1 would wrap to 0 and the field would silently take the first
    // characters of kTexts.
    ASSERT_NE(at, std::string_view::npos) << value;
    // The match starts at the blank, so the value starts one later. The view lies in kTexts, the
    // same buffer the draft's text points to.
    record.SetText(field, kTexts.substr(at + 1, value.size()));
}

// The codes that later checks read: 3 for a reported record (overwriting an
// earlier code), 4 for a position that is not long, and no change for a
// record without a block or whose only block is on accrued interest.
const CodeCase kCases[] = {
    {"buy with a wrong total overwrites a duplicate FITID", Collection::InvTrans, TokenId::BUYSTOCK, Category::Buy,
     FindingCode::DuplicateFitid, [](RecordDraft& r) { Set(r, Field::TOTAL, "10"); }, FindingCode::Sign},
    {"clean buy keeps a duplicate FITID", Collection::InvTrans, TokenId::BUYSTOCK, Category::Buy,
     FindingCode::DuplicateFitid, [](RecordDraft& r) { Set(r, Field::TOTAL, "-10"); }, FindingCode::DuplicateFitid},
    {"debt buy with wrong accrued interest only keeps its code", Collection::InvTrans, TokenId::BUYDEBT, Category::Buy,
     FindingCode::None, [](RecordDraft& r) { Set(r, Field::ACCRDINT, "5"); }, FindingCode::None},
    {"debt sell with wrong accrued interest only keeps a missing security", Collection::InvTrans, TokenId::SELLDEBT,
     Category::Sell, FindingCode::MissingSecurity, [](RecordDraft& r) { Set(r, Field::ACCRDINT, "-5"); },
     FindingCode::MissingSecurity},
    {"debt buy with wrong units and accrued interest", Collection::InvTrans, TokenId::BUYDEBT, Category::Buy,
     FindingCode::None,
     [](RecordDraft& r) {
         // The units earn the Sign code here: an earlier row with the same accrued interest alone
         // keeps None.
         Set(r, Field::UNITS, "-1");
         Set(r, Field::ACCRDINT, "5");
     },
     FindingCode::Sign},
    {"transfer with a lower-case action", Collection::InvTrans, TokenId::TRANSFER, Category::Other, FindingCode::None,
     [](RecordDraft& r) { Set(r, Field::TFERACTION, "in"); }, FindingCode::Sign},
    {"income is never judged", Collection::InvTrans, TokenId::INCOME, Category::Income, FindingCode::None,
     [](RecordDraft& r) { Set(r, Field::TOTAL, "-100"); }, FindingCode::None},
    {"negative long position", Collection::Positions, TokenId::POSSTOCK, Category::Position, FindingCode::None,
     [](RecordDraft& r) {
         Set(r, Field::POSTYPE, "LONG");
         // Only a long position ends with Sign for negative units; the short one below has them
         // too and ends with NotLong.
         Set(r, Field::UNITS, "-0.5");
     },
     FindingCode::Sign},
    {"long position keeps its code", Collection::Positions, TokenId::POSSTOCK, Category::Position,
     FindingCode::DuplicateUniqueId, [](RecordDraft& r) { Set(r, Field::POSTYPE, "LONG"); },
     FindingCode::DuplicateUniqueId},
    {"position without a type", Collection::Positions, TokenId::POSMF, Category::Position, FindingCode::None,
     [](RecordDraft&) {}, FindingCode::NotLong},
    {"short position with negative units", Collection::Positions, TokenId::POSSTOCK, Category::Position,
     FindingCode::Sign,
     [](RecordDraft& r) {
         // The row starts from Sign to show that NotLong replaces a code already there.
         Set(r, Field::POSTYPE, "SHORT");
         Set(r, Field::UNITS, "-100");
     },
     FindingCode::NotLong},
    {"debt security without par value", Collection::Securities, TokenId::DEBTINFO, Category::Security,
     FindingCode::DuplicateTicker, [](RecordDraft&) {}, FindingCode::Sign},
    {"stock security", Collection::Securities, TokenId::STOCKINFO, Category::Security, FindingCode::None,
     [](RecordDraft&) {}, FindingCode::None},
    {"positive debit", Collection::StmtTrans, TokenId::STMTTRN, Category::Other, FindingCode::DuplicateFitid,
     [](RecordDraft& r) {
         Set(r, Field::TRNTYPE, "DEBIT");
         Set(r, Field::TRNAMT, "25.00");
     },
     FindingCode::Sign},
    {"negative payment", Collection::Payments, TokenId::PMTRS, Category::Other, FindingCode::None,
     [](RecordDraft& r) { Set(r, Field::TRNAMT, "-30.00"); }, FindingCode::Sign},
};

TEST(CheckSigns, SetsTheFindingCodesLaterChecksRead) {
    for (const CodeCase& row : kCases) {
        // New lists for each row, so that no record of an earlier row is checked again.
        RecordList lists[5];
        RecordDraft draft;
        draft.text = kTexts.data();
        draft.tokenId = row.tokenId;
        draft.category = row.category;
        draft.findingCode = row.codeBefore;
        row.fill(draft);
        RecordArena arena;
        OfxRecord* record = arena.New(draft);
        const OfxRecord& checked = *record;
        lists[static_cast<int>(row.collection)].push_back(record);
        std::vector<Finding> found;
        // Four of the five lists are empty here, so the code can only come from the check of the
        // row's own collection.
        CheckSigns(lists[0], lists[1], lists[2], lists[3], lists[4], found);
        EXPECT_EQ(checked.findingCode, row.codeAfter) << row.what;
    }
}

TEST(CheckSigns, FiveEmptyCollectionsAddNothing) {
    RecordList invTrans, positions, securities, stmtTrans, payments;
    std::vector<Finding> found;
    CheckSigns(invTrans, positions, securities, stmtTrans, payments, found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
