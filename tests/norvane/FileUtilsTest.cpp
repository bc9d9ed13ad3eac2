#include "Norvane/Core/FileUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Norvane;
using Strings = std::vector<std::string>;

namespace {

std::string Native(std::string path)
{
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

TEST(ExplodeString, EverySeparatorCharacterCutsAndTheLastPieceStays)
{
    struct Case { const char* delimiters; const char* text; Strings pieces; };
    const Case cases[] = {
        {" ", "a  b ", {"a", "b", ""}},
        {" ", "", {""}},
        {",;", "x;y,z", {"x", "y", "z"}},
        {"", "a b", {"a b"}},
        {" ", "  a", {"a"}},
        {",", ",,", {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pieces, ExplodeString(c.delimiters, c.text)) << '"' << c.text << '"';
}

TEST(SplitAtAnyDelimiter, PiecesKeepTheirDelimiterAndTheLongerOneWins)
{
    struct Case { const char* text; Strings delimiters; Strings pieces; };
    const Case cases[] = {
        {"  one two \t\r\n", {" "}, {"one ", "two"}},
        {"xaby", {"a", "ab"}, {"xab", "y"}},
        {"xaby", {"ab", "a"}, {"xab", "y"}},
        {"Hi. Yes!... No?", {".", "!", "?", "..."}, {"Hi.", " Yes!", "...", " No?"}},
        {"end.", {"."}, {"end."}},
        {"abc", {}, {}},
        {" \t ", {" "}, {}},
        {"a b", {""}, {"a b"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pieces, SplitAtAnyDelimiter(c.text, c.delimiters)) << '"' << c.text << '"';
}

TEST(PathParts, BothSeparatorsAndDotRules)
{
    struct Case { const char* path; const char* extension; const char* stem; const char* parent; };
    const Case cases[] = {
        {"data/a.b.PNG", "PNG", "a.b", "data"},
        {"data\\Textures\\bg.png", "png", "bg", "data\\Textures"},
        {"a/b\\c.txt", "txt", "c", "a/b"},
        {"data/.hidden", "hidden", "", "data"},
        {"file", "", "file", ""},
        {"dir.d/name.", "", "name", "dir.d"},
        {"folder/", "", "", "folder"},
        {"data//x.y", "y", "x", "data"},
        {"/abs.x", "x", "abs", "/"},
        {"C:\\game\\x.lua", "lua", "x", "C:\\game"},
        {"C:x.lua", "lua", "x", "C:"},
        {"", "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.extension, ExtractFileExtention(c.path)) << c.path;
        EXPECT_EQ(c.stem, ExtractFileName(c.path)) << c.path;
        EXPECT_EQ(c.parent, ExtractFilePath(c.path)) << c.path;
    }
}

TEST(NormalizePath, NativeSeparatorsAndAsciiLowerCase)
{
    EXPECT_EQ("data\\textures\\bg.png", NormalizePath("Data/Textures/Bg.PNG"));
    EXPECT_EQ("\\\\server\\x", NormalizePath("//Server\\X"));
    EXPECT_EQ("caf\xC3\x89.png", NormalizePath("CAF\xC3\x89.PNG")) << "only ASCII letters change";
    EXPECT_EQ(NormalizePath("data\\Tex\\A.png"), NormalizePath("DATA/tex/a.PNG"));
}

TEST(IsFileExists, FindsFilesAndFoldersAndNeverFails)
{
    TempDir temp;
    temp.Put("Data/Textures/bg.png");
    EXPECT_TRUE(IsFileExists(temp.Path() + "\\data\\TEXTURES\\BG.png"));
    EXPECT_TRUE(IsFileExists(temp.Path() + "/Data"));
    EXPECT_FALSE(IsFileExists(temp.Path() + "/Data/missing.png"));
    EXPECT_FALSE(IsFileExists(temp.Path() + "/Data/Textures/bg.png/below"));
    EXPECT_FALSE(IsFileExists(""));
}

TEST(ParseDirectory, RegularFilesInNativeFormSortedByName)
{
    TempDir temp;
    temp.Put("Pics/b.txt");
    temp.Put("Pics/A.png");
    temp.Put("Pics/sub/deep.png");
    std::string folder = temp.Path() + "/Pics";
    std::string nativeFolder = Native(folder);

    EXPECT_EQ((Strings{nativeFolder + "\\A.png", nativeFolder + "\\b.txt"}), ParseDirectory(folder));
    EXPECT_EQ((Strings{nativeFolder + "\\A.png", nativeFolder + "\\b.txt"}), ParseDirectory(folder + "/"));
    EXPECT_EQ(Strings{}, ParseDirectory(temp.Path() + "/Missing"));
    EXPECT_EQ(Strings{}, ParseDirectory(temp.Path() + "/Pics/b.txt"));
}

TEST(ParseToolsDirectory, FindsToolsWithBothImagesAndCachesPerFolderText)
{
    TempDir temp;
    temp.Put("Tools/Hammer/HammerInvIcon.png");
    temp.Put("Tools/Hammer/hammerwndicon.png");
    temp.Put("Tools/Hammer/HammerEmptyIcon.png");
    temp.Put("Tools/Key/KeyInvIcon.png");
    temp.Put("Tools/Saw.old/SawInvIcon.png");
    temp.Put("Tools/Saw.old/SawWndIcon.jpg");
    temp.Put("Tools/loose_InvIcon.png");
    const std::string tools = temp.Path() + "/Tools";

    const std::vector<SToolInfo>& found = ParseToolsDirectory(tools);
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("Hammer", found[0].toolName);
    EXPECT_EQ(Native(tools + "/Hammer/HammerInvIcon.png"), found[0].toolInvPath);
    EXPECT_EQ(Native(tools + "/Hammer/hammerwndicon.png"), found[0].toolWindowPath);
    EXPECT_EQ("Saw", found[1].toolName);
    EXPECT_EQ(Native(tools + "/Saw.old/SawWndIcon.jpg"), found[1].toolWindowPath);

    // Cached by the folder text: other suffixes and new files change nothing.
    temp.Put("Tools/Key/KeyWndIcon.png");
    EXPECT_EQ(&found, &ParseToolsDirectory(tools, "Empty", "Nothing"));
    EXPECT_EQ(2u, found.size());
    // Another spelling of the same folder is scanned afresh.
    EXPECT_EQ(3u, ParseToolsDirectory(tools + "/").size());
}

TEST(ParseToolsDirectory, SuffixRules)
{
    TempDir temp;
    // "Inv" and "nv" both end "BoxInv": the inventory image wins it.
    temp.Put("T/Box/BoxInv.png");
    temp.Put("T/Box/Boxnv.png");
    // Later files by name replace earlier ones in the same field.
    temp.Put("T/Cup/ACupINV.png");
    temp.Put("T/Cup/BCupinv.png");
    temp.Put("T/Cup/Cupnv.png");
    // The stem is compared, not the extension.
    temp.Put("T/Pen/Pen.inv");
    temp.Put("T/Pen/Pennv.png");

    const std::vector<SToolInfo>& found = ParseToolsDirectory(temp.Path() + "/T", "Inv", "nv");
    ASSERT_EQ(2u, found.size());
    EXPECT_EQ("Box", found[0].toolName);
    EXPECT_EQ(Native(temp.Path() + "/T/Box/BoxInv.png"), found[0].toolInvPath);
    EXPECT_EQ(Native(temp.Path() + "/T/Box/Boxnv.png"), found[0].toolWindowPath);
    EXPECT_EQ(Native(temp.Path() + "/T/Cup/BCupinv.png"), found[1].toolInvPath);
}

TEST(ParseToolsDirectory, UnreadableFolderRaisesAndIsNotCached)
{
    TempDir temp;
    const std::string tools = temp.Path() + "/Later";
    EXPECT_THROW(ParseToolsDirectory(tools), FolderReadError);
    EXPECT_THROW(ParseToolsDirectory(temp.Put("file.txt")), FolderReadError);

    temp.Put("Later/Rope/RopeInvIcon.png");
    temp.Put("Later/Rope/RopeWndIcon.png");
    ASSERT_EQ(1u, ParseToolsDirectory(tools).size());
    EXPECT_EQ("Rope", ParseToolsDirectory(tools)[0].toolName);
}

}  // namespace
