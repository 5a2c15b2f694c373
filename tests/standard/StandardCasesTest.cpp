// Each case makes one departure from the standard in a sound statement and
// says which finding it must draw, where and how grave.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "StandardStatements.h"
#include "standard/ValidateStandard.h"

namespace {

using namespace StandardStatements;
using enum StandardSeverity;

// A row turns from into to within one of the sound statements and describes the single finding
// that must follow. The members are views, so the literals and statements they refer to must
// outlive the table.
struct Case {
    std::string_view name;
    std::string_view statement;
    // Long enough to single out the place meant: the severity row runs on to <DTSERVER>, which
    // ties it to the status of the signon.
    std::string_view from;
    std::string_view to;
    std::string_view check;
    StandardSeverity severity;
    // Counted in the text after the change, which matters where a row adds or removes lines.
    std::size_t line;
};

// A finding lies where the fault can be seen. A missing child is reported at its aggregate:
// without <FITID> the line is 39, that of <STMTTRN>, not 43 where the element stood. A repeated
// one is reported at the second tag, so the added <TRNAMT> gives 43, and children out of order at
// the one that comes too late. Severity separates what cannot be read from what is merely
// doubtful: US$ is no currency code and an error, while the withdrawn DEM is a warning. A new row
// must cause one fault only, or the count in the test below fails.
const Case kCases[] = {
    // Dates
    {"day past the month's end", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261144", "value-date", Error, 41},
    {"month 13", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261314", "value-date", Error, 41},
    {"dashes", kBank, "<DTPOSTED>20261114", "<DTPOSTED>2026-11-14", "value-date", Error, 41},
    {"minutes without seconds", kBank, "<DTSERVER>20261215120000", "<DTSERVER>202612151200", "value-date", Error, 18},
    {"hour 24", kBank, "<DTSERVER>20261215120000", "<DTSERVER>20261215240000", "value-date", Error, 18},
    {"29 February of a common year", kBank, "<DTSTART>20261101", "<DTSTART>20270229", "value-date", Error, 37},
    {"time zone without brackets", kBank, "<DTSERVER>20261215120000", "<DTSERVER>20261215120000-5:EST", "value-date",
     Error, 18},
    {"time zone without hours", kBank, "<DTSERVER>20261215120000", "<DTSERVER>20261215120000[-:EST]", "value-date",
     Error, 18},
    {"two digits of milliseconds", kBank, "<DTSERVER>20261215120000", "<DTSERVER>20261215120000.00", "value-date",
     Error, 18},
    {"xml date", kCard, "<DTPOSTED>20261110</DTPOSTED>", "<DTPOSTED>10/11/2026</DTPOSTED>", "value-date", Error, 14},
    // Amounts
    {"thousands separator", kBank, "<TRNAMT>-12.50", "<TRNAMT>-1,212.50", "value-amount", Error, 42},
    {"currency sign", kBank, "<TRNAMT>-12.50", "<TRNAMT>$12.50", "value-amount", Error, 42},
    {"word for an amount", kBank, "<BALAMT>100.00", "<BALAMT>None", "value-amount", Error, 49},
    {"sign at the end", kBank, "<TRNAMT>-12.50", "<TRNAMT>12.50-", "value-amount", Error, 42},
    {"blank inside", kInvestment, "<UNITS>100<UNITPRICE>10.25", "<UNITS>1 000<UNITPRICE>10.25", "value-amount", Error,
     17},
    // Enumerations
    {"enumeration in other case", kBank, "<TRNTYPE>DEBIT", "<TRNTYPE>Debit", "value-enum", Error, 40},
    {"enumeration abbreviated", kBank, "<TRNTYPE>DEBIT", "<TRNTYPE>C", "value-enum", Error, 40},
    {"account type", kBank, "<ACCTTYPE>CHECKING", "<ACCTTYPE>CURRENT", "value-enum", Error, 34},
    {"status severity", kBank, "<SEVERITY>INFO\n</STATUS>\n<DTSERVER>", "<SEVERITY>OK\n</STATUS>\n<DTSERVER>",
     "value-enum", Error, 16},
    {"buy type", kInvestment, "<BUYTYPE>BUY", "<BUYTYPE>PURCHASE", "value-enum", Error, 18},
    {"income type", kInvestment, "<INCOMETYPE>DIV", "<INCOMETYPE>DIVIDEND", "value-enum", Error, 20},
    {"sub-account", kInvestment, "<HELDINACCT>CASH", "<HELDINACCT>BROKERAGE", "value-enum", Error, 25},
    {"option type", kInvestment, "<OPTTYPE>CALL", "<OPTTYPE>C", "value-enum", Error, 32},
    // Lengths, numbers, currencies, booleans
    {"name over 32", kBank, "<NAME>Coffee shop", "<NAME>Coffee shop at the corner of Main and Elm", "value-length",
     Warning, 44},
    {"bank id over 9", kBank, "<BANKID>121000248", "<BANKID>1210002480", "value-length", Warning, 32},
    {"status code not a number", kBank, "<CODE>0\n<SEVERITY>INFO\n</STATUS>\n<DTSERVER>",
     "<CODE>OK\n<SEVERITY>INFO\n</STATUS>\n<DTSERVER>", "value-number", Error, 15},
    {"currency code", kBank, "<CURDEF>USD", "<CURDEF>US$", "value-currency", Error, 30},
    {"currency code in small letters", kCard, "<CURDEF>EUR</CURDEF>", "<CURDEF>eur</CURDEF>", "value-currency", Error,
     11},
    {"withdrawn currency code", kBank, "<CURDEF>USD", "<CURDEF>DEM", "value-currency", Warning, 30},
    {"boolean", kInvestment, "<REINVDIV>N", "<REINVDIV>No", "value-boolean", Error, 26},
    // Content of aggregates
    {"required element missing", kBank, "<FITID>F1\n", "", "element-required", Error, 39},
    {"required aggregate missing", kBank, "<LEDGERBAL>\n<BALAMT>100.00\n<DTASOF>20261215\n</LEDGERBAL>\n", "",
     "element-required", Error, 29},
    {"currency of the statement missing", kCard, "<CURDEF>EUR</CURDEF>", "", "element-required", Error, 10},
    {"signon missing", kBank,
     "<SIGNONMSGSRSV1>\n<SONRS>\n<STATUS>\n<CODE>0\n<SEVERITY>INFO\n</STATUS>\n"
     "<DTSERVER>20261215120000\n<LANGUAGE>ENG\n</SONRS>\n</SIGNONMSGSRSV1>\n",
     "", "element-required", Error, 11},
    {"investment transaction without its security", kInvestment,
     "</INVTRAN><SECID><UNIQUEID>037833100\r\n<UNIQUEIDTYPE>CUSIP</SECID><INCOMETYPE>", "</INVTRAN>\r\n<INCOMETYPE>",
     "element-required", Error, 19},
    {"element in the wrong aggregate", kCard, "<ACCTID>4111111111111111</ACCTID>",
     "<ACCTID>4111111111111111</ACCTID><ACCTTYPE>CHECKING</ACCTTYPE>", "element-misplaced", Error, 12},
    {"transaction outside its list", kBank, "</BANKTRANLIST>\n<LEDGERBAL>",
     "</BANKTRANLIST>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20261114\n<TRNAMT>-1\n<FITID>F2\n</STMTTRN>\n<LEDGERBAL>",
     "element-misplaced", Error, 48},
    {"element twice", kBank, "<TRNAMT>-12.50\n", "<TRNAMT>-12.50\n<TRNAMT>-12.50\n", "element-repeated", Error, 43},
    {"name and payee both", kBank, "<MEMO>Card purchase",
     "<PAYEE>\n<NAME>Shop\n<ADDR1>1 Main St\n<CITY>X\n<STATE>NY\n<POSTALCODE>10001\n<PHONE>1\n</PAYEE>\n<MEMO>Card "
     "purchase",
     "element-repeated", Error, 45},
    {"children out of order", kBank, "<FITID>F1\n<NAME>Coffee shop\n", "<NAME>Coffee shop\n<FITID>F1\n",
     "element-order", Warning, 44},
    {"aggregate written with a value", kBank, "<MEMO>Card purchase\n", "<MEMO>Card purchase\n<CURRENCY>USD\n",
     "element-value", Error, 46},
    {"aggregate with a value and its end tag", kCard, "<NAME>Bakery</NAME>",
     "<NAME>Bakery</NAME><ORIGCURRENCY>USD</ORIGCURRENCY>", "element-value", Error, 15},
    {"unknown element", kBank, "<MEMO>Card purchase", "<MEMO>Card purchase\n<MCC>5814", "element-unknown", Warning, 46},
    {"unknown empty element among siblings", kBank, "<TRNAMT>-12.50\n", "<TRNAMT>-12.50\n<CATEGORY>\n",
     "element-unknown", Warning, 43},
    {"element without end tag in xml", kCard, "<NAME>Bakery</NAME>", "<NAME>Bakery", "element-end-tag", Error, 15},
    // Relations
    {"period ends before it begins", kBank, "<DTSTART>20261101", "<DTSTART>20261216", "date-range", Error, 37},
    {"correction without its action", kBank, "<FITID>F1\n", "<FITID>F1\n<CORRECTFITID>F0\n", "element-required", Error,
     39},
    // Header
    {"sgml header with an OFX 2 version", kBank, "VERSION:102", "VERSION:211", "header", Error, 3},
    {"unknown version", kBank, "VERSION:102", "VERSION:104", "header", Error, 3},
    {"data not OFXSGML", kBank, "DATA:OFXSGML", "DATA:XML", "header", Error, 2},
    {"header field missing", kBank, "SECURITY:NONE\n", "", "header", Error, 1},
    {"header fields out of order", kBank, "DATA:OFXSGML\nVERSION:102\n", "VERSION:102\nDATA:OFXSGML\n", "header",
     Warning, 3},
    {"character set the standard does not name", kBank, "CHARSET:1252", "CHARSET:UTF8", "header", Warning, 6},
    {"no blank line after the header", kBank, "NEWFILEUID:NONE\n\n", "NEWFILEUID:NONE\n", "header", Warning, 10},
    {"no header", kBank, kBank.substr(0, kBank.find("<OFX>")), "", "header", Error, 1},
    {"xml version not of OFX 2", kCard, "VERSION=\"211\"", "VERSION=\"102\"", "header", Error, 2},
    {"no OFX processing instruction", kCard,
     kCard.substr(kCard.find("<?OFX"), kCard.find("<OFX>") - kCard.find("<?OFX")), "", "header", Error, 2},
    // Character set
    {"UTF-8 text under 1252", kBank, "<NAME>Coffee shop", "<NAME>Caf\xC3\xA9", "charset", Warning, 44},
    {"bytes that are not UTF-8", kCard, "<NAME>Bakery", "<NAME>Caf\xE9", "charset", Warning, 15},
};

// Holds each row to exactly one finding, so a check that fires in addition to the right one fails
// the row just as a silent one does.
TEST(StandardCases, EachDepartureDrawsItsFinding) {
    for (const Case& test : kCases) {
        // The whole table runs within one test, so the trace is what names the row in a failure.
        SCOPED_TRACE(test.name);
        const std::string file = Changed(test.statement, test.from, test.to);
        const std::vector<StandardFinding> faults = Faults(ValidateStandard(file));
        // Guards front() below. An ASSERT leaves the test function, so a wrong count also ends the
        // loop and the later rows are not run, while the expectations that follow let it go on.
        // The message tests for an empty list itself, because it is built exactly when the count
        // is wrong.
        ASSERT_EQ(faults.size(), 1u) << (faults.empty() ? std::string("no finding") : faults[0].message);
        const StandardFinding& finding = faults.front();
        EXPECT_EQ(finding.check, test.check) << finding.message;
        EXPECT_EQ(finding.severity, test.severity) << finding.message;
        // The offset belongs to the changed text, so the line has to be counted in file and not in
        // the original statement.
        EXPECT_EQ(LineOf(file, finding.offset), test.line) << finding.message;
        EXPECT_FALSE(finding.message.empty());
        // Each fault in the table must come with advice as well as a message.
        EXPECT_FALSE(finding.hint.empty());
    }
}

TEST(StandardCases, MessagesSayTheValueAndWhatIsAllowed) {
    // The month is valid and the day is not, so the message can name November and the day 44
    // instead of only refusing the value.
    const std::string file = Changed(kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261144");
    const std::vector<StandardFinding> findings = ValidateStandard(file);
    ASSERT_EQ(findings.size(), 1u);
    // The element is given without its angle brackets, and the value as it stands in the file.
    EXPECT_EQ(findings[0].element, "DTPOSTED");
    EXPECT_EQ(findings[0].value, "20261144");
    EXPECT_EQ(findings[0].message, "<DTPOSTED>20261144 is not a date: November has no day 44");
    EXPECT_EQ(findings[0].hint, "write dates as YYYYMMDD or YYYYMMDDHHMMSS, e.g. 20261114");
    // Points at the "<" of the tag and not at the value behind it.
    EXPECT_EQ(findings[0].offset, file.find("<DTPOSTED>"));

    // The new value is Credit and not Debit, so the hint must be built from what was written: a
    // hint naming the DEBIT of the sound statement would fail.
    const std::vector<StandardFinding> capitals = ValidateStandard(Changed(kBank, "<TRNTYPE>DEBIT", "<TRNTYPE>Credit"));
    ASSERT_EQ(capitals.size(), 1u);
    EXPECT_EQ(capitals[0].hint, "write it in capitals: CREDIT");
}

// A value the header's version does not have yet is a warning, where the
// version that has it draws nothing.
TEST(StandardCases, EnumerationsFollowTheDeclaredVersion) {
    // The XML statement declares version 211 and is sound as it stands.
    EXPECT_TRUE(ValidateStandard(kCard).empty());
    // Two changes in one file: a value newer than the header, and a header version other than the
    // statement's own. Version 160 must itself be accepted, since a finding about the header would
    // make two.
    const std::string older = Changed(Changed(kBank, "<TRNTYPE>DEBIT", "<TRNTYPE>HOLD"), "VERSION:102", "VERSION:160");
    const std::vector<StandardFinding> findings = ValidateStandard(older);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].check, "value-enum");
    // A value that no version knows is an error in the table above; one that is merely too new for
    // the header is only a warning.
    EXPECT_EQ(findings[0].severity, Warning);
}

TEST(StandardCases, DateRangeComparesMomentsInUtc) {
    // 20261215 00:00 at UTC+14 is 20261214 10:00 UTC: still after the start.
    EXPECT_TRUE(
        ValidateStandard(Changed(kCard, "<DTEND>20261215</DTEND>", "<DTEND>20261215000000[+14]</DTEND>")).empty());
    // 20261101 00:00 at UTC+14 is 20261031 10:00 UTC: before the start.
    const std::vector<StandardFinding> findings =
        ValidateStandard(Changed(kCard, "<DTEND>20261215</DTEND>", "<DTEND>20261101000000[+14]</DTEND>"));
    // The offset has to be taken off before comparing: as written the end falls on 1 November, in
    // UTC on 31 October.
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].check, "date-range");
}

// A fault in every transaction of a large file: the first thousand findings
// of the check, then one that counts the rest from where they begin.
TEST(StandardCases, FindingsOfOneCheckStopAtAThousand) {
    // Carries one fault, the small letters in Debit. The copies also share the FITID F, which
    // draws nothing here, as the total of 1001 leaves no room for it.
    const std::string_view transaction =
        "<STMTTRN>\n<TRNTYPE>Debit\n<DTPOSTED>20261114\n<TRNAMT>-1\n<FITID>F\n</STMTTRN>\n";
    std::string transactions;
    for (int i = 0; i < 1500; ++i) {
        transactions += transaction;
    }
    // The copies go in before the end tag of the list, so the sound transaction stays first and
    // the added ones are not misplaced.
    const std::string file = Changed(kBank, "</BANKTRANLIST>", transactions + "</BANKTRANLIST>");
    const std::vector<StandardFinding> findings = ValidateStandard(file);
    // 1500 faults give 1000 findings of their own and one that stands for the other 500.
    ASSERT_EQ(findings.size(), 1001u);
    EXPECT_EQ(findings[999].check, "value-enum");
    const StandardFinding& rest = findings.back();
    EXPECT_EQ(rest.check, "value-enum");
    // The summary keeps the severity of the findings it replaces, so cutting the list does not
    // make the file look better.
    EXPECT_EQ(rest.severity, Error);
    EXPECT_NE(rest.message.find("500 more"), std::string::npos) << rest.message;
    // The search finds the first added transaction, as the sound one has DEBIT in capitals. A
    // thousand transactions further on starts the first one without a finding of its own, and 10
    // more bytes, the length of "<STMTTRN>" and its line end, lead to its <TRNTYPE>.
    EXPECT_EQ(rest.offset, file.find("<STMTTRN>\n<TRNTYPE>Debit") + 1000 * transaction.size() + 10);
}

// A header that never reaches the body is read no further than a header's
// length: one finding, and the body after it is still walked.
TEST(StandardCases, AHeaderWithoutEndIsOneFinding) {
    std::string runaway;
    // 10000 fields of 12 bytes make 120000 bytes between the last real header field and the body.
    for (int i = 0; i < 10000; ++i) {
        runaway += "FIELD:VALUE\n";
    }
    // The fields go in before the blank line that closes the header, so they read as its
    // continuation.
    const std::string file = Changed(kBank, "NEWFILEUID:NONE\n", "NEWFILEUID:NONE\n" + runaway);
    std::size_t header = 0;
    for (const StandardFinding& finding : ValidateStandard(file)) {
        header += finding.check == "header" ? 1 : 0;
    }
    // Far below the 10000 added fields, so a finding for each of them would be noticed.
    EXPECT_LT(header, 70u);
    // A second fault, this time in the body, shows that the walk still gets there. It is searched
    // for with any_of because the findings about the header are in the list too.
    const std::vector<StandardFinding> body = ValidateStandard(Changed(file, "<TRNAMT>-12.50", "<TRNAMT>x"));
    EXPECT_TRUE(std::any_of(body.begin(), body.end(),
                            [](const StandardFinding& finding) { return finding.check == "value-amount"; }));
}

// Under ENCODING:USASCII with CHARSET:NONE every byte of 0x80 and above is
// out of place; one finding at the first says how many there are.
TEST(StandardCases, HighBytesUnderAsciiAreCountedOnce) {
    std::string file = Changed(kBank, "CHARSET:1252", "CHARSET:NONE");
    // Three bytes lie above 0x7f: 0xE9, 0xE0 and 0xE8. The message must give that number, while
    // the offset is that of the first.
    file = Changed(file, "<NAME>Coffee shop", "<NAME>Caf\xE9 \xE0 la cr\xE8me");
    const std::vector<StandardFinding> findings = ValidateStandard(file);
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].check, "charset");
    EXPECT_EQ(findings[0].offset, file.find('\xE9'));
    EXPECT_NE(findings[0].message.find("3 bytes"), std::string::npos) << findings[0].message;
}

// Genuine single-byte text under CHARSET:1252 draws nothing, though one of
// its bytes could start a UTF-8 sequence.
TEST(StandardCases, SingleByteTextUnderItsCharsetIsSound) {
    // In UTF-8 the byte 0xE9 opens a sequence of three, but here a blank follows where a
    // continuation byte would have to be, so the text cannot be UTF-8. The table's row with the
    // bytes C3 A9 is the opposite case and draws a warning. The literal is split after \xE7
    // because the letter a is a hex digit and would be taken into the escape.
    EXPECT_TRUE(ValidateStandard(Changed(kBank, "<NAME>Coffee shop",
                                         "<NAME>Caf\xE9 na pra\xE7"
                                         "a"))
                    .empty());
}

}  // namespace
