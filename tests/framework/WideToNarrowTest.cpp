/*
 * Checks that WideToNarrow gives one narrow character per wide one, writing '?' for each without a
 * narrow form, é as well as 世.
 */
#include <gtest/gtest.h>

#include "framework/Engine.h"

namespace {

TEST(WideToNarrow, KeepsTheLengthAndMarksCharactersWithoutANarrowForm)
{
    const struct {
        std::wstring wide;
        std::string narrow;
    } cases[] = {
        {L"", ""},
        {L"Player 1", "Player 1"},
        {L"caf\u00e9 \u4e16", "caf? ?"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.narrow, TIRQFramework::WideToNarrow(c.wide));
}

}  // namespace
