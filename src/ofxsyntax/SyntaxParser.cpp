#include "ofxsyntax/SyntaxParser.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cstdint>
#include <initializer_list>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "io/ByteScan.h"

namespace {

using ByteScan::IsWhiteSpace;
using ByteScan::SkipWhiteSpace;

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

// The end of text[from, end) without the white space it ends in.
std::size_t TrimWhiteSpaceBack(std::string_view text, std::size_t from, std::size_t end) {
    while (end > from && IsWhiteSpace(text[end - 1])) {
        --end;
    }
    return end;
}

// The characters that end a tag's name: white space, control characters
// and those of markup. Any other can stand in a name, which is invalid
// rather than the tag malformed unless it is made of OFX name characters
// (upper-case letters, digits, "." and "_") only.
constexpr std::array<bool, 256> MakeNameEnds() {
    std::array<bool, 256> table{};
    for (int c = 0; c <= 0x20; ++c) {
        table[static_cast<std::size_t>(c)] = true;
    }
    for (const char c : std::string_view("<>/=\"'&?!\x7f")) {
        table[static_cast<unsigned char>(c)] = true;
    }
    return table;
}

constexpr std::array<bool, 256> kNameEnds = MakeNameEnds();

bool EndsName(char c) { return kNameEnds[static_cast<unsigned char>(c)]; }

// The length of the entity reference at text[0] == '&', 0 when it is none
// of the predefined or numeric ones.
std::size_t EntityLength(std::string_view text) {
    for (const std::string_view named : {"&lt;", "&gt;", "&amp;", "&apos;", "&quot;"}) {
        if (text.starts_with(named)) {
            return named.size();
        }
    }
    if (!text.starts_with("&#")) {
        return 0;
    }
    const bool hex = text.size() > 2 && text[2] == 'x';
    std::size_t i = hex ? 3 : 2;
    const std::size_t digitsStart = i;
    while (i < text.size() && ((text[i] >= '0' && text[i] <= '9') ||
                               (hex && ((text[i] >= 'a' && text[i] <= 'f') || (text[i] >= 'A' && text[i] <= 'F'))))) {
        ++i;
    }
    return i > digitsStart && i < text.size() && text[i] == ';' ? i + 1 : 0;
}

// Message texts are joined piece by piece (GCC 12 misreports chains of
// "literal" + std::string as overlapping copies).
std::string Join(std::initializer_list<std::string_view> pieces) {
    std::string text;
    for (const std::string_view piece : pieces) {
        text += piece;
    }
    return text;
}

struct Tag {
    bool end = false;          // "</NAME>"
    bool selfClosing = false;  // "<NAME/>"
    std::string_view name;
    bool ofxName = false;    // the name is made of OFX name characters only
    std::size_t length = 0;  // from "<" to ">" inclusive; 0 when malformed
};

class SyntaxParser {
public:
    SyntaxParser(std::string_view text, Dialect dialect, SyntaxParseOptions options, ErrorList& errors,
                 TokenSink* tokens)
        : m_text(text),
          m_dialect(dialect),
          m_options(options),
          m_errors(errors),
          m_tokens(tokens),
          m_textStart(std::min(text.find_first_not_of(kWhiteSpace, options.bodyStart), text.size())),
          m_position(std::min(options.bodyStart, text.size())) {
        m_open.reserve(kMaxDepth);
    }

    SyntaxParseOutcome Run() {
        std::size_t untilStopCheck = 1;  // a stop asked for before the parse is seen at once
        while (!m_stopped && m_position < m_text.size()) {
            if (--untilStopCheck == 0) {
                untilStopCheck = kMarkupsBetweenStopChecks;
                if (StopAsked()) {
                    return SyntaxParseOutcome::Stopped;
                }
            }
            // Markup mostly follows after a little white space; a search
            // is needed only past other text.
            std::size_t markup = SkipWhiteSpace(m_text, m_position);
            if (markup < m_text.size() && m_text[markup] != '<') {
                markup = m_text.find('<', markup);
                CheckLooseText(m_position, markup == std::string_view::npos ? m_text.size() : markup);
            }
            if (markup >= m_text.size() || m_stopped) {
                break;
            }
            m_position = markup;
            ReadMarkup();
        }
        // A stop asked for near the end still ends the parse as stopped.
        if (StopAsked()) {
            return SyntaxParseOutcome::Stopped;
        }
        if (!m_stopped) {
            Finish();
        }
        if (m_moreUnclosed > 0) {
            AddUnclosedCount();
        }
        if (m_tokensRefused) {
            return SyntaxParseOutcome::TokensRefused;
        }
        if (m_errors.OutOfMemory()) {
            return SyntaxParseOutcome::OutOfMemory;
        }
        return m_errors.Empty() ? SyntaxParseOutcome::Clean : SyntaxParseOutcome::Faulty;
    }

private:
    struct OpenAggregate {
        std::string_view name;
        std::size_t offset;
    };

    bool StopAsked() const { return m_options.stop != nullptr && m_options.stop->load(std::memory_order_relaxed); }

    bool Xml() const { return m_dialect == Dialect::Xml; }
    bool InsideRoot() const { return !m_open.empty(); }
    std::string_view Rest(std::size_t from) const { return m_text.substr(from); }

    void Report(SyntaxError code, std::size_t offset, std::string_view otherInfo, std::string_view message = {}) {
        m_tokens = nullptr;
        if (!m_errors.Add(code, offset, otherInfo, message) || !m_options.recover) {
            m_stopped = true;
        }
    }

    void AddToken(TokenKind kind, std::string_view name, std::string_view value = {}) {
        if (m_tokens == nullptr) {
            return;
        }
        if (!m_tokens->Add(kind, static_cast<std::uint16_t>(m_open.size()), name, value)) {
            m_tokens = nullptr;
            m_tokensRefused = true;
            m_stopped = true;
        }
    }

    // What makes the text OFX 1.x SGML, for messages: the OFXHEADER, DATA
    // and VERSION lines of the file's header, where it has them. Found once.
    const std::string& SgmlDeclaredBy() {
        if (!m_sgmlDeclaredBy.empty()) {
            return m_sgmlDeclaredBy;
        }
        const std::string_view header = m_text.substr(0, m_options.bodyStart);
        std::string fields;
        std::size_t firstLine = 0;
        // A byte order mark may open the file.
        for (std::size_t start = header.starts_with("\xEF\xBB\xBF") ? 3 : 0; start < header.size();) {
            const std::size_t end = std::min(header.find_first_of("\r\n", start), header.size());
            const std::size_t first = std::min(header.find_first_not_of(kWhiteSpace, start), end);
            const std::string_view line = header.substr(first, TrimWhiteSpaceBack(header, first, end) - first);
            for (const std::string_view key : {"OFXHEADER:", "DATA:", "VERSION:"}) {
                if (line.starts_with(key)) {
                    fields += fields.empty() ? "" : ", ";
                    fields += line.substr(0, 32);
                    firstLine = firstLine == 0 ? m_errors.Line(first) : firstLine;
                }
            }
            start = end + 1;
        }
        m_sgmlDeclaredBy =
            fields.empty()
                ? "neither an OFX header nor an XML declaration stands before the first "
                  "tag, so the text is read as OFX 1.x SGML"
                : Join({"the header of line ", std::to_string(firstLine), " (", fields, ") declares OFX 1.x SGML"});
        return m_sgmlDeclaredBy;
    }

    // What makes the text OFX 2.x XML, for messages: the OFX processing
    // instruction with its OFXHEADER and VERSION, or the XML declaration.
    std::string XmlDeclaredBy() {
        if (m_ofxInstruction.empty()) {
            return Join({"the XML declaration of line ", std::to_string(m_errors.Line(m_textStart)),
                         " makes the text OFX 2.x XML"});
        }
        std::string fields;
        for (const std::string_view name : {"OFXHEADER=", "VERSION="}) {
            const std::size_t at = m_ofxInstruction.find(name);
            const std::size_t quote = at == std::string_view::npos ? at : at + name.size();
            if (quote >= m_ofxInstruction.size() ||
                (m_ofxInstruction[quote] != '"' && m_ofxInstruction[quote] != '\'')) {
                continue;
            }
            const std::size_t close = m_ofxInstruction.find(m_ofxInstruction[quote], quote + 1);
            if (close != std::string_view::npos && close - at <= 32) {
                fields += fields.empty() ? " (" : ", ";
                fields += m_ofxInstruction.substr(at, close + 1 - at);
            }
        }
        fields += fields.empty() ? "" : ")";
        const std::size_t at = static_cast<std::size_t>(m_ofxInstruction.data() - m_text.data());
        return Join({"the header of line ", std::to_string(m_errors.Line(at)), fields, " declares OFX 2.x XML"});
    }

    std::string OpenPath() const {
        if (m_open.empty()) {
            return "no aggregate is open";
        }
        std::string path = "open: ";
        for (std::size_t i = 0; i < m_open.size(); ++i) {
            path += i == 0 ? "" : " > ";
            path += m_open[i].name;
        }
        return path;
    }

    // Non-blank text between markup that belongs to no element's value.
    void CheckLooseText(std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            if (!IsWhiteSpace(m_text[i])) {
                if (InsideRoot()) {
                    Report(SyntaxError::MisplacedText, i,
                           Join({"text after ", m_lastTag, " that is no element's value"}));
                } else {
                    Report(SyntaxError::TextOutsideRoot, i,
                           Join({"only white space and markup may stand outside <",
                                 m_rootName.empty() ? "OFX" : m_rootName, ">"}));
                }
                return;
            }
        }
    }

    Tag ReadTag(std::size_t at) const {
        Tag tag;
        std::size_t i = at + 1;
        if (i < m_text.size() && m_text[i] == '/') {
            tag.end = true;
            ++i;
        }
        const std::size_t nameStart = i;
        i = ByteScan::SkipOfxName(m_text, i);
        tag.ofxName = true;
        // Mostly the name ends at the tag's ">", which is tested first.
        while (i < m_text.size() && m_text[i] != '>' && !EndsName(m_text[i])) {
            tag.ofxName = false;
            ++i;
        }
        tag.name = m_text.substr(nameStart, i - nameStart);
        i = SkipWhiteSpace(m_text, i);
        if (tag.name.empty() || i >= m_text.size()) {
            return tag;
        }
        if (m_text[i] == '>') {
            tag.length = i + 1 - at;
        } else if (!tag.end && m_text[i] == '/' && i + 1 < m_text.size() && m_text[i + 1] == '>') {
            tag.selfClosing = true;
            tag.length = i + 2 - at;
        }
        return tag;
    }

    // Skips a malformed piece of markup: on to the next "<".
    void SkipMalformed(std::string_view otherInfo) {
        Report(SyntaxError::MalformedTag, m_position, otherInfo);
        const std::size_t next = m_text.find('<', m_position + 1);
        m_position = next == std::string_view::npos ? m_text.size() : next;
    }

    // Where the markup at m_position ends: just past its terminator, searched
    // for from searchFrom on. Markup without one is reported as what (e.g.
    // "a comment") without its end and skipped as malformed; it has no end.
    std::optional<std::size_t> FindMarkupEnd(std::string_view what, std::string_view terminator,
                                             std::size_t searchFrom) {
        const std::size_t at = m_text.find(terminator, searchFrom);
        if (at == std::string_view::npos) {
            SkipMalformed(Join({what, " without its end \"", terminator, "\""}));
            return std::nullopt;
        }
        return at + terminator.size();
    }

    // Inlined into the loop of Run, which it is called from once a tag:
    // measured faster.
    [[gnu::always_inline]] void ReadMarkup() {
        const std::string_view rest = Rest(m_position);
        const char second = rest.size() > 1 ? rest[1] : '\0';
        if (second == '?') {
            ReadProcessingInstruction();
        } else if (second == '!' && rest.starts_with("<!--")) {
            ReadComment();
        } else if (second == '!' && Xml() && rest.starts_with("<![CDATA[")) {
            ReadLooseCdata();
        } else {
            const Tag tag = ReadTag(m_position);
            if (tag.name.size() > kMaxNameLength) {
                Report(SyntaxError::NameTooLong, m_position + (tag.end ? 2 : 1),
                       Join({"a name of ", std::to_string(tag.name.size()), " bytes; parsing stopped"}));
                m_stopped = true;
            } else if (tag.length == 0) {
                SkipMalformed("a tag is \"<NAME>\" or \"</NAME>\"");
            } else if (tag.selfClosing && !Xml()) {
                ReportSelfClosingTag(tag);
            } else {
                if (!tag.ofxName) {
                    Report(SyntaxError::InvalidTagName, m_position + (tag.end ? 2 : 1),
                           Join({"\"", tag.name, "\": names are upper-case letters, digits, \".\" and \"_\""}));
                }
                if (m_stopped) {
                    return;
                }
                if (tag.end) {
                    ReadEndTag(tag);
                } else {
                    ReadStartTag(tag);
                }
            }
        }
    }

    [[gnu::noinline, gnu::cold]] void ReportSelfClosingTag(const Tag& tag) {
        Report(SyntaxError::MalformedTag, m_position,
               Join({"\"<", tag.name, "/>\": a self-closing tag belongs to OFX 2.x XML, but ", SgmlDeclaredBy(),
                     ", where an element is written \"<", tag.name, ">value\""}));
        m_position += tag.length;
    }

    void ReadProcessingInstruction() {
        const std::optional<std::size_t> end =
            FindMarkupEnd("a processing instruction", Xml() ? "?>" : ">", m_position + 2);
        if (!end) {
            return;
        }
        const std::size_t length = *end - m_position;
        const std::string_view instruction = m_text.substr(m_position, length);
        const auto target = [&](std::string_view name) {
            return instruction.size() > name.size() + 2 && instruction.substr(2, name.size()) == name &&
                   (IsWhiteSpace(instruction[name.size() + 2]) || instruction[name.size() + 2] == '?' ||
                    instruction[name.size() + 2] == '>');
        };
        if (target("xml") && m_position != m_textStart) {
            Report(SyntaxError::MisplacedXmlDeclaration, m_position, "\"<?xml\" must open the text");
        } else if (InsideRoot()) {
            Report(SyntaxError::MisplacedText, m_position,
                   Join({"a processing instruction inside <", m_open.back().name, ">"}));
        } else if (target("OFX") && !m_rootSeen) {
            m_ofxInstructionSeen = true;
            m_ofxInstruction = instruction;
        }
        AddToken(TokenKind::Markup, instruction);
        m_position += length;
    }

    void ReadComment() {
        const std::optional<std::size_t> end = FindMarkupEnd("a comment", "-->", m_position + 4);
        if (!end) {
            return;
        }
        const std::size_t length = *end - m_position;
        AddToken(TokenKind::Markup, m_text.substr(m_position, length));
        m_position += length;
    }

    void ReadLooseCdata() {
        const std::optional<std::size_t> end = FindMarkupEnd("a CDATA section", "]]>", m_position + 9);
        if (!end) {
            return;
        }
        Report(InsideRoot() ? SyntaxError::MisplacedText : SyntaxError::TextOutsideRoot, m_position,
               "a CDATA section that is no element's value");
        m_position = *end;
    }

    // A value pending its optional (SGML) or required (XML) end tag ends here.
    // The error points just after the value, where the end tag belongs. An
    // XML body with more than one element left open is written the SGML way:
    // the first error says so, the others are only counted, for one closing
    // entry.
    void EndPendingElement() {
        if (m_pending.empty()) {
            return;
        }
        const std::string_view name = m_pending;
        m_pending = {};
        if (Xml()) {
            ReportElementNotClosed(name);
        }
    }

    // The closing entry that counts the XML elements left open after the
    // first. Out of line, as every error path here: the markup loop, into
    // which the tag readers are inlined, then keeps its own calls inline.
    [[gnu::noinline, gnu::cold]] void AddUnclosedCount() {
        m_errors.AddClosing(SyntaxError::MoreElementsNotClosed, m_moreUnclosedAt,
                            Join({"and ", std::to_string(m_moreUnclosed),
                                  m_moreUnclosed == 1 ? " more element without its end tag, at line "
                                                      : " more elements without end tags, first at line ",
                                  std::to_string(m_errors.Line(m_moreUnclosedAt))}));
    }

    // Out of the markup loop, which inlines EndPendingElement.
    [[gnu::noinline, gnu::cold]] void ReportElementNotClosed(std::string_view name) {
        if (m_firstUnclosed == nullptr) {
            Report(SyntaxError::ElementNotClosed, m_pendingValueEnd,
                   Join({"<", name, "> needs its end tag </", name, "> here: ", XmlDeclaredBy(),
                         ", where every element needs its end tag"}));
            // Not recorded when the list was full; the parse then stops.
            ParseError* recorded = m_errors.Last();
            if (recorded != nullptr &&
                recorded->errorCode == static_cast<std::int32_t>(SyntaxError::ElementNotClosed)) {
                m_firstUnclosed = recorded;
            }
            return;
        }
        if (m_moreUnclosed++ == 0) {
            char* otherInfo = m_firstUnclosed->otherInfo;
            const std::string amended =
                Join({std::string_view(otherInfo, strnlen(otherInfo, sizeof m_firstUnclosed->otherInfo)),
                      ", but the body is written as OFX 1.x SGML, which leaves elements open"});
            CopyCut(otherInfo, sizeof m_firstUnclosed->otherInfo, amended);
            m_moreUnclosedAt = m_pendingValueEnd;
            if (!m_errors.ReserveClosing()) {
                m_stopped = true;
            }
        }
    }

    // Inlined into the markup loop, the way most tags go: measured faster.
    [[gnu::always_inline]] void ReadStartTag(const Tag& tag) {
        const std::size_t tagOffset = m_position;
        EndPendingElement();
        if (m_stopped) {
            return;
        }
        if (!InsideRoot()) {
            if (m_rootSeen) {
                Report(SyntaxError::SecondRoot, tagOffset,
                       Join({"<", tag.name, "> after the root <", m_rootName, "> was closed"}));
            } else {
                m_rootSeen = true;
                m_rootName = tag.name;
                if (Xml() && !m_ofxInstructionSeen) {
                    Report(SyntaxError::MissingOfxInstruction, tagOffset,
                           Join({"an OFX 2.x file gives \"<?OFX ...?>\" before <", tag.name, ">"}));
                }
            }
            if (m_stopped) {
                return;
            }
        }
        m_position += tag.length;
        m_lastTag = m_text.substr(tagOffset, tag.length);
        if (tag.selfClosing) {
            AddToken(TokenKind::Element, tag.name);
            return;
        }
        // The white space after an aggregate's start tag ends at the next
        // tag, which needs no search.
        const std::size_t valueStart = SkipWhiteSpace(m_text, m_position);
        const bool nextIsMarkup = valueStart == m_text.size() || (m_text[valueStart] == '<' && !Xml());
        ByteScan::MarkupAhead ahead{valueStart, valueStart};
        if (!nextIsMarkup) {
            ahead = ByteScan::FindMarkup(m_text, valueStart);
            if (Xml() && Rest(ahead.markup).starts_with("<![CDATA[")) {
                ahead.markup = FindValueEnd(ahead.markup);
                ahead.contentEnd = TrimWhiteSpaceBack(m_text, valueStart, ahead.markup);
            }
        }
        const std::size_t valueEnd = ahead.markup;
        const std::string_view value = m_text.substr(valueStart, ahead.contentEnd - valueStart);
        if (value.size() > kMaxValueLength) {
            Report(SyntaxError::ValueTooLong, valueStart,
                   Join({"<", tag.name, "> has a value of ", std::to_string(value.size()), " bytes; parsing stopped"}));
            m_stopped = true;
            return;
        }
        if (!value.empty()) {
            if (Xml()) {
                CheckEntities(m_position, valueEnd);
            }
            AddToken(TokenKind::Element, tag.name, value);
            m_pending = tag.name;
            m_pendingValueEnd = static_cast<std::size_t>(value.data() + value.size() - m_text.data());
            m_position = valueEnd;
            // Most values are followed by their end tag, spelt as the start
            // tag spells the name: read at once, as ReadEndTag would.
            if (tag.ofxName && !m_stopped && IsPlainEndTagOf(valueEnd, tag.name)) {
                m_pending = {};
                m_position = valueEnd + tag.name.size() + 3;
                m_lastTag = m_text.substr(valueEnd, m_position - valueEnd);
            }
            return;
        }
        // An empty element: its end tag follows the start tag, after white
        // space at most. Otherwise the tag opens an aggregate.
        if (valueEnd + 1 < m_text.size() && m_text[valueEnd + 1] == '/') {
            const Tag endTag = ReadTag(valueEnd);
            if (endTag.length != 0 && endTag.name == tag.name) {
                AddToken(TokenKind::Element, tag.name);
                m_position = valueEnd + endTag.length;
                m_lastTag = m_text.substr(valueEnd, endTag.length);
                return;
            }
        }
        if (m_open.size() == kMaxDepth) {
            Report(SyntaxError::NestingTooDeep, tagOffset, Join({"parsing stopped at <", tag.name, ">"}));
            m_stopped = true;
            return;
        }
        AddToken(TokenKind::Open, tag.name);
        m_open.push_back({tag.name, tagOffset});
        m_position = valueEnd;
    }

    // An SGML element without a value reads as an aggregate left open: each
    // innermost one that holds nothing is taken as the empty element it is,
    // so that the end tag closes what it was meant to close. True when the
    // end tag is then done with.
    [[gnu::noinline, gnu::cold]] bool CloseElementsWithoutValue(const Tag& tag, std::size_t tagOffset) {
        while (m_open.back().name != tag.name && HoldsNothing(m_open.back(), tagOffset)) {
            const std::string_view name = m_open.back().name;
            Report(SyntaxError::ElementWithoutValue, m_open.back().offset,
                   Join({"an OFX 1.x element needs a value; </", tag.name, "> of line ",
                         std::to_string(m_errors.Line(tagOffset)), " ended <", name, "> before it had one"}),
                   Join({"Element <", name, "> has no value"}));
            m_open.pop_back();
            if (m_stopped) {
                return true;
            }
        }
        if (m_open.back().name == tag.name) {
            m_open.pop_back();
            AddToken(TokenKind::Close, tag.name);
            return true;
        }
        return false;
    }

    // Whether nothing but white space stands between an open aggregate's
    // start tag and end.
    bool HoldsNothing(const OpenAggregate& open, std::size_t end) const {
        const std::size_t tagEnd = m_text.find('>', open.offset);
        return tagEnd < end && m_text.find_first_not_of(kWhiteSpace, tagEnd + 1) >= end;
    }

    // Whether "</name>" stands at at, without white space.
    bool IsPlainEndTagOf(std::size_t at, std::string_view name) const {
        const std::string_view rest = Rest(at);
        return rest.size() >= name.size() + 3 && rest[1] == '/' && rest[name.size() + 2] == '>' &&
               rest.substr(2, name.size()) == name;
    }

    // The end of the value that starts at from: the next "<" that is not the
    // start of a CDATA section (XML).
    std::size_t FindValueEnd(std::size_t from) const {
        std::size_t at = from;
        for (;;) {
            const std::size_t markup = m_text.find('<', at);
            if (markup == std::string_view::npos) {
                return m_text.size();
            }
            if (!Xml() || !Rest(markup).starts_with("<![CDATA[")) {
                return markup;
            }
            const std::size_t end = m_text.find("]]>", markup + 9);
            if (end == std::string_view::npos) {
                return markup;
            }
            at = end + 3;
        }
    }

    // Every "&" of a value outside its CDATA sections begins an entity.
    void CheckEntities(std::size_t from, std::size_t to) {
        const std::string_view value = m_text.substr(from, to - from);
        // Most values hold none.
        if (!ByteScan::Contains(value, '&')) {
            return;
        }
        std::size_t at = 0;
        // The first CDATA section from at on, searched again only once at
        // has passed it, so a value of many "&" is read once.
        std::size_t cdata = value.find("<![CDATA[");
        while (!m_stopped) {
            const std::size_t ampersand = value.find('&', at);
            if (ampersand == std::string_view::npos) {
                return;
            }
            if (cdata != std::string_view::npos && cdata < at) {
                cdata = value.find("<![CDATA[", at);
            }
            if (cdata < ampersand) {
                const std::size_t cdataEnd = value.find("]]>", cdata);
                if (cdataEnd == std::string_view::npos) {
                    return;
                }
                at = cdataEnd + 3;
                continue;
            }
            if (EntityLength(value.substr(ampersand)) == 0) {
                Report(SyntaxError::InvalidEntity, from + ampersand,
                       "known entities: &lt; &gt; &amp; &apos; &quot; &#N; &#xH; (a plain \"&\" is written &amp;)");
            }
            at = ampersand + 1;
        }
    }

    void ReadEndTag(const Tag& tag) {
        const std::size_t tagOffset = m_position;
        m_position += tag.length;
        m_lastTag = m_text.substr(tagOffset, tag.length);
        if (!m_pending.empty() && m_pending == tag.name) {
            m_pending = {};
            return;
        }
        EndPendingElement();
        if (m_stopped) {
            return;
        }
        if (InsideRoot() && m_open.back().name == tag.name) {
            m_open.pop_back();
            AddToken(TokenKind::Close, tag.name);
            return;
        }
        std::size_t match = m_open.size();
        while (match > 0 && m_open[match - 1].name != tag.name) {
            --match;
        }
        if (match == 0) {
            Report(SyntaxError::StrayEndTag, tagOffset, Join({"</", tag.name, "> closes nothing; ", OpenPath()}));
            return;
        }
        if (!Xml() && CloseElementsWithoutValue(tag, tagOffset)) {
            return;
        }
        const OpenAggregate& innermost = m_open.back();
        Report(SyntaxError::CrossedEndTag, tagOffset,
               Join({"</", tag.name, "> comes while <", innermost.name, "> of ",
                     m_errors.LocationText(innermost.offset), " is still open; ", OpenPath()}));
        while (m_open.size() >= match) {
            const std::string_view name = m_open.back().name;
            m_open.pop_back();
            AddToken(TokenKind::Close, name);
        }
    }

    void Finish() {
        EndPendingElement();
        if (!m_stopped && InsideRoot()) {
            const OpenAggregate& innermost = m_open.back();
            Report(SyntaxError::UnclosedAggregate, m_text.size(),
                   Join({OpenPath(), "; the innermost, <", innermost.name, ">, opened at ",
                         m_errors.LocationText(innermost.offset)}));
        }
        if (!m_stopped && !m_rootSeen) {
            Report(SyntaxError::MissingRoot, m_text.size(), "the text holds no start tag");
        }
    }

    std::string_view m_text;
    Dialect m_dialect;
    SyntaxParseOptions m_options;
    ErrorList& m_errors;
    TokenSink* m_tokens;  // null once an error was found

    std::size_t m_textStart;  // where the first markup may stand
    std::size_t m_position;
    std::vector<OpenAggregate> m_open;
    std::string_view m_pending;  // the element whose value was read last, until its end tag
    std::size_t m_pendingValueEnd = 0;
    std::string_view m_lastTag;
    std::string_view m_rootName;
    bool m_rootSeen = false;
    bool m_ofxInstructionSeen = false;
    std::string_view m_ofxInstruction;
    std::string m_sgmlDeclaredBy;
    ParseError* m_firstUnclosed = nullptr;  // the error of the first XML element left open
    std::size_t m_moreUnclosed = 0;         // the XML elements left open after it
    std::size_t m_moreUnclosedAt = 0;
    bool m_stopped = false;
    bool m_tokensRefused = false;
};

}  // namespace

std::size_t FindBodyStart(std::string_view text) {
    const std::size_t tag = text.find('<');
    return tag == std::string_view::npos ? 0 : tag;
}

Dialect DetectDialect(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return Dialect::Sgml;
    }
    const std::string_view rest = text.substr(first);
    return rest.size() > 5 && rest.starts_with("<?xml") && (IsWhiteSpace(rest[5]) || rest[5] == '?') ? Dialect::Xml
                                                                                                     : Dialect::Sgml;
}

SyntaxParseOutcome ParseOfxSyntax(std::string_view text, Dialect dialect, SyntaxParseOptions options, ErrorList& errors,
                                  TokenSink* tokens) noexcept {
    try {
        SyntaxParser parser(text, dialect, options, errors, tokens);
        return parser.Run();
    } catch (const std::bad_alloc&) {
        return SyntaxParseOutcome::OutOfMemory;
    }
}
