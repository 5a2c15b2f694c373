/*
 * Compares texts with expected files kept on disk and runs the single-file analysis to get a
 * report to compare. GoldenCases finds the case names, and ExpectReportMatchesGolden takes one
 * name through a temporary copy, AnalyzeToReport and ExpectMatchesGolden. Files are read and
 * written in binary mode, so line ends take part in the comparison. A mismatch becomes a gtest
 * failure that shows the first differing line.
 */
#include "support/Golden.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "analysis/AnalyzeFile.h"
#include "support/RecordingView.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string WithCrLf(std::string_view text) {
    std::string converted;
    for (const char c : text) {
        // A carriage return already there is not looked for: "a\nb" becomes "a\r\nb", but "a\r\n"
        // becomes "a\r\r\n", so the input should have bare line feeds.
        if (c == '\n') {
            converted += '\r';
        }
        converted += c;
    }
    return converted;
}

namespace {

// Each line keeps its "\n", so the pieces joined give the text back and a missing final line feed
// counts as a difference. "a\n" gives "a\n" and "", and an empty text gives one empty line.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end + 1 - start));
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
    return lines;
}

// Shows control characters, so a missing CR or tab is visible.
std::string Visible(const std::string& line) {
    std::string shown;
    for (const char c : line) {
        switch (c) {
        case '\r': shown += "\\r"; break;
        case '\n': shown += "\\n"; break;
        case '\t': shown += "\\t"; break;
        default: shown += c;
        }
    }
    return shown;
}

}  // namespace

void ExpectMatchesGolden(const fs::path& expectedFile, const std::string& actual) {
    const char* update = std::getenv("OFX_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        // Comes before the existence check, so an update run can also create the expected file.
        WriteBytes(expectedFile, actual);
        return;
    }
    ASSERT_TRUE(fs::exists(expectedFile)) << expectedFile << " is missing";
    const std::string expected = ReadBytes(expectedFile);
    if (expected == actual) {
        return;
    }
    const std::vector<std::string> want = Lines(expected);
    const std::vector<std::string> got = Lines(actual);
    std::size_t line = 0;
    while (line < want.size() && line < got.size() && want[line] == got[line]) {
        ++line;
    }
    std::ostringstream message;
    message << expectedFile.filename().string() << ": first difference at line " << line + 1 << "\n"
            << "  expected: " << (line < want.size() ? Visible(want[line]) : "(end of text)") << "\n"
            << "  actual:   " << (line < got.size() ? Visible(got[line]) : "(end of text)");
    ADD_FAILURE() << message.str();
}

std::vector<std::string> GoldenCases(const fs::path& folder) {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const fs::path& path = entry.path();
        // replace_extension changes a path in place, hence the copy. A new case needs a .expected
        // file, even an empty one, before it is listed here.
        if (path.extension() == ".ofx" && fs::exists(fs::path(path).replace_extension(".expected"))) {
            names.push_back(path.stem().string());
        }
    }
    // directory_iterator gives the entries in no specified order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string AnalyzeToReport(const fs::path& file) {
    RecordingView view;
    view.fieldText = file.string();
    std::string fileName = view.fieldText;
    std::string reportText;
    // Only the report text is returned; what the view recorded goes with it.
    AnalyzeFile(fileName, reportText, view);
    return reportText;
}

void ExpectReportMatchesGolden(const fs::path& folder, const std::string& name) {
    TempDir temp;
    const fs::path copy = temp.Path() / (name + ".ofx");
    fs::copy_file(folder / (name + ".ofx"), copy);
    ExpectMatchesGolden(folder / (name + ".expected"), AnalyzeToReport(copy));
}

// gtest needs distinct names within a suite, so two cases must not differ only in replaced
// characters: "a-b" and "a.b" both become "a_b".
std::string GoldenCaseName(const testing::TestParamInfo<std::string>& info) {
    std::string name = info.param;
    std::replace_if(
        name.begin(), name.end(),
        [](char c) {
            return !((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_');
        },
        '_');
    return name;
}
