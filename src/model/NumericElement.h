#pragma once

#include <string_view>

#include "model/OfxRecord.h"

// A numeric element of a record: its start tag and the record's text and
// number fields that hold it.
struct NumericElement {
    std::string_view tag;
    RecordText OfxRecord::*text;
    double OfxRecord::*value;
};

// The numeric elements the builder reads and the sign rules judge.
namespace NumericElements {
inline constexpr NumericElement UNITS{"<UNITS>", &OfxRecord::UNITS, &OfxRecord::UNITS_value};
inline constexpr NumericElement UNITPRICE{"<UNITPRICE>", &OfxRecord::UNITPRICE, &OfxRecord::UNITPRICE_value};
inline constexpr NumericElement MARKDOWN{"<MARKDOWN>", &OfxRecord::MARKDOWN, &OfxRecord::MARKDOWN_value};
inline constexpr NumericElement MARKUP{"<MARKUP>", &OfxRecord::MARKUP, &OfxRecord::MARKUP_value};
inline constexpr NumericElement COMMISSION{"<COMMISSION>", &OfxRecord::COMMISSION, &OfxRecord::COMMISSION_value};
inline constexpr NumericElement TAXES{"<TAXES>", &OfxRecord::TAXES, &OfxRecord::TAXES_value};
inline constexpr NumericElement FEES{"<FEES>", &OfxRecord::FEES, &OfxRecord::FEES_value};
inline constexpr NumericElement LOAD{"<LOAD>", &OfxRecord::LOAD, &OfxRecord::LOAD_value};
inline constexpr NumericElement WITHHOLDING{"<WITHHOLDING>", &OfxRecord::WITHHOLDING, &OfxRecord::WITHHOLDING_value};
inline constexpr NumericElement TOTAL{"<TOTAL>", &OfxRecord::TOTAL, &OfxRecord::TOTAL_value};
inline constexpr NumericElement SHPERCTRCT{"<SHPERCTRCT>", &OfxRecord::SHPERCTRCT, &OfxRecord::SHPERCTRCT_value};
inline constexpr NumericElement PARVALUE{"<PARVALUE>", &OfxRecord::PARVALUE, &OfxRecord::PARVALUE_value};
inline constexpr NumericElement ACCRDINT{"<ACCRDINT>", &OfxRecord::ACCRDINT, &OfxRecord::ACCRDINT_value};
inline constexpr NumericElement OLDUNITS{"<OLDUNITS>", &OfxRecord::OLDUNITS, &OfxRecord::OLDUNITS_value};
inline constexpr NumericElement NEWUNITS{"<NEWUNITS>", &OfxRecord::NEWUNITS, &OfxRecord::NEWUNITS_value};
inline constexpr NumericElement NUMERATOR{"<NUMERATOR>", &OfxRecord::NUMERATOR, &OfxRecord::NUMERATOR_value};
inline constexpr NumericElement DENOMINATOR{"<DENOMINATOR>", &OfxRecord::DENOMINATOR, &OfxRecord::DENOMINATOR_value};
inline constexpr NumericElement FRACCASH{"<FRACCASH>", &OfxRecord::FRACCASH, &OfxRecord::FRACCASH_value};
inline constexpr NumericElement TRNAMT{"<TRNAMT>", &OfxRecord::TRNAMT, &OfxRecord::TRNAMT_value};
}  // namespace NumericElements
