// The entry of every test program.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    // A death test starts the program again to run its statement, rather than
    // fork the running one: a fork copies the locks and waits of threads that
    // earlier cases started (the GL driver's, the mixer's) without the
    // threads, and the child's exit handlers could then wait for good.
    if (std::getenv("GTEST_DEATH_TEST_STYLE") == nullptr)
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
