/*
 * Calls ParseAndReport on a report already holding one line and hands back what was added, with
 * the two checks made as expectations that fail the calling test.
 */
#include "StageRun.h"

#include <gtest/gtest.h>

#include "components/TaskMemory.h"
#include "parser/ParseAndReport.h"

StageResult RunStage(const std::filesystem::path& file) {
    constexpr std::string_view kEarlierLine = "earlier line\r\n";
    const std::size_t blocksBefore = CoTaskMemBlocksInUse();
    StageResult result;
    result.report = kEarlierLine;
    result.passed = ParseAndReport(file.string(), result.report);
    EXPECT_EQ(CoTaskMemBlocksInUse(), blocksBefore) << "task-allocator blocks left over";
    EXPECT_EQ(result.report.substr(0, kEarlierLine.size()), kEarlierLine);
    // Callers compare the appended text alone.
    result.report.erase(0, kEarlierLine.size());
    return result;
}
