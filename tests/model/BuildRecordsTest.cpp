/*
 * Checks the records built from a complete token list: which aggregates become records, in which
 * collection and order, and which elements each kind reads. Most tests pass a short fragment to
 * Build, which wraps, normalizes, splits and builds it, and then look at the StatementRecords that
 * comes back. The order of AggregateTable runs through the expectations, since records are indexed
 * by table row first and by place in the source second. Debt trades are the one case where a
 * record also takes fields from another record, its security.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "model/StatementRecords.h"
#include "model/AggregateTable.h"
#include "model/BuildRecords.h"
#include "model/Codes.h"
#include "KindFields.h"
#include "support/ReferenceTokens.h"

namespace {

// Takes the text by value because it is wrapped and then normalized in place before it is split.
// The records may be returned although this local string ends here, as their fields point into the
// text the records themselves keep.
StatementRecords Build(std::string text) {
    text = "<OFX>" + text + "</OFX>";
    NormalizeSource(text);
    StatementRecords records;
    BuildRecords(records, SplitTokens(text, "\r\n"));
    return records;
}

// Joins tag, security id and transaction id into one word per record, so a whole collection can be
// compared at once: a BUYMF with UNIQUEID M and FITID 3 gives "<BUYMF>M3". An absent id adds
// nothing.
std::vector<std::string> Names(const RecordList& list) {
    std::vector<std::string> names;
    for (const auto& record : list) {
        names.push_back(std::string(record->aggregateName).append(record->UNIQUEID()).append(record->FITID()));
    }
    return names;
}

// Spot checks at both ends and in between: a row added, removed or moved before one of these
// shifts its index. The order matters beyond this table, because the collections follow it.
TEST(AggregateTable, HoldsTheTwentySevenRowsInOrder) {
    EXPECT_STREQ(AggregateTable[0].name, "<BUYDEBT>");
    EXPECT_EQ(AggregateTable[13].tokenId, TokenId::REINVEST);
    EXPECT_EQ(AggregateTable[13].category, Category::Income);
    EXPECT_STREQ(AggregateTable[17].name, "<POSDEBT>");
    EXPECT_STREQ(AggregateTable[26].name, "<STOCKINFO>");
    EXPECT_EQ(AggregateTable[26].tokenId, 331);
}

// The source has a well-formed aggregate, but one that is not collected, so all five collections
// must stay empty rather than hold a blank record.
TEST(BuildRecords, NoAggregatesGivesEmptyCollections) {
    const StatementRecords records = Build("<SONRS><CODE>0</SONRS>");
    EXPECT_TRUE(records.invTrans.empty() && records.positions.empty() && records.securities.empty() &&
                records.stmtTrans.empty() && records.payments.empty());
}

TEST(BuildRecords, CollectionsGoByTableRowThenFileOrder) {
    const StatementRecords records = Build(
        "<SELLMF><FITID>1<UNIQUEID>M</SELLMF>"
        "<BUYSTOCK><FITID>2<UNIQUEID>S</BUYSTOCK>"
        "<BUYMF><FITID>3<UNIQUEID>M</BUYMF>"
        "<BUYSTOCK><FITID>4<UNIQUEID>S</BUYSTOCK>"
        "<STOCKINFO><SECINFO><SECID><UNIQUEID>S</SECID></SECINFO></STOCKINFO>"
        "<DEBTINFO><SECINFO><SECID><UNIQUEID>D</SECID></SECINFO></DEBTINFO>");
    // SELLMF comes first in the source but last here, since its row is behind both purchases. The
    // two BUYSTOCK records share a row, so they keep their source order, 2 before 4.
    EXPECT_EQ(Names(records.invTrans),
              (std::vector<std::string>{"<BUYMF>M3", "<BUYSTOCK>S2", "<BUYSTOCK>S4", "<SELLMF>M1"}));
    EXPECT_EQ(Names(records.securities), (std::vector<std::string>{"<DEBTINFO>D", "<STOCKINFO>S"}));
}

// A field is an offset into the text the records keep: an element with an
// empty value is an empty view there, an element the aggregate lacks a null
// view; a linked debt trade's par value lies where its security's does.
TEST(BuildRecords, FieldsLieInTheKeptTextAndTellEmptyFromAbsent) {
    const StatementRecords records = Build(
        "<STMTTRN><TRNTYPE><TRNAMT>5</STMTTRN>"
        "<BUYDEBT><INVBUY><INVTRAN><FITID>B1</INVTRAN><SECID><UNIQUEID>D</SECID></INVBUY></BUYDEBT>"
        "<DEBTINFO><SECINFO><SECID><UNIQUEID>D</SECID></SECINFO><PARVALUE>1000</DEBTINFO>");
    ASSERT_EQ(records.stmtTrans.size(), 1U);
    const OfxRecord& bank = *records.stmtTrans[0];
    const std::string& text = *records.text;
    // Both sides are character pointers, so this compares addresses, not contents: the record must
    // refer to the kept text itself and not to an equal copy.
    EXPECT_EQ(bank.text, text.data());
    EXPECT_NE(bank.TRNTYPE().data(), nullptr);
    EXPECT_TRUE(bank.TRNTYPE().empty());
    EXPECT_EQ(bank.FITID().data(), nullptr);
    EXPECT_EQ(bank.TRNAMT(), "5");
    // The wrapper and the tags before the amount hold no "5", so the first one found is the
    // amount's own first character.
    EXPECT_EQ(bank.TRNAMT().data(), text.data() + text.find("5"));
    ASSERT_EQ(records.invTrans.size(), 1U);
    const OfxRecord& trade = *records.invTrans[0];
    EXPECT_EQ(trade.PARVALUE(), "1000");
    // Equal addresses show that the trade refers to its security's value in place. The trade has
    // no PARVALUE element of its own.
    EXPECT_EQ(trade.PARVALUE().data(), records.securities[0]->PARVALUE().data());
    // The security was found but has no DEBTTYPE, so the linked trade shows the field as absent,
    // not as empty.
    EXPECT_EQ(trade.DEBTTYPE().data(), nullptr);
    EXPECT_EQ(trade.PARVALUE_value(), 1000.0);
}

// Every kind of aggregate with every element in it, all found, all empty or
// all missing: its record has a slot for exactly the fields its kind reads,
// holding the aggregate's values (a debt trade's par value and debt type its
// security's, the first DEBTINFO), and no other field.
TEST(BuildRecords, EachKindHasSlotsForTheFieldsItReadsAndNoOther) {
    using namespace kind_fields;
    // Found writes each element with a value, Empty writes only its tag, and Absent leaves the
    // element out, so the aggregates have no contents at all.
    enum class Value { Found, Empty, Absent };
    for (const Value value : {Value::Found, Value::Empty, Value::Absent}) {
        // Each element's value, when found, is "v" and its name.
        const auto valueOf = [value](std::string_view name) {
            // The value depends on the element's name alone and is the same in every aggregate. A
            // debt trade's par value, taken from its security, can therefore be checked by the
            // same rule as a field read directly.
            return value == Value::Found ? std::string("v").append(name) : std::string();
        };
        std::string source;
        // Every aggregate gets every element, also those its kind does not read, so a builder that
        // read too much would show up as a filled field.
        for (const KindFields& kind : kKinds) {
            source.append("<").append(kind.name).append(">");
            for (const std::string_view name : kFieldNames) {
                if (value != Value::Absent) {
                    source.append("<").append(name).append(">").append(valueOf(name));
                }
            }
            source.append("</").append(kind.name).append(">");
        }
        const StatementRecords records = Build(source);
        std::size_t count = 0;
        for (const RecordList* list :
             {&records.invTrans, &records.positions, &records.securities, &records.stmtTrans, &records.payments}) {
            for (const OfxRecord* record : *list) {
                ++count;
                // The records come back in collection order, not in the order of kKinds, so the
                // row is looked up by tag. The table holds bare names, hence the added angle
                // brackets.
                const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindFields& row) {
                    return std::string("<").append(row.name).append(">") == std::string_view(record->aggregateName);
                });
                ASSERT_NE(kind, kKinds.end()) << record->aggregateName;
                const std::string what = std::string(kind->name) + ", values " + std::to_string(int(value));
                EXPECT_EQ(record->FieldMask(), kind->mask) << what;
                for (std::size_t index = 0; index < kFieldCount; ++index) {
                    const std::string_view text = record->Text(FieldAt(index));
                    const std::string_view field = kFieldNames[index];
                    // The pointer, not the length, tells the cases apart: a field outside the
                    // kind's mask must be null even when the source gives it a value, while a
                    // field inside it must be non-null even when its value is empty.
                    if ((kind->mask & FieldBit(FieldAt(index))) == 0 || value == Value::Absent) {
                        EXPECT_EQ(text.data(), nullptr) << what << ", " << field << ": " << text;
                    } else {
                        EXPECT_NE(text.data(), nullptr) << what << ", " << field;
                        EXPECT_EQ(text, valueOf(field)) << what << ", " << field;
                    }
                }
            }
        }
        // One aggregate per kind went in, so one record per kind must come out; without this count
        // a kind that gave no record would pass unnoticed.
        EXPECT_EQ(count, kKinds.size());
    }
}

TEST(BuildRecords, ReadsElementsFromNestedAggregatesAndKeepsTextAsWritten) {
    const StatementRecords records = Build(
        "<POSSTOCK><INVPOS><SECID><UNIQUEID>S1<UNIQUEIDTYPE>CUSIP</SECID><POSTYPE>LONG"
        "<UNITS> 1,000.00<UNITPRICE>12abc<MKTVAL>abc</INVPOS></POSSTOCK>");
    ASSERT_EQ(records.positions.size(), 1u);
    const OfxRecord& position = *records.positions[0];
    EXPECT_EQ(position.UNIQUEID(), "S1");
    EXPECT_EQ(position.UNITS(), " 1,000.00");
    // The number is read from the front of the text as far as it goes: " 1,000.00" skips the blank
    // and stops at the comma, giving 1, "12abc" gives 12, and "abc" gives 0. The text itself stays
    // as written.
    EXPECT_EQ(position.UNITS_value(), 1.0);
    EXPECT_EQ(position.UNITPRICE_value(), 12.0);
    EXPECT_EQ(position.MKTVAL_value(), 0.0);
    EXPECT_EQ(position.category, Category::Position);
    EXPECT_EQ(position.tokenId, TokenId::POSSTOCK);
}

TEST(BuildRecords, MissingEndTagStopsOnlyThatTag) {
    const StatementRecords records = Build(
        "<STMTTRN><TRNAMT>1</STMTTRN><STMTTRN><TRNAMT>2<PMTRS><SRVRTID>P</PMTRS>"
        "<STMTTRN><TRNAMT>3");
    // The second STMTTRN never ends, so neither it nor the third becomes a record, while the PMTRS
    // that lies inside the open one is still collected.
    ASSERT_EQ(records.stmtTrans.size(), 1u);
    EXPECT_EQ(records.stmtTrans[0]->TRNAMT(), "1");
    ASSERT_EQ(records.payments.size(), 1u);
    EXPECT_EQ(records.payments[0]->SRVRTID(), "P");
}

// A tag must match whole and in the same case: "<BILLPMTRS>" ends in the letters of a payment tag
// but is a different tag.
TEST(BuildRecords, LowerCaseTagsAndLookalikePaymentsAreNotCollected) {
    const StatementRecords records = Build("<stmttrn><TRNAMT>1</stmttrn><BILLPMTRS><X>1</BILLPMTRS>");
    EXPECT_TRUE(records.stmtTrans.empty());
    EXPECT_TRUE(records.payments.empty());
}

TEST(BuildRecords, SecuritiesReadOnlyTheirKindsExtraElements) {
    const StatementRecords records = Build(
        "<DEBTINFO><UNIQUEID>D<PARVALUE>1000<SHPERCTRCT>5</DEBTINFO>"
        "<OPTINFO><UNIQUEID>O<SHPERCTRCT>100<PARVALUE>7<DEBTTYPE>ZERO</OPTINFO>");
    ASSERT_EQ(records.securities.size(), 2u);
    const OfxRecord& debt = *records.securities[0];
    EXPECT_EQ(debt.PARVALUE_value(), 1000.0);
    // The source gives this security no DEBTTYPE, but it does give SHPERCTRCT, which a DEBTINFO
    // does not read. Comparing with "" accepts both, since a null view equals an empty one.
    EXPECT_EQ(debt.DEBTTYPE(), "");
    EXPECT_EQ(debt.SHPERCTRCT(), "");
    const OfxRecord& option = *records.securities[1];
    EXPECT_EQ(option.SHPERCTRCT_value(), 100.0);
    EXPECT_EQ(option.PARVALUE(), "");
    EXPECT_EQ(option.DEBTTYPE(), "");
}

TEST(BuildRecords, PositionsReadOnlyTheirKindsExtraElements) {
    const StatementRecords records = Build(
        "<POSSTOCK><UNIQUEID>S<PARVALUE>1<SHPERCTRCT>2</POSSTOCK>"
        "<POSDEBT><UNIQUEID>D<PARVALUE>1000<SHPERCTRCT>3</POSDEBT>"
        "<POSOPT><UNIQUEID>O<SHPERCTRCT>100<PARVALUE>4</POSOPT>");
    ASSERT_EQ(records.positions.size(), 3u);
    // The source starts with POSSTOCK, yet the debt position is first and the stock position last,
    // because the collection follows the table rows.
    const OfxRecord& debt = *records.positions[0];
    EXPECT_EQ(debt.PARVALUE_value(), 1000.0);
    EXPECT_EQ(debt.SHPERCTRCT(), "");
    const OfxRecord& option = *records.positions[1];
    EXPECT_EQ(option.SHPERCTRCT_value(), 100.0);
    EXPECT_EQ(option.PARVALUE(), "");
    const OfxRecord& stock = *records.positions[2];
    EXPECT_EQ(stock.PARVALUE(), "");
    EXPECT_EQ(stock.SHPERCTRCT(), "");
}

// The table lists REINVEST as Income, but the record's own category becomes Sell for units below
// zero and Buy otherwise. Empty, missing and "-0.00" units all count as zero and so give Buy.
// Plain trades keep their kind's category whatever the sign: the SELLSTOCK with 5 units stays a
// sale and the BUYSTOCK with -5 a purchase.
TEST(FieldExtraction, ReinvestIsClassedByTheSignOfItsUnits) {
    const StatementRecords records = Build(
        "<REINVEST><FITID>a<UNITS>-3</REINVEST><REINVEST><FITID>b<UNITS>3</REINVEST>"
        "<REINVEST><FITID>c<UNITS></REINVEST><REINVEST><FITID>d</REINVEST>"
        "<REINVEST><FITID>e<UNITS>-0.00</REINVEST><SELLSTOCK><UNITS>5</SELLSTOCK>"
        "<BUYSTOCK><UNITS>-5</BUYSTOCK>");
    std::vector<std::int32_t> categories;
    for (const auto& record : records.invTrans) {
        categories.push_back(record->category);
    }
    // Collection order: BUYSTOCK, SELLSTOCK, then the reinvestments a to e.
    EXPECT_EQ(categories, (std::vector<std::int32_t>{Category::Buy, Category::Sell, Category::Sell, Category::Buy,
                                                     Category::Buy, Category::Buy, Category::Buy}));
}

TEST(FieldExtraction, DebtTradesCopyTheirFirstSecurityOrAreMarkedMissing) {
    const StatementRecords records = Build(
        "<STOCKINFO><UNIQUEID>X<PARVALUE>5</STOCKINFO>"
        "<DEBTINFO><UNIQUEID>X<PARVALUE>1000<DEBTTYPE>ZERO<SECNAME>Bond</DEBTINFO>"
        "<BUYDEBT><FITID>1<UNIQUEID>X<ACCRDINT>-5</BUYDEBT>"
        "<BUYDEBT><FITID>2<UNIQUEID>NONE<ACCRDINT>-6</BUYDEBT>"
        "<BUYOPT><FITID>3<UNIQUEID>X<SHPERCTRCT>100</BUYOPT>"
        "<REINVEST><FITID>4<UNIQUEID>X<ACCRDINT>1<SHPERCTRCT>9</REINVEST>");
    ASSERT_EQ(records.invTrans.size(), 4u);
    const OfxRecord& linked = *records.invTrans[0];
    // Two securities share the id X. The STOCKINFO is first in the source, but DEBTINFO has the
    // earlier table row and so is met first, which gives 1000 and not 5.
    EXPECT_EQ(linked.PARVALUE(), "1000");
    EXPECT_EQ(linked.PARVALUE_value(), 1000.0);
    EXPECT_EQ(linked.DEBTTYPE(), "ZERO");
    // Only par value and debt type are taken over from the security; its name is not, although the
    // DEBTINFO has one.
    EXPECT_EQ(linked.SECNAME(), "");
    EXPECT_EQ(linked.ACCRDINT_value(), -5.0);
    EXPECT_EQ(linked.findingCode, FindingCode::None);
    const OfxRecord& orphan = *records.invTrans[1];
    // No security has the id NONE, so the trade is marked and its par value stays empty, but the
    // elements it reads itself, such as ACCRDINT, are kept.
    EXPECT_EQ(orphan.findingCode, FindingCode::MissingSecurity);
    EXPECT_EQ(orphan.PARVALUE(), "");
    EXPECT_EQ(orphan.ACCRDINT(), "-6");
    EXPECT_EQ(records.invTrans[2]->SHPERCTRCT_value(), 100.0);
    // The option trade names the same security X, yet gets no par value: the link is made for debt
    // trades only.
    EXPECT_EQ(records.invTrans[2]->PARVALUE(), "");
    const OfxRecord& reinvest = *records.invTrans[3];
    EXPECT_EQ(reinvest.ACCRDINT(), "");
    EXPECT_EQ(reinvest.SHPERCTRCT(), "");
    EXPECT_EQ(reinvest.PARVALUE(), "");
}

TEST(FieldExtraction, DebtTradeOnANonDebtSecurityCopiesItsEmptyFieldsAndKeepsCodeZero) {
    // The wrong security type is the type check's to report, not the builder's.
    const StatementRecords records = Build(
        "<STOCKINFO><UNIQUEID>S<PARVALUE>5<DEBTTYPE>ZERO</STOCKINFO>"
        "<SELLDEBT><FITID>1<UNIQUEID>S<ACCRDINT>2</SELLDEBT>");
    ASSERT_EQ(records.invTrans.size(), 1u);
    const OfxRecord& sell = *records.invTrans[0];
    // A security with the id S exists, so the trade is not marked as missing one. A STOCKINFO does
    // not read PARVALUE or DEBTTYPE, so there is nothing to copy and the value is 0, not 5.
    EXPECT_EQ(sell.findingCode, FindingCode::None);
    EXPECT_EQ(sell.PARVALUE(), "");
    EXPECT_EQ(sell.PARVALUE_value(), 0.0);
    EXPECT_EQ(sell.DEBTTYPE(), "");
    EXPECT_EQ(sell.ACCRDINT_value(), 2.0);
}

TEST(FieldExtraction, EachKindReadsOnlyItsOwnElements) {
    const StatementRecords records = Build(
        "<INCOME><FITID>1<UNIQUEID>U<UNITS>5<TOTAL>10</INCOME>"
        "<SPLIT><FITID>2<NUMERATOR>2<DENOMINATOR>1<OLDUNITS>5<NEWUNITS>10<FRACCASH>0.5<UNITS>7</SPLIT>"
        "<TRANSFER><FITID>3<TFERACTION>in<UNITS>4<TOTAL>9</TRANSFER>");
    ASSERT_EQ(records.invTrans.size(), 3u);
    const OfxRecord& income = *records.invTrans[0];
    // The units are in the source, so an empty field here means that this kind does not read them,
    // not that they were missing. The same holds for the split's UNITS and the transfer's TOTAL
    // below.
    EXPECT_EQ(income.UNITS(), "");
    EXPECT_EQ(income.TOTAL_value(), 10.0);
    const OfxRecord& split = *records.invTrans[1];
    EXPECT_EQ(split.UNITS(), "");
    EXPECT_EQ(split.NEWUNITS_value(), 10.0);
    EXPECT_EQ(split.FRACCASH_value(), 0.5);
    const OfxRecord& transfer = *records.invTrans[2];
    // The action is kept in lower case as written; the builder does not fold it.
    EXPECT_EQ(transfer.TFERACTION(), "in");
    EXPECT_EQ(transfer.UNITS_value(), 4.0);
    EXPECT_EQ(transfer.TOTAL(), "");
}

}  // namespace
