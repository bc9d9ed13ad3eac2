#include "Norvane/Core/Script/RepeatedErrorFilter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

struct Report {
    const char* text;
    std::uint32_t atMs;
    const char* row;  // what is written, "" for nothing
};

struct FilterCase {
    const char* name;
    std::vector<Report> reports;
};

void PrintTo(const FilterCase& c, std::ostream* out) { *out << c.name; }

class RepeatedErrorFilterTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P(RepeatedErrorFilterTest, WritesFirstReportThenCountsAtMostOnceASecond)
{
    Norvane::RepeatedErrorFilter filter;
    for (const Report& report : GetParam().reports)
        EXPECT_EQ(report.row, filter.RowFor(report.text, report.atMs)) << report.text << " at " << report.atMs;
}

const FilterCase kCases[] = {
    {"EveryFrameForThreeSeconds",
     {{"Lua error: a\nstack", 0, "Lua error: a\nstack"},
      {"Lua error: a\nstack", 16, ""},
      {"Lua error: a\nstack", 999, ""},
      {"Lua error: a\nstack", 1000, "Repeated 3 more times: Lua error: a"},
      {"Lua error: a\nstack", 1500, ""},
      {"Lua error: a\nstack", 2000, "Repeated 2 more times: Lua error: a"}}},
    {"TextsCountedApart",
     {{"a", 0, "a"}, {"b", 500, "b"}, {"a", 1200, "Repeated 1 more times: a"}, {"b", 1200, ""},
      {"b", 1500, "Repeated 2 more times: b"}}},
    {"ClockWrapsAround",
     {{"a", 0xFFFFFF00u, "a"}, {"a", 0x00000010u, ""}, {"a", 0x00000300u, "Repeated 2 more times: a"}}},
};

INSTANTIATE_TEST_SUITE_P(Reports, RepeatedErrorFilterTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
