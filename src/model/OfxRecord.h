#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/NumericText.h"
#include "model/RecordText.h"

// One aggregate of the statement: a security, a position, an investment
// transaction, a banking transaction or a payment. All five kinds share this
// structure; they differ in the collection holding them and the fields filled.
// The text fields view the file's text, which the run keeps for as long as
// the records (see BuildRecords), or constant texts. A large file holds
// millions of records, so only texts are stored: each number is its text's.
struct OfxRecord final {
    RecordText FITID;
    RecordText SRVRTID;
    RecordText UNIQUEID;
    RecordText UNITS;
    RecordText UNITPRICE;
    RecordText MARKDOWN;
    RecordText MARKUP;
    RecordText COMMISSION;
    RecordText TAXES;
    RecordText FEES;
    RecordText LOAD;
    RecordText WITHHOLDING;
    RecordText TOTAL;
    RecordText SHPERCTRCT;
    RecordText PARVALUE;
    RecordText DEBTTYPE;
    RecordText ACCRDINT;
    RecordText TFERACTION;
    RecordText OLDUNITS;
    RecordText NEWUNITS;
    RecordText NUMERATOR;
    RecordText DENOMINATOR;
    RecordText FRACCASH;
    RecordText POSTYPE;
    RecordText MKTVAL;
    RecordText TICKER;
    RecordText SECNAME;
    RecordText TRNTYPE;
    RecordText TRNAMT;
    RecordText aggregateName;  // start tag with brackets, e.g. "<BUYSTOCK>"
    std::uint32_t aggregateOffset = 0;  // where the start tag stands in the file's text
    std::int32_t category = 0;  // 0 buy, 1 sell, 2 income, 3 position, 4 security, 5 other
    std::int32_t tokenId = 0;   // aggregate kind identifier
    std::int32_t findingCode = 0;  // code of the last finding recorded against the record

    // The numbers of the numeric elements, converted from their texts when
    // a check asks (0.0 for an element the record lacks). Keeping them
    // beside the texts made every record 160 bytes larger, whatever few of
    // them its kind has; converting a short amount again costs less than
    // writing and reading those bytes.
    double UNITS_value() const { return TextToNumber(UNITS); }
    double UNITPRICE_value() const { return TextToNumber(UNITPRICE); }
    double MARKDOWN_value() const { return TextToNumber(MARKDOWN); }
    double MARKUP_value() const { return TextToNumber(MARKUP); }
    double COMMISSION_value() const { return TextToNumber(COMMISSION); }
    double TAXES_value() const { return TextToNumber(TAXES); }
    double FEES_value() const { return TextToNumber(FEES); }
    double LOAD_value() const { return TextToNumber(LOAD); }
    double WITHHOLDING_value() const { return TextToNumber(WITHHOLDING); }
    double TOTAL_value() const { return TextToNumber(TOTAL); }
    double SHPERCTRCT_value() const { return TextToNumber(SHPERCTRCT); }
    double PARVALUE_value() const { return TextToNumber(PARVALUE); }
    double ACCRDINT_value() const { return TextToNumber(ACCRDINT); }
    double OLDUNITS_value() const { return TextToNumber(OLDUNITS); }
    double NEWUNITS_value() const { return TextToNumber(NEWUNITS); }
    double NUMERATOR_value() const { return TextToNumber(NUMERATOR); }
    double DENOMINATOR_value() const { return TextToNumber(DENOMINATOR); }
    double FRACCASH_value() const { return TextToNumber(FRACCASH); }
    double MKTVAL_value() const { return TextToNumber(MKTVAL); }
    double TRNAMT_value() const { return TextToNumber(TRNAMT); }
};

// A collection of records, in the builder's order; the records live in the
// arena of their file's StatementRecords.
using RecordList = std::vector<OfxRecord*>;
