/*
 * Checks that host::HandleTable gives out nonzero ids and finds values by them, and that it
 * refuses an id once removed, even after Add reuses its slot under a different id.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/HandleTable.h"

TEST(HandleTable, FreedIdsAreRefusedEvenWhenTheirSlotIsReused) {
    host::HandleTable<std::string> table;
    EXPECT_EQ(table.Find(0), nullptr);
    const uint32_t first = table.Add("first");
    ASSERT_NE(first, 0u);
    ASSERT_NE(table.Find(first), nullptr);
    EXPECT_EQ(*table.Find(first), "first");

    EXPECT_TRUE(table.Remove(first));
    EXPECT_FALSE(table.Remove(first));
    EXPECT_EQ(table.Find(first), nullptr);

    const uint32_t second = table.Add("second");  // takes the freed slot
    EXPECT_NE(second, first);
    EXPECT_EQ(table.Find(first), nullptr);
    EXPECT_EQ(*table.Find(second), "second");

    // ForEach passes over the removed entry, so it visits only the one live value.
    int live = 0;
    table.ForEach([&](uint32_t, std::string&) { ++live; });
    EXPECT_EQ(live, 1);
}
