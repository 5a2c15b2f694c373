#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// One aggregate of the statement: a security, a position, an investment
// transaction, a banking transaction or a payment. All five kinds share this
// structure; they differ in the collection holding them and the fields filled.
// The text fields are views of the file's text, which the run keeps for as
// long as the records (see BuildRecords), or of constant texts.
struct OfxRecord final {
    std::string_view FITID;
    std::string_view SRVRTID;
    std::string_view UNIQUEID;
    std::string_view UNITS;
    std::string_view UNITPRICE;
    std::string_view MARKDOWN;
    std::string_view MARKUP;
    std::string_view COMMISSION;
    std::string_view TAXES;
    std::string_view FEES;
    std::string_view LOAD;
    std::string_view WITHHOLDING;
    std::string_view TOTAL;
    std::string_view SHPERCTRCT;
    std::string_view PARVALUE;
    std::string_view DEBTTYPE;
    std::string_view ACCRDINT;
    std::string_view TFERACTION;
    std::string_view OLDUNITS;
    std::string_view NEWUNITS;
    std::string_view NUMERATOR;
    std::string_view DENOMINATOR;
    std::string_view FRACCASH;
    std::string_view POSTYPE;
    std::string_view MKTVAL;
    std::string_view TICKER;
    std::string_view SECNAME;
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
    std::string_view TRNTYPE;
    std::string_view TRNAMT;
    double TRNAMT_value = 0.0;
    std::string_view aggregateName;  // start tag with brackets, e.g. "<BUYSTOCK>"
    std::int32_t category = 0;  // 0 buy, 1 sell, 2 income, 3 position, 4 security, 5 other
    std::int32_t tokenId = 0;   // aggregate kind identifier
    std::int32_t findingCode = 0;  // code of the last finding recorded against the record

    // Records come from a pool of large blocks (RecordPool.cpp), one thread's.
    static void* operator new(std::size_t size);
    static void operator delete(void* record) noexcept;
};

// A collection owns its records; the order is the builder's.
using RecordList = std::vector<std::unique_ptr<OfxRecord>>;
