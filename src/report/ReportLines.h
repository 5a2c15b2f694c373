#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "checks/Tags.h"

// An element a block shows: its start tag and its text as the file has it.
struct ContextField {
    std::string_view tag;
    std::string_view value;
};

// Appends a block of the report line by line, each line ended by "\r\n", so
// that the code writing a block reads as the list of its lines:
//
//     ReportLines(text).Heading(kError, {reason}).Field(Tags::FITID, record.FITID()).End();
class ReportLines {
public:
    explicit ReportLines(std::string& text) : m_text(text) {}

    // A line of the pieces, in order.
    ReportLines& Line(std::initializer_list<std::string_view> pieces) {
        for (const std::string_view piece : pieces) {
            m_text.append(piece);
        }
        m_text.append("\r\n");
        return *this;
    }

    // The heading of a finding's block: "ERROR: what is wrong:".
    ReportLines& Heading(std::string_view severity, std::initializer_list<std::string_view> message) {
        m_text.append(severity).append(": ");
        for (const std::string_view piece : message) {
            m_text.append(piece);
        }
        return Line({":"});
    }

    // An element's line: a tab, the tag (or another label) and the value.
    ReportLines& Field(std::string_view tag, std::string_view value) { return Line({"\t", tag, value}); }
    ReportLines& Field(const ContextField& field) { return Field(field.tag, field.value); }

    // A tab ahead of the next line's own, as the sign blocks write the line
    // after their context lines.
    ReportLines& Tab() {
        m_text.append("\t");
        return *this;
    }

    // The empty line that ends a block.
    void End() { m_text.append("\r\n"); }

private:
    std::string& m_text;
};
