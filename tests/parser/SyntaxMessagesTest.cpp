// What the parser says about the faults real statements have, and where it
// places its errors in a whole file (kParseWholeFile): in the file's own
// lines, the header before the first "<" counted.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ParsedText.h"
#include "support/Golden.h"

namespace {

// Goes on after an error and counts places in the whole file. Tests about the first error alone
// pass kParseWholeFile without kParseGoOn, and the list then ends at one entry.
constexpr std::uint32_t kWholeFile = kParseGoOn | kParseWholeFile;

const std::string kSgmlHeader =
    "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\nSECURITY:NONE\nENCODING:USASCII\nCHARSET:1252\n"
    "COMPRESSION:NONE\nOLDFILEUID:NONE\nNEWFILEUID:NONE\n\n";
const std::string kXmlHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?OFX OFXHEADER=\"200\" VERSION=\"220\" SECURITY=\"NONE\"?>\n";

// Keeps the order of the error list, so comparing with a whole vector checks the number of errors
// and their sequence as well as the codes.
std::vector<int> Codes(const ParsedText& parsed) {
    std::vector<int> codes;
    for (const ParsedText::Error& error : parsed.errors) {
        codes.push_back(error.code);
    }
    return codes;
}

// One file and where its first error belongs. The currentBuffer is the text of the line the error
// is on, without its line ending; it is empty when the error lies on an empty last line.
struct Place {
    const char* name;
    std::string file;
    int code;  // of the first error
    const char* location;
    const char* currentBuffer;
};

// GoogleTest finds this overload by the argument's type and prints the row's name in place of the
// bytes of the struct.
void PrintTo(const Place& row, std::ostream* out) { *out << row.name; }

class WholeFilePlaces : public testing::TestWithParam<Place> {};

// Errors after the first are left unchecked, since the parse goes on and one fault may bring
// others. The list must be known to hold an entry before errors[0] is read, hence the ASSERT.
TEST_P(WholeFilePlaces, FirstErrorInTheFilesOwnLines) {
    const Place& row = GetParam();
    const ParsedText parsed = Parse(row.file, kWholeFile);
    ASSERT_FALSE(parsed.errors.empty());
    EXPECT_EQ(parsed.errors[0].code, row.code) << parsed.errors[0].otherInfo;
    EXPECT_EQ(parsed.errors[0].location, row.location);
    EXPECT_EQ(parsed.errors[0].currentBuffer, row.currentBuffer);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WholeFilePlaces,
    testing::Values(
        Place{"HeaderWithLineFeeds", kSgmlHeader + "<OFX>\n<A>\n</B>\n</OFX>\n", 104, "line 13, column 1", "</B>"},
        Place{"HeaderWithCrLf", WithCrLf(kSgmlHeader + "<OFX>\n<A>\n</B>\n</OFX>\n"), 104, "line 13, column 1", "</B>"},
        Place{"HeaderWithCarriageReturns", "OFXHEADER:100\rDATA:OFXSGML\r\r<OFX>\r<A>1</B>\r</OFX>", 104,
              "line 5, column 5", "<A>1</B>"},
        // Columns count the header's bytes on the line where the markup starts.
        Place{"HeaderAndBodyOnOneLine", "OFXHEADER:100 DATA:OFXSGML <OFX><A>1</B></OFX>", 104, "line 1, column 37",
              "OFXHEADER:100 DATA:OFXSGML <OFX><A>1</B></OFX>"},
        Place{"ByteOrderMarkBeforeXml", "\xEF\xBB\xBF" + kXmlHeader + "<OFX>\n<A>1\n</OFX>\n", 109, "line 4, column 5",
              "<A>1"},
        Place{"TextWithoutMarkup", "OFXHEADER:100\nno markup at all\n", 106, "line 1, column 1", "OFXHEADER:100"},
        Place{"NothingButHeader", "\n\n\n", 107, "line 4, column 1", ""}),
    [](const testing::TestParamInfo<Place>& row) { return std::string(row.param.name); });

// Other information that names a place names it in the file's lines too.
TEST(WholeFile, OtherInformationNamesTheFilesLines) {
    const ParsedText parsed = Parse(kSgmlHeader + "<OFX>\n<A>\n<B>\n<C>1\n</A>\n", kWholeFile);
    ASSERT_EQ(Codes(parsed), (std::vector<int>{103, 105}));
    EXPECT_EQ(parsed.errors[0].otherInfo, "</A> comes while <B> of line 13, column 1 is still open; open: OFX > A > B");
    EXPECT_EQ(parsed.errors[1].otherInfo, "open: OFX; the innermost, <OFX>, opened at line 11, column 1");
}

// A clean file regenerates as its text from the first "<" does.
TEST(WholeFile, HeaderIsNotPartOfTheRegeneratedText) {
    const std::string body = "<OFX>\n<A>\n<B>1\n</A>\n</OFX>\n";
    const ParsedText whole = Parse(kSgmlHeader + body, kWholeFile);
    // A failed parse must stop here, or the comparison below could hold between two texts that
    // mean nothing.
    ASSERT_EQ(whole.parseResult, S_OK);
    EXPECT_EQ(whole.generated, Parse(body).generated);
}

TEST(ElementWithoutValue, SaysWhichElementAndWhatEndedIt) {
    const ParsedText parsed =
        Parse(WithCrLf(kSgmlHeader +
                       "<OFX>\n<STMTTRN>\n<TRNAMT>-1\n<NAME>\n</STMTTRN>\n<STMTTRN>\n<NAME>X\n</STMTTRN>\n</OFX>\n"),
              kWholeFile);
    ASSERT_EQ(Codes(parsed), (std::vector<int>{117}));
    const ParsedText::Error& error = parsed.errors[0];
    EXPECT_EQ(error.severity, 'E');
    EXPECT_EQ(error.type, 'S');
    EXPECT_EQ(error.message, "Element <NAME> has no value");
    EXPECT_EQ(error.otherInfo,
              "an OFX 1.x element needs a value; </STMTTRN> of line 15 ended <NAME> before it had one");
    EXPECT_EQ(error.location, "line 14, column 1");
    EXPECT_EQ(error.currentBuffer, "<NAME>");
}

// Without recovery the first error still is the empty element.
TEST(ElementWithoutValue, FirstErrorWithoutRecovery) {
    // The same </A> that leaves <C> empty also comes while <B> is open, and <D> is empty as well.
    // The one entry has to be the 117 for <C>, not the crossed end tag.
    const ParsedText parsed = Parse("<OFX><A><B><C></A><D></A></OFX>", kParseWholeFile);
    EXPECT_EQ(Codes(parsed), (std::vector<int>{117}));
}

// A file, the codes of all its errors in order, and the wording that tells what made the parser
// read it as SGML or as XML.
struct Declared {
    const char* name;
    std::string file;
    std::vector<int> codes;
    std::string otherInfo;  // of the first error
};

void PrintTo(const Declared& row, std::ostream* out) { *out << row.name; }

class DeclaredDialect : public testing::TestWithParam<Declared> {};

TEST_P(DeclaredDialect, FirstErrorNamesWhatDeclaredIt) {
    const Declared& row = GetParam();
    const ParsedText parsed = Parse(row.file, kWholeFile);
    EXPECT_EQ(Codes(parsed), row.codes);
    ASSERT_FALSE(parsed.errors.empty());
    EXPECT_EQ(parsed.errors[0].otherInfo, row.otherInfo);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DeclaredDialect,
    testing::Values(
        Declared{"SelfClosingUnderAnSgmlHeader",
                 kSgmlHeader + "<OFX>\n<BALAMT/>\n</OFX>\n",
                 {101},
                 "\"<BALAMT/>\": a self-closing tag belongs to OFX 2.x XML, but the header of line 1 (OFXHEADER:100, "
                 "DATA:OFXSGML, VERSION:102) declares OFX 1.x SGML, where an element is written \"<BALAMT>value\""},
        Declared{"SelfClosingUnderAPartialHeader",
                 "\r\n  DATA:OFXSGML  \r\nVERSION:151\r\n<OFX><A/><B/></OFX>",
                 {101, 101},
                 "\"<A/>\": a self-closing tag belongs to OFX 2.x XML, but the header of line 2 (DATA:OFXSGML, "
                 "VERSION:151) declares OFX 1.x SGML, where an element is written \"<A>value\""},
        Declared{"SelfClosingUnderAHeaderAfterAByteOrderMark",
                 "\xEF\xBB\xBFOFXHEADER:100\n<OFX><A/></OFX>",
                 {101},
                 "\"<A/>\": a self-closing tag belongs to OFX 2.x XML, but the header of line 1 (OFXHEADER:100) "
                 "declares OFX 1.x SGML, where an element is written \"<A>value\""},
        Declared{"SelfClosingWithoutHeader",
                 "<OFX><A/></OFX>",
                 {101},
                 "\"<A/>\": a self-closing tag belongs to OFX 2.x XML, but neither an OFX header nor an XML "
                 "declaration stands before the first tag, so the text is read as OFX 1.x SGML, where an element is "
                 "written \"<A>value\""},
        Declared{"SelfClosingUnderAHeaderOfOtherLines",
                 "SECURITY:NONE\n<OFX><A/></OFX>",
                 {101},
                 "\"<A/>\": a self-closing tag belongs to OFX 2.x XML, but neither an OFX header nor an XML "
                 "declaration stands before the first tag, so the text is read as OFX 1.x SGML, where an element is "
                 "written \"<A>value\""},
        Declared{"OneXmlElementLeftOpen",
                 kXmlHeader + "<OFX>\n<A>1\n<B>2</B>\n</OFX>\n",
                 {109},
                 "<A> needs its end tag </A> here: the header of line 2 (OFXHEADER=\"200\", VERSION=\"220\") declares "
                 "OFX 2.x XML, where every element needs its end tag"},
        Declared{"XmlBodyWrittenAsSgml",
                 kXmlHeader + "<OFX>\n<A>1\n<B>2</B>\n<C>3\n</OFX>\n",
                 {109, 118},
                 "<A> needs its end tag </A> here: the header of line 2 (OFXHEADER=\"200\", VERSION=\"220\") declares "
                 "OFX 2.x XML, where every element needs its end tag, but the body is written as OFX 1.x SGML, which "
                 "leaves elements open"},
        Declared{"XmlInstructionWithoutItsFields",
                 "<?xml version=\"1.0\"?><?OFX V='2'?><OFX><A>1</OFX>",
                 {109},
                 "<A> needs its end tag </A> here: the header of line 1 declares OFX 2.x XML, where every element "
                 "needs its end tag"}),
    [](const testing::TestParamInfo<Declared>& row) { return std::string(row.param.name); });

// Markup without its terminator is reported where it opens and skipped on to
// the next "<", from where the parse goes on.
TEST(UnterminatedMarkup, IsReportedAndSkippedToTheNextTag) {
    // In the comment and CDATA rows the next "<" lies inside the unterminated markup, at <A>. The
    // parse resumes there, and as <A>1</A> is well formed no second error follows.
    const struct {
        const char* name;
        std::string file;
        std::vector<int> codes;
        const char* otherInfo;  // of the first error
        const char* location;   // of the first error
    } rows[] = {
        {"SgmlInstructionAtTheEnd",
         "<OFX><A>1</A></OFX>\n<?PI",
         {101},
         "a processing instruction without its end \">\"",
         "line 2, column 1"},
        // The ">" of the next tag does not end an XML instruction; without it
        // the OFX instruction counts as missing.
        {"XmlInstructionBeforeTheRoot",
         "<?xml version=\"1.0\"?>\n<?OFX V=\"200\" >\n<OFX><A>1</A></OFX>",
         {101, 111},
         "a processing instruction without its end \"?>\"",
         "line 2, column 1"},
        {"Comment",
         "<OFX>\n<!-- note <A>1</A>\n</OFX>",
         {101},
         "a comment without its end \"-->\"",
         "line 2, column 1"},
        {"XmlCdataSection",
         kXmlHeader + "<OFX>\n<![CDATA[x <A>1</A>\n</OFX>",
         {101},
         "a CDATA section without its end \"]]>\"",
         "line 4, column 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ParsedText parsed = Parse(row.file, kWholeFile);
        EXPECT_EQ(Codes(parsed), row.codes);
        // An empty list ends the whole test here, so the rows after it are not run.
        ASSERT_FALSE(parsed.errors.empty());
        EXPECT_EQ(parsed.errors[0].message, "\"<\" does not begin a well-formed tag");
        EXPECT_EQ(parsed.errors[0].otherInfo, row.otherInfo);
        EXPECT_EQ(parsed.errors[0].location, row.location);
    }
}

TEST(XmlBodyWrittenAsSgml, LaterElementsAreCountedInOneClosingEntry) {
    const ParsedText one = Parse(kXmlHeader + "<OFX>\n<A>1\n<B>2\n</OFX>\n", kWholeFile);
    ASSERT_EQ(Codes(one), (std::vector<int>{109, 118}));
    EXPECT_EQ(one.errors[1].message, "More elements not closed");
    EXPECT_EQ(one.errors[1].otherInfo, "and 1 more element without its end tag, at line 5");
    EXPECT_EQ(one.errors[1].location, "line 5, column 5");

    // The closing entry comes after the errors of other kinds found on the way.
    const ParsedText mixed =
        Parse(kXmlHeader + "<OFX>\n<A>1\n<B>2\n</Q>\n<C>3\n<D>4\n</OFX>\n<?xml version=\"1.0\"?>", kWholeFile);
    ASSERT_EQ(Codes(mixed), (std::vector<int>{109, 104, 112, 118}));
    EXPECT_EQ(mixed.errors[3].otherInfo, "and 3 more elements without end tags, first at line 5");

    // Without the OFX processing instruction the XML declaration is named.
    const ParsedText noInstruction = Parse("\n<?xml version=\"1.0\"?>\n<OFX><A>1<B>2</OFX>", kWholeFile);
    ASSERT_EQ(Codes(noInstruction), (std::vector<int>{111, 109, 118}));
    EXPECT_EQ(noInstruction.errors[1].otherInfo,
              "<A> needs its end tag </A> here: the XML declaration of line 2 makes the text OFX 2.x XML, where every "
              "element needs its end tag, but the body is written as OFX 1.x SGML, which leaves elements open");

    // Without recovery the parse ends at <A>, and no closing entry is added although <B> is left
    // open too.
    const ParsedText without = Parse("<?xml version=\"1.0\"?><?OFX?><OFX><A>1<B>2</OFX>", kParseWholeFile);
    EXPECT_EQ(Codes(without), (std::vector<int>{109}));
}

// The closing entry keeps its place when other errors fill the list: the
// list still ends at its limit, with the closing entry last.
TEST(XmlBodyWrittenAsSgml, ClosingEntryFitsWithinTheErrorLimit) {
    std::string file = kXmlHeader + "<OFX>\n<A>1\n<B>2\n<C>3\n";
    // More than enough to fill the list: one 109 and the closing 118 leave room for 98 of these
    // 150 errors.
    for (int i = 0; i < 150; ++i) {
        file += "</Q>\n";
    }
    file += "<D>4\n</OFX>\n";
    const ParsedText parsed = Parse(file, kWholeFile);
    ASSERT_EQ(parsed.errors.size(), std::size_t{kParserErrorLimit});
    EXPECT_EQ(parsed.errors.front().code, 109);
    // Entries 1 to 98 are the stray </Q> tags, and entry 99 is the place kept for the 118.
    EXPECT_EQ(parsed.errors[1].code, 104);
    EXPECT_EQ(parsed.errors[98].code, 104);
    EXPECT_EQ(parsed.errors.back().code, 118);
    // The two are <B> and <C>, met before the list filled up. <D> comes after the </Q> tags and is
    // not counted.
    EXPECT_EQ(parsed.errors.back().otherInfo, "and 2 more elements without end tags, first at line 5");
}

}  // namespace
