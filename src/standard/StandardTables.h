#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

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
    std::vector<Child> children;  // by slot, in order
    std::vector<Slot> slots;      // at most 64
    // Two dated children of which the first may not come after the second
    // (DTSTART and DTEND); kNoName where the aggregate has none.
    std::uint16_t rangeFirst;
    std::uint16_t rangeSecond;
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
    std::uint16_t Find(std::string_view name) const;
    const Name& NameOf(std::uint16_t id) const { return m_names[id]; }
    const Model& ModelOf(std::uint16_t model) const { return m_models[model]; }
    // The model of the document itself, which holds the OFX aggregate.
    std::uint16_t DocumentModel() const { return m_documentModel; }
    // The slot a child name takes in a model, or -1 when the model does not hold it.
    int SlotOf(const Model& model, std::uint16_t name) const {
        for (const Child& child : model.children) {
            if (child.name == name) {
                return child.slot;
            }
        }
        return -1;
    }

private:
    std::uint16_t Intern(std::string_view name);
    std::vector<Name> m_names;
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
