#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "checks/Finding.h"
#include "report/LocatedFinding.h"

// Where the analysed text begins in its file: the text starts at the file's
// first "<", after the header block.
struct TextOrigin {
    std::size_t offset = 0;  // bytes before the text
    FilePlace place{1, 1};
    // The same place in a file that ends its lines with lone carriage
    // returns, and whether the header holds a line feed.
    FilePlace carriageReturnPlace{1, 1};
    bool headerHasLineFeed = false;
    std::string charset;  // the header's CHARSET value, where it has one
    std::string header;   // the bytes before the text, up to a length any header keeps to
};

// The origin of the text in a file read once for its run: text is every
// byte read, markup the part of it from its first "<" (empty without one,
// when the whole is header). The header is what was read, not the file
// again, so the places agree with the bytes the stages saw.
TextOrigin TextOriginOf(std::string_view text, std::string_view markup);

// The findings with their places in the file whose text (from its first
// "<") the records view. Lines end at a line feed (so also at CR LF); in a
// file without any line feed, at a carriage return, as editors count them.
// Offsets are turned into lines only here, for the findings written, in one
// pass up to the last of them.
std::vector<LocatedFinding> LocateFindings(const std::vector<Finding>& findings, std::string_view text,
                                           const TextOrigin& origin);

// Gives each finding of the standard (FindingKind::Standard, placed by its
// offset in the file) its line and column, in one pass over file, the
// file's bytes. The findings stand in file order.
void PlaceStandardFindings(std::vector<Finding>& findings, std::string_view file);

// Places the findings the checks kept in the file whose text (at origin)
// the records' fields view, into out (with the header's CHARSET); found is
// emptied.
void PlaceFindings(const TextOrigin& origin, std::vector<Finding>& found, std::string_view text, FileFindings& out);
