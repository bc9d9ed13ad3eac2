// Reading entries of zip archives the tests write.
#include <gtest/gtest.h>

#include "host/FileSystem.h"
#include "host/ZipArchive.h"
#include "support/OtherTools.h"
#include "support/TempDir.h"
#include "support/ZipMaker.h"

using host::ReadZipEntry;
using host::ZipReadResult;

namespace {

std::string AsText(const std::vector<std::uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

class ZipArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The fourth field is false for Plain.txt, which leaves its run of 'p' verbatim in the
        // archive file; the corruption test relies on finding those bytes.
        ASSERT_TRUE(MakeZip(pack, {
            {"Data/Font.fnt", "font text", "", true},
            {"data/Plain.txt", std::string(5000, 'p'), "", false},
            {"Secret/Key.txt", "hidden words", "open sesame", true},
            {"Secret/Stored.bin", "stored secret", "open sesame", false},
        }));
    }

    // Reads into the shared contents member, which later checks inspect.
    ZipReadResult Read(const std::string& name, const std::string& password = "")
    {
        return ReadZipEntry(pack, name, password, contents);
    }

    TempDir folder;
    std::string pack = folder.Path() + "/pack.zip";
    std::vector<std::uint8_t> contents;
};

} // namespace

TEST_F(ZipArchiveTest, NamesMatchWhateverTheCaseAndSlashDirection)
{
    // Case and slash direction are ignored; every spelling must return the same bytes.
    for (const char* name : {"Data/Font.fnt", "data\\font.fnt", "DATA/FONT.FNT", "dAtA\\fOnT.FnT"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(ZipReadResult::Read, Read(name));
        EXPECT_EQ("font text", AsText(contents));
    }
    ASSERT_EQ(ZipReadResult::Read, Read("DATA\\PLAIN.TXT"));
    EXPECT_EQ(std::string(5000, 'p'), AsText(contents));
    // Only a whole path matches: a shortened extension and a bare file name are both absent.
    EXPECT_EQ(ZipReadResult::NotFound, Read("data/font.fn"));
    EXPECT_EQ(ZipReadResult::NotFound, Read("font.fnt"));
}

TEST_F(ZipArchiveTest, ListedKeysAreTheNamesReadingFinds)
{
    std::vector<std::string> keys;
    ASSERT_TRUE(host::ListZipEntries(pack, keys));
    // Keys are upper case with backslashes, the same form that ZipEntryKey gives any spelling.
    EXPECT_EQ((std::vector<std::string>{"DATA\\FONT.FNT", "DATA\\PLAIN.TXT", "SECRET\\KEY.TXT", "SECRET\\STORED.BIN"}),
              keys);
    for (const char* name : {"Data/Font.fnt", "data\\font.fnt", "dAtA/fOnT.FnT"})
        EXPECT_EQ("DATA\\FONT.FNT", host::ZipEntryKey(name)) << name;
    folder.Put("text.zip", "this is no zip archive");
    EXPECT_FALSE(host::ListZipEntries(folder.Path() + "/text.zip", keys));
    // A failed listing leaves keys empty even though the earlier call filled it.
    EXPECT_TRUE(keys.empty());
}

TEST_F(ZipArchiveTest, EncryptedEntriesNeedTheirPassword)
{
    for (const char* name : {"secret/key.txt", "SECRET\\STORED.BIN"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ZipReadResult::Failed, Read(name, "wrong password"));
        // A failed read clears contents.
        EXPECT_TRUE(contents.empty());
        EXPECT_EQ(ZipReadResult::Failed, Read(name, ""));
        EXPECT_EQ(ZipReadResult::Read, Read(name, "open sesame"));
    }
    // After the loop, contents holds the last entry read, Stored.bin.
    EXPECT_EQ("stored secret", AsText(contents));
    ASSERT_EQ(ZipReadResult::Read, Read("secret/key.txt", "open sesame"));
    EXPECT_EQ("hidden words", AsText(contents));
    // A pack's password does not get in the way of its plain entries.
    EXPECT_EQ(ZipReadResult::Read, Read("data/font.fnt", "open sesame"));
}

TEST_F(ZipArchiveTest, MissingBrokenAndForeignFilesFailCleanly)
{
    EXPECT_TRUE(host::CanOpenZip(pack));
    EXPECT_FALSE(host::CanOpenZip(folder.Path() + "/none.zip"));
    folder.Put("text.zip", "this is no zip archive");
    EXPECT_FALSE(host::CanOpenZip(folder.Path() + "/text.zip"));
    EXPECT_EQ(ZipReadResult::NoArchive, ReadZipEntry(folder.Path() + "/text.zip", "a", "", contents));

    // Flipping bytes of the stored data makes its check sum fail.
    std::string bytes;
    ASSERT_TRUE(host::ReadFile(pack, bytes));
    // Changing one byte in the middle of Plain.txt's data breaks only that entry's check; Font.fnt
    // still reads.
    const std::size_t at = bytes.find(std::string(100, 'p'));
    ASSERT_NE(std::string::npos, at);
    bytes[at + 50] = 'q';
    folder.Put("pack.zip", bytes);
    EXPECT_EQ(ZipReadResult::Failed, Read("data/plain.txt"));
    EXPECT_TRUE(contents.empty());
    EXPECT_EQ(ZipReadResult::Read, Read("data/font.fnt"));

    // A directory entry claiming almost 2 GB of packed data is refused
    // before anything that large is allocated.
    const std::size_t directory = bytes.find("PK\x01\x02");
    ASSERT_NE(std::string::npos, directory);
    bytes.replace(directory + 20, 4, std::string("\x00\x00\x00\x78", 4));
    folder.Put("pack.zip", bytes);
    EXPECT_EQ(ZipReadResult::Failed, Read("data/font.fnt"));
}

// Archives written by other tools at test time: Python's zipfile (which
// deflates an empty file into two bytes, and can give entries zip64 fields)
// and the zip program (whose -fz puts 0xFFFFFFFF sizes into the central
// directory and the real ones into zip64 fields).
TEST(ZipFromOtherToolsTest, EveryEntryReadsAsWritten)
{
    // Skips unless both tools are available.
    REQUIRE_TOOL("python3");
    REQUIRE_TOOL("zip");
    TempDir folder;
    const std::string text(3000, 't');
    folder.Put("Data/Text.txt", text);
    folder.Put("Data/Empty.txt", "");
    // The script runs in the temporary folder, so the archive and entry names are relative to it.
    ASSERT_EQ(0, RunTool({"python3", "-c",
                          "import zipfile\n"
                          "with zipfile.ZipFile('python.zip', 'w', zipfile.ZIP_DEFLATED) as z:\n"
                          "    z.write('Data/Text.txt')\n"
                          "    z.write('Data/Empty.txt')\n"
                          "    z.writestr(zipfile.ZipInfo('Data/Stored.txt'), b'stored')\n"
                          "    with z.open('Data/Zip64.txt', 'w', force_zip64=True) as f:\n"
                          "        f.write(b'zip64 fields')\n"},
                         folder.Path()));
    ASSERT_EQ(0, RunTool({"zip", "-q", "plain.zip", "Data/Text.txt", "Data/Empty.txt"}, folder.Path()));
    ASSERT_EQ(0, RunTool({"zip", "-q", "-fz", "zip64.zip", "Data/Text.txt", "Data/Empty.txt"}, folder.Path()));
    ASSERT_EQ(0, RunTool({"zip", "-q", "-P", "open sesame", "locked.zip", "Data/Text.txt"}, folder.Path()));

    struct Case {
        const char* archive;
        const char* entry;
        std::string contents;
        std::string password;
    };
    // Entry names are given in lower case with backslashes; matching ignores both case and slash
    // direction.
    const Case cases[] = {
        {"python.zip", "data\\text.txt", text, ""},
        {"python.zip", "data\\empty.txt", "", ""},
        {"python.zip", "data\\stored.txt", "stored", ""},
        {"python.zip", "data\\zip64.txt", "zip64 fields", ""},
        {"plain.zip", "data\\text.txt", text, ""},
        {"plain.zip", "data\\empty.txt", "", ""},
        {"zip64.zip", "data\\text.txt", text, ""},
        {"zip64.zip", "data\\empty.txt", "", ""},
        {"locked.zip", "data\\text.txt", text, "open sesame"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.archive) + " " + c.entry);
        std::vector<std::uint8_t> contents;
        // Each case reads from a fresh buffer, so nothing carries over from the case before.
        EXPECT_EQ(ZipReadResult::Read, ReadZipEntry(folder.Path() + "/" + c.archive, c.entry, c.password, contents));
        EXPECT_EQ(c.contents, AsText(contents));
    }
}
