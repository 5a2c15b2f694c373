#include "ofxsyntax/SyntaxParser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <new>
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
    bool ofxName = false;      // the name is made of OFX name characters only
    std::size_t length = 0;    // from "<" to ">" inclusive; 0 when malformed
};

class SyntaxParser {
public:
    SyntaxParser(std::string_view text, Dialect dialect, SyntaxParseOptions options, ErrorList& errors,
                 TokenSink* tokens)
        : m_text(text), m_dialect(dialect), m_options(options), m_errors(errors), m_tokens(tokens),
          m_textStart(std::min(text.find_first_not_of(kWhiteSpace), text.size())) {
        m_open.reserve(kMaxDepth);
    }

    SyntaxParseOutcome Run() {
        while (!m_stopped && m_position < m_text.size()) {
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
        if (!m_stopped) {
            Finish();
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

    bool Xml() const { return m_dialect == Dialect::Xml; }
    bool InsideRoot() const { return !m_open.empty(); }
    std::string_view Rest(std::size_t from) const { return m_text.substr(from); }

    void Report(SyntaxError code, std::size_t offset, std::string_view otherInfo) {
        m_tokens = nullptr;
        if (!m_errors.Add(code, offset, otherInfo) || !m_options.recover) {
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
                    Report(SyntaxError::MisplacedText, i, Join({"text after ", m_lastTag, " that is no element's value"}));
                } else {
                    Report(SyntaxError::TextOutsideRoot, i, Join({"only white space and markup may stand outside <",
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
                Report(SyntaxError::MalformedTag, m_position,
                       Join({"\"<", tag.name, "/>\": a self-closing tag belongs to OFX 2.x XML, not to OFX 1.x SGML"}));
                m_position += tag.length;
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

    void ReadProcessingInstruction() {
        const std::string_view terminator = Xml() ? "?>" : ">";
        const std::size_t end = m_text.find(terminator, m_position + 2);
        if (end == std::string_view::npos) {
            SkipMalformed(Join({"a processing instruction without its end \"", terminator, "\""}));
            return;
        }
        const std::size_t length = end + terminator.size() - m_position;
        const std::string_view instruction = m_text.substr(m_position, length);
        const auto target = [&](std::string_view name) {
            return instruction.size() > name.size() + 2 && instruction.substr(2, name.size()) == name &&
                   (IsWhiteSpace(instruction[name.size() + 2]) || instruction[name.size() + 2] == '?' ||
                    instruction[name.size() + 2] == '>');
        };
        if (target("xml") && m_position != m_textStart) {
            Report(SyntaxError::MisplacedXmlDeclaration, m_position, "\"<?xml\" must open the text");
        } else if (InsideRoot()) {
            Report(SyntaxError::MisplacedText, m_position, Join({"a processing instruction inside <", m_open.back().name, ">"}));
        } else if (target("OFX") && !m_rootSeen) {
            m_ofxInstructionSeen = true;
        }
        AddToken(TokenKind::Markup, instruction);
        m_position += length;
    }

    void ReadComment() {
        const std::size_t end = m_text.find("-->", m_position + 4);
        if (end == std::string_view::npos) {
            SkipMalformed("a comment without its end \"-->\"");
            return;
        }
        const std::size_t length = end + 3 - m_position;
        AddToken(TokenKind::Markup, m_text.substr(m_position, length));
        m_position += length;
    }

    void ReadLooseCdata() {
        const std::size_t end = m_text.find("]]>", m_position + 9);
        if (end == std::string_view::npos) {
            SkipMalformed("a CDATA section without its end \"]]>\"");
            return;
        }
        Report(InsideRoot() ? SyntaxError::MisplacedText : SyntaxError::TextOutsideRoot, m_position,
               "a CDATA section that is no element's value");
        m_position = end + 3;
    }

    // A value pending its optional (SGML) or required (XML) end tag ends here.
    // The error points just after the value, where the end tag belongs.
    void EndPendingElement() {
        if (m_pending.empty()) {
            return;
        }
        const std::string_view name = m_pending;
        m_pending = {};
        if (Xml()) {
            Report(SyntaxError::ElementNotClosed, m_pendingValueEnd,
                   Join({"<", name, "> needs its end tag </", name, "> here"}));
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
    std::size_t m_position = 0;
    std::vector<OpenAggregate> m_open;
    std::string_view m_pending;  // the element whose value was read last, until its end tag
    std::size_t m_pendingValueEnd = 0;
    std::string_view m_lastTag;
    std::string_view m_rootName;
    bool m_rootSeen = false;
    bool m_ofxInstructionSeen = false;
    bool m_stopped = false;
    bool m_tokensRefused = false;
};

}  // namespace

Dialect DetectDialect(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return Dialect::Sgml;
    }
    const std::string_view rest = text.substr(first);
    return rest.size() > 5 && rest.starts_with("<?xml") && (IsWhiteSpace(rest[5]) || rest[5] == '?')
               ? Dialect::Xml
               : Dialect::Sgml;
}

SyntaxParseOutcome ParseOfxSyntax(std::string_view text, Dialect dialect, SyntaxParseOptions options,
                                  ErrorList& errors, TokenSink* tokens) noexcept {
    try {
        SyntaxParser parser(text, dialect, options, errors, tokens);
        return parser.Run();
    } catch (const std::bad_alloc&) {
        return SyntaxParseOutcome::OutOfMemory;
    }
}
