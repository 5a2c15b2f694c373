/*
 * Converts bytes from analysed files to valid UTF-8 and makes file names printable on one line.
 * The charset picks one of two paths for the bytes: a known single-byte charset maps byte by byte
 * to code points, while anything else is scanned for valid sequences and copied. On the second
 * path, what cannot be copied is encoded as private-use code points, so output length can exceed
 * input length. No state is kept between calls.
 */
#include "report/OutputText.h"

#include <array>
#include <cstdint>

namespace {

// Windows-1252 from 0x80 to 0x9f; the five bytes it leaves undefined keep
// their ISO-8859-1 code points.
constexpr std::array<std::uint16_t, 32> kWindows1252High = {
    0x20ac, 0x0081, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008d, 0x017d, 0x008f, 0x0090, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0x009d, 0x017e, 0x0178};

// Stray bytes are 0x80 or above, so the sums run from U+10FF80 to U+10FFFF, the last code point
// there is. A lone 0xE9 becomes U+10FFE9, written as F4 8F BF A9.
constexpr char32_t kStrayBase = 0x10ff00;

void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xc0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xe0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    } else {
        out += static_cast<char>(0xf0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        out += static_cast<char>(0x80 | (code & 0x3f));
    }
}

// Only charset is folded to upper case, and only its ASCII letters, so the names passed in must
// already be upper case: "windows-1252" matches "WINDOWS-1252".
bool IsCharset(std::string_view charset, std::initializer_list<std::string_view> names) {
    for (const std::string_view name : names) {
        if (charset.size() == name.size()) {
            bool same = true;
            for (std::size_t at = 0; at < name.size() && same; ++at) {
                const char c = charset[at];
                same = (c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) == name[at];
            }
            if (same) {
                return true;
            }
        }
    }
    return false;
}

// The length of the valid UTF-8 sequence at the start of bytes (its code
// point in code), or 0.
std::size_t Utf8Sequence(std::string_view bytes, char32_t& code) {
    // bytes must not be empty. On a return of 0, code may hold a half-built value, so callers test
    // the length first.
    const auto lead = static_cast<unsigned char>(bytes[0]);
    std::size_t length = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        code = lead;
        return 1;
    }
    // 0xC0 and 0xC1 could only start overlong forms, and leads above 0xF4 only code points past
    // U+10FFFF, so neither has a branch.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
        code = lead & 0x1fu;
        least = 0x80;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        code = lead & 0x0fu;
        least = 0x800;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        code = lead & 0x07u;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length) {
        return 0;
    }
    for (std::size_t at = 1; at < length; ++at) {
        const auto next = static_cast<unsigned char>(bytes[at]);
        if ((next & 0xc0u) != 0x80u) {
            return 0;
        }
        code = (code << 6) | (next & 0x3fu);
    }
    // Overlong forms, surrogates and values past the end pass the bit tests above and are caught
    // here: E0 80 80 decodes to 0, below the least value 0x800 for three bytes.
    if (code < least || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff)) {
        return 0;
    }
    return length;
}

}  // namespace

std::string OutputText(std::string_view bytes, std::string_view charset) {
    std::string out;
    out.reserve(bytes.size());
    const bool windows1252 = IsCharset(charset, {"1252", "WINDOWS-1252", "CP1252"});
    const bool latin1 = IsCharset(charset, {"ISO-8859-1", "8859-1", "ISO8859-1", "LATIN1"});
    for (std::size_t at = 0; at < bytes.size();) {
        const auto byte = static_cast<unsigned char>(bytes[at]);
        if (windows1252 || latin1) {
            // Outside 0x80 to 0x9F both charsets agree with Unicode, so the byte is its own code
            // point. In Windows-1252, 0x80 becomes U+20AC.
            AppendUtf8(out, windows1252 && byte >= 0x80 && byte < 0xa0 ? kWindows1252High[byte - 0x80] : byte);
            ++at;
            continue;
        }
        char32_t code = 0;
        const std::size_t length = Utf8Sequence(bytes.substr(at), code);
        // An invalid start costs one byte, and scanning resumes at the next. A valid sequence
        // inside the range used for strays is escaped whole, four bytes, or it would read back as
        // a stray byte.
        if (length == 0 || code >= kStrayBase + 0x80) {
            const std::size_t stray = length == 0 ? 1 : length;
            for (std::size_t each = 0; each < stray; ++each) {
                AppendUtf8(out, kStrayBase + static_cast<unsigned char>(bytes[at + each]));
            }
            at += stray;
            continue;
        }
        out.append(bytes.substr(at, length));
        at += length;
    }
    return out;
}

std::string PrintableName(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (const char c : name) {
        // Where char is signed, bytes from 0x80 up are negative and would fail the test against
        // 0x20; as unsigned they pass through unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7f) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xf];
        }
    }
    return out;
}
