#include "standard/ValidateStandard.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "io/ByteScan.h"
#include "io/Executor.h"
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
    bool floating = false;       // the unknown aggregates a part of the file begins inside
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

// What a part of the file does to the aggregates it begins inside, which
// only the parts before it know: a child placed in one, a date that one of
// them compares, an end tag that closes one, an unknown tag it read as an
// element in one. Packed into a word, as a part
// in the middle of a long list places one child for each of its members.
class FloatingEvent {
public:
    enum class Kind : std::uint64_t { Place, Date, Close, Unknown };
    FloatingEvent(Kind kind, std::uint16_t id, std::size_t offset)
        : m_word(static_cast<std::uint64_t>(offset) << 16 | static_cast<std::uint64_t>(id & kIdBits) << 2 |
                 static_cast<std::uint64_t>(kind)) {}
    Kind What() const { return static_cast<Kind>(m_word & 3); }
    // 14 bits hold an id; all of them set stand for kNoName.
    std::uint16_t Id() const {
        const auto id = static_cast<std::uint16_t>(m_word >> 2 & kIdBits);
        return id == kIdBits ? kNoName : id;
    }
    std::size_t Offset() const { return static_cast<std::size_t>(m_word >> 16); }

private:
    static constexpr std::uint16_t kIdBits = 0x3FFF;
    std::uint64_t m_word;
};

std::string Tag(std::string_view name) { return std::string("<") + std::string(name) + ">"; }

// Walks the body once with a stack of open aggregates, and finds every
// departure of its content from the tables.
class Walker {
public:
    // A walker of the part of file from begin to stop. Not floating: the
    // first part, from the body's start; floating: a later part, which
    // begins inside aggregates it does not know.
    Walker(std::string_view file, const Standard::HeaderFacts& facts, bool floating)
        : m_tables(Standard::StandardTables()),
          m_file(file),
          m_end(file.data() + file.size()),
          m_facts(facts),
          m_floating(floating) {
        m_context.version = facts.version;
        m_context.utf8 = facts.charset == Standard::Charset::Utf8;
        m_stack.reserve(32);
        Frame first;
        if (floating) {
            first.floating = true;
        } else {
            first.name = "#document";
            first.offset = facts.bodyStart;
            first.model = m_tables.DocumentModel();
        }
        m_stack.push_back(first);
        m_segmentStarts.push_back(0);
    }

    // Walks the tags that begin from begin on and before stop.
    void Walk(std::size_t begin, std::size_t stop) {
        std::size_t at = begin;
        stop = std::min(stop, m_file.size());
        m_begin = begin;
        m_stop = stop;
        // What a floating part keeps for the join may take a thirty-second
        // of its bytes; past that it stops, and the join walks the rest, so
        // that a part of mostly such content (a message set passed over)
        // costs time, not memory.
        const std::size_t budget = (stop - std::min(begin, stop)) / 32;
        std::size_t tags = 0;
        while (at < stop && m_leftAt == std::string_view::npos) {
            constexpr std::size_t kTagsBetweenLooks = 1024;
            if (m_floating && ++tags % kTagsBetweenLooks == 0 && KeptBytes() > budget && m_file[at] == '<') {
                m_leftAt = at;
                break;
            }
            // Mostly the place after a value is already the next tag's "<".
            if (m_file[at] != '<') {
                const void* found = std::memchr(m_file.data() + at, '<', stop - at);
                if (found == nullptr) {
                    break;
                }
                at = static_cast<std::size_t>(static_cast<const char*>(found) - m_file.data());
            }
            at = Markup(at);
        }
        m_reached = std::max(at, stop);
    }

    // Takes over what the walk of the next part found: replays its events
    // on the aggregates it began inside, keeps its findings except those
    // made inside content that is passed over, and goes on with the
    // aggregates it left open.
    void Absorb(Walker& part) {
        if (m_reached > part.m_begin) {
            // The part began inside markup the walk before it read to its
            // end (a comment, a CDATA value): it is walked again from there.
            Walk(m_reached, part.m_stop);
            return;
        }
        std::size_t next = 0;     // the next event
        std::size_t unknown = 0;  // the next of the part's unknown-tag marks
        std::size_t restart = std::string_view::npos;
        std::size_t rewalk = std::string_view::npos;
        std::size_t segmentBegin = part.m_begin;
        std::size_t overflow = 0;  // the next of the part's overflow entries
        const std::size_t segments = part.m_segmentStarts.size();
        for (std::size_t segment = 0; segment < segments && restart == std::string_view::npos; ++segment) {
            const bool followed = m_stack.back().model != kNoModel;
            if (!followed && part.ClosedAnyOf(m_stack)) {
                // Inside content passed over, where an end tag the part read
                // as closing its own aggregate may close one of these: the
                // walk goes on from this stretch's start.
                rewalk = segmentBegin;
                break;
            }
            const std::size_t from = part.m_segmentStarts[segment];
            std::size_t to = segment + 1 < segments ? part.m_segmentStarts[segment + 1] : part.m_findings.size();
            // The events of this stretch, up to the Close that ends it, and
            // the first unknown tag in it that its aggregate makes an
            // aggregate, where the part read on as if it were an element.
            std::size_t last = next;
            std::size_t unknownAfter = unknown;
            for (; last < part.m_events.size(); ++last) {
                const FloatingEvent event = part.m_events[last];
                if (event.What() == FloatingEvent::Kind::Close) {
                    break;
                }
                if (event.What() == FloatingEvent::Kind::Unknown) {
                    if (followed && !IsEmptyElement(event.Offset(), m_stack.back())) {
                        restart = event.Offset();
                        to = part.m_unknownMarks[unknownAfter];
                        break;
                    }
                    ++unknownAfter;
                }
            }
            // Findings made inside content passed over, or after the part
            // misread a tag, are as if never found.
            if (followed) {
                for (std::size_t kept = from; kept < to; ++kept) {
                    ++CountOf(part.m_findings[kept].check, part.m_findings[kept].severity).found;
                    m_findings.push_back(std::move(part.m_findings[kept]));
                }
                for (; overflow < part.m_overflow.size() && part.m_overflow[overflow].segment <= segment; ++overflow) {
                    const CheckCount& count = part.m_overflow[overflow].count;
                    if (part.m_overflow[overflow].segment < segment ||
                        (restart != std::string_view::npos && count.firstLeftOut >= restart)) {
                        continue;
                    }
                    CheckCount& mine = CountOf(count.check, count.severity);
                    mine.firstLeftOut =
                        mine.leftOut ? std::min(mine.firstLeftOut, count.firstLeftOut) : count.firstLeftOut;
                    mine.leftOut = true;
                    mine.found += count.found;
                }
            }
            for (; next < last; ++next) {
                const FloatingEvent event = part.m_events[next];
                if (!followed || event.What() == FloatingEvent::Kind::Unknown) {
                    continue;
                }
                // A placed child's name is one of the tables', as it was found there.
                const std::string_view name = m_tables.NameOf(event.Id()).text;
                if (event.What() == FloatingEvent::Kind::Place) {
                    Place(m_stack.back(), event.Id(), name, event.Offset());
                } else {
                    const std::size_t afterTag = m_file.find('>', event.Offset()) + 1;
                    ApplyDate(m_stack.back(), event.Id(), event.Offset(), ContentAfter(afterTag).value);
                }
            }
            unknown = unknownAfter;
            if (restart != std::string_view::npos) {
                break;
            }
            if (next < part.m_events.size()) {
                const FloatingEvent close = part.m_events[next++];
                Close(NameAt(close.Offset() + 2));
                segmentBegin = m_file.find('>', close.Offset()) + 1;
            }
            if (segment + 1 == segments && followed) {
                for (std::size_t frame = 1; frame < part.m_stack.size() && m_stack.size() < kDeepest; ++frame) {
                    m_stack.push_back(part.m_stack[frame]);
                }
            }
        }
        if (rewalk != std::string_view::npos) {
            Walk(rewalk, part.m_stop);
        } else if (restart != std::string_view::npos) {
            // The unknown tag is an aggregate here, whose content is passed
            // over: the walk goes on inside it, as one walk would have.
            const std::size_t after = m_file.find('>', restart) + 1;
            Frame frame;
            frame.name = NameAt(restart + 1);
            frame.offset = restart;
            m_stack.push_back(frame);
            Walk(after, part.m_stop);
        } else if (part.m_leftAt != std::string_view::npos) {
            // The part stopped where only the aggregates it began inside
            // could say what a tag is: the rest is walked from here.
            Walk(part.m_leftAt, part.m_stop);
        } else {
            m_reached = part.m_reached;
        }
    }

    // Whether an unknown tag at open without a value, and without its own end
    // tag after it, is an empty element in parent (the next tag is a child of
    // parent, in a file without end tags) or an aggregate.
    bool IsEmptyElement(std::size_t open, const Frame& parent) const {
        if (m_facts.xml) {
            return false;
        }
        const Content content = ContentAfter(m_file.find('>', open) + 1);
        if (content.next >= m_file.size()) {
            return false;
        }
        const std::string_view next = StartTagName(content.next);
        const std::uint16_t sibling = next.empty() ? kNoName : m_tables.Find(next, m_end);
        return sibling != kNoName && m_tables.SlotOf(m_tables.ModelOf(parent.model), sibling) >= 0;
    }

    // The end of the file: the file's own content is checked where
    // every aggregate was closed (the parser reports those left open).
    std::vector<StandardFinding> Finish() {
        if (m_stack.size() == 1 && !m_stack.front().floating) {
            Finish(m_stack.front());
        }
        return std::move(m_findings);
    }

    // How many findings of each check were found, and where the first one
    // not listed is.
    static constexpr std::size_t kMostOfOneCheck = 1000;
    struct CheckCount {
        std::string_view check;
        StandardSeverity severity;
        std::size_t found = 0;
        bool leftOut = false;  // some found were not listed
        std::size_t firstLeftOut = 0;
    };
    const std::vector<CheckCount>& Counts() const { return m_counts; }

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
            m_closeOffset = open;
            Close(m_file.substr(next + 1, nameEnd - next - 1));
            return close == std::string_view::npos ? m_file.size() : close + 1;
        }
        const std::size_t nameEnd = ByteScan::SkipOfxName(m_file, next);
        if (nameEnd == next) {
            return next;  // no tag: the parser reports it
        }
        const std::size_t close =
            nameEnd < m_file.size() && m_file[nameEnd] == '>' ? nameEnd : m_file.find('>', nameEnd);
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
        if (parent.model == kNoModel && !parent.floating) {
            return after;  // content passed over: only end tags matter
        }
        const std::uint16_t id = m_tables.Find(name, m_end);
        if (id == kNoName) {
            return OpenUnknown(name, open, after, selfClosing);
        }
        const Standard::Name& known = m_tables.NameOf(id);
        if (parent.floating) {
            m_events.emplace_back(FloatingEvent::Kind::Place, id, open);
        } else {
            Place(parent, id, name, open);
        }
        if (known.element != nullptr) {
            return ReadElement(*known.element, id, name, open, after, selfClosing);
        }
        if (known.passedOver &&
            std::find(m_passedOverNames.begin(), m_passedOverNames.end(), name) == m_passedOverNames.end()) {
            // One note for each name here; the file's end makes them one.
            m_passedOverNames.push_back(name);
            Add(kCoverage, StandardSeverity::Note, open, name, "", "", "");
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
            if (m_floating) {
                Frame closed;
                closed.id = m_tables.Find(name, m_end);
                NoteClosed(closed);
            }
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
        const bool dotted = name.find('.') != std::string_view::npos;
        const Content content = selfClosing ? Content{{}, after} : ContentAfter(after);
        std::size_t end = 0;
        const bool ownEnd = !selfClosing && content.next < m_file.size() && IsEndTagOf(content.next, name, end);
        if (!dotted) {
            if (IsFull(kUnknown)) {
                Add(kUnknown, StandardSeverity::Warning, open, "", "", {}, {});
            } else {
                Add(kUnknown, StandardSeverity::Warning, open, name, "",
                    Tag(name) + " is no element of the OFX standard",
                    std::string("remove ") + Tag(name) + ", or write a private element with a dot in its name, e.g. " +
                        "BANK." + std::string(name));
            }
        }
        if (parent.floating && !selfClosing && !ownEnd && content.value.empty()) {
            // Whether it is an element or an aggregate depends on the
            // aggregate it stands in, which the parts before know. Read on
            // as if it were an element; where it is not, the parts are
            // joined from here again.
            m_events.emplace_back(FloatingEvent::Kind::Unknown, kNoName, open);
            m_unknownMarks.push_back(m_findings.size());
            return content.next;
        }
        if (selfClosing) {
            return after;
        }
        if (ownEnd) {
            m_closedUnknown = m_closedUnknown || m_floating;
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
            if (!parent.floating) {
                ApplyDate(parent, id, open, content.value);
            } else if (rule.kind == Standard::ValueKind::Date) {
                m_events.emplace_back(FloatingEvent::Kind::Date, id, open);
            }
        }
        std::size_t end = 0;
        if (content.next < m_file.size() && IsEndTagOf(content.next, name, end)) {
            return end;
        }
        if (m_facts.xml && !m_reportedEndTag) {
            m_reportedEndTag = true;
            Add(kEndTag, StandardSeverity::Error, open, name, "",
                Tag(name) +
                    " has no end tag, which every element of an OFX 2 (XML) file has; the file may have "
                    "more such elements, this is the first",
                std::string("write </") + std::string(name) + "> after the value, or give the file an OFX 1 header");
        }
        return content.next;
    }

    // Keeps a dated child's moment where its aggregate compares two.
    void ApplyDate(Frame& parent, std::uint16_t id, std::size_t open, std::string_view value) {
        if (parent.model == kNoModel) {
            return;
        }
        const Standard::Model& model = m_tables.ModelOf(parent.model);
        if (id != model.rangeFirst && id != model.rangeSecond) {
            return;
        }
        std::int64_t moment = 0;
        if (value.empty() || !Standard::DateMoment(value, moment)) {
            return;
        }
        if (id == model.rangeFirst) {
            parent.haveFirst = true;
            parent.first = moment;
            parent.firstOffset = open;
            parent.firstValue = value;
        } else {
            parent.haveSecond = true;
            parent.second = moment;
            parent.secondValue = value;
        }
    }

    // The tag name that begins at at.
    std::string_view NameAt(std::size_t at) const { return m_file.substr(at, ByteScan::SkipOfxName(m_file, at) - at); }

    // Where a child stands in its parent: allowed, repeated, in order.
    void Place(Frame& parent, std::uint16_t id, std::string_view name, std::size_t open) {
        const Standard::Model& model = m_tables.ModelOf(parent.model);
        const int slot = m_tables.SlotOf(model, id);
        if (slot < 0) {
            if (IsFull(kMisplaced)) {
                Add(kMisplaced, StandardSeverity::Error, open, "", "", {}, {});
            } else {
                Add(kMisplaced, StandardSeverity::Error, open, name, "",
                    Tag(name) + " does not belong in " + ParentName(parent) + ", which holds " + ChildList(model),
                    std::string("remove ") + Tag(name) + " from " + ParentName(parent) +
                        " or move it where it belongs");
            }
            return;
        }
        const std::uint64_t bit = std::uint64_t{1} << slot;
        if ((parent.seen & bit & model.singleSlots) != 0) {
            const Standard::Slot& place = model.slots[static_cast<std::size_t>(slot)];
            if (IsFull(kRepeated)) {
                Add(kRepeated, StandardSeverity::Error, open, "", "", {}, {});
            } else {
                Add(kRepeated, StandardSeverity::Error, open, name, "",
                    place.childCount > 1
                        ? ParentName(parent) + " holds one of " + SlotNames(model, place, ", ") + ", and " + Tag(name) +
                              " is a second"
                        : Tag(name) + " stands a second time in " + ParentName(parent) + ", which holds it once",
                    std::string("keep one ") + SlotNames(model, place, " or ") + " in each " + ParentName(parent));
            }
        } else if (!model.anyOrder && slot < parent.lastSlot) {
            const Standard::Slot& later = model.slots[static_cast<std::size_t>(parent.lastSlot)];
            if (IsFull(kOrder)) {
                Add(kOrder, StandardSeverity::Warning, open, "", "", {}, {});
            } else {
                Add(kOrder, StandardSeverity::Warning, open, name, "",
                    Tag(name) + " stands after <" +
                        std::string(m_tables.NameOf(model.children[later.firstChild].name).text) + "> in " +
                        ParentName(parent) + "; the standard puts it before",
                    std::string("write the children of ") + ParentName(parent) + " in the order " + ChildList(model));
            }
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
                Add(kRequired, StandardSeverity::Error, frame.offset, "OFX", "", "the body has no <OFX> aggregate",
                    "put the statement inside <OFX> and </OFX>");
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
            if (m_floating && m_stack.size() > 1) {
                // An end tag of none of the aggregates this part opened,
                // while some are open: whether it closes them with an
                // aggregate it began inside, or stands alone, the parts
                // before know; the walk goes on from here when they are joined.
                m_leftAt = m_closeOffset;
            } else if (m_floating) {
                // It closes an aggregate this part began inside, which the
                // part before knows.
                m_events.emplace_back(FloatingEvent::Kind::Close, id, m_closeOffset);
                m_segmentStarts.push_back(m_findings.size());
                // Each stretch reports its own first element without an end
                // tag, as the stretch before may be inside content passed over.
                m_reportedEndTag = false;
            }
            return;  // otherwise an end tag without its start tag: the parser reports it
        }
        while (m_stack.size() >= index) {
            if (m_floating) {
                NoteClosed(m_stack.back());
            }
            Finish(m_stack.back());
            m_stack.pop_back();
        }
    }

    // A floating part remembers the names of the aggregates it closed: where
    // it turns out to have been inside content passed over, such an end tag
    // may instead have closed an aggregate it began inside.
    void NoteClosed(const Frame& frame) {
        if (frame.id == kNoName) {
            m_closedUnknown = true;
            return;
        }
        m_closedNames.resize(std::max<std::size_t>(m_closedNames.size(), frame.id / 64 + 1));
        m_closedNames[frame.id / 64] |= std::uint64_t{1} << (frame.id % 64);
    }

    // The bytes a floating part keeps for the join.
    std::size_t KeptBytes() const {
        return (m_events.size() + m_segmentStarts.size() + m_unknownMarks.size()) * sizeof(std::uint64_t) +
               m_overflow.size() * sizeof(Overflow);
    }

    bool ClosedAnyOf(const std::vector<Frame>& stack) const {
        for (const Frame& frame : stack) {
            if (frame.id == kNoName ? m_closedUnknown && !frame.name.empty() && frame.name != "#document"
                                    : frame.id / 64 < m_closedNames.size() &&
                                          (m_closedNames[frame.id / 64] >> (frame.id % 64) & 1) != 0) {
                return true;
            }
        }
        return false;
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
        CheckCount& count = CountOf(check, severity);
        if (++count.found > kMostOfOneCheck) {
            if (!count.leftOut) {
                count.leftOut = true;
                count.firstLeftOut = offset;
            }
            if (m_floating) {
                // Counted by stretch, as a stretch may turn out to be inside
                // content passed over.
                const std::size_t segment = m_segmentStarts.size() - 1;
                auto stretch = std::find_if(m_overflow.begin() + static_cast<std::ptrdiff_t>(m_overflowOfSegment),
                                            m_overflow.end(),
                                            [check](const Overflow& entry) { return entry.count.check == check; });
                if (m_overflowSegment != segment) {
                    m_overflowSegment = segment;
                    m_overflowOfSegment = m_overflow.size();
                    stretch = m_overflow.end();
                }
                if (stretch == m_overflow.end()) {
                    m_overflow.push_back({segment, {check, severity, 0, true, offset}});
                    stretch = m_overflow.end() - 1;
                }
                ++stretch->count.found;
            }
            return;
        }
        m_findings.push_back(
            {check, severity, offset, std::string(element), std::string(value), std::move(message), std::move(hint)});
    }

    // Whether a check lists no more findings: its next ones are only
    // counted, and their words need not be made.
    bool IsFull(std::string_view check) const {
        const auto count = std::find_if(m_counts.begin(), m_counts.end(),
                                        [check](const CheckCount& counted) { return counted.check == check; });
        return count != m_counts.end() && count->found >= kMostOfOneCheck;
    }

    CheckCount& CountOf(std::string_view check, StandardSeverity severity) {
        auto count = std::find_if(m_counts.begin(), m_counts.end(),
                                  [check](const CheckCount& counted) { return counted.check == check; });
        if (count == m_counts.end()) {
            m_counts.push_back({check, severity});
            return m_counts.back();
        }
        return *count;
    }

    // A file of aggregates opened and never closed would grow the stack
    // without end: past this depth, aggregates hold no place of their own.
    static constexpr std::size_t kDeepest = 256;

    const Standard::Tables& m_tables;
    std::string_view m_file;
    const char* m_end;  // the file's end: no scan reads past it
    const Standard::HeaderFacts& m_facts;
    bool m_floating;
    std::vector<StandardFinding> m_findings;
    std::vector<CheckCount> m_counts;
    Standard::ValueContext m_context;
    std::vector<Frame> m_stack;
    bool m_reportedEndTag = false;
    std::vector<std::string_view> m_passedOverNames;
    std::size_t m_closeOffset = 0;  // the "<" of the end tag being read
    std::size_t m_begin = 0;        // where this part begins
    std::size_t m_stop = 0;         // where this part ends
    std::size_t m_reached = 0;      // where its walk ended: past its end where markup ran over it
    // Where a floating part stopped, leaving the rest to be walked when the
    // parts are joined; npos while it goes on.
    std::size_t m_leftAt = std::string_view::npos;
    // A floating part's events, and where in its findings each stretch
    // between two of its Close events begins.
    std::vector<FloatingEvent> m_events;
    std::vector<std::size_t> m_segmentStarts;
    std::vector<std::uint64_t> m_closedNames;  // a bit for each name id a floating part closed
    bool m_closedUnknown = false;              // and whether it closed a name the tables do not hold
    // For each Unknown event, how many findings the part had made by then.
    std::vector<std::size_t> m_unknownMarks;
    // A floating part's findings past the most listed, by stretch and check.
    struct Overflow {
        std::size_t segment;
        CheckCount count;
    };
    std::vector<Overflow> m_overflow;
    std::size_t m_overflowSegment = std::string_view::npos;
    std::size_t m_overflowOfSegment = 0;
};

// The findings of every part in file order, made final: the notes of
// content passed over become one, the end tag missing in an OFX 2 file is
// reported at its first place only, and a check that found more than it
// lists says how many more.
// Findings at one place come in the order of the checks that find them:
// the header's, where the element stands, what it is, what it lacks. The
// order is the same however the file was walked, whole or in parts.
int RankOf(std::string_view check) {
    constexpr std::string_view kOrderOfChecks[] = {
        "header", "charset", kMisplaced, kRepeated, kOrder, kUnknown, kAggregateValue, kEndTag, kRequired, kDateRange,
    };
    for (std::size_t rank = 0; rank < std::size(kOrderOfChecks); ++rank) {
        if (kOrderOfChecks[rank] == check) {
            return static_cast<int>(rank);
        }
    }
    return check.starts_with("value-") ? static_cast<int>(std::size(kOrderOfChecks)) : -1;
}

void SortByPlace(std::vector<StandardFinding>& findings) {
    std::stable_sort(findings.begin(), findings.end(), [](const StandardFinding& a, const StandardFinding& b) {
        return a.offset != b.offset ? a.offset < b.offset : RankOf(a.check) < RankOf(b.check);
    });
}

std::vector<StandardFinding> Finalized(std::vector<StandardFinding> findings,
                                       const std::vector<Walker::CheckCount>& counts) {
    SortByPlace(findings);
    std::vector<StandardFinding> final;
    final.reserve(findings.size());
    std::vector<std::string> passedOver;
    std::size_t passedOverOffset = 0;
    bool endTag = false;
    // Each check lists its first findings in file order, of all parts.
    struct Listed {
        std::string_view check;
        std::size_t count = 0;
        bool skipped = false;
        std::size_t firstSkipped = 0;
    };
    std::vector<Listed> listed;
    for (StandardFinding& finding : findings) {
        if (finding.check == kCoverage && finding.message.empty()) {
            if (passedOver.empty()) {
                passedOverOffset = finding.offset;
            }
            if (std::find(passedOver.begin(), passedOver.end(), finding.element) == passedOver.end()) {
                passedOver.push_back(finding.element);
            }
            continue;
        }
        if (finding.check == kEndTag) {
            if (endTag) {
                continue;
            }
            endTag = true;
        }
        auto list = std::find_if(listed.begin(), listed.end(),
                                 [&finding](const Listed& entry) { return entry.check == finding.check; });
        if (list == listed.end()) {
            listed.push_back({finding.check});
            list = listed.end() - 1;
        }
        if (list->count == Walker::kMostOfOneCheck) {
            if (!list->skipped) {
                list->skipped = true;
                list->firstSkipped = finding.offset;
            }
            continue;
        }
        ++list->count;
        final.push_back(std::move(finding));
    }
    for (const Walker::CheckCount& count : counts) {
        const auto list = std::find_if(listed.begin(), listed.end(),
                                       [&count](const Listed& entry) { return entry.check == count.check; });
        const std::size_t shown = list == listed.end() ? 0 : list->count;
        std::size_t from = count.leftOut ? count.firstLeftOut : std::string_view::npos;
        if (list != listed.end() && list->skipped) {
            from = std::min(from, list->firstSkipped);
        }
        if (count.check == kCoverage || count.found <= shown || from == std::string_view::npos) {
            continue;
        }
        const std::size_t more = count.found - shown;
        final.push_back({count.check, count.severity, from, "", "",
                         "and " + std::to_string(more) + " more " + std::string(count.check) +
                             " findings from here on, not listed one by one; the first " +
                             std::to_string(Walker::kMostOfOneCheck) + " are",
                         "fix the listed ones and check the file again"});
    }
    if (!passedOver.empty()) {
        constexpr std::size_t kNamed = 4;
        std::string names;
        for (std::size_t i = 0; i < passedOver.size() && i < kNamed; ++i) {
            const bool last = i + 1 == std::min(passedOver.size(), kNamed) && passedOver.size() <= kNamed;
            names += i == 0 ? "" : (last ? " and " : ", ");
            names += Tag(passedOver[i]);
        }
        if (passedOver.size() > kNamed) {
            names += " and " + std::to_string(passedOver.size() - kNamed) + " more";
        }
        final.push_back(
            {kCoverage, StandardSeverity::Note, passedOverOffset, "", "",
             "the checks against the standard do not cover " + names + ": their content was passed over, not checked",
             "nothing to change; check these parts with the program that reads them"});
    }
    SortByPlace(final);
    return final;
}

}  // namespace

struct StandardValidation::Part {
    Walker walker;
    std::size_t begin;
    std::size_t stop;
};

StandardValidation::StandardValidation(std::string_view file, std::size_t parts, std::size_t leastPartBytes)
    : m_text(file) {
    m_facts = Standard::CheckHeader(file, m_headerFindings);
    Split(parts, leastPartBytes);
}

StandardValidation::~StandardValidation() = default;

void StandardValidation::Split(std::size_t parts, std::size_t leastPartBytes) {
    const std::size_t begin = std::min(m_facts.bodyStart, m_text.size());
    const std::size_t body = m_text.size() - begin;
    parts = std::max<std::size_t>(1, std::min(parts, body / std::max<std::size_t>(leastPartBytes, 1)));
    std::vector<std::size_t> starts{begin};
    for (std::size_t part = 1; part < parts; ++part) {
        // A part begins at a start tag, never inside one.
        std::size_t at = begin + body / parts * part;
        while (at < m_text.size() &&
               !(m_text[at] == '<' && at + 1 < m_text.size() && m_text[at + 1] >= 'A' && m_text[at + 1] <= 'Z')) {
            const std::size_t next = m_text.find('<', at + 1);
            at = next == std::string_view::npos ? m_text.size() : next;
        }
        if (at < m_text.size() && at > starts.back()) {
            starts.push_back(at);
        }
    }
    for (std::size_t part = 0; part < starts.size(); ++part) {
        const std::size_t stop = part + 1 < starts.size() ? starts[part + 1] : m_text.size();
        m_parts.push_back(std::make_unique<Part>(Part{Walker(m_text, m_facts, part > 0), starts[part], stop}));
    }
}

// With several parts, the scan of the body's bytes against the character
// set is a part of its own, the last; with one, the walk does it too.
std::size_t StandardValidation::Parts() const { return m_parts.size() == 1 ? 1 : m_parts.size() + 1; }

void StandardValidation::RunPart(std::size_t part) {
    if (part == m_parts.size() || m_parts.size() == 1) {
        Standard::CheckCharset(m_text, m_facts, m_charsetFindings);
    }
    if (part < m_parts.size()) {
        Part& run = *m_parts[part];
        run.walker.Walk(run.begin, run.stop);
    }
}

std::vector<StandardFinding> StandardValidation::Finish() {
    Walker& first = m_parts.front()->walker;
    for (std::size_t part = 1; part < m_parts.size(); ++part) {
        first.Absorb(m_parts[part]->walker);
    }
    const std::vector<Walker::CheckCount> counts = first.Counts();
    std::vector<StandardFinding> findings = first.Finish();
    for (StandardFinding& finding : m_charsetFindings) {
        findings.push_back(std::move(finding));
    }
    for (StandardFinding& finding : m_headerFindings) {
        findings.push_back(std::move(finding));
    }
    return Finalized(std::move(findings), counts);
}

std::vector<StandardFinding> ValidateStandard(std::string_view file) {
    StandardValidation validation(file, 1);
    validation.RunPart(0);
    return validation.Finish();
}

std::vector<StandardFinding> ValidateStandard(std::string_view file, Executor* executor) {
    StandardValidation validation(file, executor != nullptr ? executor->MostThreads() : 1);
    TaskGroup parts(executor);
    for (std::size_t part = 1; part < validation.Parts(); ++part) {
        parts.Run([&validation, part] { validation.RunPart(part); });
    }
    validation.RunPart(0);
    parts.Wait();
    return validation.Finish();
}
