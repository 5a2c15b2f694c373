#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One aggregate of the statement: a security, a position, an investment
// transaction, a banking transaction or a payment. All five kinds share this
// structure; they differ in the collection holding them and the fields filled.
struct OfxRecord {
    std::string FITID;
    std::string SRVRTID;
    std::string UNIQUEID;
    std::string UNITS;
    std::string UNITPRICE;
    std::string MARKDOWN;
    std::string MARKUP;
    std::string COMMISSION;
    std::string TAXES;
    std::string FEES;
    std::string LOAD;
    std::string WITHHOLDING;
    std::string TOTAL;
    std::string SHPERCTRCT;
    std::string PARVALUE;
    std::string DEBTTYPE;
    std::string ACCRDINT;
    std::string TFERACTION;
    std::string OLDUNITS;
    std::string NEWUNITS;
    std::string NUMERATOR;
    std::string DENOMINATOR;
    std::string FRACCASH;
    std::string POSTYPE;
    std::string MKTVAL;
    std::string TICKER;
    std::string SECNAME;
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
    std::string TRNTYPE;
    std::string TRNAMT;
    double TRNAMT_value = 0.0;
    std::string aggregateName;  // start tag with brackets, e.g. "<BUYSTOCK>"
    std::int32_t category = 0;  // 0 buy, 1 sell, 2 income, 3 position, 4 security, 5 other
    std::int32_t tokenId = 0;   // aggregate kind identifier
    std::int32_t findingCode = 0;  // code of the last finding recorded against the record
};

// A collection owns its records; the order is the builder's.
using RecordList = std::vector<std::unique_ptr<OfxRecord>>;
