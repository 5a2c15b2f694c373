#include <gtest/gtest.h>

#include "support/Golden.h"

namespace {

// Every NAME.ofx of the fixtures folder with a NAME.expected beside it: the
// whole report of a single-file run, byte for byte.
const std::filesystem::path kFixtures = kTestDir / "checks" / "fixtures";

class ChecksGolden : public testing::TestWithParam<std::string> {};

TEST_P(ChecksGolden, ReportMatches) { ExpectReportMatchesGolden(kFixtures, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Fixtures, ChecksGolden, testing::ValuesIn(GoldenCases(kFixtures)), GoldenCaseName);

}  // namespace
