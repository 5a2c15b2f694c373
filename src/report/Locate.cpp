#include "report/Locate.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <span>
#include <utility>

#include "report/ReportText.h"

namespace {

// How far before a value its start tag is looked for.
constexpr std::size_t kTagSearch = 1024;
// A header block longer than this is no header: its origin is still found,
// but its CHARSET is not looked for.
constexpr std::size_t kHeaderKept = std::size_t{64} * 1024;

// Counts lines through text as an editor does, moving forward only.
class LineCounter {
public:
    LineCounter(FilePlace start, bool carriageReturnLines)
        : m_start(start), m_carriageReturnLines(carriageReturnLines) {}

    // The place of byte offset of the text; offsets asked for never decrease.
    FilePlace PlaceOf(std::string_view text, std::size_t offset) {
        offset = std::min(offset, text.size());
        while (m_at < offset) {
            const char byte = text[m_at++];
            if (byte == '\n' || (m_carriageReturnLines && byte == '\r')) {
                ++m_lines;
                m_lineStart = m_at;
            }
        }
        if (m_lines == 0) {
            return {m_start.line, m_start.column + offset};
        }
        return {m_start.line + m_lines, offset - m_lineStart + 1};
    }

private:
    FilePlace m_start;
    bool m_carriageReturnLines;
    std::size_t m_at = 0;
    std::size_t m_lines = 0;
    std::size_t m_lineStart = 0;
};

bool Inside(std::string_view text, std::string_view part) {
    return !part.empty() && std::less_equal<>()(text.data(), part.data()) &&
           std::less_equal<>()(part.data() + part.size(), text.data() + text.size());
}

// The offset of the "<" of the start tag before a value in the text, or npos.
std::size_t ElementOffset(std::string_view text, std::string_view value) {
    if (!Inside(text, value)) {
        return std::string_view::npos;
    }
    const auto valueAt = static_cast<std::size_t>(value.data() - text.data());
    const std::size_t from = valueAt > kTagSearch ? valueAt - kTagSearch : 0;
    const std::size_t opening = text.substr(from, valueAt - from).rfind('<');
    return opening == std::string_view::npos ? std::string_view::npos : from + opening;
}

// The CHARSET of an OFX 1.x header ("CHARSET:1252") or of an XML
// declaration's encoding.
std::string CharsetOf(std::string_view header) {
    for (const std::string_view key : {std::string_view("CHARSET:"), std::string_view("encoding=\"")}) {
        const std::size_t at = header.find(key);
        if (at == std::string_view::npos) {
            continue;
        }
        std::size_t end = at + key.size();
        while (end < header.size() && header[end] != '\r' && header[end] != '\n' && header[end] != '"' &&
               header[end] != ' ') {
            ++end;
        }
        return std::string(header.substr(at + key.size(), end - at - key.size()));
    }
    return {};
}

}  // namespace

TextOrigin TextOriginOf(std::string_view text, std::string_view markup) {
    TextOrigin origin;
    const std::string_view before =
        markup.empty() ? text : text.substr(0, static_cast<std::size_t>(markup.data() - text.data()));
    origin.offset = before.size();
    // Lines are counted in what is kept; a header longer than that is no
    // header any reader would take, and its places are approximate.
    const std::string_view header = before.substr(0, kHeaderKept);
    origin.place = LineCounter(FilePlace{1, 1}, false).PlaceOf(header, header.size());
    origin.carriageReturnPlace = LineCounter(FilePlace{1, 1}, true).PlaceOf(header, header.size());
    origin.headerHasLineFeed = header.find('\n') != std::string_view::npos;
    origin.charset = CharsetOf(header);
    origin.header = std::string(header);
    return origin;
}

std::vector<LocatedFinding> LocateFindings(const std::vector<Finding>& findings, std::string_view text,
                                           const TextOrigin& origin) {
    std::vector<LocatedFinding> located(findings.size());
    // Every place asked for, in file order, counted in one pass.
    enum class Target { Aggregate, Element, First };
    struct Request {
        std::size_t offset;
        std::size_t finding;
        Target target;
    };
    std::vector<Request> requests;
    requests.reserve(findings.size() * 2);
    std::string blockText;
    std::size_t blockEnd = 0;
    for (std::size_t index = 0; index < findings.size(); ++index) {
        const Finding& finding = findings[index];
        LocatedFinding& out = located[index];
        // Each finding of a block carries the block's whole text.
        if (index == blockEnd) {
            const std::size_t length = BlockLength(findings, index);
            blockText.clear();
            AppendFindingsText(blockText, std::span(findings).subspan(index, length));
            blockEnd = index + length;
        }
        out.check = finding.check;
        out.severity = finding.severity;
        out.element = finding.element;
        out.value = finding.value;
        out.hasValue = !finding.element.empty();
        out.calculated = CalculatedText(finding);
        out.message = FindingMessage(finding);
        out.text = blockText;
        out.hint = finding.hint;
        if (finding.kind == FindingKind::Standard) {
            // Placed by the stage that found it, from the whole file.
            out.place = {finding.line, finding.column};
            out.elementPlace = out.place;
            continue;
        }
        if (finding.record != nullptr) {
            const OfxRecord& record = *finding.record;
            out.aggregate = record.aggregateName;
            out.fitid = record.FITID();
            out.uniqueid = record.UNIQUEID();
            out.hasFitid = record.FITID().data() != nullptr;
            out.hasUniqueid = record.UNIQUEID().data() != nullptr;
            out.trntype = record.Text(Field::TRNTYPE);
            requests.push_back({record.aggregateOffset, index, Target::Aggregate});
        }
        const std::size_t elementAt = ElementOffset(text, finding.value);
        if (elementAt != std::string_view::npos) {
            requests.push_back({elementAt, index, Target::Element});
        }
        // A repeat points at where the text it repeats stands (the first in
        // its collection, which may come later in the file).
        const std::size_t firstAt = ElementOffset(text, finding.first);
        if (firstAt != std::string_view::npos) {
            out.related.push_back({std::string(finding.element).append(finding.first).append(" also stands here"), {}});
            requests.push_back({firstAt, index, Target::First});
        }
    }
    std::sort(requests.begin(), requests.end(),
              [](const Request& left, const Request& right) { return left.offset < right.offset; });
    const bool carriageReturnLines = !origin.headerHasLineFeed && text.find('\n') == std::string_view::npos;
    LineCounter lines(carriageReturnLines ? origin.carriageReturnPlace : origin.place, carriageReturnLines);
    for (const Request& request : requests) {
        const FilePlace place = lines.PlaceOf(text, request.offset);
        LocatedFinding& finding = located[request.finding];
        switch (request.target) {
        case Target::Aggregate: finding.place = place; break;
        case Target::Element: finding.elementPlace = place; break;
        case Target::First: finding.related.back().place = place; break;
        }
    }
    return located;
}

void PlaceStandardFindings(std::vector<Finding>& findings, std::string_view file) {
    LineCounter lines(FilePlace{1, 1}, file.find('\n') == std::string_view::npos);
    for (Finding& finding : findings) {
        const FilePlace place = lines.PlaceOf(file, finding.fileOffset);
        finding.line = place.line;
        finding.column = place.column;
    }
}

void PlaceFindings(const TextOrigin& origin, std::vector<Finding>& found, std::string_view text, FileFindings& out) {
    out.charset = origin.charset;
    out.findings = LocateFindings(found, text, origin);
    found.clear();
}
