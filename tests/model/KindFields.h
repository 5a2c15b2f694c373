/*
 * Gives each kind of aggregate a 32-bit mask with one bit for each field its record has a slot
 * for. Kinds of a similar shape start from a common mask and OR in their extra fields, and the
 * table pairs the finished masks with element names. Code that walks the fields by number goes
 * through FieldAt, and so depends on the names standing in the enumeration's order.
 */
#pragma once

// The fields each kind of aggregate reads, and so has a slot for in its
// record: the shapes the record tests make and the builder tests expect.

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "model/OfxRecord.h"

namespace kind_fields {

// Each Field's element name, in Field order.
inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "FITID",    "SRVRTID",    "UNIQUEID", "UNITS",       "UNITPRICE", "MARKDOWN",    "MARKUP",   "COMMISSION",
    "TAXES",    "FEES",       "LOAD",     "WITHHOLDING", "TOTAL",     "SHPERCTRCT",  "PARVALUE", "DEBTTYPE",
    "ACCRDINT", "TFERACTION", "OLDUNITS", "NEWUNITS",    "NUMERATOR", "DENOMINATOR", "FRACCASH", "POSTYPE",
    "MKTVAL",   "TICKER",     "SECNAME",  "TRNTYPE",     "TRNAMT",
};

// Order and repeats make no difference, since the bits are ORed, and an empty list gives 0.
constexpr std::uint32_t Mask(std::initializer_list<Field> fields) {
    std::uint32_t mask = 0;
    for (const Field field : fields) {
        mask |= FieldBit(field);
    }
    return mask;
}

inline constexpr std::uint32_t kSecurity = Mask({Field::UNIQUEID, Field::SECNAME, Field::TICKER, Field::UNITPRICE});
inline constexpr std::uint32_t kPosition =
    Mask({Field::UNIQUEID, Field::POSTYPE, Field::UNITS, Field::UNITPRICE, Field::MKTVAL});
inline constexpr std::uint32_t kTrade =
    Mask({Field::FITID, Field::UNIQUEID, Field::UNITS, Field::UNITPRICE, Field::MARKDOWN, Field::MARKUP,
          Field::COMMISSION, Field::TAXES, Field::FEES, Field::LOAD, Field::WITHHOLDING, Field::TOTAL});
// Twelve trade fields and three more make fifteen slots. The record tests expect 160 bytes for
// this mask, so adding a field here changes that number too.
inline constexpr std::uint32_t kDebtTrade = kTrade | Mask({Field::ACCRDINT, Field::PARVALUE, Field::DEBTTYPE});
inline constexpr std::uint32_t kOptionTrade = kTrade | Mask({Field::SHPERCTRCT});
// INCOME and the other kinds with this mask have no slot for units or a unit price.
inline constexpr std::uint32_t kTotalOnly = Mask({Field::FITID, Field::UNIQUEID, Field::TOTAL});

// Rows are also found by position: the record tests take row 0 for a debt trade and row 27 for
// STMTTRN, so a row put in before either shifts it.
struct KindFields {
    std::string_view name;  // the aggregate's element name
    std::uint32_t mask;     // the fields it has a slot for
};

// Every kind of aggregate the builder collects.
inline constexpr std::array<KindFields, 29> kKinds = {{
    {"BUYDEBT", kDebtTrade},
    {"BUYMF", kTrade},
    {"BUYOPT", kOptionTrade},
    {"BUYOTHER", kTrade},
    {"BUYSTOCK", kTrade},
    {"SELLDEBT", kDebtTrade},
    {"SELLMF", kTrade},
    {"SELLOPT", kOptionTrade},
    {"SELLOTHER", kTrade},
    {"SELLSTOCK", kTrade},
    {"INCOME", kTotalOnly},
    {"INVEXPENSE", kTotalOnly},
    {"MARGININTEREST", kTotalOnly},
    {"REINVEST", kTrade},
    {"RETOFCAP", kTotalOnly},
    {"SPLIT", Mask({Field::FITID, Field::UNIQUEID, Field::NUMERATOR, Field::DENOMINATOR, Field::OLDUNITS,
                    Field::NEWUNITS, Field::FRACCASH})},
    {"TRANSFER", Mask({Field::FITID, Field::UNIQUEID, Field::TFERACTION, Field::UNITS})},
    {"POSDEBT", kPosition | Mask({Field::PARVALUE})},
    {"POSMF", kPosition},
    {"POSOPT", kPosition | Mask({Field::SHPERCTRCT})},
    {"POSOTHER", kPosition},
    {"POSSTOCK", kPosition},
    {"DEBTINFO", kSecurity | Mask({Field::PARVALUE, Field::DEBTTYPE})},
    {"MFINFO", kSecurity},
    {"OPTINFO", kSecurity | Mask({Field::SHPERCTRCT})},
    {"OTHERINFO", kSecurity},
    {"STOCKINFO", kSecurity},
    {"STMTTRN", Mask({Field::TRNTYPE, Field::TRNAMT, Field::FITID})},
    {"PMTRS", Mask({Field::SRVRTID, Field::TRNAMT})},
}};

// The cast checks nothing, so index must stay below kFieldCount.
inline Field FieldAt(std::size_t index) { return static_cast<Field>(index); }

}  // namespace kind_fields
