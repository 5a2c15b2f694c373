#include "standard/ValidateStandard.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "io/ByteScan.h"
#include "standard/StandardHeader.h"
#include "standard/StandardTables.h"
#include "standard/StandardValues.h"

namespace {

using Standard::kNoModel;
using Standard::kNoName;

constexpr std::string_view kRequired = "element-required";
constexpr std::string_view kMisplaced = "element-misplaced";
constexpr std::string_view kRepeated = "element-repeated";
constexpr std::string_view kOrder = "element-order";
constexpr std::string_view kUnknown = "element-unknown";
constexpr std::string_view kEndTag = "element-end-tag";
constexpr std::string_view kAggregateValue = "element-value";
constexpr std::string_view kDateRange = "date-range";
constexpr std::string_view kCoverage = "standard-coverage";

// An open aggregate.
struct Frame {
    std::string_view name;
    std::uint16_t id = kNoName;  // kNoName for a name the tables do not hold
    std::size_t offset = 0;
    std::uint16_t model = kNoModel;  // kNoModel: its content is passed over
    int lastSlot = -1;
    std::uint64_t seen = 0;  // one bit for each slot of the model seen
    // The two dated children of a range, as moments, once read.
    bool haveFirst = false;
    bool haveSecond = false;
    std::int64_t first = 0;
    std::int64_t second = 0;
    std::size_t firstOffset = 0;
    std::string_view firstValue;
    std::string_view secondValue;
};

std::string Tag(std::string_view name) { return std::string("<") + std::string(name) + ">"; }

// Walks the body once with a stack of open aggregates, and finds every
// departure of its content from the tables.
class Walker {
public:
    Walker(std::string_view file, const Standard::HeaderFacts& facts, std::vector<StandardFinding>& findings)
        : m_tables(Standard::StandardTables()),
          m_file(file),
          m_end(file.data() + file.size()),
          m_facts(facts),
          m_findings(findings) {
        m_context.version = facts.version;
        m_context.utf8 = facts.charset == Standard::Charset::Utf8;
    }

    void Walk() {
        m_stack.reserve(32);
        Frame document;
        document.name = "#document";
        document.offset = m_facts.bodyStart;
        document.model = m_tables.DocumentModel();
        m_stack.push_back(document);
        std::size_t at = m_facts.bodyStart;
        while (at < m_file.size()) {
            // Mostly the place after a value is already the next tag's "<".
            if (m_file[at] != '<') {
                const void* found = std::memchr(m_file.data() + at, '<', m_file.size() - at);
                if (found == nullptr) {
                    break;
                }
                at = static_cast<std::size_t>(static_cast<const char*>(found) - m_file.data());
            }
            at = Markup(at);
        }
        // Aggregates left open at the end: the parser reports the missing
        // end tags; only the document's own content is still checked.
        if (m_stack.size() == 1) {
            Finish(m_stack.front());
        }
        AddLeftOut();
        if (m_passedOverCount > 0) {
            std::string names = Tag(m_passedOverNames.front());
            for (std::size_t i = 1; i < m_passedOverNames.size(); ++i) {
                names += (i + 1 == m_passedOverNames.size() ? " and " : ", ") + Tag(m_passedOverNames[i]);
            }
            Add(kCoverage, StandardSeverity::Note, m_passedOverOffset, "", "",
                std::string("the checks against the standard do not cover ") + names +
                    ": their content was passed over, not checked",
                "nothing to change; check these parts with the program that reads them");
        }
    }

private:
    // Reads the markup at open ("<"); returns the place after it.
    std::size_t Markup(std::size_t open) {
        const std::size_t next = open + 1;
        if (next >= m_file.size()) {
            return m_file.size();
        }
        const char kind = m_file[next];
        if (kind == '!') {
            if (m_file.substr(next, 8) == "![CDATA[") {
                const std::size_t end = m_file.find("]]>", next);
                return end == std::string_view::npos ? m_file.size() : end + 3;
            }
            const bool comment = m_file.substr(next, 3) == "!--";
            const std::size_t end = m_file.find(comment ? "-->" : ">", next);
            return end == std::string_view::npos ? m_file.size() : end + (comment ? 3 : 1);
        }
        if (kind == '?') {
            const std::size_t end = m_file.find("?>", next);
            return end == std::string_view::npos ? m_file.size() : end + 2;
        }
        if (kind == '/') {
            const std::size_t nameEnd = ByteScan::SkipOfxName(m_file, next + 1);
            const std::size_t close = m_file.find('>', nameEnd);
            Close(m_file.substr(next + 1, nameEnd - next - 1));
            return close == std::string_view::npos ? m_file.size() : close + 1;
        }
        const std::size_t nameEnd = ByteScan::SkipOfxName(m_file, next);
        if (nameEnd == next) {
            return next;  // no tag: the parser reports it
        }
        const std::size_t close = nameEnd < m_file.size() && m_file[nameEnd] == '>' ? nameEnd : m_file.find('>', nameEnd);
        if (close == std::string_view::npos) {
            return m_file.size();
        }
        const bool selfClosing = close > nameEnd && m_file[close - 1] == '/';
        return Open(m_file.substr(next, nameEnd - next), open, close + 1, selfClosing);
    }

    // The value after a start tag that ends at from, and where the next tag is.
    struct Content {
        std::string_view value;
        std::size_t next;
    };
    Content ContentAfter(std::size_t from) const {
        const ByteScan::MarkupAhead ahead = ByteScan::FindMarkup(m_file, from);
        const std::size_t begin = ahead.contentEnd > from ? ByteScan::SkipWhiteSpace(m_file, from) : from;
        if (begin == ahead.contentEnd && m_file.compare(ahead.markup, 9, "<![CDATA[") == 0) {
            // A value written as CDATA (in XML files): its text, without the white space around it.
            const std::size_t textBegin = ahead.markup + 9;
            const std::size_t textEnd = std::min(m_file.find("]]>", textBegin), m_file.size());
            const std::size_t after = std::min(textEnd + 3, m_file.size());
            std::string_view text = m_file.substr(textBegin, textEnd - textBegin);
            while (!text.empty() && ByteScan::IsWhiteSpace(text.front())) {
                text.remove_prefix(1);
            }
            while (!text.empty() && ByteScan::IsWhiteSpace(text.back())) {
                text.remove_suffix(1);
            }
            return {text, ByteScan::FindMarkup(m_file, after).markup};
        }
        return {m_file.substr(begin, ahead.contentEnd > begin ? ahead.contentEnd - begin : 0), ahead.markup};
    }

    // Whether the markup at at is the end tag of name; end is set after it.
    bool IsEndTagOf(std::size_t at, std::string_view name, std::size_t& end) const {
        if (m_file.size() - at < name.size() + 3 || m_file[at + 1] != '/' ||
            m_file.compare(at + 2, name.size(), name) != 0) {
            return false;
        }
        std::size_t i = at + 2 + name.size();
        while (i < m_file.size() && ByteScan::IsWhiteSpace(m_file[i])) {
            ++i;
        }
        if (i >= m_file.size() || m_file[i] != '>') {
            return false;
        }
        end = i + 1;
        return true;
    }

    // The name of the start tag at at, or an empty view.
    std::string_view StartTagName(std::size_t at) const {
        if (at + 1 >= m_file.size() || m_file[at + 1] == '/' || m_file[at + 1] == '!' || m_file[at + 1] == '?') {
            return {};
        }
        return m_file.substr(at + 1, ByteScan::SkipOfxName(m_file, at + 1) - at - 1);
    }

    std::size_t Open(std::string_view name, std::size_t open, std::size_t after, bool selfClosing) {
        Frame& parent = m_stack.back();
        if (parent.model == kNoModel) {
            return after;  // content passed over: only end tags matter
        }
        const std::uint16_t id = m_tables.Find(name, m_end);
        if (id == kNoName) {
            return OpenUnknown(name, open, after, selfClosing);
        }
        const Standard::Name& known = m_tables.NameOf(id);
        Place(parent, id, name, open);
        if (known.element != nullptr) {
            return ReadElement(*known.element, id, name, open, after, selfClosing);
        }
        if (known.passedOver) {
            if (m_passedOverCount == 0) {
                m_passedOverOffset = open;
            }
            ++m_passedOverCount;
            if (m_passedOverNames.size() < 4 &&
                std::find(m_passedOverNames.begin(), m_passedOverNames.end(), name) == m_passedOverNames.end()) {
                m_passedOverNames.push_back(name);
            }
        }
        if (!selfClosing && known.model != kNoModel) {
            const Content content = ContentAfter(after);
            if (!content.value.empty()) {
                return ReadAggregateValue(name, known.model, open, content);
            }
        }
        Frame frame;
        frame.name = name;
        frame.id = id;
        frame.offset = open;
        frame.model = known.model;
        if (selfClosing) {
            Finish(frame);
            return after;
        }
        // A file of aggregates opened and never closed would grow the stack
        // without end: past this depth, aggregates hold no place of their own.
        constexpr std::size_t kDeepest = 256;
        if (m_stack.size() < kDeepest) {
            m_stack.push_back(frame);
        }
        return after;
    }

    // An aggregate written as an element with a value (<CURRENCY>USD): an
    // error, and then read as such an element, so that its siblings keep
    // their places.
    std::size_t ReadAggregateValue(std::string_view name, std::uint16_t modelIndex, std::size_t open,
                                   const Content& content) {
        const Standard::Model& model = m_tables.ModelOf(modelIndex);
        Add(kAggregateValue, StandardSeverity::Error, open, name, content.value,
            Tag(name) + Standard::Quoted(content.value) + ": " + Tag(name) +
                " is an aggregate of other elements, not an element with a value",
            "write the elements " + Tag(name) + " holds inside it (" + FirstChildren(model) + "), and end it with </" +
                std::string(name) + ">");
        std::size_t end = 0;
        if (content.next < m_file.size() && IsEndTagOf(content.next, name, end)) {
            return end;
        }
        return content.next;
    }

    // A name the tables do not hold: an extension with a "." passes
    // silently, any other draws a warning. An element when it has a value
    // or its own end tag follows; otherwise an aggregate whose content is
    // passed over, unless (without end tags) the next tag is a sibling.
    std::size_t OpenUnknown(std::string_view name, std::size_t open, std::size_t after, bool selfClosing) {
        Frame& parent = m_stack.back();
        if (name.find('.') == std::string_view::npos) {
            Add(kUnknown, StandardSeverity::Warning, open, name, "",
                Tag(name) + " is no element of the OFX standard",
                std::string("remove ") + Tag(name) + ", or write a private element with a dot in its name, e.g. " +
                    "BANK." + std::string(name));
        }
        if (selfClosing) {
            return after;
        }
        const Content content = ContentAfter(after);
        std::size_t end = 0;
        if (content.next < m_file.size() && IsEndTagOf(content.next, name, end)) {
            return end;
        }
        if (!content.value.empty()) {
            return content.next;
        }
        if (!m_facts.xml && content.next < m_file.size()) {
            const std::string_view next = StartTagName(content.next);
            const std::uint16_t sibling = next.empty() ? kNoName : m_tables.Find(next, m_end);
            if (sibling != kNoName && m_tables.SlotOf(m_tables.ModelOf(parent.model), sibling) >= 0) {
                return content.next;
            }
        }
        Frame frame;
        frame.name = name;
        frame.offset = open;
        m_stack.push_back(frame);
        return after;
    }

    std::size_t ReadElement(const Standard::ElementRule& rule, std::uint16_t id, std::string_view name,
                            std::size_t open, std::size_t after, bool selfClosing) {
        if (selfClosing) {
            return after;
        }
        const Content content = ContentAfter(after);
        if (!content.value.empty()) {
            if (!Standard::IsPlainlySound(rule, content.value, m_context)) {
                Standard::ValueProblem problem;
                if (!Standard::CheckValue(rule, content.value, m_context, problem)) {
                    Add(problem.check, problem.severity, open, name, content.value, std::move(problem.message),
                        std::move(problem.hint));
                }
            }
            Frame& parent = m_stack.back();
            const Standard::Model& model = m_tables.ModelOf(parent.model);
            if (id == model.rangeFirst || id == model.rangeSecond) {
                std::int64_t moment = 0;
                if (Standard::DateMoment(content.value, moment)) {
                    if (id == model.rangeFirst) {
                        parent.haveFirst = true;
                        parent.first = moment;
                        parent.firstOffset = open;
                        parent.firstValue = content.value;
                    } else {
                        parent.haveSecond = true;
                        parent.second = moment;
                        parent.secondValue = content.value;
                    }
                }
            }
        }
        std::size_t end = 0;
        if (content.next < m_file.size() && IsEndTagOf(content.next, name, end)) {
            return end;
        }
        if (m_facts.xml && !m_reportedEndTag) {
            m_reportedEndTag = true;
            Add(kEndTag, StandardSeverity::Error, open, name, "",
                Tag(name) + " has no end tag, which every element of an OFX 2 (XML) file has; the file may have "
                            "more such elements, this is the first",
                std::string("write </") + std::string(name) + "> after the value, or give the file an OFX 1 header");
        }
        return content.next;
    }

    // Where a child stands in its parent: allowed, repeated, in order.
    void Place(Frame& parent, std::uint16_t id, std::string_view name, std::size_t open) {
        const Standard::Model& model = m_tables.ModelOf(parent.model);
        const int slot = m_tables.SlotOf(model, id);
        if (slot < 0) {
            Add(kMisplaced, StandardSeverity::Error, open, name, "",
                Tag(name) + " does not belong in " + ParentName(parent) + ", which holds " + ChildList(model),
                std::string("remove ") + Tag(name) + " from " + ParentName(parent) + " or move it where it belongs");
            return;
        }
        const std::uint64_t bit = std::uint64_t{1} << slot;
        if ((parent.seen & bit & model.singleSlots) != 0) {
            const Standard::Slot& place = model.slots[static_cast<std::size_t>(slot)];
            Add(kRepeated, StandardSeverity::Error, open, name, "",
                place.childCount > 1 ? ParentName(parent) + " holds one of " + SlotNames(model, place, ", ") +
                                           ", and " + Tag(name) + " is a second"
                                     : Tag(name) + " stands a second time in " + ParentName(parent) +
                                           ", which holds it once",
                std::string("keep one ") + SlotNames(model, place, " or ") + " in each " + ParentName(parent));
        } else if (!model.anyOrder && slot < parent.lastSlot) {
            const Standard::Slot& later = model.slots[static_cast<std::size_t>(parent.lastSlot)];
            Add(kOrder, StandardSeverity::Warning, open, name, "",
                Tag(name) + " stands after <" + std::string(m_tables.NameOf(model.children[later.firstChild].name).text) +
                    "> in " + ParentName(parent) + "; the standard puts it before",
                std::string("write the children of ") + ParentName(parent) + " in the order " + ChildList(model));
        }
        parent.seen |= bit;
        parent.lastSlot = std::max(parent.lastSlot, slot);
    }

    // Runs the checks that need the whole aggregate.
    void Finish(const Frame& frame) {
        if (frame.model == kNoModel) {
            return;
        }
        const Standard::Model& model = m_tables.ModelOf(frame.model);
        for (std::uint64_t missing = model.requiredSlots & ~frame.seen; missing != 0; missing &= missing - 1) {
            const Standard::Slot& place = model.slots[static_cast<std::size_t>(std::countr_zero(missing))];
            const std::string names = SlotNames(model, place, " or ");
            if (frame.model == m_tables.DocumentModel()) {
                Add(kRequired, StandardSeverity::Error, frame.offset, "OFX", "",
                    "the body has no <OFX> aggregate", "put the statement inside <OFX> and </OFX>");
                continue;
            }
            Add(kRequired, StandardSeverity::Error, frame.offset,
                std::string(m_tables.NameOf(model.children[place.firstChild].name).text), "",
                Tag(frame.name) + " has no " + names + ", which the standard requires",
                std::string("add ") + names + " inside " + Tag(frame.name));
        }
        if (model.pairFirst != kNoName) {
            const bool first = (frame.seen >> m_tables.SlotOf(model, model.pairFirst) & 1) != 0;
            const bool second = (frame.seen >> m_tables.SlotOf(model, model.pairSecond) & 1) != 0;
            if (first != second) {
                const std::string_view present = m_tables.NameOf(first ? model.pairFirst : model.pairSecond).text;
                const std::string_view absent = m_tables.NameOf(first ? model.pairSecond : model.pairFirst).text;
                Add(kRequired, StandardSeverity::Error, frame.offset, absent, "",
                    Tag(frame.name) + " has " + Tag(present) + " but no " + Tag(absent) +
                        ", which the standard requires beside it",
                    "add " + Tag(absent) + " inside " + Tag(frame.name) + ", or remove " + Tag(present));
            }
        }
        if (frame.haveFirst && frame.haveSecond && frame.first > frame.second) {
            const std::string_view first = m_tables.NameOf(model.rangeFirst).text;
            const std::string_view second = m_tables.NameOf(model.rangeSecond).text;
            Add(kDateRange, StandardSeverity::Error, frame.firstOffset, first, frame.firstValue,
                Tag(first) + std::string(frame.firstValue) + " comes after " + Tag(second) +
                    std::string(frame.secondValue) + " in " + Tag(frame.name) +
                    ": a statement's period may not end before it begins",
                std::string("give ") + Tag(first) + " the period's first day and " + Tag(second) + " its last");
        }
    }

    void Close(std::string_view name) {
        if (name.empty()) {
            return;
        }
        const std::uint16_t id = m_tables.Find(name, m_end);
        std::size_t index = m_stack.size();
        while (index > 1 && (m_stack[index - 1].id != id || (id == kNoName && m_stack[index - 1].name != name))) {
            --index;
        }
        if (index <= 1) {
            return;  // an end tag without its start tag: the parser reports it
        }
        while (m_stack.size() >= index) {
            Finish(m_stack.back());
            m_stack.pop_back();
        }
    }

    std::string ParentName(const Frame& parent) const {
        return parent.model == m_tables.DocumentModel() ? std::string("the body") : Tag(parent.name);
    }

    std::string SlotNames(const Standard::Model& model, const Standard::Slot& slot, std::string_view separator) const {
        std::string names;
        for (std::uint16_t i = 0; i < slot.childCount; ++i) {
            names += i == 0 ? "" : std::string(separator);
            names += Tag(m_tables.NameOf(model.children[slot.firstChild + i].name).text);
        }
        return names;
    }

    // The first few children of a model, for a hint.
    std::string FirstChildren(const Standard::Model& model) const {
        constexpr std::size_t kShown = 3;
        std::string names;
        for (std::size_t i = 0; i < model.children.size() && i < kShown; ++i) {
            names += i == 0 ? "" : ", ";
            names += Tag(m_tables.NameOf(model.children[i].name).text);
        }
        return names + (model.children.size() > kShown ? ", ..." : "");
    }

    std::string ChildList(const Standard::Model& model) const {
        if (model.children.empty()) {
            return "nothing";
        }
        std::string names;
        for (const Standard::Child& child : model.children) {
            names += names.empty() ? "" : ", ";
            names += m_tables.NameOf(child.name).text;
        }
        return names;
    }

    // Adds a finding, up to kMostOfOneCheck of each check; past them it
    // only counts, so that a fault on every line of a large file does not
    // take more memory than the file.
    void Add(std::string_view check, StandardSeverity severity, std::size_t offset, std::string_view element,
             std::string_view value, std::string message, std::string hint) {
        auto count = std::find_if(m_counts.begin(), m_counts.end(),
                                  [check](const CheckCount& counted) { return counted.check == check; });
        if (count == m_counts.end()) {
            m_counts.push_back({check, severity});
            count = m_counts.end() - 1;
        }
        if (++count->found > kMostOfOneCheck) {
            if (count->found == kMostOfOneCheck + 1) {
                count->firstLeftOut = offset;
            }
            return;
        }
        m_findings.push_back({check, severity, offset, std::string(element), std::string(value), std::move(message),
                              std::move(hint)});
    }

    // One finding for each check that found more than it lists.
    void AddLeftOut() {
        for (const CheckCount& count : m_counts) {
            if (count.found <= kMostOfOneCheck) {
                continue;
            }
            const std::size_t more = count.found - kMostOfOneCheck;
            m_findings.push_back({count.check, count.severity, count.firstLeftOut, "", "",
                                  "and " + std::to_string(more) + " more " + std::string(count.check) +
                                      " findings from here on, not listed one by one; the first " +
                                      std::to_string(kMostOfOneCheck) + " are",
                                  "fix the listed ones and check the file again"});
        }
    }

    static constexpr std::size_t kMostOfOneCheck = 1000;
    struct CheckCount {
        std::string_view check;
        StandardSeverity severity;
        std::size_t found = 0;
        std::size_t firstLeftOut = 0;
    };
    std::vector<CheckCount> m_counts;

    const Standard::Tables& m_tables;
    std::string_view m_file;
    const char* m_end;  // the file's end: no scan reads past it
    const Standard::HeaderFacts& m_facts;
    std::vector<StandardFinding>& m_findings;
    Standard::ValueContext m_context;
    std::vector<Frame> m_stack;
    bool m_reportedEndTag = false;
    std::size_t m_passedOverCount = 0;
    std::size_t m_passedOverOffset = 0;
    std::vector<std::string_view> m_passedOverNames;
};

}  // namespace

std::vector<StandardFinding> ValidateStandard(std::string_view file) {
    std::vector<StandardFinding> findings;
    const Standard::HeaderFacts facts = Standard::CheckHeader(file, findings);
    Standard::CheckCharset(file, facts, findings);
    Walker(file, facts, findings).Walk();
    std::stable_sort(findings.begin(), findings.end(),
                     [](const StandardFinding& a, const StandardFinding& b) { return a.offset < b.offset; });
    return findings;
}

std::vector<StandardFinding> ValidateStandard(std::string_view header, std::size_t textOffset,
                                              std::string_view text) {
    std::vector<StandardFinding> findings;
    std::vector<StandardFinding> inText;
    Standard::HeaderFacts facts;
    std::string headed;  // the facts view it
    if (header.find("OFXHEADER") != std::string_view::npos) {
        // An OFX 1 header lies wholly before the first tag, which is read
        // with it as the start of the body.
        headed = std::string(header) + '<';
        facts = Standard::CheckHeader(headed, findings);
        facts.bodyStart = 0;
    } else {
        // Before the first tag there is at most white space: an XML
        // declaration, or the lack of any header, is in the text.
        facts = Standard::CheckHeader(text, inText);
    }
    Standard::CheckCharset(text, facts, inText);
    Walker(text, facts, inText).Walk();
    for (StandardFinding& finding : inText) {
        finding.offset += textOffset;
        findings.push_back(std::move(finding));
    }
    std::stable_sort(findings.begin(), findings.end(),
                     [](const StandardFinding& a, const StandardFinding& b) { return a.offset < b.offset; });
    return findings;
}
