#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "io/ByteScan.h"

// The OFX standard's rules as data: the value type of each element, the
// content of each aggregate, the aggregates whose content the checks pass
// over, and the relations between elements. ValidateStandard reads them; it
// holds no rule of its own.
namespace Standard {

enum class ValueKind : std::uint8_t {
    Text,         // free text of at most maxLength characters
    Date,         // YYYYMMDD[HHMMSS[.XXX]][[+-h[.mm][:TZ]]]
    Amount,       // a sign, digits, at most one decimal mark
    Number,       // digits only, at most maxLength of them
    Currency,     // an ISO 4217 code
    Boolean,      // Y or N
    Enumeration,  // one of the values of enumeration
};

// A value of an enumeration and the first version of the standard that has
// it (0: every version).
struct EnumValue {
    std::string_view value;
    int fromVersion = 0;
};

struct Enumeration {
    std::string_view name;
    std::span<const EnumValue> values;
};

struct ElementRule {
    std::string_view name;
    ValueKind kind = ValueKind::Text;
    std::uint16_t maxLength = 0;  // characters; 0 for no limit
    const Enumeration* enumeration = nullptr;
};

// The compiled content of an aggregate. A slot is one place in the order:
// a child, or a choice of several children that stand in the same place.
enum class Occurs : std::uint8_t { Once, Optional, Any, OneOrMore };

struct Slot {
    Occurs occurs = Occurs::Once;
    std::uint16_t firstChild = 0;  // into Model::children
    std::uint16_t childCount = 0;
};

struct Child {
    std::uint16_t name = 0;  // a name id
    std::uint8_t slot = 0;
};

struct Model {
    std::uint16_t name = 0;
    bool anyOrder = false;
    std::vector<Child> children;      // by slot, in order
    std::vector<Slot> slots;          // at most 64
    std::uint64_t requiredSlots = 0;  // one bit for each slot that must be filled
    std::uint64_t singleSlots = 0;    // one bit for each slot filled at most once
    // The slot of each name id plus one; 0 for a name the model does not hold.
    std::vector<std::uint8_t> slotOfName;
    // Two dated children of which the first may not come after the second
    // (DTSTART and DTEND); kNoName where the aggregate has none.
    std::uint16_t rangeFirst;
    std::uint16_t rangeSecond;
    // Two optional children of which neither may stand without the other
    // (CORRECTFITID and CORRECTACTION); kNoName where the aggregate has none.
    std::uint16_t pairFirst;
    std::uint16_t pairSecond;
};

inline constexpr std::uint16_t kNoName = 0xFFFF;
inline constexpr std::uint16_t kNoModel = 0xFFFF;

// Everything the checks know of a tag name.
struct Name {
    std::string_view text;
    const ElementRule* element = nullptr;  // a leaf element with a value
    std::uint16_t model = kNoModel;        // an aggregate whose content the checks follow
    bool passedOver = false;               // an aggregate whose content the checks do not cover
    bool IsAggregate() const { return model != kNoModel || passedOver; }
};

class Tables {
public:
    Tables();
    // The id of a tag name, or kNoName for a name the tables do not hold.
    // The 16 bytes from the name's start may be read up to readableEnd.
    std::uint16_t Find(std::string_view name, const char* readableEnd) const {
        const Key key = KeyOf(name, readableEnd);
        for (std::size_t slot = HashOf(key);; slot = (slot + 1) & (kHashSlots - 1)) {
            const std::uint16_t id = m_hashTable[slot];
            if (id == kNoName || (m_keys[id] == key && (name.size() <= kKeyBytes || m_names[id].text == name))) {
                return id;
            }
        }
    }
    std::uint16_t Find(std::string_view name) const { return Find(name, name.data() + name.size()); }
    const Name& NameOf(std::uint16_t id) const { return m_names[id]; }
    const Model& ModelOf(std::uint16_t model) const { return m_models[model]; }
    // The model of the file itself, which holds the OFX aggregate.
    std::uint16_t DocumentModel() const { return m_documentModel; }
    // The slot a child name takes in a model, or -1 when the model does not hold it.
    int SlotOf(const Model& model, std::uint16_t name) const { return int{model.slotOfName[name]} - 1; }

private:
    // A name of up to 16 bytes as two words and its length, compared at once.
    struct Key {
        std::uint64_t low = 0;
        std::uint64_t high = 0;
        std::size_t size = 0;
        bool operator==(const Key&) const = default;
    };
    static constexpr std::size_t kHashSlots = 2048;
    static constexpr std::size_t kKeyBytes = 16;
    static Key KeyOf(std::string_view name, const char* readableEnd) {
        const ByteScan::Head16 head = ByteScan::LoadHead16(name.substr(0, kKeyBytes), readableEnd);
        return {head.low, head.high, name.size()};
    }
    static std::size_t HashOf(const Key& key) {
        const std::uint64_t mixed =
            (key.low * 0x9E3779B97F4A7C15u) ^ (key.high * 0xC2B2AE3D27D4EB4Fu) ^ (key.size * 0x165667B19E3779F9u);
        return static_cast<std::size_t>(mixed >> 40) & (kHashSlots - 1);
    }
    std::uint16_t Intern(std::string_view name);
    std::vector<Name> m_names;
    std::vector<Key> m_keys;
    std::vector<Model> m_models;
    std::vector<std::uint16_t> m_hashTable;  // name ids by hash, open addressing
    std::uint16_t m_documentModel = kNoModel;
};

// The tables, built once on first use and read-only after.
const Tables& StandardTables();

// Whether code is a current ISO 4217 currency code; withdrawn is set for a
// code that was one and is no longer.
bool IsCurrencyCode(std::string_view code, bool& withdrawn);

}  // namespace Standard
