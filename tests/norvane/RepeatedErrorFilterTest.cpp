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

// Counts still open when their burst ends are handed out by the checks.
TEST(RepeatedErrorFilterChecks, AnEndedBurstIsDueASecondAfterItsLastRow)
{
    Norvane::RepeatedErrorFilter filter;
    using Rows = std::vector<std::string>;
    EXPECT_EQ("a\nstack", filter.RowFor("a\nstack", 0));
    EXPECT_FALSE(filter.HasOpenCounts());
    EXPECT_EQ("", filter.RowFor("a\nstack", 100));
    EXPECT_EQ("", filter.RowFor("a\nstack", 200));
    EXPECT_TRUE(filter.HasOpenCounts());
    EXPECT_EQ(Rows(), filter.TakeDueRows(999));
    EXPECT_EQ(Rows{"Repeated 2 more times: a"}, filter.TakeDueRows(1000));
    EXPECT_FALSE(filter.HasOpenCounts());
    EXPECT_EQ(Rows(), filter.TakeDueRows(5000));

    // Another text's report is when the caller checks too.
    EXPECT_EQ("", filter.RowFor("a\nstack", 1500));
    EXPECT_EQ("b", filter.RowFor("b", 2600));
    EXPECT_EQ(Rows{"Repeated 1 more times: a"}, filter.TakeDueRows(2600));

    // At shutdown every open count goes, due or not.
    EXPECT_EQ("", filter.RowFor("b", 2610));
    EXPECT_EQ("", filter.RowFor("a\nstack", 2620));
    EXPECT_EQ((Rows{"Repeated 1 more times: a", "Repeated 1 more times: b"}), filter.TakeAllRows());
    EXPECT_EQ(Rows(), filter.TakeAllRows());
    EXPECT_FALSE(filter.HasOpenCounts());
}

// The texts remembered are bounded: the one seen longest ago goes first,
// its open count written, and it is reported in full if it comes back.
TEST(RepeatedErrorFilterChecks, RemembersABoundedNumberOfTexts)
{
    Norvane::RepeatedErrorFilter filter;
    const std::size_t max = Norvane::RepeatedErrorFilter::kMaxTexts;
    std::uint32_t now = 0;
    EXPECT_EQ("first", filter.RowFor("first", now));
    EXPECT_EQ("", filter.RowFor("first", ++now));
    for (std::size_t i = 1; i < max; ++i)
        EXPECT_EQ("t" + std::to_string(i), filter.RowFor("t" + std::to_string(i), ++now));
    EXPECT_EQ("", filter.RowFor("t1", ++now));  // t1 is now seen later than "first"...
    EXPECT_EQ(std::vector<std::string>(), filter.TakeDueRows(now));

    EXPECT_EQ("new", filter.RowFor("new", ++now));  // ...so "first" makes room
    EXPECT_EQ(std::vector<std::string>{"Repeated 1 more times: first"}, filter.TakeDueRows(now));
    EXPECT_EQ("", filter.RowFor("t2", ++now)) << "still known";
    EXPECT_EQ("first", filter.RowFor("first", ++now)) << "forgotten, so written in full; t3 makes room";
    EXPECT_EQ("t3", filter.RowFor("t3", ++now)) << "forgotten";
    EXPECT_EQ("", filter.RowFor("t1", ++now)) << "still known";

    // However many texts come, only the bound is remembered, and no count
    // is lost on the way.
    for (int i = 0; i < 10000; ++i)
        filter.RowFor("flood " + std::to_string(i), ++now);
    EXPECT_EQ("t1", filter.RowFor("t1", ++now)) << "flooded out";
    EXPECT_EQ((std::vector<std::string>{"Repeated 1 more times: t2", "Repeated 2 more times: t1"}),
              filter.TakeDueRows(now));
}

}  // namespace
