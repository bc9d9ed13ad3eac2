// Resource files from disk and from attached zip packs, paths and folder
// enumeration. Every file lives in a temporary folder named by its absolute
// path; relative names reach the packs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/PAL.h"
#include "support/OtherTools.h"
#include "support/TempDir.h"
#include "support/ZipMaker.h"

namespace {

// Each test gets its own PAL from palCreate and its own TempDir, so attached packs and posted
// errors never carry from one test to the next.
class ResourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pal = palCreate(PAL_VERSION);
        ASSERT_NE(pal, nullptr);
    }
    void TearDown() override { pal->Release(); }

    // The file's contents through Resource_Load, or "<null>".
    std::string Load(const std::string& name)
    {
        // 12345 is a sentinel: Resource_Load can return without writing size, and the failure
        // branch checks that it did.
        uint32_t size = 12345;
        void* block = pal->Resource_Load(name.c_str(), &size);
        if (!block) {
            EXPECT_EQ(12345u, size);  // left alone on failure
            return "<null>";
        }
        // The length is passed explicitly so embedded NULs survive, as the "line\0two" contents
        // need.
        std::string text(static_cast<const char*>(block), size);
        pal->Resource_Free(block);
        return text;
    }

    // Writes the zip into the temporary folder and returns its absolute path; a MakeZip failure is
    // only recorded, and the path is still returned.
    std::string Pack(const std::string& name, const std::vector<ZipEntrySpec>& entries)
    {
        const std::string path = folder.Path() + "/" + name;
        EXPECT_TRUE(MakeZip(path, entries));
        return path;
    }

    TempDir folder;
    PAL* pal = nullptr;
};

}  // namespace

// A null name yields the program folder, ending in a backslash. Relative names are appended to it,
// and names that start with a drive or a slash are kept whole. In every case the slashes become
// backslashes, e.g. "/abs/file.png" gives "\abs\file.png".
TEST_F(ResourceTest, MakePathAnchorsRelativeNamesAtTheProgramFolderWithBackslashes)
{
    const std::string program = pal->Resource_MakePath(nullptr);
    ASSERT_FALSE(program.empty());
    EXPECT_EQ('\\', program.back());
    EXPECT_EQ(std::string::npos, program.find('/'));
    struct Case { const char* name; std::string expected; };
    const Case cases[] = {
        {"data/Scripts/a.lua", program + "data\\Scripts\\a.lua"},
        {"D:/x.txt", "D:\\x.txt"},
        {"/abs/file.png", "\\abs\\file.png"},
        {"\\abs\\file.png", "\\abs\\file.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, pal->Resource_MakePath(c.name)) << c.name;
}

TEST_F(ResourceTest, DiskFilesLoadWholeAndMissingOnesPostTheError)
{
    // The (pointer, length) constructor is needed: built from the literal alone, the string would
    // stop at the NUL and hold only "line".
    const std::string file = folder.Put("Data/Text.TXT", std::string("line\0two", 8));
    EXPECT_EQ(std::string("line\0two", 8), Load(file));
    // Windows-style names of any case reach the same file.
    EXPECT_EQ(std::string("line\0two", 8), Load(folder.Path() + "\\data\\text.txt"));
    void* block = pal->Resource_Load(file.c_str());  // the size may be left out
    EXPECT_NE(nullptr, block);
    pal->Resource_Free(block);
    // A null block is accepted, which the thread test relies on when a load fails.
    pal->Resource_Free(nullptr);

    const std::string missing = folder.Path() + "/none.txt";
    EXPECT_EQ("<null>", Load(missing));
    // A failed load posts the name exactly as it was given to Resource_Load.
    EXPECT_EQ("Can't load resource: " + missing, pal->System_GetErrorMessage());
    // An empty file is a success with size 0, not a failure, so Load returns "" rather than
    // "<null>".
    EXPECT_EQ("", Load(folder.Put("empty.txt")));
}

TEST_F(ResourceTest, PacksAreSearchedNewestFirstWithAnyCaseAndSlash)
{
    const std::string older = Pack("Older.zip", {{"Data/Font.fnt", "older font"}, {"data/only.txt", "only old"}});
    const std::string newer = Pack("newer.zip", {{"DATA\\FONT.FNT", "newer font"}});
    EXPECT_TRUE(pal->Resource_AttachPack(older.c_str()));
    EXPECT_TRUE(pal->Resource_AttachPack(newer.c_str()));
    // The pack attached later wins. Its entry was stored in upper case with backslashes, yet it
    // matches a lower-case, backslashed request.
    EXPECT_EQ("newer font", Load("data\\font.fnt"));
    EXPECT_EQ("newer font", Load("Data/Font.fnt"));
    // A name missing from the newer pack falls through to the older one.
    EXPECT_EQ("only old", Load("DATA/ONLY.TXT"));

    // Removing the newer pack uncovers the older pack's copy of the same name.
    pal->Resource_RemovePack(newer.c_str());
    EXPECT_EQ("older font", Load("data/font.fnt"));
    pal->Resource_RemoveAllPacks();
    EXPECT_EQ("<null>", Load("data/font.fnt"));
}

TEST_F(ResourceTest, EmptyEntriesLoadAsEmptyBlocks)
{
    // Both entries are empty and differ only in the fourth field, so each of MakeZip's two ways of
    // writing an entry is checked.
    const std::string ours = Pack("ours.zip", {{"Stored.txt", "", "", false}, {"Deflated.txt", "", "", true}});
    ASSERT_TRUE(pal->Resource_AttachPack(ours.c_str()));
    EXPECT_EQ("", Load("stored.txt"));
    EXPECT_EQ("", Load("deflated.txt"));

    // Python's zipfile deflates an empty file into two bytes of data.
    REQUIRE_TOOL("python3");
    // The script runs with the temporary folder as its working directory, so python.zip lands next
    // to the other packs. A non-zero exit status fails the test.
    ASSERT_EQ(0, RunTool({"python3", "-c",
                          "import zipfile\n"
                          "with zipfile.ZipFile('python.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                          "    z.writestr('Data/Empty.txt', b'')\n"},
                         folder.Path()));
    ASSERT_TRUE(pal->Resource_AttachPack((folder.Path() + "/python.zip").c_str()));
    EXPECT_EQ("", Load("data\\empty.txt"));
}

TEST_F(ResourceTest, AttachingRefusesDuplicatesMissingFilesAndNonZips)
{
    const std::string pack = Pack("pack.zip", {{"a.txt", "a"}});
    EXPECT_TRUE(pal->Resource_AttachPack(pack.c_str()));
    // Attaching the same path twice is refused.
    EXPECT_FALSE(pal->Resource_AttachPack(pack.c_str()));
    std::string otherCase = pack;
    // 8 is the length of "pack.zip", so only the file name is swapped for its upper-case form.
    otherCase.replace(otherCase.size() - 8, 8, "PACK.ZIP");
    EXPECT_FALSE(pal->Resource_AttachPack(otherCase.c_str()));  // names compare in upper case
    EXPECT_FALSE(pal->Resource_AttachPack((folder.Path() + "/none.zip").c_str()));
    // The file exists but holds no zip, so it is refused as well.
    EXPECT_FALSE(pal->Resource_AttachPack(folder.Put("text.zip", "not a zip").c_str()));
}

TEST_F(ResourceTest, PasswordsOpenTheirPacksAndAWrongOneFailsWithoutFallingBack)
{
    const std::string plain = Pack("plain.zip", {{"secret.txt", "plain copy"}});
    const std::string locked = Pack("locked.zip", {{"Secret.txt", "hidden words", "open sesame"}});
    ASSERT_TRUE(pal->Resource_AttachPack(plain.c_str()));
    // Attaching succeeds even with the wrong password, so the password is checked only when an
    // entry is read.
    ASSERT_TRUE(pal->Resource_AttachPack(locked.c_str(), "wrong guess"));
    EXPECT_EQ("<null>", Load("secret.txt"));  // the broken match ends the search
    // The error carries the relative name as given, not a resolved path.
    EXPECT_EQ("Can't load resource: secret.txt", std::string(pal->System_GetErrorMessage()));

    // The pack must be removed first, because attaching the same path again is refused as a
    // duplicate.
    pal->Resource_RemovePack(locked.c_str());
    ASSERT_TRUE(pal->Resource_AttachPack(locked.c_str(), "open sesame"));
    EXPECT_EQ("hidden words", Load("SECRET.TXT"));
}

TEST_F(ResourceTest, AbsoluteNamesNeverLookIntoPacks)
{
    const std::string absolute = folder.Path() + "/x.txt";
    // The pack holds the absolute name both with and without its leading slash, so a pack lookup
    // of either form would find a match.
    const std::string pack = Pack("pack.zip", {{absolute, "from the pack"}, {absolute.substr(1), "from the pack"}});
    ASSERT_TRUE(pal->Resource_AttachPack(pack.c_str()));
    EXPECT_EQ("<null>", Load(absolute));
    folder.Put("x.txt", "from the disk");
    EXPECT_EQ("from the disk", Load(absolute));
}

TEST_F(ResourceTest, EnumerationMatchesWildcardsAndKeepsFilesAndFoldersApart)
{
    for (const char* file : {"a.png", "B.PNG", "c.jpg", "README", "shot001.bmp", "shot1.bmp", "Sub/inner.png"})
        folder.Put(file, "x");
    folder.Put("Other.png/keep", "x");  // a folder whose name looks like a file's

    auto files = [&](const std::string& wildcard) {
        std::vector<std::string> names;
        // A call with a pattern starts a search and calls without one continue it. A null result
        // ends the loop, and on a first call it means there is no match at all.
        for (char* n = pal->Resource_EnumFiles((folder.Path() + wildcard).c_str()); n; n = pal->Resource_EnumFiles())
            names.push_back(n);
        return names;
    };
    // Matching ignores case and the results come in byte order, so "B.PNG" comes before "a.png".
    // The folder "Other.png" is left out, and so is "Sub/inner.png", which lies one level down.
    EXPECT_EQ((std::vector<std::string>{"B.PNG", "a.png"}), files("/*.png"));
    // Each '?' stands for exactly one character: "shot001" fits the three of them, "shot1" does
    // not.
    EXPECT_EQ((std::vector<std::string>{"shot001.bmp"}), files("\\SHOT???.BMP"));
    EXPECT_EQ((std::vector<std::string>{}), files("/*.gif"));
    // "*.*" also matches "README", which has no dot, so it works as match-all for files.
    EXPECT_EQ((std::vector<std::string>{"B.PNG", "README", "a.png", "c.jpg", "shot001.bmp", "shot1.bmp"}),
              files("/*.*"));
    // ".*" matches an empty extension, so "readme.*" finds "README".
    EXPECT_EQ((std::vector<std::string>{"README"}), files("/readme.*"));

    std::vector<std::string> folders;
    for (char* n = pal->Resource_EnumFolders((folder.Path() + "/*").c_str()); n; n = pal->Resource_EnumFolders())
        folders.push_back(n);
    // Only folders are listed here; the files in the same folder are skipped.
    EXPECT_EQ((std::vector<std::string>{"Other.png", "Sub"}), folders);

    // A file search started between two folder calls replaces the folder search.
    ASSERT_STREQ("Other.png", pal->Resource_EnumFolders((folder.Path() + "/*").c_str()));
    ASSERT_STREQ("B.PNG", pal->Resource_EnumFiles((folder.Path() + "/*.png").c_str()));
    // Both kinds of call share one search. The folder continuation carries on in the "*.png"
    // search and finds the folder "Other.png".
    EXPECT_STREQ("Other.png", pal->Resource_EnumFolders());
    EXPECT_EQ(nullptr, pal->Resource_EnumFolders());
    // That shared search is spent, so the file continuation returns null instead of "a.png".
    EXPECT_EQ(nullptr, pal->Resource_EnumFiles());
}

TEST_F(ResourceTest, LoadsFromTwoThreadsAtOnce)
{
    std::string big(100000, 'q');
    const std::string pack = Pack("pack.zip", {{"big.txt", big}});
    ASSERT_TRUE(pal->Resource_AttachPack(pack.c_str()));
    const std::string onDisk = folder.Put("disk.txt", big);
    // good goes up by one only when a load returns the whole 100000-byte text unchanged.
    auto worker = [&](const std::string& name, int& good) {
        for (int i = 0; i < 20; ++i) {
            uint32_t size = 0;
            void* block = pal->Resource_Load(name.c_str(), &size);
            good += block && size == big.size() && std::memcmp(block, big.data(), size) == 0;
            pal->Resource_Free(block);
        }
    };
    int goodPack = 0, goodDisk = 0;
    // The pack load runs on a second thread while the disk load runs on this one. std::ref makes
    // the thread add to goodPack itself rather than to its own copy.
    std::thread other(worker, "big.txt", std::ref(goodPack));
    worker(onDisk, goodDisk);
    other.join();
    EXPECT_EQ(20, goodPack);
    EXPECT_EQ(20, goodDisk);
}

// Callers keep the returned pointers as they would keep fixed buffers: a
// later call with a longer result changes what they point at, never where.
TEST_F(ResourceTest, ReturnedTextsStayWhereTheyAreAcrossLaterCalls)
{
    const std::string longName = std::string(200, 'b') + ".png";
    folder.Put("a_file_with_a_long_name.png", "x");
    folder.Put(longName, "x");
    // This file is never created. Its 1000-character name only has to outgrow whatever buffer the
    // shorter first results used.
    const std::string farAway = folder.Path() + "/" + std::string(1000, 'm');
    std::string farAwayBackslashed = farAway;
    // The name starts with a slash, so Resource_MakePath keeps it whole and only turns its slashes
    // into backslashes.
    std::replace(farAwayBackslashed.begin(), farAwayBackslashed.end(), '/', '\\');
    const struct {
        const char* function;
        std::function<const char*()> first, second;
        std::string secondText;
    } cases[] = {
        {"System_GetErrorMessage",
         [&] {
             Load("missing_file_with_a_name.txt");
             return pal->System_GetErrorMessage();
         },
         [&] {
             Load(farAway);
             return pal->System_GetErrorMessage();
         },
         "Can't load resource: " + farAway},
        {"Resource_MakePath", [&] { return pal->Resource_MakePath("short.txt"); },
         [&] { return pal->Resource_MakePath(farAway.c_str()); }, farAwayBackslashed},
        {"Resource_EnumFiles", [&] { return pal->Resource_EnumFiles((folder.Path() + "/*.png").c_str()); },
         [&] { return pal->Resource_EnumFiles(); }, longName},
    };
    for (const auto& c : cases) {
        // The first text is copied before the second call, so the copy can be compared with what
        // the same pointer shows afterwards.
        const char* first = c.first();
        ASSERT_NE(nullptr, first) << c.function;
        const std::string firstText = first;
        const char* second = c.second();
        ASSERT_NE(nullptr, second) << c.function;
        // The second call must hand back the same address, now holding the longer text. For the
        // enumeration, "a_file_with_a_long_name.png" sorts before the 'b' name, so the long name
        // comes second.
        EXPECT_EQ(first, second) << c.function;
        EXPECT_TRUE(c.secondText == first) << c.function;
        EXPECT_TRUE(firstText != first) << c.function;
    }
}
