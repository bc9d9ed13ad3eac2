// The registry file in a configuration folder pointed at a temporary one.
#include "host/FileSystem.h"
#include "host/Registry.h"
#include "host/FileBounds.h"
#include "support/ScopedEnv.h"
#include "support/UnreadableFileRows.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// HOME and XDG_CONFIG_HOME point into a temporary folder whose config part does not exist yet. The
// registry path then follows XDG_CONFIG_HOME, and no test touches the real one.
class RegistryTest : public ::testing::Test {
protected:
    TempDir home;
    ScopedEnv homeEnv{"HOME", home.Path()};
    ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path() + "/fresh/config"};  // not there yet

    // A read failure is not reported here; the text then comes back empty.
    std::string FileText()
    {
        std::string text;
        host::ReadFile(host::RegistryFilePath(), text);
        return text;
    }
};

TEST_F(RegistryTest, KeysAreCreatedOnceAndValuesKeptInTheFile)
{
    // The file lies under XDG_CONFIG_HOME even though that folder is still absent.
    EXPECT_EQ(home.Path() + "/fresh/config/norvane/registry", host::RegistryFilePath());
    bool created = false;
    ASSERT_TRUE(host::OpenRegistryKey("Control Panel\\Desktop", created));
    EXPECT_TRUE(created);
    ASSERT_TRUE(host::OpenRegistryKey("control panel\\DESKTOP", created));
    EXPECT_FALSE(created);  // names compare without letter case

    ASSERT_TRUE(host::SetRegistryString("Control Panel\\Desktop", "SCRNSAVE.EXE", "/old/a.scr"));
    // A second set under other letter cases replaces the value but keeps the key and name as first
    // spelled. Only the first '=' on a line separates name from value, so "b=c" survives.
    ASSERT_TRUE(host::SetRegistryString("CONTROL PANEL\\Desktop", "scrnsave.exe", "/games/b=c.scr"));
    ASSERT_TRUE(host::SetRegistryString("Software\\Other", "Value", ""));
    // Each key is a bracketed line followed by its name=value lines, with lines ending in a single
    // LF.
    EXPECT_EQ("[Control Panel\\Desktop]\nSCRNSAVE.EXE=/games/b=c.scr\n[Software\\Other]\nValue=\n", FileText());

    std::string value;
    ASSERT_TRUE(host::GetRegistryString("Control Panel\\Desktop", "ScrnSave.exe", value));
    EXPECT_EQ("/games/b=c.scr", value);
    EXPECT_FALSE(host::GetRegistryString("Control Panel\\Desktop", "Missing", value));
    EXPECT_FALSE(host::GetRegistryString("Missing", "SCRNSAVE.EXE", value));
}

// No file is an empty registry; anything else in its place that cannot be
// read is named once and read as empty.
TEST_F(RegistryTest, AFileThatCannotBeReadIsNamedOnce)
{
    namespace fs = std::filesystem;
    // The config folder starts absent, so the parent is made before links are put there.
    const std::string path = host::RegistryFilePath();
    fs::create_directories(fs::path(path).parent_path());
    testsupport::DamageReports reports;
    const std::string folder = fs::path(path).parent_path().string();
    // The registry file is a link to each file made in turn.
    fs::permissions(folder, fs::perms::all);
    // The registry path is replaced by a symlink to each made file in turn, then read. The lambda
    // returns what GetRegistryString returned.
    const auto read = [&](const std::string& made) {
        std::error_code ignored;
        fs::remove(path, ignored);
        fs::create_symlink(made, path);
        std::string value;
        return host::GetRegistryString("Control Panel\\Desktop", "Wallpaper", value);
    };
    testsupport::UnreadableRows rows(folder, "", host::kTextFileBound, read, false);
    // Reports name the registry path, not the file the link leads to.
    rows.reportedAs = [&](const std::string&) { return path; };
    testsupport::ExpectEachRefusedAndNamedOnce(rows, reports);
}

TEST_F(RegistryTest, TextThatWouldBreakTheFileIsRefused)
{
    bool created = false;
    // A ']' would end the bracketed key line early, a newline would split a line, and an empty key
    // is refused.
    EXPECT_FALSE(host::OpenRegistryKey("Bad]Key", created));
    EXPECT_FALSE(host::OpenRegistryKey("Two\nLines", created));
    EXPECT_FALSE(host::OpenRegistryKey("", created));
    // A '=' in a name would move the name-value split, and a CR LF in a value would start a new
    // line.
    EXPECT_FALSE(host::SetRegistryString("Key", "a=b", "value"));
    EXPECT_FALSE(host::SetRegistryString("Key", "name", "two\r\nlines"));
    // Refusals happen before any write, so the file is never created.
    EXPECT_FALSE(host::Exists(host::RegistryFilePath()));  // nothing written
}

}  // namespace
