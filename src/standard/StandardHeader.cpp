/*
 * Checks the header at the front of an OFX file against the field tables below and tells the
 * caller where the body starts and which character set it claims. CheckHeader looks at the first
 * bytes and hands over to CheckSgmlHeader for OFX 1 or CheckXmlHeader for OFX 2; both pass the
 * fields they know to CheckField and fill a HeaderFacts. CheckCharset comes after that, as it
 * needs those facts to judge the body's bytes. Findings are appended to the caller's vector, and
 * charsetName can be a view into the file, so the file's bytes must outlive the facts.
 */
#include "standard/StandardHeader.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>

namespace Standard {
namespace {

// StandardFinding keeps the check id as a view, so the ids are constants with static storage; a
// view of a temporary string would dangle once the finding is stored.
constexpr std::string_view kHeaderCheck = "header";
constexpr std::string_view kCharsetCheck = "charset";

// The OFX 1 header: its fields in order, and the values each may have (none
// listed: any value).
struct HeaderField {
    // Compared byte for byte with the name in the file, so a field written in lower case is
    // reported as unknown and its row as missing.
    std::string_view name;
    std::span<const std::string_view> values;
    std::string_view example;
};

constexpr std::string_view kOfxHeaderValues[] = {"100"};
constexpr std::string_view kDataValues[] = {"OFXSGML"};
// Also the source of facts.version: a value listed here is converted with std::stoi, so an entry
// has to be a plain decimal number.
constexpr std::string_view kVersion1Values[] = {"102", "103", "151", "160"};
constexpr std::string_view kSecurityValues[] = {"NONE", "TYPE1"};
constexpr std::string_view kEncodingValues[] = {"USASCII", "UTF-8"};
constexpr std::string_view kCharsetValues[] = {"ISO-8859-1", "1252", "NONE"};
constexpr std::string_view kCompressionValues[] = {"NONE"};

// The row order is the order the standard wants: CheckSgmlHeader compares row indexes, so DATA
// (row 1) after VERSION (row 2) draws a warning. A row added here is also required of a file,
// since a row not seen becomes an error. The order spelled out in that function's hint is separate
// text to keep in step.
constexpr HeaderField kSgmlFields[] = {
    {"OFXHEADER", kOfxHeaderValues, "OFXHEADER:100"},
    {"DATA", kDataValues, "DATA:OFXSGML"},
    {"VERSION", kVersion1Values, "VERSION:102"},
    {"SECURITY", kSecurityValues, "SECURITY:NONE"},
    {"ENCODING", kEncodingValues, "ENCODING:USASCII"},
    {"CHARSET", kCharsetValues, "CHARSET:1252"},
    {"COMPRESSION", kCompressionValues, "COMPRESSION:NONE"},
    {"OLDFILEUID", {}, "OLDFILEUID:NONE"},
    {"NEWFILEUID", {}, "NEWFILEUID:NONE"},
};

// The OFX 2 processing instruction's attributes.
constexpr std::string_view kOfx2HeaderValues[] = {"200"};
constexpr std::string_view kVersion2Values[] = {"200", "201", "202", "203", "210", "211", "220"};
constexpr HeaderField kXmlFields[] = {
    {"OFXHEADER", kOfx2HeaderValues, "OFXHEADER=\"200\""},
    {"VERSION", kVersion2Values, "VERSION=\"211\""},
    {"SECURITY", kSecurityValues, "SECURITY=\"NONE\""},
    {"OLDFILEUID", {}, "OLDFILEUID=\"NONE\""},
    {"NEWFILEUID", {}, "NEWFILEUID=\"NONE\""},
};

// The messages in CheckField spell out 36 in their text, so a change here has to be made there
// too.
constexpr std::size_t kFileUidLength = 36;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineBreak(char c) { return c == '\r' || c == '\n'; }
bool IsSpace(char c) { return IsBlank(c) || IsLineBreak(c) || c == '\f' || c == '\v'; }

std::string Joined(std::span<const std::string_view> values) {
    std::string list;
    for (const std::string_view value : values) {
        list += list.empty() ? "" : ", ";
        list += value;
    }
    return list;
}

// Changes a to z and leaves other bytes alone, whatever the locale, so utf-8 in an XML declaration
// compares equal to UTF-8.
std::string UpperCase(std::string_view text) {
    std::string upper(text);
    for (char& c : upper) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return upper;
}

// Leaves the finding's element empty and files it under the header check unless another id is
// passed. The value is a string of its own, so a stored finding does not depend on the file's
// buffer.
void Add(std::vector<StandardFinding>& findings, StandardSeverity severity, std::size_t offset, std::string value,
         std::string message, std::string hint, std::string_view check = kHeaderCheck) {
    findings.push_back({check, severity, offset, "", std::move(value), std::move(message), std::move(hint)});
}

// Checks one field (or attribute) against its row; a bad value is an error,
// as readers refuse a header they do not know.
void CheckField(const HeaderField& field, std::string_view value, std::size_t offset, bool xml,
                std::vector<StandardFinding>& findings) {
    // A row without listed values is a file id: an empty one is an error, one of 37 characters or
    // more a warning. The return keeps it from the list test below, which it could not pass.
    if (field.values.empty()) {
        if (value.empty()) {
            Add(findings, StandardSeverity::Error, offset, "",
                std::string("the header's ") + std::string(field.name) + " has no value",
                std::string("write ") + std::string(field.example) + " or a unique id of the file");
        } else if (value.size() > kFileUidLength) {
            Add(findings, StandardSeverity::Warning, offset, std::string(value),
                std::string("the header's ") + std::string(field.name) + " " + std::string(value) + " has " +
                    std::to_string(value.size()) + " characters; the standard allows 36",
                "write NONE or a unique id of at most 36 characters");
        }
        return;
    }
    for (const std::string_view allowed : field.values) {
        if (allowed == value) {
            return;
        }
    }
    std::string why = std::string("the header's ") + std::string(field.name) + " " + std::string(value) +
                      " is not one the standard defines; it allows " + Joined(field.values);
    if (field.name == "VERSION" && !value.empty()) {
        // A version of the other generation gets a clearer reason, judged by its first digit: 211
        // in an OFX 1 header begins with 2, 102 in an XML header with 1. The test for an empty
        // value comes before this because front() on an empty view is undefined.
        const bool other = xml ? value.front() == '1' : value.front() == '2';
        if (other) {
            why += xml ? " (an OFX 1 version is written in an OFX 1 header, OFXHEADER:100)"
                       : " (an OFX 2 version is written in XML, after <?OFX OFXHEADER=\"200\" ...?>)";
        }
    }
    // Readers take the character set as a hint and fall back where they do not
    // know it; any other field they refuse.
    const StandardSeverity severity = field.name == "CHARSET" ? StandardSeverity::Warning : StandardSeverity::Error;
    Add(findings, severity, offset, std::string(value), std::move(why),
        std::string("write ") + std::string(field.example));
}

// Turns ENCODING and CHARSET into the set CheckCharset tests against. UTF-8 wins whatever CHARSET
// says; USASCII with CHARSET NONE means 7-bit text, and with another CHARSET or without one a
// single-byte set. For other encodings facts.charset keeps its default, Unknown, and CheckCharset
// then reports nothing.
void ClassifySgmlCharset(std::string_view encoding, std::string_view charset, HeaderFacts& facts) {
    if (encoding == "UTF-8") {
        facts.charset = Charset::Utf8;
    } else if (encoding == "USASCII") {
        facts.charset = charset == "NONE" ? Charset::Ascii : Charset::SingleByte;
    }
}

// Walks from start to the first "<" or the end of the file, line by line and within a line field
// by field, so a header on separate lines and one written on a single line with blanks both parse.
// Missing fields are known only after the walk. Offsets in the findings count from the file's
// first byte, not from start.
HeaderFacts CheckSgmlHeader(std::string_view file, std::size_t start, std::vector<StandardFinding>& findings) {
    HeaderFacts facts;
    constexpr std::size_t kFields = std::size(kSgmlFields);
    std::array<bool, kFields> seen{};
    // The highest row seen so far. It does not fall back for a field out of order: after VERSION
    // (2), DATA (1) is reported and last stays 2, so SECURITY (3) then passes.
    std::size_t last = 0;
    std::string_view encoding;
    std::string_view charset;
    std::size_t at = start;
    bool blankLine = false;
    bool anyField = false;
    // A header has nine fields; a file whose header never ends is read no further.
    constexpr std::size_t kMostHeaderWords = 64;
    std::size_t tokens = 0;
    bool runaway = false;
    while (at < file.size()) {
        // One line, or the rest of a line, of fields separated by blanks.
        const std::size_t lineBegin = at;
        std::size_t lineEnd = at;
        // A "<" ends the line too, so a body that follows directly, as in NEWFILEUID:NONE<OFX>, is
        // not swallowed into the last value.
        while (lineEnd < file.size() && !IsLineBreak(file[lineEnd]) && file[lineEnd] != '<') {
            ++lineEnd;
        }
        std::string_view line = file.substr(lineBegin, lineEnd - lineBegin);
        std::size_t inLine = 0;
        bool lineHasField = false;
        while (inLine < line.size()) {
            while (inLine < line.size() && IsBlank(line[inLine])) {
                ++inLine;
            }
            // Leaves before lineHasField is set; otherwise a line of spaces alone would yield an
            // empty field and could not count as the blank line.
            if (inLine == line.size()) {
                break;
            }
            std::size_t end = inLine;
            while (end < line.size() && !IsBlank(line[end])) {
                ++end;
            }
            const std::string_view token = line.substr(inLine, end - inLine);
            const std::size_t offset = lineBegin + inLine;
            inLine = end;
            lineHasField = true;
            anyField = true;
            // Counted over the whole header, malformed fields included, so the 65th ends the walk.
            // Without this stop a long text after OFXHEADER would draw a finding for word after
            // word.
            if (++tokens > kMostHeaderWords) {
                Add(findings, StandardSeverity::Error, offset, "",
                    "the header goes on past " + std::to_string(kMostHeaderWords) + " fields without reaching the body",
                    "end the header after NEWFILEUID with a blank line, then begin the body with <OFX>");
                runaway = true;
                break;
            }
            const std::size_t colon = token.find(':');
            if (colon == std::string_view::npos) {
                Add(findings, StandardSeverity::Error, offset, std::string(token),
                    std::string("\"").append(token).append("\" in the header is no field: a field is NAME:VALUE"),
                    "write the header as lines of NAME:VALUE, e.g. VERSION:102");
                continue;
            }
            const std::string_view name = token.substr(0, colon);
            const std::string_view value = token.substr(colon + 1);
            std::size_t index = 0;
            while (index < kFields && kSgmlFields[index].name != name) {
                ++index;
            }
            if (index == kFields) {
                Add(findings, StandardSeverity::Warning, offset, std::string(token),
                    std::string("the header has a field ") + std::string(name) + " the standard does not define",
                    std::string("remove the field ") + std::string(name) + " from the header");
                continue;
            }
            // The first occurrence stands: a repeat is skipped before CheckField and before the
            // facts are set, so a second VERSION does not change facts.version.
            if (seen[index]) {
                Add(findings, StandardSeverity::Warning, offset, std::string(value),
                    std::string("the header has a second ") + std::string(name) + " field",
                    std::string("keep one ") + std::string(name) + " field");
                continue;
            }
            if (index < last) {
                Add(findings, StandardSeverity::Warning, offset, std::string(value),
                    std::string("the header's ") + std::string(name) + " comes after " +
                        std::string(kSgmlFields[last].name) + "; the standard puts it before",
                    "write the header's fields in the order OFXHEADER, DATA, VERSION, SECURITY, ENCODING, "
                    "CHARSET, COMPRESSION, OLDFILEUID, NEWFILEUID");
            }
            // Set before the value is checked, so a field with a bad value is not reported as
            // missing as well.
            seen[index] = true;
            last = std::max(last, index);
            CheckField(kSgmlFields[index], value, offset, false, findings);
            if (name == "VERSION") {
                for (const std::string_view allowed : kVersion1Values) {
                    if (allowed == value) {
                        facts.version = std::stoi(std::string(value));
                    }
                }
            } else if (name == "ENCODING") {
                encoding = value;
            } else if (name == "CHARSET") {
                charset = value;
                facts.charsetName = value;
            }
        }
        if (runaway) {
            // Jumps to the next "<" at or after this line, as the rest of the header is not read.
            // Where there is none, find gives npos, and min turns that into the file's end so that
            // bodyStart stays a valid offset.
            at = std::min(file.find('<', lineBegin), file.size());
            break;
        }
        at = lineEnd;
        if (at < file.size() && file[at] == '<') {
            break;
        }
        // The line break: CR LF, CR or LF.
        if (at < file.size() && file[at] == '\r') {
            ++at;
        }
        // CR LF is taken as one break by the two tests together. If the CR alone were taken, the
        // LF would look like an empty line on the next round, and a header without a blank line
        // before <OFX> would pass.
        if (at < file.size() && file[at] == '\n') {
            ++at;
        }
        if (!lineHasField && anyField) {
            blankLine = true;
        }
    }
    // Whatever stands between the header and the body is white space.
    while (at < file.size() && file[at] != '<') {
        ++at;
    }
    facts.bodyStart = at;
    // Runs after a runaway header too, on the fields met up to then. A missing field has no place
    // of its own, so the finding points at the header's start.
    for (std::size_t index = 0; index < kFields; ++index) {
        if (!seen[index]) {
            Add(findings, StandardSeverity::Error, start, "",
                std::string("the header has no ") + std::string(kSgmlFields[index].name) + " field",
                std::string("add the line ") + std::string(kSgmlFields[index].example) + " to the header");
        }
    }
    if (!blankLine && at < file.size()) {
        Add(findings, StandardSeverity::Warning, at, "", "no blank line stands between the header and the body",
            "put an empty line after the header's last field");
    }
    ClassifySgmlCharset(encoding, charset, facts);
    // Without a CHARSET value the name falls back to ENCODING. If that is missing too, the name
    // stays empty, but the set is then Unknown and CheckCharset returns before it uses the name.
    if (facts.charsetName.empty()) {
        facts.charsetName = encoding;
    }
    return facts;
}

// The attributes of a processing instruction from at (after its name) to
// its "?>": name="value" pairs. Calls take(name, value, offset) for each;
// returns the place after "?>", or npos.
template <typename Take>
std::size_t ReadAttributes(std::string_view file, std::size_t at, Take take) {
    // The first "?>" bounds the scan, so a missing quote cannot run on into the body. Without one,
    // npos is returned before take is called: the caller reports the open instruction and nothing
    // about its attributes.
    const std::size_t end = file.find("?>", at);
    if (end == std::string_view::npos) {
        return end;
    }
    while (at < end) {
        while (at < end && IsSpace(file[at])) {
            ++at;
        }
        if (at >= end) {
            break;
        }
        const std::size_t nameBegin = at;
        while (at < end && file[at] != '=' && !IsSpace(file[at])) {
            ++at;
        }
        const std::string_view name = file.substr(nameBegin, at - nameBegin);
        while (at < end && IsSpace(file[at])) {
            ++at;
        }
        std::string_view value;
        if (at < end && file[at] == '=') {
            ++at;
            while (at < end && IsSpace(file[at])) {
                ++at;
            }
            if (at < end && (file[at] == '"' || file[at] == '\'')) {
                const char quote = file[at];
                const std::size_t close = file.find(quote, at + 1);
                // A quote not closed before "?>" ends its value there; at then becomes end + 1,
                // which finishes the loop. The closing mark must be the same as the opening one,
                // so a double quote inside single quotes belongs to the value.
                const std::size_t valueEnd = close == std::string_view::npos || close > end ? end : close;
                value = file.substr(at + 1, valueEnd - at - 1);
                at = valueEnd + 1;
            } else {
                const std::size_t valueBegin = at;
                while (at < end && !IsSpace(file[at])) {
                    ++at;
                }
                value = file.substr(valueBegin, at - valueBegin);
            }
        }
        take(name, value, nameBegin);
    }
    return end + 2;
}

// Reads <?xml ...?> and then <?OFX ...?>, with ReadAttributes calling back for each attribute. A
// missing declaration is a warning and reading goes on. An instruction without its "?>" ends the
// check with bodyStart at the file's end, and a missing <?OFX ends it with bodyStart where that
// was due.
HeaderFacts CheckXmlHeader(std::string_view file, std::size_t start, std::vector<StandardFinding>& findings) {
    HeaderFacts facts;
    facts.xml = true;
    facts.charset = Charset::Utf8;
    facts.charsetName = "UTF-8";
    std::size_t at = start;
    if (file.substr(at, 5) == "<?xml") {
        at = ReadAttributes(file, at + 5, [&](std::string_view name, std::string_view value, std::size_t offset) {
            if (name == "version" && value != "1.0") {
                Add(findings, StandardSeverity::Warning, offset, std::string(value),
                    std::string("the XML declaration's version ") + std::string(value) + " is not 1.0",
                    "write <?xml version=\"1.0\"?>");
            } else if (name == "encoding") {
                facts.charsetName = value;
                // Encoding names are compared without regard to case. A name outside these lists
                // sets Unknown, so CheckCharset does not judge the bytes against a set it cannot
                // tell, and the finding goes under charset instead of header.
                const std::string upper = UpperCase(value);
                if (upper == "UTF-8" || upper == "UTF8") {
                    facts.charset = Charset::Utf8;
                } else if (upper == "US-ASCII" || upper == "USASCII" || upper == "ASCII") {
                    facts.charset = Charset::Ascii;
                } else if (upper == "ISO-8859-1" || upper == "WINDOWS-1252" || upper == "LATIN1" || upper == "CP1252" ||
                           upper == "ISO-8859-15") {
                    facts.charset = Charset::SingleByte;
                } else {
                    facts.charset = Charset::Unknown;
                    Add(findings, StandardSeverity::Warning, offset, std::string(value),
                        std::string("the XML declaration's encoding ") + std::string(value) +
                            " is not one OFX readers are sure to know",
                        "write the file in UTF-8 and declare encoding=\"UTF-8\"", kCharsetCheck);
                }
            }
        });
        if (at == std::string_view::npos) {
            Add(findings, StandardSeverity::Error, start, "", "the XML declaration has no end, \"?>\"",
                "end the declaration with ?>");
            facts.bodyStart = file.size();
            return facts;
        }
        while (at < file.size() && IsSpace(file[at])) {
            ++at;
        }
    } else {
        Add(findings, StandardSeverity::Warning, start, "",
            "the OFX 2 header has no XML declaration before <?OFX ...?>",
            "begin the file with <?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>");
    }
    if (file.substr(at, 5) != "<?OFX") {
        Add(findings, StandardSeverity::Error, at, "",
            "the XML declaration is not followed by the OFX processing instruction",
            "write <?OFX OFXHEADER=\"200\" VERSION=\"211\" SECURITY=\"NONE\" OLDFILEUID=\"NONE\" "
            "NEWFILEUID=\"NONE\"?> after the XML declaration");
        facts.bodyStart = at;
        return facts;
    }
    const std::size_t instruction = at;
    constexpr std::size_t kFields = std::size(kXmlFields);
    std::array<bool, kFields> seen{};
    at = ReadAttributes(file, at + 5, [&](std::string_view name, std::string_view value, std::size_t offset) {
        std::size_t index = 0;
        while (index < kFields && kXmlFields[index].name != name) {
            ++index;
        }
        if (index == kFields) {
            Add(findings, StandardSeverity::Warning, offset, std::string(value),
                std::string("the OFX processing instruction has an attribute ") + std::string(name) +
                    " the standard does not define",
                std::string("remove ") + std::string(name) + " from <?OFX ...?>");
            return;
        }
        seen[index] = true;
        CheckField(kXmlFields[index], value, offset, true, findings);
        if (name == "VERSION") {
            for (const std::string_view allowed : kVersion2Values) {
                if (allowed == value) {
                    facts.version = std::stoi(std::string(value));
                }
            }
        }
    });
    if (at == std::string_view::npos) {
        Add(findings, StandardSeverity::Error, instruction, "", "the OFX processing instruction has no end, \"?>\"",
            "end it with ?>");
        facts.bodyStart = file.size();
        return facts;
    }
    for (std::size_t index = 0; index < kFields; ++index) {
        if (!seen[index]) {
            Add(findings, StandardSeverity::Error, instruction, "",
                std::string("the OFX processing instruction has no ") + std::string(kXmlFields[index].name),
                std::string("add ") + std::string(kXmlFields[index].example) + " to <?OFX ...?>");
        }
    }
    facts.bodyStart = at;
    return facts;
}

// The first byte of 0x80 or above from at on, or text.size(): 32 bytes at a
// time, as words, where none is.
std::size_t FindHighByte(std::string_view text, std::size_t at) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    constexpr std::size_t kStep = 32;
    while (at + kStep <= text.size()) {
        std::uint64_t words[4];
        // memcpy asks for no alignment of the text, which reading through a cast pointer to 64-bit
        // words would need.
        std::memcpy(words, text.data() + at, kStep);
        // One test covers 32 bytes: the four words are ORed and masked with the top bit of each
        // byte, which is set from 0x80 up. Which byte it was, and the machine's byte order, do not
        // matter here, as the loop below finds the exact place.
        if (((words[0] | words[1] | words[2] | words[3]) & kHighBits) != 0) {
            break;
        }
        at += kStep;
    }
    while (at < text.size() && static_cast<unsigned char>(text[at]) < 0x80) {
        ++at;
    }
    return at;
}

// The length of the UTF-8 sequence at at (2 to 4), or 0 when the bytes
// there are none.
std::size_t Utf8Sequence(std::string_view text, std::size_t at) {
    // Gives 0 past the end. That is no continuation byte, so a sequence cut off by the end of the
    // text is refused without reading beyond it.
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const auto continuation = [&](std::size_t i) { return (byte(i) & 0xC0u) == 0x80u; };
    const unsigned lead = byte(0);
    // C0 and C1 are left out, as they could begin only overlong forms of ASCII. C3 A9 gives 2; C3
    // followed by a space gives 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        return continuation(1) ? 2 : 0;
    }
    if (lead >= 0xE0 && lead <= 0xEF) {
        const unsigned second = byte(1);
        // After E0 the second byte must be A0 or above, which shuts out overlong forms; after ED
        // it must be 9F or below, which shuts out the surrogates D800 to DFFF.
        const bool sound =
            continuation(1) && continuation(2) && !(lead == 0xE0 && second < 0xA0) && !(lead == 0xED && second > 0x9F);
        return sound ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        const unsigned second = byte(1);
        // After F0 the second byte must be 90 or above against overlong forms, and after F4 8F or
        // below, as Unicode ends at 10FFFF.
        const bool sound = continuation(1) && continuation(2) && continuation(3) && !(lead == 0xF0 && second < 0x90) &&
                           !(lead == 0xF4 && second > 0x8F);
        return sound ? 4 : 0;
    }
    return 0;
}

// Each byte is made unsigned first: a plain char can be negative, and shifted it would index
// outside kDigits. The bytes 0xC3 0xA9 give "C3 A9".
std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        text += text.empty() ? "" : " ";
        text += kDigits[byte >> 4];
        text += kDigits[byte & 0xF];
    }
    return text;
}

}  // namespace

HeaderFacts CheckHeader(std::string_view file, std::vector<StandardFinding>& findings) {
    std::size_t start = 0;
    const bool byteOrderMark = file.substr(0, 3) == "\xEF\xBB\xBF";
    if (byteOrderMark) {
        start = 3;
    }
    while (start < file.size() && IsSpace(file[start])) {
        ++start;
    }
    if (file.substr(start, 9) == "OFXHEADER") {
        // The mark is reported for OFX 1, whose header is plain text that should open the file;
        // XML allows one, so the branch below does not mention it.
        if (byteOrderMark) {
            Add(findings, StandardSeverity::Warning, 0, "",
                "the file begins with a UTF-8 byte-order mark before its OFX 1 header",
                "remove the three bytes EF BB BF before OFXHEADER");
        }
        return CheckSgmlHeader(file, start, findings);
    }
    if (file.substr(start, 5) == "<?xml" || file.substr(start, 5) == "<?OFX") {
        return CheckXmlHeader(file, start, findings);
    }
    // With no header to go by, version stays 0 and charset Unknown, so CheckCharset adds nothing
    // to this one error.
    HeaderFacts facts;
    facts.bodyStart = start;
    Add(findings, StandardSeverity::Error, start, "",
        "the file has no OFX header: it must begin with OFXHEADER:100 (OFX 1) or with <?xml ...?> and "
        "<?OFX OFXHEADER=\"200\" ...?> (OFX 2)",
        "put the header before <OFX>: OFXHEADER:100, DATA:OFXSGML, VERSION:102, SECURITY:NONE, "
        "ENCODING:USASCII, CHARSET:1252, COMPRESSION:NONE, OLDFILEUID:NONE, NEWFILEUID:NONE and a blank line");
    return facts;
}

// Looks at the bytes from facts.bodyStart on and adds at most one finding. ASCII text reads the
// same in the sets handled here, so a body without a byte of 0x80 or above has nothing to report;
// with Unknown there is no set to hold the bytes against.
void CheckCharset(std::string_view file, const HeaderFacts& facts, std::vector<StandardFinding>& findings) {
    const std::size_t first = FindHighByte(file, facts.bodyStart);
    if (first >= file.size() || facts.charset == Charset::Unknown) {
        return;
    }
    const std::string declared(facts.charsetName);
    switch (facts.charset) {
    case Charset::Ascii: {
        std::size_t count = 0;
        for (std::size_t at = first; at < file.size(); at = FindHighByte(file, at + 1)) {
            ++count;
        }
        Add(findings, StandardSeverity::Warning, first, Hex(file.substr(first, 1)),
            std::string("the body has ") + std::to_string(count) + (count == 1 ? " byte" : " bytes") +
                " of 0x80 or above (the first is " + Hex(file.substr(first, 1)) + "), but the header declares " +
                (facts.xml ? std::string("encoding ") + declared : "ENCODING:USASCII with CHARSET:NONE") +
                ", which has only 7-bit ASCII",
            facts.xml ? "declare the encoding the bytes are in, e.g. encoding=\"UTF-8\""
                      : "declare the character set the bytes are in, e.g. CHARSET:1252, or ENCODING:UTF-8",
            kCharsetCheck);
        return;
    }
    case Charset::SingleByte: {
        // The body reads as UTF-8 when every byte of 0x80 or above is part of
        // a sequence of it; one byte that is not means the text is what the
        // header says.
        for (std::size_t at = first; at < file.size(); at = FindHighByte(file, at)) {
            const std::size_t length = Utf8Sequence(file, at);
            if (length == 0) {
                return;
            }
            // Steps over the whole sequence, because its continuation bytes are high bytes too and
            // would be refused as lead bytes if tested alone.
            at += length;
        }
        // Not 0 here, as the loop above has accepted the sequence at first. For C3 A9 it is 2: one
        // character in UTF-8, two in the declared set.
        const std::size_t length = Utf8Sequence(file, first);
        Add(findings, StandardSeverity::Warning, first, Hex(file.substr(first, length)),
            std::string("the body reads as UTF-8 (the bytes ") + Hex(file.substr(first, length)) +
                " here are one character), " + "but the header declares " + (facts.xml ? "encoding " : "CHARSET:") +
                declared + ", in which they are " + std::to_string(length) + " characters",
            facts.xml ? "declare encoding=\"UTF-8\"" : "declare ENCODING:UTF-8 and CHARSET:NONE", kCharsetCheck);
        return;
    }
    case Charset::Utf8: {
        for (std::size_t at = first; at < file.size(); at = FindHighByte(file, at)) {
            const std::size_t length = Utf8Sequence(file, at);
            if (length == 0) {
                Add(findings, StandardSeverity::Warning, at, Hex(file.substr(at, 1)),
                    std::string("the byte ") + Hex(file.substr(at, 1)) +
                        " here is not UTF-8, which the header declares",
                    facts.xml ? "declare the encoding the bytes are in, e.g. encoding=\"ISO-8859-1\""
                              : "declare ENCODING:USASCII with the character set the bytes are in, e.g. "
                                "CHARSET:1252",
                    kCharsetCheck);
                return;
            }
            at += length;
        }
        return;
    }
    case Charset::Unknown: return;
    }
}

}  // namespace Standard
