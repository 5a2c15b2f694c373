#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "model/NumericText.h"
#include "model/RecordText.h"

// The elements a record can hold, one text field each.
enum class Field : std::uint8_t {
    FITID,
    SRVRTID,
    UNIQUEID,
    UNITS,
    UNITPRICE,
    MARKDOWN,
    MARKUP,
    COMMISSION,
    TAXES,
    FEES,
    LOAD,
    WITHHOLDING,
    TOTAL,
    SHPERCTRCT,
    PARVALUE,
    DEBTTYPE,
    ACCRDINT,
    TFERACTION,
    OLDUNITS,
    NEWUNITS,
    NUMERATOR,
    DENOMINATOR,
    FRACCASH,
    POSTYPE,
    MKTVAL,
    TICKER,
    SECNAME,
    TRNTYPE,
    TRNAMT,
};
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::TRNAMT) + 1;

// One aggregate of the statement: a security, a position, an investment
// transaction, a banking transaction or a payment. All five kinds share this
// structure; they differ in the collection holding them and the fields filled.
//
// A large file holds millions of records, and their memory is most of a
// run's, so a record stores little: each text field is the offset and length
// of its value in the file's text (8 bytes, where a view would take 16), and
// each number is converted from its text when a check asks, instead of being
// stored whatever few numeric elements the record's kind has. The file's
// text, which the run keeps for as long as the records (see BuildRecords), is
// under 4 GiB.
struct OfxRecord final {
    // The text the fields lie in: the file's text.
    const char* text = nullptr;

    // The value of the element, a view of the text; a null view when the
    // record has no such element (an element with an empty value is an empty
    // view that is not null).
    std::string_view Text(Field field) const {
        const Span span = m_spans[static_cast<std::size_t>(field)];
        return span.offset == kAbsent ? std::string_view() : std::string_view(text + span.offset, span.size);
    }

    // Sets the element's value: a view of the text, or a null view for none.
    void SetText(Field field, std::string_view value) {
        Span& span = m_spans[static_cast<std::size_t>(field)];
        if (value.data() == nullptr) {
            span = Span{};
        } else {
            span.offset = static_cast<std::uint32_t>(value.data() - text);
            span.size = static_cast<std::uint32_t>(value.size());
        }
    }

    std::string_view FITID() const { return Text(Field::FITID); }
    std::string_view SRVRTID() const { return Text(Field::SRVRTID); }
    std::string_view UNIQUEID() const { return Text(Field::UNIQUEID); }
    std::string_view UNITS() const { return Text(Field::UNITS); }
    std::string_view UNITPRICE() const { return Text(Field::UNITPRICE); }
    std::string_view MARKDOWN() const { return Text(Field::MARKDOWN); }
    std::string_view MARKUP() const { return Text(Field::MARKUP); }
    std::string_view COMMISSION() const { return Text(Field::COMMISSION); }
    std::string_view TAXES() const { return Text(Field::TAXES); }
    std::string_view FEES() const { return Text(Field::FEES); }
    std::string_view LOAD() const { return Text(Field::LOAD); }
    std::string_view WITHHOLDING() const { return Text(Field::WITHHOLDING); }
    std::string_view TOTAL() const { return Text(Field::TOTAL); }
    std::string_view SHPERCTRCT() const { return Text(Field::SHPERCTRCT); }
    std::string_view PARVALUE() const { return Text(Field::PARVALUE); }
    std::string_view DEBTTYPE() const { return Text(Field::DEBTTYPE); }
    std::string_view ACCRDINT() const { return Text(Field::ACCRDINT); }
    std::string_view TFERACTION() const { return Text(Field::TFERACTION); }
    std::string_view OLDUNITS() const { return Text(Field::OLDUNITS); }
    std::string_view NEWUNITS() const { return Text(Field::NEWUNITS); }
    std::string_view NUMERATOR() const { return Text(Field::NUMERATOR); }
    std::string_view DENOMINATOR() const { return Text(Field::DENOMINATOR); }
    std::string_view FRACCASH() const { return Text(Field::FRACCASH); }
    std::string_view POSTYPE() const { return Text(Field::POSTYPE); }
    std::string_view MKTVAL() const { return Text(Field::MKTVAL); }
    std::string_view TICKER() const { return Text(Field::TICKER); }
    std::string_view SECNAME() const { return Text(Field::SECNAME); }
    std::string_view TRNTYPE() const { return Text(Field::TRNTYPE); }
    std::string_view TRNAMT() const { return Text(Field::TRNAMT); }

    // The numbers of the numeric elements (0.0 for an element the record
    // lacks): converting a short amount again costs less than storing it.
    double UNITS_value() const { return TextToNumber(UNITS()); }
    double UNITPRICE_value() const { return TextToNumber(UNITPRICE()); }
    double MARKDOWN_value() const { return TextToNumber(MARKDOWN()); }
    double MARKUP_value() const { return TextToNumber(MARKUP()); }
    double COMMISSION_value() const { return TextToNumber(COMMISSION()); }
    double TAXES_value() const { return TextToNumber(TAXES()); }
    double FEES_value() const { return TextToNumber(FEES()); }
    double LOAD_value() const { return TextToNumber(LOAD()); }
    double WITHHOLDING_value() const { return TextToNumber(WITHHOLDING()); }
    double TOTAL_value() const { return TextToNumber(TOTAL()); }
    double SHPERCTRCT_value() const { return TextToNumber(SHPERCTRCT()); }
    double PARVALUE_value() const { return TextToNumber(PARVALUE()); }
    double ACCRDINT_value() const { return TextToNumber(ACCRDINT()); }
    double OLDUNITS_value() const { return TextToNumber(OLDUNITS()); }
    double NEWUNITS_value() const { return TextToNumber(NEWUNITS()); }
    double NUMERATOR_value() const { return TextToNumber(NUMERATOR()); }
    double DENOMINATOR_value() const { return TextToNumber(DENOMINATOR()); }
    double FRACCASH_value() const { return TextToNumber(FRACCASH()); }
    double MKTVAL_value() const { return TextToNumber(MKTVAL()); }
    double TRNAMT_value() const { return TextToNumber(TRNAMT()); }

    RecordText aggregateName;  // start tag with brackets, e.g. "<BUYSTOCK>"
    std::uint32_t aggregateOffset = 0;  // where the start tag stands in the file's text
    std::int32_t category = 0;  // 0 buy, 1 sell, 2 income, 3 position, 4 security, 5 other
    std::int32_t tokenId = 0;   // aggregate kind identifier
    std::int32_t findingCode = 0;  // code of the last finding recorded against the record

private:
    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    struct Span {
        std::uint32_t offset = kAbsent;
        std::uint32_t size = 0;
    };
    Span m_spans[kFieldCount];
};

// A collection of records, in the builder's order; the records live in the
// arena of their file's StatementRecords.
using RecordList = std::vector<OfxRecord*>;
