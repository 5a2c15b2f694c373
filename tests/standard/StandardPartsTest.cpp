// The body validated in parts, as on several threads, gives exactly what
// one walk over the whole file gives, wherever the parts begin.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "StandardStatements.h"
#include "StatementGenerator.h"
#include "io/Executor.h"
#include "standard/ValidateStandard.h"

namespace {

namespace fs = std::filesystem;
using namespace StandardStatements;

// Writes out severity, element, value and hint besides the check, offset and message, so comparing
// two of these strings compares the findings field by field and in their order.
std::string Described(const std::vector<StandardFinding>& findings) {
    std::string text;
    for (const StandardFinding& finding : findings) {
        text += std::string(finding.check) + " " + std::to_string(static_cast<int>(finding.severity)) + " " +
                std::to_string(finding.offset) + " " + finding.element + "=" + finding.value + ": " + finding.message +
                " | " + finding.hint + "\n";
    }
    return text;
}

// The last constructor argument is the least part size; 1 lets even a small statement be split.
// The number of parts asked for is not relied on: the loops go by Parts().
std::vector<StandardFinding> InParts(std::string_view file, std::size_t parts, bool threads) {
    StandardValidation validation(file, parts, 1);
    if (threads) {
        std::vector<std::thread> running;
        for (std::size_t part = 0; part < validation.Parts(); ++part) {
            // The part number is captured by value because the loop variable moves on while the
            // thread runs; the validation is shared by reference and outlives the threads.
            running.emplace_back([&validation, part] { validation.RunPart(part); });
        }
        // Each thread must be joined before Finish puts the results together, and before the
        // vector is destroyed, since destroying a joinable thread ends the program.
        for (std::thread& thread : running) {
            thread.join();
        }
    } else {
        // Backwards: the parts depend on no order.
        for (std::size_t part = validation.Parts(); part-- > 0;) {
            validation.RunPart(part);
        }
    }
    return validation.Finish();
}

// Takes one walk of the whole file as the measure and compares several splits with it. The name
// only labels failures.
void ExpectSameInParts(std::string_view name, std::string_view file) {
    SCOPED_TRACE(std::string(name));
    const std::string whole = Described(ValidateStandard(file));
    // Uneven counts move the part borders to different places in the text. The split into 7 runs
    // on threads, the others backwards on this one.
    for (const std::size_t parts : std::initializer_list<std::size_t>{2, 3, 7, 16, 61}) {
        SCOPED_TRACE(std::to_string(parts) + " parts");
        EXPECT_EQ(Described(InParts(file, parts, parts == 7)), whole);
    }
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(StandardParts, TheCorpusGivesTheSameInParts) {
    const fs::path corpus = OFX_CORPUS_DIR;
    if (!fs::is_directory(corpus)) {
        GTEST_SKIP() << "no corpus at " << corpus;
    }
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(corpus)) {
        if (entry.is_regular_file() && entry.path().extension() == ".ofx") {
            ExpectSameInParts(entry.path().filename().string(), ReadText(entry.path()));
        }
    }
}

TEST(StandardParts, DeparturesGiveTheSameInParts) {
    // Several departures in one transaction, such as day 44 in the date and an amount with both a
    // comma and a point. Forty copies make borders fall among the faults, where a lost, doubled or
    // reordered finding shows.
    const std::string_view transaction =
        "<STMTTRN>\n<TRNTYPE>Debit\n<DTPOSTED>20261144\n<TRNAMT>1,2.3\n<FITID>F\n<MCC>1\n<CURRENCY>USD\n</STMTTRN>\n";
    std::string transactions;
    for (int i = 0; i < 40; ++i) {
        transactions += transaction;
    }
    ExpectSameInParts("faults in a list", Changed(kBank, "</BANKTRANLIST>", transactions + "</BANKTRANLIST>"));
    // One day past the end date, 20261215. The two dates stand on neighbouring lines, which a
    // border can separate.
    ExpectSameInParts("period ends before it begins", Changed(kBank, "<DTSTART>20261101", "<DTSTART>20261216"));
    // The balance aggregate stays but lacks its amount, so the finding rests on something absent,
    // though the start and end tags may lie in different parts.
    ExpectSameInParts("required missing at the end", Changed(kBank, "<BALAMT>100.00\n", ""));
    ExpectSameInParts("xml without end tags",
                      Changed(Changed(kCard, "<NAME>Bakery</NAME>", "<NAME>Bakery"), "<FITID>C1</FITID>", "<FITID>C1"));
    // Comments and CDATA here hold text that looks like tags. A part that begins inside one must
    // not report the values there, which one walk of the whole file passes over as text.
    std::string commented;
    for (int i = 0; i < 30; ++i) {
        commented +=
            "<!-- <STMTTRN><TRNTYPE>no<DTPOSTED>no</STMTTRN> -->\n<STMTTRN>\n<TRNTYPE>DEBIT\n"
            "<DTPOSTED>20261114\n<TRNAMT>1\n<FITID>F\n<MEMO><![CDATA[ <TRNAMT>no ]]>\n</STMTTRN>\n";
    }
    ExpectSameInParts("comments and cdata", Changed(kBank, "</BANKTRANLIST>", commented + "</BANKTRANLIST>"));
    // Thirty transactions that are opened and never closed, so a later part begins with aggregates
    // from earlier parts still open.
    std::string unclosed;
    for (int i = 0; i < 30; ++i) {
        unclosed += "<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20261114\n<TRNAMT>1\n<FITID>F\n<X.Y>\n<MCC>\n<NAME>n\n";
    }
    ExpectSameInParts("aggregates without end tags", Changed(kBank, "</BANKTRANLIST>", unclosed + "</BANKTRANLIST>"));
    ExpectSameInParts("investment", Changed(kInvestment, "<UNITS>100<UNITPRICE>10.25", "<UNITS>1 000<UNITPRICE>x"));
    // Wrong values inside a message set that the tables do not cover: what is passed over must be
    // the same when a part begins in the middle of it.
    ExpectSameInParts("passed over", Changed(kBank, "</BANKMSGSRSV1>\n",
                                             "</BANKMSGSRSV1>\n<BILLPAYMSGSRSV1>\n<PMTTRNRS>\n<TRNUID>1\n<STATUS>\n"
                                             "<CODE>x\n<SEVERITY>INFO\n</STATUS>\n<FOO>\n<STMTTRN>\n<TRNTYPE>bad\n"
                                             "</STMTTRN>\n</PMTTRNRS>\n</BILLPAYMSGSRSV1>\n"));
}

TEST(StandardParts, GeneratedStatementsGiveTheSameInParts) {
    for (const bool xml : {false, true}) {
        for (const StatementLayout layout :
             {StatementLayout::Lines, StatementLayout::Dense, StatementLayout::OneLine}) {
            StatementOptions options;
            // Kept small because each of the six files is walked once whole and then again for
            // each of the five splits.
            options.targetBytes = 100'000;
            options.xml = xml;
            options.layout = layout;
            options.securities = 20;
            ExpectSameInParts(std::string(xml ? "xml " : "sgml ") + std::to_string(static_cast<int>(layout)),
                              StatementText(options));
        }
    }
}

// On an executor's threads, in the two pieces a run holds the file in: the
// same findings as one walk of the whole file.
TEST(StandardParts, AnExecutorRunsThePartsAsOneWalk) {
    StatementOptions options;
    options.targetBytes = 12'000'000;
    options.layout = StatementLayout::Dense;
    options.faultShare = 0.01;
    options.securities = 100;
    std::string file = StatementText(options);
    // Changes the first match only, which puts a known departure near the start whatever the
    // generator's fault share brings.
    file = Changed(file, "<TRNTYPE>DEBIT", "<TRNTYPE>Debit");
    Executor executor(4);
    EXPECT_EQ(Described(ValidateStandard(file, &executor)), Described(ValidateStandard(file)));
    // Guards the comparison above: if a file of this size made a single part, the test would say
    // nothing about joining.
    EXPECT_GT(StandardValidation(file, 4).Parts(), 1u);
}

// Parts long enough to stop where what they keep for the join outgrows
// their share (the payments passed over at the statement's end).
TEST(StandardParts, PartsThatStopEarlyGiveTheSame) {
    for (const StatementLayout layout : {StatementLayout::Lines, StatementLayout::Dense}) {
        StatementOptions options;
        options.targetBytes = 3'000'000;
        options.layout = layout;
        options.faultShare = 0.01;
        options.securities = 100;
        const std::string file = Changed(StatementText(options), "<TRNTYPE>DEBIT", "<TRNTYPE>Debit");
        // The least part size is 262,144 bytes, so about 3,000,000 bytes have room for some eleven
        // parts of the twelve asked for.
        StandardValidation validation(file, 12, 1 << 18);
        // Fatal, because with few parts the case would no longer be the one this test is for.
        ASSERT_GT(validation.Parts(), 8u);
        for (std::size_t part = 0; part < validation.Parts(); ++part) {
            validation.RunPart(part);
        }
        EXPECT_EQ(Described(validation.Finish()), Described(ValidateStandard(file)));
    }
}

// A small file is one part: below the least part size a part costs more
// to join than to walk.
TEST(StandardParts, SmallFilesAreOnePart) {
    EXPECT_EQ(StandardValidation(kBank, 8).Parts(), 1u);
    // Same statement and same eight parts asked for; only the least size differs, so it alone
    // decides whether the file is split.
    EXPECT_GT(StandardValidation(kBank, 8, 100).Parts(), 1u);
}

}  // namespace
