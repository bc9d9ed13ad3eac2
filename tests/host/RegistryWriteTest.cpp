// What a write of the registry file does to what stands in its place: the
// person's settings are kept as the other files of theirs are.
#include "host/FileBounds.h"
#include "host/FileSystem.h"
#include "host/Registry.h"
#include "support/DamageReports.h"
#include "support/FileInPlace.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>

namespace {

using namespace testsupport;

// A file too large to be ours is set aside before a new one is written; one
// that cannot be read, or a link that leads nowhere, is never written over;
// a working link stays a link and the file it leads to is written.
TEST(RegistryWrite, KeepsWhatCannotBeReadAndSetsAsideWhatIsTooLarge)
{
    namespace fs = std::filesystem;
    const std::string settings = "[Software\\Game]\nName=kept\n";
    const std::string pastBound = settings + std::string(host::kTextFileBound, ';') + "\n";
    const struct {
        const char* name;
        InPlace kind;
        const std::string& text;
        bool written;
    } cases[] = {
        {"within the bound", InPlace::File, settings, true},
        {"past the bound", InPlace::File, pastBound, true},
        {"no read permission", InPlace::NoPermission, settings, false},
        {"a link that leads nowhere", InPlace::LinkToNowhere, settings, false},
        {"a link that loops", InPlace::LinkLoop, settings, false},
        {"a working link", InPlace::WorkingLink, settings, true},
        {"a folder in its place", InPlace::Folder, settings, false},
        {"a pipe in its place", InPlace::Pipe, settings, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DamageReports reports;
        TempDir home;
        ScopedEnv homeEnv{"HOME", home.Path()};
        ScopedEnv configEnv{"XDG_CONFIG_HOME", home.Path() + "/config"};
        const std::string path = host::RegistryFilePath();
        const std::string folder = fs::path(path).parent_path().string();
        const std::string linked = home.Path() + "/elsewhere/registry";
        fs::create_directories(folder);
        PutInPlace(c.kind, path, c.text, linked);
        bool set = false;
        if (!ReadInPlace(c.kind, path, [&] { set = host::SetRegistryString("Software\\Game", "Other", "new"); })) {
            std::cout << "skipped \"" << c.name << "\": " << Unprivileged::WhyNot() << "\n";
            continue;
        }
        EXPECT_EQ(c.written, set);

        std::string text;
        if (c.kind == InPlace::WorkingLink) {
            EXPECT_TRUE(StillInPlace(c.kind, path, c.text, linked));
            ASSERT_TRUE(host::ReadFile(linked, text));
            EXPECT_EQ(settings + "Other=new\n", text) << "the file the link leads to was not updated";
        } else if (!c.written) {
            EXPECT_TRUE(StillInPlace(c.kind, path, c.text, linked));
        } else if (&c.text == &pastBound) {
            ASSERT_TRUE(host::ReadFile(path, text));
            EXPECT_EQ("[Software\\Game]\nOther=new\n", text);
            std::error_code missing;
            EXPECT_EQ(std::uintmax_t(pastBound.size()), fs::file_size(path + ".corrupt-1", missing))
                << "not set aside whole";
        } else {
            ASSERT_TRUE(host::ReadFile(path, text));
            EXPECT_EQ(settings + "Other=new\n", text);
        }
    }
}

}  // namespace
