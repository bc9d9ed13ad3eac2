/*
 * Checks that host::ParseUserDirsValue finds the named key's quoted value in user-dirs text,
 * expands a leading $HOME into the given home and unescapes quotes, and gives an empty string for
 * commented, relative or absent entries.
 */
#include "host/Folders.h"

#include <gtest/gtest.h>

namespace {

TEST(FoldersTest, UserDirsValueExpandsHomeAndRefusesRelativePaths)
{
    // An empty expected string means the key is refused or absent. When the key appears twice, the
    // last entry wins. "$HOMEWORK" is not taken as $HOME. A value with no closing quote still
    // yields the home.
    struct Case {
        const char* text;
        const char* expected;
    } cases[] = {
        {"XDG_DOCUMENTS_DIR=\"$HOME/Documents\"\n", "/home/u/Documents"},
        {"XDG_DOCUMENTS_DIR=\"/srv/docs\"\n", "/srv/docs"},
        {"  XDG_DOCUMENTS_DIR=\"$HOME/With \\\"quote\\\"\"\n", "/home/u/With \"quote\""},
        {"XDG_DOCUMENTS_DIR=\"$HOME/A\"\nXDG_DOCUMENTS_DIR=\"$HOME/B\"\n", "/home/u/B"},
        {"#XDG_DOCUMENTS_DIR=\"/commented\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"relative\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOMEWORK/x\"\n", ""},
        {"XDG_DOCUMENTS_DIRS=\"/other\"\nXDG_MUSIC_DIR=\"/music\"\n", ""},
        {"XDG_DOCUMENTS_DIR=\"$HOME\n", "/home/u"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, host::ParseUserDirsValue(c.text, "XDG_DOCUMENTS_DIR", "/home/u")) << c.text;
}

}  // namespace
