#pragma once

#include <string>
#include <string_view>

#include "checks/SignRule.h"
#include "model/OfxRecord.h"

// A numeric element of a record as the sign rules name it: its start tag and
// the record's text and numeric fields that hold it.
struct SignedElement {
    std::string_view tag;
    std::string OfxRecord::*text;
    double OfxRecord::*value;
};

// CheckSign on the record's element.
bool CheckElementSign(const OfxRecord& record, const SignedElement& element, SignRule rule,
                      std::string& findings);

// The elements that sign rules apply to.
namespace SignedElements {
inline constexpr SignedElement UNITS{"<UNITS>", &OfxRecord::UNITS, &OfxRecord::UNITS_value};
inline constexpr SignedElement UNITPRICE{"<UNITPRICE>", &OfxRecord::UNITPRICE, &OfxRecord::UNITPRICE_value};
inline constexpr SignedElement MARKDOWN{"<MARKDOWN>", &OfxRecord::MARKDOWN, &OfxRecord::MARKDOWN_value};
inline constexpr SignedElement MARKUP{"<MARKUP>", &OfxRecord::MARKUP, &OfxRecord::MARKUP_value};
inline constexpr SignedElement COMMISSION{"<COMMISSION>", &OfxRecord::COMMISSION, &OfxRecord::COMMISSION_value};
inline constexpr SignedElement TAXES{"<TAXES>", &OfxRecord::TAXES, &OfxRecord::TAXES_value};
inline constexpr SignedElement FEES{"<FEES>", &OfxRecord::FEES, &OfxRecord::FEES_value};
inline constexpr SignedElement LOAD{"<LOAD>", &OfxRecord::LOAD, &OfxRecord::LOAD_value};
inline constexpr SignedElement WITHHOLDING{"<WITHHOLDING>", &OfxRecord::WITHHOLDING,
                                           &OfxRecord::WITHHOLDING_value};
inline constexpr SignedElement TOTAL{"<TOTAL>", &OfxRecord::TOTAL, &OfxRecord::TOTAL_value};
inline constexpr SignedElement SHPERCTRCT{"<SHPERCTRCT>", &OfxRecord::SHPERCTRCT, &OfxRecord::SHPERCTRCT_value};
inline constexpr SignedElement PARVALUE{"<PARVALUE>", &OfxRecord::PARVALUE, &OfxRecord::PARVALUE_value};
inline constexpr SignedElement ACCRDINT{"<ACCRDINT>", &OfxRecord::ACCRDINT, &OfxRecord::ACCRDINT_value};
inline constexpr SignedElement OLDUNITS{"<OLDUNITS>", &OfxRecord::OLDUNITS, &OfxRecord::OLDUNITS_value};
inline constexpr SignedElement NEWUNITS{"<NEWUNITS>", &OfxRecord::NEWUNITS, &OfxRecord::NEWUNITS_value};
inline constexpr SignedElement NUMERATOR{"<NUMERATOR>", &OfxRecord::NUMERATOR, &OfxRecord::NUMERATOR_value};
inline constexpr SignedElement DENOMINATOR{"<DENOMINATOR>", &OfxRecord::DENOMINATOR,
                                           &OfxRecord::DENOMINATOR_value};
inline constexpr SignedElement FRACCASH{"<FRACCASH>", &OfxRecord::FRACCASH, &OfxRecord::FRACCASH_value};
inline constexpr SignedElement TRNAMT{"<TRNAMT>", &OfxRecord::TRNAMT, &OfxRecord::TRNAMT_value};
}  // namespace SignedElements
