/*
 * Checks that records built straight from source text, batch by batch, equal those built from a
 * complete token list. A source goes down both paths, each filling its own StatementRecords, and
 * Describe turns each result into one string, so a single comparison covers order, codes, texts
 * and numbers. No expected records are written out: the whole-list path is the reference. The
 * sources run from short edge cases through a large generated text to the files of a corpus
 * directory, if there is one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "model/StatementRecords.h"
#include "model/BuildRecords.h"
#include "support/Golden.h"
#include "tokens/TokenList.h"

namespace fs = std::filesystem;

namespace {

// Every field of every record, collection by collection.
std::string Describe(const StatementRecords& records) {
    std::ostringstream out;
    // Seventeen significant digits tell any two different doubles apart, so a value that differs
    // only in its last bit still changes the string.
    out.precision(17);
    for (const RecordList* list :
         {&records.invTrans, &records.positions, &records.securities, &records.stmtTrans, &records.payments}) {
        // The separator is written for an empty collection too, so a record that lands in the
        // wrong collection changes the string even if its own line is the same.
        out << "--\n";
        for (const auto& r : *list) {
            out << r->aggregateName << ' ' << r->category << ' ' << r->tokenId << ' ' << r->findingCode;
            for (const std::string_view text :
                 {r->FITID(),    r->SRVRTID(),    r->UNIQUEID(),  r->UNITS(),       r->UNITPRICE(), r->MARKDOWN(),
                  r->MARKUP(),   r->COMMISSION(), r->TAXES(),     r->FEES(),        r->LOAD(),      r->WITHHOLDING(),
                  r->TOTAL(),    r->SHPERCTRCT(), r->PARVALUE(),  r->DEBTTYPE(),    r->ACCRDINT(),  r->TFERACTION(),
                  r->OLDUNITS(), r->NEWUNITS(),   r->NUMERATOR(), r->DENOMINATOR(), r->FRACCASH(),  r->POSTYPE(),
                  r->MKTVAL(),   r->TICKER(),     r->SECNAME(),   r->TRNTYPE(),     r->TRNAMT()}) {
                // The bar keeps neighbouring fields apart. A null view and an empty one both print
                // as nothing, so this string does not tell an absent element from an empty one.
                out << '|' << text;
            }
            for (const double value :
                 {r->UNITS_value(),       r->UNITPRICE_value(), r->MARKDOWN_value(),   r->MARKUP_value(),
                  r->COMMISSION_value(),  r->TAXES_value(),     r->FEES_value(),       r->LOAD_value(),
                  r->WITHHOLDING_value(), r->TOTAL_value(),     r->SHPERCTRCT_value(), r->PARVALUE_value(),
                  r->ACCRDINT_value(),    r->OLDUNITS_value(),  r->NEWUNITS_value(),   r->NUMERATOR_value(),
                  r->DENOMINATOR_value(), r->FRACCASH_value(),  r->MKTVAL_value(),     r->TRNAMT_value()}) {
                out << '|' << value;
            }
            out << '\n';
        }
    }
    return out.str();
}

std::string FromWholeList(const std::string& source) {
    StatementRecords records;
    BuildRecords(records, CTokenList::FromSource(source));
    return Describe(records);
}

// The callback counts into tokenizedCalls only when the caller passes a counter; the larger tests
// leave it null.
std::string FromSourceInBatches(const std::string& source, int* tokenizedCalls = nullptr) {
    StatementRecords records;
    BuildRecordsFromSource(records, source, [tokenizedCalls] {
        if (tokenizedCalls != nullptr) {
            ++*tokenizedCalls;
        }
    });
    return Describe(records);
}

// One aggregate for each of several kinds, with end tags left out after most values. The
// reinvestment has negative units, and the debt trade names security D, which is defined only in
// kSecurities.
const std::string kTrades =
    "<BUYDEBT><INVBUY><INVTRAN><FITID>d1</INVTRAN><SECID><UNIQUEID>D</SECID><UNITS>5<TOTAL>-500"
    "</INVBUY><ACCRDINT>-2</BUYDEBT>\n"
    "<SELLSTOCK><INVSELL><FITID>s1<UNIQUEID>S<UNITS>-3<UNITPRICE>1.5<TOTAL>4.5</INVSELL></SELLSTOCK>\n"
    "<REINVEST><FITID>r1<UNIQUEID>M<UNITS>-2<TOTAL>3</REINVEST>\n"
    "<STMTTRN><TRNTYPE>DEBIT<TRNAMT>-1.25<FITID>b1</STMTTRN>\n"
    "<PMTRS><SRVRTID>p1<TRNAMT>7</PMTRS>\n"
    "<POSOPT><UNIQUEID>O<POSTYPE>LONG<UNITS>2<SHPERCTRCT>100</POSOPT>\n";
const std::string kSecurities =
    "<SECLIST><DEBTINFO><SECINFO><UNIQUEID>D<SECNAME>Bond</SECINFO><PARVALUE>1000<DEBTTYPE>ZERO</DEBTINFO>"
    "<STOCKINFO><UNIQUEID>S<TICKER>ST</STOCKINFO></SECLIST>\n";

TEST(BuildRecordsFromSource, GivesTheRecordsOfTheWholeTokenList) {
    const std::vector<std::string> cases = {
        "",
        "<OFX>" + kTrades + kSecurities + "</OFX>",
        // A tag with white space after its "<", a value over two lines, an
        // aggregate inside one of its own kind, an end tag before a start.
        "<OFX></STMTTRN>< STMTTRN>\n<TRNAMT>1\n2<FITID> x </STMTTRN><BUYMF><BUYMF><FITID>n</BUYMF></BUYMF></OFX>",
        // An aggregate that never ends stops its kind, not the others.
        "<OFX><SELLMF><FITID>a</SELLMF><SELLMF><FITID>b<STMTTRN><FITID>c</STMTTRN></OFX>",
    };
    for (const std::string& source : cases) {
        // A fresh counter for each source: the callback is expected exactly once per build, even
        // for the empty source.
        int tokenizedCalls = 0;
        EXPECT_EQ(FromSourceInBatches(source, &tokenizedCalls), FromWholeList(source)) << source;
        EXPECT_EQ(tokenizedCalls, 1) << source;
    }
}

// Long enough that tokens are dropped between batches many times, with
// aggregates of hundreds of tokens, and with an aggregate left open half way
// that keeps every token after it.
TEST(BuildRecordsFromSource, GivesTheSameRecordsWhenTokensAreDropped) {
    std::string source = "<OFX>";
    for (int round = 0; round < 4000; ++round) {
        source += kTrades;
        // Rounds 0, 1000, 2000 and 3000 add a long aggregate. Its FITID stands before the 300 MEMO
        // lines and its TRNAMT after them, so both must still be at hand when the end tag is
        // reached.
        if (round % 1000 == 0) {
            source += "<STMTTRN><FITID>long";
            for (int line = 0; line < 300; ++line) {
                source += "<MEMO>" + std::to_string(line) + "\n";
            }
            source += "<TRNAMT>9</STMTTRN>\n";
        }
        // No end tag for TRANSFER follows anywhere, as kTrades has none, so this aggregate stays
        // open through the remaining 1999 rounds.
        if (round == 2000) {
            source += "<TRANSFER><FITID>open<UNITS>1\n";
        }
    }
    // The securities come last, so the debt trades of all 4000 rounds can take their par value
    // only once the end of the source has been read.
    source += kSecurities + "</OFX>";
    EXPECT_EQ(FromSourceInBatches(source), FromWholeList(source));
}

TEST(BuildRecordsFromSource, GivesTheRecordsOfTheWholeTokenListForEveryCorpusFile) {
    if (!fs::is_directory(OFX_CORPUS_DIR)) {
        GTEST_SKIP() << "no corpus at " << OFX_CORPUS_DIR;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(OFX_CORPUS_DIR)) {
        if (entry.is_regular_file()) {
            const std::string source = ReadBytes(entry.path());
            EXPECT_EQ(FromSourceInBatches(source), FromWholeList(source)) << entry.path();
        }
    }
}

}  // namespace
