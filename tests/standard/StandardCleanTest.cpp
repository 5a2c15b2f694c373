// Sound statements draw nothing: the sample, the generator's statements in
// every layout, and every form the standard allows.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "StandardStatements.h"
#include "StatementGenerator.h"
#include "standard/ValidateStandard.h"

namespace {

using namespace StandardStatements;

// One line for each finding, so a failed check shows what was found and where; no findings give an
// empty string. gtest evaluates the streamed text only when an expectation fails.
std::string Describe(const std::vector<StandardFinding>& findings) {
    std::string text;
    for (const StandardFinding& finding : findings) {
        text += std::string(finding.check) + " at " + std::to_string(finding.offset) + ": " + finding.message + "\n";
    }
    return text;
}

TEST(StandardClean, TheTestStatementsDrawNothing) {
    for (const std::string_view statement : {kBank, kCard, kInvestment}) {
        const std::vector<StandardFinding> findings = ValidateStandard(statement);
        EXPECT_TRUE(findings.empty()) << Describe(findings);
    }
}

TEST(StandardClean, TheSampleDrawsNothing) {
    // Opened in binary so that the checks see the bytes as they stand on disk, line ends included.
    std::ifstream in(std::string(OFX_TEST_DIR) + "/../examples/sample.ofx", std::ios::binary);
    // Fatal, since reading on from a stream that did not open would check an empty text instead of
    // the sample.
    ASSERT_TRUE(in) << "no examples/sample.ofx";
    std::stringstream text;
    text << in.rdbuf();
    const std::vector<StandardFinding> findings = ValidateStandard(text.str());
    EXPECT_TRUE(findings.empty()) << Describe(findings);
}

// The generator's statements hold a bill-payment message set, which the
// tables do not cover: one note, and nothing else.
TEST(StandardClean, GeneratedStatementsInEveryLayoutDrawOnlyTheCoverageNote) {
    for (const bool xml : {false, true}) {
        for (const StatementLayout layout :
             {StatementLayout::Lines, StatementLayout::Dense, StatementLayout::OneLine}) {
            // Names the combination in a failure below; the layout appears as its enum number.
            SCOPED_TRACE(std::string(xml ? "xml " : "sgml ") + std::to_string(static_cast<int>(layout)));
            StatementOptions options;
            options.targetBytes = 300'000;
            options.xml = xml;
            options.layout = layout;
            options.securities = 50;
            const std::vector<StandardFinding> findings = ValidateStandard(StatementText(options));
            // Faults leaves out the notes, so this fails on an error or a warning, while the next
            // line counts every finding.
            EXPECT_TRUE(Faults(findings).empty()) << Describe(findings);
            // Fatal because findings[0] is read next, and indexing an empty vector is undefined.
            ASSERT_EQ(findings.size(), 1u) << Describe(findings);
            EXPECT_EQ(findings[0].check, "standard-coverage");
            EXPECT_NE(findings[0].message.find("BILLPAYMSGSRSV1"), std::string::npos);
        }
    }
}

// Forms the standard allows, each in a statement that is sound otherwise.
struct AllowedForm {
    std::string_view name;
    std::string_view statement;
    // Must stand in the statement, and only its first occurrence is replaced, so it has to be long
    // enough to hit the place meant.
    std::string_view from;
    std::string_view to;
};

// Where from stops before the line end, the rest of the line stays, so to can lengthen a value or
// add lines after it. The leap-year row also posts a transaction outside the period of kBank,
// 20261101 to 20261215, and expects no finding for that. The entity row holds 29 characters when
// each entity counts as one, but 37 as written. The last row moves the start onto the end date,
// 20261215, so the two are equal.
const AllowedForm kAllowed[] = {
    {"decimal comma", kBank, "<TRNAMT>-12.50", "<TRNAMT>-12,50"},
    {"leading plus", kBank, "<TRNAMT>-12.50", "<TRNAMT>+12.50"},
    {"amount without decimals", kBank, "<TRNAMT>-12.50", "<TRNAMT>-12"},
    {"date and time", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261114093000"},
    {"milliseconds", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261114093000.123"},
    {"time zone without milliseconds", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261114120000[-5:EST]"},
    {"time zone with minutes", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261114120000.000[+5.30:IST]"},
    {"time zone without a name", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261114120000[-3]"},
    {"time zone on a date", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261114[0:GMT]"},
    {"zero-padded zone hours", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20261114100000[-03:EST]"},
    {"29 February of a leap year", kBank, "<DTPOSTED>20261114", "<DTPOSTED>20240229"},
    {"dotted extension element", kBank, "<MEMO>Card purchase", "<MEMO>Card purchase\n<INTU.BID>3000"},
    {"dotted extension aggregate", kBank, "</STMTTRN>",
     "<BANK.EXTRA>\n<KIND>any\n<WHAT>ever\n</BANK.EXTRA>\n</STMTTRN>"},
    {"end tags on elements", kBank, "<TRNAMT>-12.50\n", "<TRNAMT>-12.50</TRNAMT>\n"},
    {"comment", kBank, "<STMTTRN>\n", "<STMTTRN>\n<!-- one <TRNAMT>x in a comment -->\n"},
    {"white space around values", kBank, "<TRNAMT>-12.50\n", "<TRNAMT>   -12.50   \n"},
    {"one element of several lines", kBank, "<MEMO>Card purchase", "<MEMO>Card\n  purchase"},
    {"entity in a text at its length", kBank, "<NAME>Coffee shop", "<NAME>Smith &amp; Sons, Coffee &amp; Tea, N"},
    {"cdata value", kCard, "<NAME>Bakery</NAME>", "<NAME><![CDATA[ Bakery <&> ]]></NAME>"},
    {"processing instruction in the body", kCard, "<OFX>\n", "<OFX>\n<?ignore this?>\n"},
    {"choice of the other kind", kBank, "<NAME>Coffee shop\n",
     "<PAYEE>\n<NAME>Shop\n<ADDR1>1 Main St\n<CITY>X\n<STATE>NY\n<POSTALCODE>10001\n<PHONE>1\n</PAYEE>\n"},
    {"UTF-8 text under UTF-8", kCard, "<NAME>Bakery", "<NAME>Caf\xC3\xA9"},
    {"UTF-8 declared in the header", kBank, "ENCODING:USASCII\nCHARSET:1252", "ENCODING:UTF-8\nCHARSET:NONE"},
    {"correction with its action", kBank, "<FITID>F1\n", "<FITID>F1\n<CORRECTFITID>F0\n<CORRECTACTION>REPLACE\n"},
    {"a period of one day", kBank, "<DTSTART>20261101", "<DTSTART>20261215"},
};

TEST(StandardClean, AllowedFormsDrawNothing) {
    for (const AllowedForm& form : kAllowed) {
        SCOPED_TRACE(form.name);
        // Changed fails the test itself when from is not found. Without that, a mistyped row would
        // validate the untouched statement and pass without trying its form.
        const std::vector<StandardFinding> findings = ValidateStandard(Changed(form.statement, form.from, form.to));
        EXPECT_TRUE(findings.empty()) << Describe(findings);
    }
}

// Every line end the files have: CR LF, CR alone, LF alone.
TEST(StandardClean, EveryKindOfLineEndIsSound) {
    // kInvestment is written with CR LF and is checked in that form by the first test, so only the
    // other two line ends are made here.
    for (const std::string_view end : {"\r", "\n"}) {
        std::string file(kInvestment);
        // The search resumes at the byte just written. That cannot loop: a lone CR or LF is no
        // pair, and no CR LF in this text is followed by a bare LF that could make a new one. A
        // blank line, CR LF CR LF, becomes two single line ends.
        for (std::size_t at = file.find("\r\n"); at != std::string::npos; at = file.find("\r\n", at)) {
            file.replace(at, 2, end);
        }
        const std::vector<StandardFinding> findings = ValidateStandard(file);
        EXPECT_TRUE(findings.empty()) << Describe(findings);
    }
}

}  // namespace
