/*
 * Opens a shared library by name, looks up a function in it and calls it. A failed open, an
 * unknown symbol and a closed library each yield no symbol.
 */
#include "host/SharedLibrary.h"

#include <gtest/gtest.h>

TEST(SharedLibraryTest, LoadsLibrariesAndLooksUpTheirFunctions) {
    host::SharedLibrary library;
    EXPECT_FALSE(library.Open("no-such-library.dll"));
    EXPECT_FALSE(library.IsOpen());
    EXPECT_EQ(library.Symbol("strlen"), nullptr);

    ASSERT_TRUE(library.Open("libc.so.6"));
    EXPECT_TRUE(library.IsOpen());
    typedef size_t (*Strlen)(const char*);
    // Symbol returns an untyped address, so it is cast to strlen's signature before the call.
    const Strlen length = reinterpret_cast<Strlen>(library.Symbol("strlen"));
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(length("four"), 4u);
    EXPECT_EQ(library.Symbol("no_such_function_here"), nullptr);

    library.Close();
    EXPECT_FALSE(library.IsOpen());
    EXPECT_EQ(library.Symbol("strlen"), nullptr);
}
