// The one-pass interface (ParseTextToSink) gives what the token chain gives:
// the same errors, and the text of GenerateText with each line feed written
// as CR LF, as the .OR1 file holds it. Without a sink it checks only, with
// the same result and errors.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "ParsedText.h"
#include "components/TaskMemory.h"
#include "parser/ErrorTrace.h"
#include "parser/ParserSession.h"
#include "support/Golden.h"

namespace {

const std::string kXmlProlog = "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n";

// Collects what the parser writes; fails the write numbered failAt (from 1),
// or asks for a stop at the write numbered stopAt.
class RecordingSink final : public IOfxTextSink {
public:
    explicit RecordingSink(int failAt = 0, int stopAt = 0, std::atomic<bool>* stop = nullptr)
        : m_failAt(failAt), m_stopAt(stopAt), m_stop(stop) {}
    HRESULT Write(const char* bytes, std::uint32_t count) override {
        if (++m_writes == m_failAt) {
            return E_OUTOFMEMORY;  // any failure, returned as it is
        }
        if (m_writes == m_stopAt) {
            m_stop->store(true, std::memory_order_relaxed);
        }
        text.append(bytes, count);
        return S_OK;
    }
    std::string text;
    int Writes() const { return m_writes; }

private:
    int m_failAt;
    int m_stopAt;
    std::atomic<bool>* m_stop;
    int m_writes = 0;
};

struct OnePass {
    HRESULT result = S_OK;
    std::vector<std::pair<int, std::string>> errors;  // code and location
    std::string text;
    int writes = 0;
};

// stop, when given, is passed with the call; with stopAt, the sink sets it
// at that write. checkOnly: no sink is given.
OnePass ParseInOnePass(const std::string& input, int failAt = 0, std::uint32_t mode2 = kParseGoOn,
                       std::atomic<bool>* stop = nullptr, int stopAt = 0, bool checkOnly = false) {
    OnePass pass;
    const std::size_t blocksBefore = CoTaskMemBlocksInUse();
    EXPECT_EQ(CreateParser(), S_OK);
    void* interface = nullptr;
    EXPECT_EQ(LoadedParser()->QueryInterface(IID_IOfxStreamParser, &interface), S_OK);
    auto* parser = static_cast<IOfxStreamParser*>(interface);
    RecordingSink sink(failAt, stopAt, stop);
    ParseError* errors = nullptr;
    pass.result = parser->ParseTextToSink(input.data(), static_cast<std::uint32_t>(input.size()),
                                          checkOnly ? nullptr : &sink, &errors, mode2, stop);
    for (const ParseError* error = errors; error != nullptr; error = error->next) {
        pass.errors.emplace_back(error->errorCode, error->errorLocation);
    }
    FreeErrorList(&errors);
    pass.text = sink.text;
    pass.writes = sink.Writes();
    parser->Release();
    ReleaseParser();
    EXPECT_EQ(CoTaskMemBlocksInUse(), blocksBefore) << "task-allocator blocks left over";
    return pass;
}

void ExpectSameAsTokenChain(const std::string& input, std::uint32_t mode2 = kParseGoOn) {
    const ParsedText chain = Parse(input, mode2);
    const OnePass pass = ParseInOnePass(input, 0, mode2);
    EXPECT_EQ(pass.result, chain.parseResult);
    std::vector<std::pair<int, std::string>> chainErrors;
    for (const ParsedText::Error& error : chain.errors) {
        chainErrors.emplace_back(error.code, error.location);
    }
    EXPECT_EQ(pass.errors, chainErrors);
    if (SUCCEEDED(chain.parseResult)) {
        EXPECT_EQ(pass.text, WithCrLf(chain.generated));
    }
    const OnePass checked = ParseInOnePass(input, 0, mode2, nullptr, 0, true);
    EXPECT_EQ(checked.result, chain.parseResult);
    EXPECT_EQ(checked.errors, chainErrors);
}

std::string Repeat(std::string_view piece, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

struct Case {
    const char* name;
    std::string input;
};

void PrintTo(const Case& row, std::ostream* out) { *out << row.name; }

class OnePassLikeTokenChain : public testing::TestWithParam<Case> {};

TEST_P(OnePassLikeTokenChain, SameErrorsAndText) { ExpectSameAsTokenChain(GetParam().input); }

INSTANTIATE_TEST_SUITE_P(
    Table, OnePassLikeTokenChain,
    testing::Values(Case{"Sgml", "<OFX>\n<SONRS>\n<CODE>0\n<SEVERITY>INFO\n</SONRS>\n<A></A>\n</OFX>\n"},
                    Case{"LineFeedsInValuesAndMarkup", "<OFX><MEMO>one\ntwo\r\nthree\n<!-- a\nb -->\n<B>x</B></OFX>"},
                    Case{"Xml", kXmlProlog + "<OFX><A><B> x &amp; y </B><C/><D><![CDATA[<z>\n]]></D></A></OFX>"},
                    Case{"DeepestNesting", Repeat("<A>", 128) + "<B>1" + Repeat("</A>", 128)},
                    Case{"PiecesLargerThanTheBlock",
                         "<OFX><MEMO>" + std::string(300'000, 'v') + "<!--" + std::string(600'000, 'c') + "--></OFX>"},
                    Case{"LinesAcrossBlockEnds",
                         "<OFX>" + Repeat("<TRN><NAME>" + std::string(997, 'n') + "</TRN>", 2000) + "</OFX>"},
                    Case{"ValueAtTheTextsEnd", "<OFX><A>1</OFX><!--x-->"},
                    Case{"Faulty", "<OFX>\n<a>1\n</B>\n<C>\n</OFX>"},
                    Case{"FaultyAfterMuchText", "<OFX>" + Repeat("<A>1", 100'000) + "</B></OFX>"},
                    Case{"XmlFaulty", kXmlProlog + "<OFX>\n<A>1\n<B>AT&T</B>\n</OFX>"}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

// A well-formed aggregate of random elements, values (line feeds, CR LF and
// white space among them), comments and nested aggregates.
void AppendRandomAggregate(std::mt19937& random, bool xml, int depth, std::string& text) {
    static const char* const kNames[] = {"A", "MEMO", "TRNAMT", "B.1", "X_Y"};
    static const char* const kValues[] = {"1", " x\ny ", "a\r\nb", "-2.5", "AT&amp;T", "  v  "};
    const std::string name = kNames[random() % 5];
    text += "<" + name + ">" + (random() % 2 == 0 ? "\n" : "");
    const std::size_t count = random() % 6;
    for (std::size_t i = 0; i < count; ++i) {
        switch (random() % 4) {
        case 0:
            if (depth < 6) {
                AppendRandomAggregate(random, xml, depth + 1, text);
                break;
            }
            [[fallthrough]];
        case 1: {
            const std::string element = kNames[random() % 5];
            text += "<" + element + ">" + kValues[random() % 6];
            text += xml || random() % 2 == 0 ? "</" + element + ">" : "";
            break;
        }
        case 2: text += "<!-- note\n" + std::to_string(random() % 100) + " -->"; break;
        default: text += random() % 2 == 0 ? "\r\n  " : "\n";
        }
    }
    text += "</" + name + ">";
}

// Texts made at random with a fixed seed, a quarter of them with a fault
// put in: both ways agree on every one.
TEST(OnePassRandomTexts, SameAsTokenChain) {
    std::mt19937 random(4242);
    const std::vector<std::string> faults = {"</Q>", "<a>", "< >", "&", "<!--", "text"};
    int clean = 0;
    for (int text = 0; text < 400; ++text) {
        const bool xml = text % 2 == 1;
        std::string input = xml ? kXmlProlog : "";
        AppendRandomAggregate(random, xml, 0, input);
        if (random() % 4 == 0) {
            input.insert(random() % input.size(), faults[random() % faults.size()]);
        }
        SCOPED_TRACE(input);
        ExpectSameAsTokenChain(input);
        clean += Parse(input).parseResult == S_OK ? 1 : 0;
    }
    EXPECT_GT(clean, 200);  // most texts are compared as text, not only as errors
}

std::string ShiftedLocation(const std::string& location, int lines) {
    int line = 0;
    int column = 0;
    EXPECT_EQ(std::sscanf(location.c_str(), "line %d, column %d", &line, &column), 2) << location;
    return "line " + std::to_string(line + lines) + ", column " + std::to_string(column);
}

// A whole file is its header and the text from its first "<": parsed as
// that text alone, with every error the header's lines further down, in
// both ways.
TEST(OnePassRandomTexts, WholeFileIsItsTextAfterTheHeader) {
    std::mt19937 random(77);
    const std::vector<std::string> faults = {"</Q>", "<a>", "< >", "&", "text", "<B/>"};
    const std::string header = "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\n\r\n";
    for (int text = 0; text < 200; ++text) {
        const bool xml = text % 2 == 1;
        std::string input = xml ? kXmlProlog : "";
        AppendRandomAggregate(random, xml, 0, input);
        if (random() % 2 == 0) {
            // After the first "<": text before it would be the header.
            input.insert(1 + random() % (input.size() - 1), faults[random() % faults.size()]);
        }
        // An XML file has no header before its declaration; white space at most.
        const std::string file = (xml ? std::string("\n\n\n\n") : header) + input;
        SCOPED_TRACE(file);
        ExpectSameAsTokenChain(file, kParseGoOn | kParseWholeFile);
        const ParsedText alone = Parse(input);
        const ParsedText whole = Parse(file, kParseGoOn | kParseWholeFile);
        EXPECT_EQ(whole.generated, alone.generated);
        ASSERT_EQ(whole.errors.size(), alone.errors.size());
        for (std::size_t i = 0; i < alone.errors.size(); ++i) {
            EXPECT_EQ(whole.errors[i].code, alone.errors[i].code);
            EXPECT_EQ(whole.errors[i].location, ShiftedLocation(alone.errors[i].location, 4));
        }
    }
}

// A sink that fails ends the parse with its result and no error list.
TEST(OnePassSink, FailureEndsTheParse) {
    const std::string input = "<OFX>" + Repeat("<TRN><NAME>" + std::string(1000, 'n') + "</TRN>", 10000) + "</OFX>";
    const OnePass whole = ParseInOnePass(input);
    ASSERT_EQ(whole.result, S_OK);
    ASSERT_GT(whole.writes, 2);
    const OnePass failed = ParseInOnePass(input, 2);
    EXPECT_EQ(failed.result, E_OUTOFMEMORY);
    EXPECT_TRUE(failed.errors.empty());
    EXPECT_EQ(failed.writes, 2);
    EXPECT_EQ(failed.text, whole.text.substr(0, failed.text.size()));
}

// A stop asked for ends the parse with E_ABORT and no error list, whether
// asked before the call or while it writes, on a clean text or a faulty one;
// a stop that stays false changes nothing. Task-allocator blocks are
// checked by ParseInOnePass.
TEST(OnePassStop, EndsTheParseWithoutErrors) {
    const std::string clean = "<OFX>" + Repeat("<TRN><NAME>n</TRN>", 1'000'000) + "</OFX>";
    const std::string faulty = "<OFX>" + Repeat("<TRN><NAME>n</TRN></B>", 1'000) + "</OFX>";
    std::atomic<bool> stop{false};
    const OnePass whole = ParseInOnePass(clean, 0, kParseGoOn, &stop);
    ASSERT_EQ(whole.result, S_OK);
    ASSERT_GT(whole.writes, 2);

    const OnePass midway = ParseInOnePass(clean, 0, kParseGoOn, &stop, 1);
    EXPECT_EQ(midway.result, E_ABORT);
    EXPECT_TRUE(midway.errors.empty());
    EXPECT_LT(midway.writes, whole.writes);
    EXPECT_EQ(midway.text, whole.text.substr(0, midway.text.size()));

    for (const bool checkOnly : {false, true}) {
        for (const std::string* text : {&clean, &faulty}) {
            stop = true;
            const OnePass before = ParseInOnePass(*text, 0, kParseGoOn, &stop, 0, checkOnly);
            EXPECT_EQ(before.result, E_ABORT);
            EXPECT_TRUE(before.errors.empty());
            EXPECT_EQ(before.writes, 0);
        }
        stop = false;
        EXPECT_EQ(ParseInOnePass(faulty, 0, kParseGoOn, &stop, 0, checkOnly).result, E_FAIL);
    }
}

}  // namespace
