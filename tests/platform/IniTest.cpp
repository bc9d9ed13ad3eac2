// The ini operations over the file named by PAL_INIFILE.
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "host/FileSystem.h"
#include "host/IniFile.h"
#include "host/UserFile.h"
#include "support/DamageReports.h"
#include "platform/PAL.h"
#include "support/TempDir.h"

namespace {

class IniTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        pal = palCreate(PAL_VERSION);
        ASSERT_NE(pal, nullptr);
        pal->System_SetStateString(PAL_INIFILE, path.c_str());
    }
    void TearDown() override { pal->Release(); }

    std::string FileText()
    {
        std::string text;
        host::ReadFile(path, text);
        return text;
    }

    TempDir folder;
    std::string path = folder.Path() + "/app.ini";
    PAL* pal = nullptr;
};

// Counts the times one file of a folder is opened, from the kernel's file
// events of the folder (so the count survives the file being replaced).
class OpenCounter {
public:
    OpenCounter(const std::string& folder, std::string name) : name_(std::move(name))
    {
        fd_ = inotify_init1(IN_NONBLOCK);
        EXPECT_GE(fd_, 0);
        EXPECT_GE(inotify_add_watch(fd_, folder.c_str(), IN_OPEN), 0);
    }
    ~OpenCounter() { close(fd_); }

    // Opens since the last call. Events of the same kind that were not
    // taken yet are merged into one, so take them after each open.
    int Take()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (ssize_t got; (got = read(fd_, buffer, sizeof buffer)) > 0;) {
            for (char* at = buffer; at < buffer + got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(at);
                if (event->len && name_ == event->name)
                    ++opens;
                at += sizeof(inotify_event) + event->len;
            }
        }
        return opens;
    }

private:
    std::string name_;
    int fd_ = -1;
};

// Makes the file look as if it had last been written an hour ago.
void AgeFile(const std::string& path)
{
    namespace fs = std::filesystem;
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
}

bool After(const struct timespec& a, const struct timespec& b)
{
    return a.tv_sec > b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec > b.tv_nsec);
}

// File times advance in clock ticks: waits until a file written now gets a
// later time than the last change of path.
void WaitForTheNextFileTime(const TempDir& folder, const std::string& path)
{
    struct stat target, probe;
    ASSERT_EQ(0, stat(path.c_str(), &target));
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(0, stat(folder.Put("probe").c_str(), &probe));
    } while (!After(probe.st_mtim, target.st_ctim));
}

}  // namespace

TEST_F(IniTest, TheFileIsReadAgainOnlyWhenItChangedOnDisk)
{
    folder.Put("app.ini", "[S]\nLevel=1\n");
    AgeFile(path);
    OpenCounter opens(folder.Path(), "app.ini");

    int reads = 0;
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_EQ(1, pal->Ini_GetInt("S", "Level", 0));
        ASSERT_FLOAT_EQ(1.0f, pal->Ini_GetFloat("S", "Level", 0.0f));
        ASSERT_STREQ("1", pal->Ini_GetString("s", "level", ""));
        reads += opens.Take();
    }
    EXPECT_EQ(1, reads) << "the parsed file is kept between calls";

    // Writes through the platform layer update the kept copy.
    pal->Ini_SetInt("S", "Level", 2);
    opens.Take();
    reads = 0;
    for (int frame = 0; frame < 100; ++frame) {
        ASSERT_EQ(2, pal->Ini_GetInt("S", "Level", 0));
        reads += opens.Take();
    }
    EXPECT_EQ(0, reads);

    // Changes made by others are seen at the next call, even those that keep
    // the size and the modification time.
    const auto modified = std::filesystem::last_write_time(path);
    WaitForTheNextFileTime(folder, path);
    const struct {
        const char* change;
        std::function<void()> make;
        int level;
    } changes[] = {
        {"rewritten in place, same size and time",
         [&] {
             std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).seekp(11) << '3';
             std::filesystem::last_write_time(path, modified);
         },
         3},
        {"replaced, same size and time",
         [&] {
             folder.Put("other.ini", "[S]\r\nLevel=4\r\n");
             std::filesystem::last_write_time(folder.Path() + "/other.ini", modified);
             std::filesystem::rename(folder.Path() + "/other.ini", path);
         },
         4},
        {"grown", [&] { folder.Put("app.ini", "[S]\nLevel=50\n"); }, 50},
        {"removed", [&] { std::filesystem::remove(path); }, -1},
        {"created again", [&] { folder.Put("app.ini", "[s]\nlevel=6\n"); }, 6},
    };
    for (const auto& c : changes) {
        c.make();
        EXPECT_EQ(c.level, pal->Ini_GetInt("S", "Level", -1)) << c.change;
        EXPECT_EQ(c.level, pal->Ini_GetInt("S", "Level", -1)) << c.change;
    }

    // Another ini file is another file.
    folder.Put("other.ini", "[S]\nLevel=7\n");
    pal->System_SetStateString(PAL_INIFILE, (folder.Path() + "/other.ini").c_str());
    EXPECT_EQ(7, pal->Ini_GetInt("S", "Level", -1));
}

TEST_F(IniTest, ValuesRoundTripWhateverTheCaseOfTheNames)
{
    pal->Ini_SetInt("SYSTEM", "Windowed", 1);
    pal->Ini_SetFloat("SYSTEM", "SoundVolume", 0.8f);
    pal->Ini_SetString("Player", "Name", "Ann Lee");
    EXPECT_EQ("[SYSTEM]\r\nWindowed=1\r\nSoundVolume=0.800000\r\n[Player]\r\nName=Ann Lee\r\n", FileText());

    EXPECT_EQ(1, pal->Ini_GetInt("system", "WINDOWED", 7));
    EXPECT_FLOAT_EQ(0.8f, pal->Ini_GetFloat("System", "soundvolume", 0.0f));
    EXPECT_STREQ("Ann Lee", pal->Ini_GetString("PLAYER", "name", "nobody"));

    pal->Ini_SetInt("system", "windowed", -42);
    EXPECT_EQ(-42, pal->Ini_GetInt("SYSTEM", "Windowed", 0));
}

TEST_F(IniTest, MissingEmptyAndMalformedValues)
{
    folder.Put("app.ini", "[S]\nEmpty=\nWords=abc\nLeading=12abc\nSpaced=  +7 \nExp=2.5e2x\nHuge=99999999999\n");
    struct Case { const char* key; int asInt; float asFloat; };
    const Case cases[] = {
        {"Missing", 5, 1.5f},   // the defaults
        {"Empty", 5, 1.5f},     // an empty value counts as missing for numbers
        {"Words", 0, 0.0f},     // no number at the start
        {"Leading", 12, 12.0f},
        {"Spaced", 7, 7.0f},
        {"Exp", 2, 250.0f},
        {"Huge", 2147483647, 99999999999.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.asInt, pal->Ini_GetInt("S", c.key, 5));
        EXPECT_FLOAT_EQ(c.asFloat, pal->Ini_GetFloat("S", c.key, 1.5f));
    }
    EXPECT_STREQ("", pal->Ini_GetString("S", "Empty", "default"));
    EXPECT_STREQ("default", pal->Ini_GetString("S", "Missing", "default"));
    EXPECT_STREQ("", pal->Ini_GetString("S", "Missing", nullptr));
}

TEST_F(IniTest, StringResultsAreCutTo255CharactersInOneBuffer)
{
    pal->Ini_SetString("S", "Long", std::string(400, 'x').c_str());
    const char* first = pal->Ini_GetString("S", "Long", "");
    EXPECT_EQ(std::string(255, 'x'), first);
    const char* second = pal->Ini_GetString("S", "Other", std::string(300, 'd').c_str());
    EXPECT_EQ(first, second);  // the next call overwrites the same buffer
    EXPECT_EQ(std::string(255, 'd'), second);
}

TEST_F(IniTest, WithoutAnIniFileNothingIsWrittenAndDefaultsAreRead)
{
    pal->System_SetStateString(PAL_INIFILE, nullptr);
    pal->Ini_SetInt("S", "K", 3);
    EXPECT_EQ(9, pal->Ini_GetInt("S", "K", 9));
    EXPECT_STREQ("d", pal->Ini_GetString("S", "K", "d"));
    EXPECT_FALSE(host::Exists(path));
}

// The settings of a person are never lost to an ini file that cannot be
// used: one that cannot be read keeps its place (the defaults are read, the
// write at exit goes nowhere, the plain log says so), and one too large to
// be ours is set aside before the new file is written. Both are reported.
TEST_F(IniTest, AnIniFileThatCannotBeUsedIsNeitherLostNorWrittenOver)
{
    struct Case {
        const char* name;
        bool folderInItsPlace;  // else a file past the bound
        const char* problem;
    } cases[] = {
        {"a folder in its place", true, "cannot be read"},
        {"past the bound", false, "set aside as \"app.ini.corrupt-1\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DamageReports reports;
        TempDir place;
        const std::string ini = place.Path() + "/app.ini";
        const std::string big = "[SYSTEM]\r\nWindowed=1\r\n;" + std::string(host::kUserFileBound, 'x');
        if (c.folderInItsPlace)
            std::filesystem::create_directory(ini);
        else
            place.Put("app.ini", big);
        pal->System_SetStateString(PAL_LOGFILE, (place.Path() + "/log.txt").c_str());
        pal->System_SetStateString(PAL_INIFILE, ini.c_str());
        const std::string named = pal->System_GetStateString(PAL_INIFILE);  // the file as the rows name it

        EXPECT_EQ(7, pal->Ini_GetInt("SYSTEM", "Windowed", 7));
        pal->Ini_SetInt("SYSTEM", "Windowed", 0);
        EXPECT_TRUE(reports.TookOnly(named, c.problem));

        std::string text;
        if (c.folderInItsPlace) {
            EXPECT_TRUE(std::filesystem::is_directory(ini));
            ASSERT_TRUE(host::ReadFile(place.Path() + "/log.txt", text));
            EXPECT_NE(std::string::npos, text.find("Can't write ini file: " + named)) << text;
        } else {
            EXPECT_EQ(0, pal->Ini_GetInt("SYSTEM", "Windowed", 7));
            ASSERT_TRUE(host::ReadFile(ini + ".corrupt-1", text));
            EXPECT_TRUE(text == big) << "the file set aside changed";
        }
        pal->System_SetStateString(PAL_LOGFILE, nullptr);
    }
}
