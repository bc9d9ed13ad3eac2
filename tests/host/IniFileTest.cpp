// The ini file's reading and writing rules, in memory and on disk.
#include <gtest/gtest.h>

#include "host/FileSystem.h"
#include "host/IniFile.h"
#include "host/UserFile.h"
#include "support/Unprivileged.h"
#include "support/DamageReports.h"
#include "support/FileInPlace.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <unistd.h>

using host::IniFile;
using testsupport::InPlace;

TEST(IniFile, LookupsIgnoreCaseBlanksAndQuotes)
{
    const IniFile ini = IniFile::Parse(
        "; a comment\r\n"
        "orphan=before any section\r\n"
        "[ System ]\r\n"
        "  Windowed  =  1  \r\n"
        "Title=\"  quoted  \"\r\n"
        "Single='x'\r\n"
        "Empty=\n"
        "Windowed=2\n"
        "[Other]\n"
        "Windowed=3\n");
    struct Case { const char* section; const char* key; std::optional<std::string> value; };
    const Case cases[] = {
        {"SYSTEM", "windowed", "1"},        // first key of the name wins
        {"system", "WINDOWED", "1"},
        {"System", "Title", "  quoted  "},  // quotes keep inner blanks
        {"System", "Single", "x"},
        {"System", "Empty", ""},
        {"Other", "Windowed", "3"},
        {"System", "Missing", std::nullopt},
        {"Missing", "Windowed", std::nullopt},
        {"", "orphan", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.key);
        EXPECT_EQ(c.value, ini.Get(c.section, c.key));
    }
}

TEST(IniFile, ValuesAreCutTo255Characters)
{
    const IniFile ini = IniFile::Parse("[s]\nk=" + std::string(300, 'v') + "\n");
    EXPECT_EQ(std::string(255, 'v'), ini.Get("s", "k"));
}

TEST(IniFile, SetReplacesInPlaceAppendsToItsSectionOrAddsTheSection)
{
    IniFile ini = IniFile::Parse("; keep me\n[SYSTEM]\nWindowed=0\nSoundVolume=50\n\n[Other]\nx=1\n");
    ini.Set("system", "WINDOWED", "1");
    ini.Set("System", "MusicVolume", "70");
    ini.Set("New", "Key", "value");
    EXPECT_EQ("; keep me\r\n[SYSTEM]\r\nWindowed=1\r\nSoundVolume=50\r\nMusicVolume=70\r\n\r\n[Other]\r\nx=1\r\n"
              "[New]\r\nKey=value\r\n",
              ini.Text());
}

TEST(IniFile, WritesCreateTheFileAndRoundTripThroughIt)
{
    TempDir folder;
    const std::string path = folder.Path() + "/app.ini";
    EXPECT_EQ(std::nullopt, IniFile::ReadValue(path, "SYSTEM", "Windowed"));

    ASSERT_TRUE(IniFile::WriteValue(path, "SYSTEM", "Windowed", "1"));
    ASSERT_TRUE(IniFile::WriteValue(path, "system", "SoundVolume", "0.800000"));
    ASSERT_TRUE(IniFile::WriteValue(path, "SYSTEM", "windowed", "0"));
    std::string text;
    ASSERT_TRUE(host::ReadFile(path, text));
    EXPECT_EQ("[SYSTEM]\r\nWindowed=0\r\nSoundVolume=0.800000\r\n", text);
    EXPECT_EQ("0.800000", IniFile::ReadValue(path, "System", "SOUNDVOLUME"));

    // A Windows-style name of another case reaches the same file.
    EXPECT_EQ("0", IniFile::ReadValue(folder.Path() + "\\APP.INI", "SYSTEM", "Windowed"));
}

TEST(IniFile, WritingIntoAMissingFolderFailsWithoutCreatingIt)
{
    TempDir folder;
    EXPECT_FALSE(IniFile::WriteValue(folder.Path() + "/missing/app.ini", "s", "k", "v"));
    EXPECT_EQ(std::nullopt, IniFile::ReadValue(folder.Path() + "/missing/app.ini", "s", "k"));
}

// A change made in place within the tick of a write through the cache keeps
// size and file times alike (the modification time is set back to the
// written one, the times are whole seconds as on a coarse file system), and
// is seen all the same.
TEST(CachedIniFile, AChangeInPlaceWithinTheTickOfAWriteIsSeen)
{
    constexpr long long kSecond = 1000000000LL;
    TempDir folder;
    const std::string path = folder.Path() + "/app.ini";
    host::CachedIniFile ini(path, kSecond);
    const auto seconds = [](const struct timespec& time) { return time.tv_sec; };
    bool alike = false;
    // The change time cannot be set: tried again when the change fell into
    // the next second.
    for (int attempt = 0; attempt < 5 && !alike; ++attempt) {
        ASSERT_TRUE(ini.WriteValue("S", "Level", "1"));
        struct stat written, changed;
        ASSERT_EQ(0, stat(path.c_str(), &written));
        std::fstream(path, std::ios::in | std::ios::out | std::ios::binary).seekp(11) << '2';
        const struct timespec times[2] = {{0, UTIME_OMIT}, written.st_mtim};
        ASSERT_EQ(0, utimensat(AT_FDCWD, path.c_str(), times, 0));
        ASSERT_EQ(0, stat(path.c_str(), &changed));
        alike = written.st_ino == changed.st_ino && written.st_size == changed.st_size &&
                seconds(written.st_mtim) == seconds(changed.st_mtim) &&
                seconds(written.st_ctim) == seconds(changed.st_ctim);
        EXPECT_EQ("2", ini.ReadValue("S", "Level")) << "attempt " << attempt;
        EXPECT_EQ("2", ini.ReadValue("S", "Level")) << "attempt " << attempt;
    }
    EXPECT_TRUE(alike) << "no change fell into the second of its write";
}

// Junk in an ini file is reported once, naming the file and the lines; the
// file's good lines still count and a write keeps everything else as it was.
TEST(CachedIniFile, JunkLinesAreReportedOnceAndKept)
{
    TempDir folder;
    const std::string values = "SoundVolume=-1e309\r\nSysCursor=99999999999\r\n";
    struct Case {
        const char* name;
        std::string text;
        const char* problem;  // nullptr: no report
    } cases[] = {
        {"clean", "; comment\r\n\r\n[SYSTEM]\r\nWindowed=1\r\n" + values, nullptr},
        {"one junk line", "[SYSTEM]\r\nWindowed=1\r\nthis is junk\r\n" + values, "(line 3)"},
        {"binary junk", std::string("\x7f" "ELF\x01\x02\r\n[SYSTEM]\r\nWindowed=1\r\n") + values +
                            std::string("\0\0\xff\n", 4),
         "(lines 1, 6)"},
        {"many junk lines", "[SYSTEM]\r\nWindowed=1\r\n" + values + std::string(12, '\n') + "x\nx\nx\nx\nx\nx\n" +
                                "x\nx\nx\nx\nx\nx\n",
         "(lines 17, 18, 19, 20, 21, 22, 23, 24, 25, 26 and 2 more)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One file name for every case: each case is a run of its own, as a
        // file is reported once a run.
        testsupport::DamageReports reports;
        const std::string path = folder.Path() + "/app.ini";
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        host::CachedIniFile ini(path);
        EXPECT_EQ("1", ini.ReadValue("SYSTEM", "Windowed"));
        ASSERT_TRUE(ini.WriteValue("SYSTEM", "MusicVolume", "0.5"));
        EXPECT_EQ("1", ini.ReadValue("SYSTEM", "Windowed"));
        EXPECT_EQ("-1e309", ini.ReadValue("SYSTEM", "SoundVolume"));
        // Changed on disk and read again: still the one report.
        std::ofstream(path, std::ios::binary | std::ios::app) << "\r\n";
        EXPECT_EQ("0.5", ini.ReadValue("SYSTEM", "MusicVolume"));

        std::string text;
        ASSERT_TRUE(host::ReadFile(path, text));
        std::istringstream lines(c.text);
        for (std::string line; std::getline(lines, line);)
            EXPECT_NE(text.find(line), std::string::npos) << "line kept: " << line;
        EXPECT_TRUE(reports.TookOnly(path, c.problem ? c.problem : ""));
    }
}

// The file holds a person's settings: one too large to be an ini file of
// ours is set aside before anything new is written in its place, and
// anything there that cannot be read as a file (or set aside) is never
// written over, and reading it never waits. Each is named in a report. A
// working link stays a link: the write lands in the file it leads to.
TEST(CachedIniFile, ATooLargeFileIsSetAsideAndOneThatCannotBeReadIsNeverWrittenOver)
{
    namespace fs = std::filesystem;
    const std::string settings = "[SYSTEM]\r\nWindowed=1\r\n";
    const std::string pastBound =
        settings + ";" + std::string(host::kUserFileBound - settings.size() - 3, 'x') + "\r\n;";
    const struct {
        const char* name;
        InPlace kind;
        const std::string& text;
        bool readOnlyFolder;  // the file cannot be renamed, nor a new one made
        std::optional<std::string> windowed;  // as read
        bool written;                         // the write goes through
        const char* problem;                  // nullptr: no report
    } cases[] = {
        {"within the bound", InPlace::File, settings, false, "1", true, nullptr},
        {"past the bound", InPlace::File, pastBound, false, std::nullopt, true,
         "larger than 16 MB; set aside as \"app.ini.corrupt-1\""},
        {"past the bound, in a folder that cannot be written", InPlace::File, pastBound, true, std::nullopt, false,
         "cannot be set aside"},
        {"a folder in its place", InPlace::Folder, settings, false, std::nullopt, false,
         "cannot be read: a folder stands in its place"},
        {"no read permission", InPlace::NoPermission, settings, false, std::nullopt, false,
         "cannot be read: permission denied"},
        {"a link that leads nowhere", InPlace::LinkToNowhere, settings, false, std::nullopt, false,
         "cannot be read: it is a link that leads nowhere or loops"},
        {"a link that loops", InPlace::LinkLoop, settings, false, std::nullopt, false,
         "cannot be read: it is a link that leads nowhere or loops"},
        {"a working link", InPlace::WorkingLink, settings, false, "1", true, nullptr},
        {"a pipe in its place", InPlace::Pipe, settings, false, std::nullopt, false,
         "cannot be read: it is a named pipe, a device or a socket, not a file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DamageReports reports;
        TempDir folder;
        const std::string home = c.readOnlyFolder ? folder.Path() + "/ro" : folder.Path();
        fs::create_directories(home);
        const std::string path = home + "/app.ini";
        const std::string linked = folder.Path() + "/settings/linked.ini";  // where a link leads
        PutInPlace(c.kind, path, c.text, linked);
        if (c.readOnlyFolder)
            fs::permissions(home, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                      fs::perms::others_exec);
        {
            testsupport::Unprivileged unprivileged;
            if (!unprivileged.Holds()) {
                std::cout << "skipped \"" << c.name << "\": " << unprivileged.WhyNot() << "\n";
                continue;
            }
            host::CachedIniFile ini(home + "\\APP.INI");
            EXPECT_EQ(c.windowed, ini.ReadValue("SYSTEM", "Windowed"));
            EXPECT_EQ(c.written, ini.WriteValue("SYSTEM", "MusicVolume", "0.5"));
            EXPECT_EQ(c.written ? std::optional<std::string>("0.5") : std::nullopt,
                      ini.ReadValue("SYSTEM", "MusicVolume"));
        }
        EXPECT_TRUE(reports.TookOnly(home + "\\APP.INI", c.problem ? c.problem : ""));

        std::string text;
        if (c.kind == InPlace::WorkingLink) {
            EXPECT_TRUE(StillInPlace(c.kind, path, c.text, linked));
            ASSERT_TRUE(host::ReadFile(linked, text));
            EXPECT_EQ(settings + "MusicVolume=0.5\r\n", text) << "the file the link leads to was not updated";
        } else if (!c.written) {
            EXPECT_TRUE(StillInPlace(c.kind, path, c.text, linked));
        } else if (c.windowed) {
            ASSERT_TRUE(host::ReadFile(path, text));
            EXPECT_EQ(settings + "MusicVolume=0.5\r\n", text);
        } else {
            ASSERT_TRUE(host::ReadFile(path, text));
            EXPECT_EQ("[SYSTEM]\r\nMusicVolume=0.5\r\n", text);
            ASSERT_TRUE(host::ReadFile(path + ".corrupt-1", text));
            EXPECT_TRUE(text == c.text) << "the file set aside changed";
        }
    }
}
