/*
 * Ties each tag to the slot its text is kept in, so code handed one constant can reach the text or
 * the number of that element in the record it holds. Nothing is stored here: both methods read the
 * record at each call, and the number is converted anew each time. The constants carry no record
 * state, so the same one serves different records.
 */
#pragma once

#include <string_view>

#include "model/NumericText.h"
#include "model/OfxRecord.h"

// A numeric element of a record: its start tag and the record's text field
// that holds it.
struct NumericElement {
    std::string_view tag;
    Field field;

    std::string_view Text(const OfxRecord& record) const { return record.Text(field); }
    // 0.0 can mean a missing element, text such as "abc" or a real "0"; Text tells these apart.
    double Value(const OfxRecord& record) const { return TextToNumber(record.Text(field)); }
};

// The numeric elements the builder reads and the sign rules judge.
namespace NumericElements {
// Tag and field are matched by hand in these constants: a mismatched pair would still compile and
// read another element's value.
inline constexpr NumericElement UNITS{"<UNITS>", Field::UNITS};
inline constexpr NumericElement UNITPRICE{"<UNITPRICE>", Field::UNITPRICE};
inline constexpr NumericElement MARKDOWN{"<MARKDOWN>", Field::MARKDOWN};
inline constexpr NumericElement MARKUP{"<MARKUP>", Field::MARKUP};
inline constexpr NumericElement COMMISSION{"<COMMISSION>", Field::COMMISSION};
inline constexpr NumericElement TAXES{"<TAXES>", Field::TAXES};
inline constexpr NumericElement FEES{"<FEES>", Field::FEES};
inline constexpr NumericElement LOAD{"<LOAD>", Field::LOAD};
inline constexpr NumericElement WITHHOLDING{"<WITHHOLDING>", Field::WITHHOLDING};
inline constexpr NumericElement TOTAL{"<TOTAL>", Field::TOTAL};
inline constexpr NumericElement SHPERCTRCT{"<SHPERCTRCT>", Field::SHPERCTRCT};
inline constexpr NumericElement PARVALUE{"<PARVALUE>", Field::PARVALUE};
inline constexpr NumericElement ACCRDINT{"<ACCRDINT>", Field::ACCRDINT};
inline constexpr NumericElement OLDUNITS{"<OLDUNITS>", Field::OLDUNITS};
inline constexpr NumericElement NEWUNITS{"<NEWUNITS>", Field::NEWUNITS};
inline constexpr NumericElement NUMERATOR{"<NUMERATOR>", Field::NUMERATOR};
inline constexpr NumericElement DENOMINATOR{"<DENOMINATOR>", Field::DENOMINATOR};
inline constexpr NumericElement FRACCASH{"<FRACCASH>", Field::FRACCASH};
inline constexpr NumericElement TRNAMT{"<TRNAMT>", Field::TRNAMT};
}  // namespace NumericElements
