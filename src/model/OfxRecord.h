#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/RecordText.h"

// One aggregate of the statement: a security, a position, an investment
// transaction, a banking transaction or a payment. All five kinds share this
// structure; they differ in the collection holding them and the fields filled.
// The text fields view the file's text, which the run keeps for as long as
// the records (see BuildRecords), or constant texts.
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
    std::uint32_t aggregateOffset = 0;  // where the start tag stands in the file's text
    double UNITS_value = 0.0;
    double UNITPRICE_value = 0.0;
    double MARKDOWN_value = 0.0;
    double MARKUP_value = 0.0;
    double COMMISSION_value = 0.0;
    double TAXES_value = 0.0;
    double FEES_value = 0.0;
    double LOAD_value = 0.0;
    double WITHHOLDING_value = 0.0;
    double TOTAL_value = 0.0;
    double SHPERCTRCT_value = 0.0;
    double PARVALUE_value = 0.0;
    double ACCRDINT_value = 0.0;
    double OLDUNITS_value = 0.0;
    double NEWUNITS_value = 0.0;
    double NUMERATOR_value = 0.0;
    double DENOMINATOR_value = 0.0;
    double FRACCASH_value = 0.0;
    double MKTVAL_value = 0.0;
    RecordText TRNTYPE;
    RecordText TRNAMT;
    double TRNAMT_value = 0.0;
    RecordText aggregateName;  // start tag with brackets, e.g. "<BUYSTOCK>"
    std::int32_t category = 0;  // 0 buy, 1 sell, 2 income, 3 position, 4 security, 5 other
    std::int32_t tokenId = 0;   // aggregate kind identifier
    std::int32_t findingCode = 0;  // code of the last finding recorded against the record
};

// A collection of records, in the builder's order; the records live in the
// arena of their file's StatementRecords.
using RecordList = std::vector<OfxRecord*>;
