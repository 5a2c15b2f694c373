/*
 * Feeds small OFX texts to the parser through Parse and compares the results with expected error
 * codes, places and regenerated text. The parameterised table looks at the first error of a text,
 * and the recovery tests look at how many entries follow it. The generation tests fix the layout
 * of the output byte for byte. The last test calls the parser interface directly, because it needs
 * the mode flags and the raw token and error lists. It frees those lists itself and checks that
 * the count of memory blocks in use returns to where it began.
 */
#include <gtest/gtest.h>

#include <string>

#include "ParsedText.h"
#include "components/TaskMemory.h"
#include "parser/ErrorTrace.h"
#include "parser/ParserSession.h"
#include "parser/TokenChain.h"

namespace {

const std::string kXmlProlog = "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\"?>\n";

// One row of the table: a text and the first error it must give. The name becomes part of the
// test's name, so it must be unique and made of letters and digits.
struct Verdict {
    const char* name;
    std::string input;
    int code;  // of the first error; 0 for a clean text
    // Compared only when code is not 0; the clean rows leave it empty.
    const char* location;
};

// GoogleTest finds this overload by argument-dependent lookup and prints a failing row by its name
// instead of dumping the bytes of the struct.
void PrintTo(const Verdict& row, std::ostream* out) { *out << row.name; }

// A count of zero or below gives an empty string.
std::string Repeat(std::string_view piece, int times) {
    std::string text;
    for (int i = 0; i < times; ++i) {
        text += piece;
    }
    return text;
}

class SyntaxVerdicts : public testing::TestWithParam<Verdict> {};

TEST_P(SyntaxVerdicts, FirstErrorAndPlace) {
    // A row with code 0 takes the branch that parses twice and returns; the other rows go on to
    // the checks of the first error.
    const Verdict& row = GetParam();
    const ParsedText parsed = Parse(row.input);
    if (row.code == 0) {
        EXPECT_EQ(parsed.parseResult, S_OK);
        // The streamed part is evaluated only when the expectation fails, that is when errors has
        // an entry, so front() is not called on an empty list.
        EXPECT_TRUE(parsed.errors.empty()) << parsed.errors.front().message << " at " << parsed.errors.front().location;
        // The generated text is accepted again and generates itself.
        const ParsedText again = Parse(parsed.generated);
        EXPECT_EQ(again.parseResult, S_OK);
        // The second output is compared with the first output and not with the input, because
        // generation changes the layout: <B/> comes out as <B></B>, and only from then on does the
        // text stay the same.
        EXPECT_EQ(again.generated, parsed.generated);
        return;
    }
    EXPECT_EQ(parsed.parseResult, E_FAIL);
    // Has to be an ASSERT, since front() on an empty list below would be undefined.
    ASSERT_FALSE(parsed.errors.empty());
    const ParsedText::Error& first = parsed.errors.front();
    EXPECT_EQ(first.code, row.code) << first.message << " / " << first.otherInfo;
    EXPECT_EQ(first.location, row.location);
    EXPECT_EQ(first.result, E_FAIL);
    // In this table only the nesting limit, code 114, carries severity F; the other codes carry E.
    EXPECT_EQ(first.severity, row.code == 114 ? 'F' : 'E');
    EXPECT_NE(first.type, '\0');
    EXPECT_FALSE(first.message.empty());
    // A text with an error must leave no output behind, not even for the part before the fault.
    EXPECT_TRUE(parsed.generated.empty());
}

// Columns count from 1 and lie on the fault or just past the text. LongValueAtTextEnd has 6 + 40 +
// 3 = 49 characters on its line, so the end is column 50. XmlLongValueLeftOpen points behind the
// value without its trailing blanks, 6 + 40 + 1 = 47. In NestingTooDeep the 128th <A> starts at 5
// + 127 * 3 + 1 = 387, so 128 elements may be open and the next one fails. The same body with an
// empty <B> gives 117 at <B> in SGML but 103 at </A> in XML.
INSTANTIATE_TEST_SUITE_P(
    Table, SyntaxVerdicts,
    testing::Values(
        Verdict{"SgmlClean", "<OFX>\n<SONRS>\n<CODE>0\n<SEVERITY>INFO\n</SONRS>\n</OFX>\n", 0, ""},
        Verdict{"SgmlClosedAndEmptyElements", "<OFX><A>1</A><B></B><INCOME>  <C>2  </INCOME></OFX>", 0, ""},
        Verdict{"SgmlRawAmpersandAndComment", "<OFX><!-- note --><MEMO>A & B</OFX>", 0, ""},
        Verdict{"XmlClean", kXmlProlog + "<OFX>\n<A>1</A>\n<B/>\n<C></C>\n</OFX>\n", 0, ""},
        Verdict{"XmlEntitiesAndCdata",
                kXmlProlog + "<OFX><NAME>S&amp;P &#38; &#x26; &lt;&gt;&apos;&quot;</NAME>"
                             "<MEMO><![CDATA[a & <b>]]></MEMO></OFX>",
                0, ""},
        Verdict{"WhiteSpaceBeforeClosing", "<OFX><A >1</A ><B\t>2\n</OFX>", 0, ""},
        Verdict{"XmlCdataAmongText",
                kXmlProlog + "<OFX><MEMO>  text before <![CDATA[a & <b> c]]> and after   </MEMO></OFX>", 0, ""},
        Verdict{"ValueAtTextEnd", "<OFX>\n<A>1", 105, "line 2, column 5"},
        Verdict{"LongValueAtTextEnd", "<OFX>\n<MEMO>" + std::string(40, 'm') + "   ", 105, "line 2, column 50"},
        Verdict{"XmlLongValueLeftOpen", kXmlProlog + "<OFX>\n<MEMO>" + std::string(40, 'm') + "      \n</OFX>", 109,
                "line 4, column 47"},
        Verdict{"XmlAmpersandInALongValue",
                kXmlProlog + "<OFX>\n<MEMO>" + std::string(20, 'm') + "&T" + std::string(20, 'm') + "</MEMO>\n</OFX>",
                110, "line 4, column 27"},
        Verdict{"CrOnlyLineEnds", "<OFX>\r<A>\r</B>\r</OFX>", 104, "line 3, column 1"},
        Verdict{"CrLfLineEnds", "<OFX>\r\n<A>1\r\n</B>\r\n</OFX>", 104, "line 3, column 1"},
        // A lone CR inside a file of CR LF lines ends no line, as in editors.
        Verdict{"LoneCrAmongCrLfLines", "<OFX>\r\n<MEMO>a\rb\r\n</B>\r\n</OFX>", 104, "line 3, column 1"},
        Verdict{"MalformedTag", "<OFX>\n<A>1\n< B>2\n</OFX>", 101, "line 3, column 1"},
        Verdict{"AttributeInTag", "<OFX><A x=\"1\">2</OFX>", 101, "line 1, column 6"},
        Verdict{"UnterminatedTag", "<OFX>\n<A", 101, "line 2, column 1"},
        Verdict{"SelfClosingInSgml", "<OFX><A/></OFX>", 101, "line 1, column 6"},
        Verdict{"LowerCaseName", "<OFX><trnamt>1</OFX>", 102, "line 1, column 7"},
        Verdict{"CrossedEndTag", "<OFX>\n<A>\n<B>\n<C>1\n</A>\n</OFX>", 103, "line 5, column 1"},
        Verdict{"SgmlElementWithoutValue", "<OFX>\n<A>\n<B>\n</A>\n</OFX>", 117, "line 3, column 1"},
        Verdict{"XmlEmptyElementLeftOpen", kXmlProlog + "<OFX>\n<A>\n<B>\n</A>\n</OFX>", 103, "line 6, column 1"},
        Verdict{"StrayEndTag", "<OFX><A>1</B></OFX>", 104, "line 1, column 10"},
        Verdict{"AggregateLeftOpen", "<OFX>\n<A>\n<B>1\n", 105, "line 4, column 1"},
        Verdict{"TextAfterRoot", "<OFX><A>1</OFX>\ntrailing", 106, "line 2, column 1"},
        Verdict{"TextBeforeRoot", "OFXHEADER:100\n<OFX><A>1</OFX>", 106, "line 1, column 1"},
        Verdict{"NoRoot", "<!-- only a comment -->", 107, "line 1, column 24"},
        Verdict{"EmptyText", "", 107, "line 1, column 1"},
        Verdict{"SecondRoot", "<OFX><A>1</OFX><OFX><A>1</OFX>", 108, "line 1, column 16"},
        Verdict{"XmlElementLeftOpen", kXmlProlog + "<OFX>\n<A>1\n<B>2</B>\n</OFX>", 109, "line 4, column 5"},
        Verdict{"XmlBareAmpersand", kXmlProlog + "<OFX>\n<A>AT&T</A>\n</OFX>", 110, "line 4, column 6"},
        Verdict{"XmlWithoutOfxInstruction", "<?xml version=\"1.0\"?>\n<OFX><A>1</A></OFX>", 111, "line 2, column 1"},
        Verdict{"XmlDeclarationNotFirst", "<OFX><A>1</OFX>\n<?xml version=\"1.0\"?>", 112, "line 2, column 1"},
        Verdict{"TextBetweenElements", "<OFX><A>1</A>junk</OFX>", 113, "line 1, column 14"},
        Verdict{"NestingTooDeep", "<OFX>" + Repeat("<A>", 200), 114, "line 1, column 387"}),
    [](const testing::TestParamInfo<Verdict>& row) { return std::string(row.param.name); });

// Keeps the order in which the errors were reported, so one comparison checks their number, kind
// and sequence.
std::vector<int> Codes(const ParsedText& parsed) {
    std::vector<int> codes;
    for (const ParsedText::Error& error : parsed.errors) {
        codes.push_back(error.code);
    }
    return codes;
}

TEST(SyntaxRecovery, EachFaultGivesOneEntry) {
    // The lower-case name is reported and parsing goes on, so the stray </B> gets an entry of its
    // own.
    EXPECT_EQ(Codes(Parse("<OFX>\n<a>1\n</B>\n</OFX>")), (std::vector<int>{102, 104}));
    // </A> crosses the open <B> and closes both. If <B> stayed open, </OFX> would cross it again
    // and add a second 103.
    EXPECT_EQ(Codes(Parse("<OFX><A><B><D>1</A><C>1</OFX>")), (std::vector<int>{103}));
    // An empty element is one fault, whatever follows.
    EXPECT_EQ(Codes(Parse("<OFX><A><B></A><C>1</OFX>")), (std::vector<int>{117}));
    EXPECT_EQ(Codes(Parse("<OFX><A><B>\n</A><A><B></A></OFX>")), (std::vector<int>{117, 117}));
    // Inside an aggregate that holds it: the empty element, then the crossing.
    EXPECT_EQ(Codes(Parse("<OFX><A><X><B></A></OFX>")), (std::vector<int>{117, 103}));
    // An end tag that closes nothing stays what it is.
    EXPECT_EQ(Codes(Parse("<OFX><A><B></Z></A></OFX>")), (std::vector<int>{104, 103}));
    // Two elements left open in XML text do not give 109 twice: the second entry has code 118.
    EXPECT_EQ(Codes(Parse(kXmlProlog + "<OFX><A>1<B>2</B><C>3</OFX>")), (std::vector<int>{109, 118}));
    // The error list stops at 100 entries, though 150 end tags here close nothing.
    EXPECT_EQ(Parse("<OFX>" + Repeat("</B>", 150) + "</OFX>").errors.size(), 100u);
}

TEST(SyntaxRecovery, TextsAreCutToTheirFields) {
    // The fault sits in the middle of a line of more than 10000 characters: 5 + 3 + 5000 come
    // before it, hence column 5009. The excerpt must be cut around the fault, as one taken from
    // the start of the line would not contain "< >".
    const std::string longLine = "<OFX><A>" + std::string(5000, 'x') + "< >" + std::string(5000, 'y') + "</OFX>";
    const ParsedText parsed = Parse(longLine);
    ASSERT_EQ(Codes(parsed), (std::vector<int>{101}));
    EXPECT_LE(parsed.errors[0].currentBuffer.size(), 257u);
    EXPECT_NE(parsed.errors[0].currentBuffer.find("< >"), std::string::npos);
    EXPECT_EQ(parsed.errors[0].location, "line 1, column 5009");

    // A hundred levels stay below the nesting limit, so the stray end tag is the first error. The
    // open names alone come to 100 * 13 = 1300 characters, which makes the cut to 511 necessary.
    const ParsedText deep = Parse("<OFX>" + Repeat("<AGGREGATENAME>", 100) + "</B>");
    ASSERT_FALSE(deep.errors.empty());
    EXPECT_EQ(deep.errors[0].code, 104);
    EXPECT_EQ(deep.errors[0].otherInfo.size(), 511u);
}

TEST(GenerateText, WritesOneTagPerLineIndentedByDepth) {
    // In SGML the end tag after a value is dropped, while an empty element keeps both tags, since
    // without its end tag it would be read as an open aggregate or as a missing value.
    EXPECT_EQ(Parse("<OFX>\n<A>\n<B>1</B>\n<C></C>\n<!-- n -->\n</A>\n</OFX>").generated,
              "<OFX>\n  <A>\n    <B>1\n    <C></C>\n    <!-- n -->\n  </A>\n</OFX>\n");
    // In XML each end tag is kept and <C/> is written out as a pair. Blanks around a value go, but
    // entities and CDATA sections stay as they were written.
    EXPECT_EQ(Parse("<?xml version=\"1.0\"?><?OFX V=\"200\"?><OFX><A><B> x &amp; y </B><C/>"
                    "<D><![CDATA[<z>]]></D></A></OFX>")
                  .generated,
              "<?xml version=\"1.0\"?>\n<?OFX V=\"200\"?>\n<OFX>\n  <A>\n    <B>x &amp; y</B>\n    <C></C>\n"
              "    <D><![CDATA[<z>]]></D>\n  </A>\n</OFX>\n");
    // Values longer than the parser's 16-byte reads, among long indents.
    const std::string indent(30, ' ');
    EXPECT_EQ(Parse("<OFX>\n<A>\n" + indent + "<B>  Card purchase at the corner shop  \n" + indent +
                    "<C >x</C >\n</A>\n</OFX>")
                  .generated,
              "<OFX>\n  <A>\n    <B>Card purchase at the corner shop\n    <C>x\n  </A>\n</OFX>\n");
    // Blanks outside the CDATA section are trimmed although the value begins with one, and an
    // element holding nothing but blanks counts as empty.
    EXPECT_EQ(Parse("<?xml version=\"1.0\"?><?OFX V=\"200\"?><OFX>" + indent + "<D>" + indent +
                    "<![CDATA[a]]> and more text here  " + indent + "</D>" + indent + "<E>" + indent + "</E></OFX>")
                  .generated,
              "<?xml version=\"1.0\"?>\n<?OFX V=\"200\"?>\n<OFX>\n  <D><![CDATA[a]]> and more text here</D>\n"
              "  <E></E>\n</OFX>\n");
}

// The mode flags: check only, stop at the first error; generation only in
// mode 0 and only from this object's own token list.
TEST(ParserModes, FlagsAndForeignLists) {
    // Taken before the parser exists, so that the comparison at the end covers the parser as well
    // as the lists it handed out.
    const std::size_t blocksBefore = CoTaskMemBlocksInUse();
    ASSERT_EQ(CreateParser(), S_OK);
    IOfxParser* parser = LoadedParser();
    const std::string clean = "<OFX><A>1</OFX>";
    const std::string twoFaults = "<OFX><a>1</B></OFX>";
    TokenList* tokens = nullptr;
    ParseError* errors = nullptr;
    // The fifth argument asks for the token list and the sixth for going on after the first error.
    // With 0 and 1 the text is only checked and tokens stays null. The length is given by hand and
    // must follow the text when that is changed.
    EXPECT_EQ(parser->ParseText(clean.data(), 15, &tokens, &errors, 0, 1), S_OK);
    EXPECT_EQ(tokens, nullptr);
    EXPECT_EQ(parser->ParseText(twoFaults.data(), 19, &tokens, &errors, 1, 0), E_FAIL);
    ASSERT_NE(errors, nullptr);
    // With the sixth argument at 0 the list ends after one entry, although the text holds a
    // lower-case name and a stray end tag.
    EXPECT_EQ(errors->next, nullptr);
    // Sets the pointer back to null as well, so errors can be handed to the next call.
    FreeErrorList(&errors);
    EXPECT_EQ(errors, nullptr);

    ASSERT_EQ(parser->ParseText(clean.data(), 15, &tokens, &errors, 1, 1), S_OK);
    char* output = nullptr;
    std::uint32_t count = 0;
    EXPECT_EQ(parser->GenerateText(&output, &count, tokens, &errors, 1), E_FAIL);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->errorCode, 202);
    FreeErrorList(&errors);
    // Shares the token chain but is another TokenList object. The refusal with 201 shows that the
    // list itself is recognised and not the tokens in it.
    TokenList foreign{tokens->first};
    EXPECT_EQ(parser->GenerateText(&output, &count, &foreign, &errors, 0), E_FAIL);
    ASSERT_NE(errors, nullptr);
    EXPECT_EQ(errors->errorCode, 201);
    EXPECT_EQ(output, nullptr);
    FreeErrorList(&errors);
    // The chain is freed once, through tokens; foreign points to the same chain and must not free
    // it again.
    FreeTokenChain(tokens->first);
    ReleaseParser();
    EXPECT_EQ(CoTaskMemBlocksInUse(), blocksBefore);
}

}  // namespace
