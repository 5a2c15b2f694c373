#include <gtest/gtest.h>

#include <string>

#include "tokens/NormalizeSource.h"

namespace {

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

class NormalizeSourceCases : public testing::TestWithParam<Case> {};

TEST_P(NormalizeSourceCases, RewritesEveryTagOntoItsOwnLine) {
    std::string text = GetParam().input;
    NormalizeSource(text);
    EXPECT_EQ(text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeSourceCases,
    testing::Values(
        Case{"WorkedExample", "<OFX>\n  <SONRS>\n\t<CODE>0  </SONRS>\r\n</OFX>\r\n\x1a",
             "<SONRS>\r\n<CODE>0\r\n</SONRS>\r\n</OFX>"},
        Case{"Empty", "", ""},
        Case{"SingleTag", "<OFX>", ""},
        Case{"NoTagOpen", "just some text > here", ""},
        Case{"OneLineFile", "<OFX><A>1<B>2</OFX>", "<A>1\r\n<B>2\r\n</OFX>"},
        Case{"ValueKeepsInnerLineBreak", "<OFX><MEMO>one\r\ntwo  \r\n<X>", "<MEMO>one\r\ntwo\r\n<X>"},
        Case{"BlankAfterTagStays", "<OFX><NAME>  Bob  <X>", "<NAME>  Bob\r\n<X>"},
        Case{"DoubleOpenActsAsOne", "<OFX><<A>1<X>", "<A>1\r\n<X>"},
        Case{"OpenFollowedByBlanksOnly", "<OFX><A>1<   <X>", "<A>1\r\n<\r\n<X>"},
        Case{"TextAfterLastCloseDropped", "<OFX><A>1</OFX>  trailing", "<A>1\r\n</OFX>"},
        Case{"LastPieceWithoutCloseDropped", "<OFX><A>1<B", "<A>1\r\n"},
        Case{"StrayOpenInValue", "<OFX><MEMO>a < b<X>", "<MEMO>a\r\n<b\r\n<X>"},
        Case{"BareFragmentLosesFirstTag", "<STMTTRN><TRNAMT>5</STMTTRN>", "<TRNAMT>5\r\n</STMTTRN>"}),
    [](const testing::TestParamInfo<Case>& row) { return std::string(row.param.name); });

}  // namespace
