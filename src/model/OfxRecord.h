#pragma once

#include <bit>
#include <cassert>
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

static_assert(kFieldCount <= 32, "a record's field mask has a bit for every field");

// The place of a text field's value in the file's text: its offset and
// length, or kAbsent as the offset when the aggregate lacks the element.
struct FieldSpan {
    static constexpr std::uint32_t kAbsent = UINT32_MAX;

    std::uint32_t offset;
    std::uint32_t size;

    static FieldSpan Of(std::string_view value, const char* text) {
        return value.data() == nullptr ? FieldSpan{kAbsent, 0}
                                       : FieldSpan{static_cast<std::uint32_t>(value.data() - text),
                                                   static_cast<std::uint32_t>(value.size())};
    }
    std::string_view View(const char* text) const {
        return offset == kAbsent ? std::string_view() : std::string_view(text + offset, size);
    }
};

constexpr std::uint32_t FieldBit(Field field) { return std::uint32_t{1} << static_cast<unsigned>(field); }

// An aggregate while the builder reads it: room for every field, on the
// stack, from which the arena makes the record (RecordArena::New). A field
// gets a slot in the record when SetText is called for it, even with a null
// value: the builder calls it for every element the aggregate's kind reads,
// found or not.
class RecordDraft final {
public:
    const char* text = nullptr;
    RecordText aggregateName;
    std::uint32_t aggregateOffset = 0;
    std::int32_t category = 0;
    std::int32_t tokenId = 0;
    std::int32_t findingCode = 0;

    std::string_view Text(Field field) const {
        return (m_mask & FieldBit(field)) == 0 ? std::string_view()
                                               : m_spans[static_cast<std::size_t>(field)].View(text);
    }

    void SetText(Field field, std::string_view value) {
        m_mask |= FieldBit(field);
        m_spans[static_cast<std::size_t>(field)] = FieldSpan::Of(value, text);
    }

    std::uint32_t FieldMask() const { return m_mask; }

private:
    friend class OfxRecord;

    std::uint32_t m_mask = 0;
    FieldSpan m_spans[kFieldCount] = {};  // only the mask's are ever read
};

// One aggregate of the statement: a security, a position, an investment
// transaction, a banking transaction or a payment. All five kinds share this
// structure; they differ in the collection holding them and the fields they
// have.
//
// A large file holds millions of records, and their memory is most of a
// run's, so a record stores little. It has a slot only for the fields its
// kind reads (a payment 2, a banking transaction 3, a security 4 to 6, a
// position 5 or 6, a trade 12 to 15), packed in Field order right behind the
// record, and a mask of the fields that have one. Each slot is the offset
// and length of the value in the file's text (8 bytes, where a view would
// take 16), and each number is converted from its text when a check asks
// instead of being stored. A record takes 40 bytes and 8 a slot: 64 for a
// banking transaction, 136 for a stock trade, 160 for a debt trade, where a
// record with room for every field would take 272. The file's text, which
// the run keeps for as long as the records (see BuildRecords), is under
// 4 GiB.
//
// Records are made only by RecordArena::New, which gives each the room for
// its slots.
class OfxRecord final {
public:
    OfxRecord(const OfxRecord&) = delete;
    OfxRecord& operator=(const OfxRecord&) = delete;

    // The text the fields lie in: the file's text.
    const char* text;

    // The value of the element, a view of the text; a null view when the
    // record has no such element (an element with an empty value is an empty
    // view that is not null), or when its kind does not read it.
    std::string_view Text(Field field) const {
        const std::uint32_t bit = FieldBit(field);
        return (m_mask & bit) == 0 ? std::string_view() : Slots()[SlotIndex(bit)].View(text);
    }

    // Sets the element's value: a view of the text, or a null view for none.
    // Only a field the record has a slot for can be set.
    void SetText(Field field, std::string_view value) {
        const std::uint32_t bit = FieldBit(field);
        const bool hasSlot = (m_mask & bit) != 0;
        assert(hasSlot && "a field is set only where its record has a slot");
        if (hasSlot) {
            Slots()[SlotIndex(bit)] = FieldSpan::Of(value, text);
        }
    }

    // The fields the record has a slot for, a bit each (FieldBit).
    std::uint32_t FieldMask() const { return m_mask; }

    // The bytes a record with the mask's slots takes.
    static constexpr std::size_t BytesFor(std::uint32_t mask) {
        return sizeof(OfxRecord) + static_cast<std::size_t>(std::popcount(mask)) * sizeof(FieldSpan);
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

    RecordText aggregateName;       // start tag with brackets, e.g. "<BUYSTOCK>"
    std::uint32_t aggregateOffset;  // where the start tag stands in the file's text
    std::int32_t category;          // 0 buy, 1 sell, 2 income, 3 position, 4 security, 5 other
    std::int32_t tokenId;           // aggregate kind identifier
    std::int32_t findingCode;       // code of the last finding recorded against the record

private:
    friend class RecordArena;

    // Makes the record at the start of BytesFor(draft.FieldMask()) bytes.
    explicit OfxRecord(const RecordDraft& draft)
        : text(draft.text),
          aggregateName(draft.aggregateName),
          aggregateOffset(draft.aggregateOffset),
          category(draft.category),
          tokenId(draft.tokenId),
          findingCode(draft.findingCode),
          m_mask(draft.m_mask) {
        FieldSpan* slot = Slots();
        for (std::uint32_t rest = m_mask; rest != 0; rest &= rest - 1) {
            *slot++ = draft.m_spans[std::countr_zero(rest)];
        }
    }

    // The slot of a field the record has one for: as many slots precede it
    // as the record has for the fields before it.
    std::size_t SlotIndex(std::uint32_t bit) const {
        return static_cast<std::size_t>(std::popcount(m_mask & (bit - 1)));
    }

    // The slots lie right after the record, in the same block of the arena.
    FieldSpan* Slots() { return reinterpret_cast<FieldSpan*>(reinterpret_cast<std::byte*>(this) + sizeof(OfxRecord)); }
    const FieldSpan* Slots() const {
        return reinterpret_cast<const FieldSpan*>(reinterpret_cast<const std::byte*>(this) + sizeof(OfxRecord));
    }

    std::uint32_t m_mask;
};

// A collection of records, in the builder's order; the records live in the
// arena of their file's StatementRecords.
using RecordList = std::vector<OfxRecord*>;
