#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

std::string ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, std::string_view bytes);

// The text with every line feed preceded by a carriage return.
std::string WithCrLf(std::string_view text);

// Fails with the first differing line when the texts differ. With the
// environment variable OFX_UPDATE_GOLDEN=1 the expected file is rewritten
// from the actual text instead (review the diff before committing it).
void ExpectMatchesGolden(const std::filesystem::path& expectedFile, const std::string& actual);

// The names NAME of the NAME.ofx files of a folder that have a NAME.expected
// beside them, sorted.
std::vector<std::string> GoldenCases(const std::filesystem::path& folder);

// Copies folder/NAME.ofx into a temporary directory, runs the single-file
// analysis on the copy and compares its report with folder/NAME.expected.
void ExpectReportMatchesGolden(const std::filesystem::path& folder, const std::string& name);

// The report of the single-file analysis of a file.
std::string AnalyzeToReport(const std::filesystem::path& file);

// Test names for parameterised golden tests: the case name with every
// character outside [A-Za-z0-9_] replaced by "_".
std::string GoldenCaseName(const testing::TestParamInfo<std::string>& info);

inline const std::filesystem::path kTestDir = OFX_TEST_DIR;
inline const std::filesystem::path kCorpusDir = OFX_CORPUS_DIR;
