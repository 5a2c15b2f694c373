#pragma once

#include <string_view>

#include "model/NumericText.h"
#include "model/OfxRecord.h"

// A numeric element of a record: its start tag and the record's text field
// that holds it.
struct NumericElement {
    std::string_view tag;
    RecordText OfxRecord::*text;

    double Value(const OfxRecord& record) const { return TextToNumber(record.*text); }
};

// The numeric elements the builder reads and the sign rules judge.
namespace NumericElements {
inline constexpr NumericElement UNITS{"<UNITS>", &OfxRecord::UNITS};
inline constexpr NumericElement UNITPRICE{"<UNITPRICE>", &OfxRecord::UNITPRICE};
inline constexpr NumericElement MARKDOWN{"<MARKDOWN>", &OfxRecord::MARKDOWN};
inline constexpr NumericElement MARKUP{"<MARKUP>", &OfxRecord::MARKUP};
inline constexpr NumericElement COMMISSION{"<COMMISSION>", &OfxRecord::COMMISSION};
inline constexpr NumericElement TAXES{"<TAXES>", &OfxRecord::TAXES};
inline constexpr NumericElement FEES{"<FEES>", &OfxRecord::FEES};
inline constexpr NumericElement LOAD{"<LOAD>", &OfxRecord::LOAD};
inline constexpr NumericElement WITHHOLDING{"<WITHHOLDING>", &OfxRecord::WITHHOLDING};
inline constexpr NumericElement TOTAL{"<TOTAL>", &OfxRecord::TOTAL};
inline constexpr NumericElement SHPERCTRCT{"<SHPERCTRCT>", &OfxRecord::SHPERCTRCT};
inline constexpr NumericElement PARVALUE{"<PARVALUE>", &OfxRecord::PARVALUE};
inline constexpr NumericElement ACCRDINT{"<ACCRDINT>", &OfxRecord::ACCRDINT};
inline constexpr NumericElement OLDUNITS{"<OLDUNITS>", &OfxRecord::OLDUNITS};
inline constexpr NumericElement NEWUNITS{"<NEWUNITS>", &OfxRecord::NEWUNITS};
inline constexpr NumericElement NUMERATOR{"<NUMERATOR>", &OfxRecord::NUMERATOR};
inline constexpr NumericElement DENOMINATOR{"<DENOMINATOR>", &OfxRecord::DENOMINATOR};
inline constexpr NumericElement FRACCASH{"<FRACCASH>", &OfxRecord::FRACCASH};
inline constexpr NumericElement TRNAMT{"<TRNAMT>", &OfxRecord::TRNAMT};
}  // namespace NumericElements
