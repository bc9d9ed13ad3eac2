// Every reader of the platform's data files (resources, resource scripts,
// text tables, font descriptions and bitmaps, particle presets, images,
// packs) refuses a file it cannot read at once and names it once: a pipe in
// its place must not stop the game, a link to /dev/zero must not eat its
// memory, and a file past the bound of its kind is not read at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/FileBounds.h"
#include "platform/Font.h"
#include "platform/PalFixture.h"
#include "platform/ParticleSystem.h"
#include "platform/ResourceImage.h"
#include "platform/ResourceManager.h"
#include "platform/StringTable.h"
#include "support/FileInPlace.h"
#include "support/ImageFiles.h"
#include "support/TempDir.h"
#include "support/UnreadableFileRows.h"

namespace {

class UnreadableDataFiles : public PalFixture {
protected:
    testsupport::UnreadableRows Rows(const std::string& extension, std::uint64_t bound,
                                     testsupport::UnreadableRows::Reader read)
    {
        return testsupport::UnreadableRows(folder.Path(), extension, bound, std::move(read));
    }

    TempDir folder;
    testsupport::DamageReports reports;
};

TEST_F(UnreadableDataFiles, ResourceLoadRefusesAndNamesEachOnce)
{
    testsupport::ExpectEachRefusedAndNamedOnce(Rows(".dat", host::kResourceFileBound, [&](const std::string& path) {
        void* block = pal->Resource_Load(path.c_str());
        pal->Resource_Free(block);
        return block != nullptr;
    }), reports);
}

TEST_F(UnreadableDataFiles, ResourceScriptRefusesAndNamesEachOnce)
{
    testsupport::ExpectEachRefusedAndNamedOnce(Rows(".res", host::kTextFileBound, [](const std::string& path) {
        palResourceManager manager(path.c_str());
        return false;  // nothing to tell from outside but the report
    }), reports);
}

TEST_F(UnreadableDataFiles, TextTableRefusesAndNamesEachOnce)
{
    testsupport::ExpectEachRefusedAndNamedOnce(Rows(".txt", host::kTextFileBound, [](const std::string& path) {
        palStringTable table(path.c_str());
        return table.GetString("WARNING") != nullptr;
    }), reports);
}

TEST_F(UnreadableDataFiles, FontDescriptionRefusesAndNamesEachOnce)
{
    testsupport::ExpectEachRefusedAndNamedOnce(Rows(".fnt", host::kTextFileBound, [](const std::string& path) {
        palFont font(path.c_str());
        return font.height > 0.0f;
    }), reports);
}

// The bitmap is named, never the intact description that names it.
TEST_F(UnreadableDataFiles, FontBitmapIsNamedItselfOnce)
{
    // Descriptions are written as the reader runs, also as another user.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::all);
    int number = 0;
    testsupport::ExpectEachRefusedAndNamedOnce(Rows(".png", host::kImageFileBound, [&](const std::string& bitmap) {
        const std::string description =
            folder.Put("font" + std::to_string(++number) + ".fnt",
                       "[PALFONT]\nBitmap = " + std::filesystem::path(bitmap).filename().string() +
                           "\nChar = \"A\", 0, 0, 8, 8, 0, 0\n");
        palFont font(description.c_str());
        return font.height > 0.0f;
    }), reports);
}

// A preset is a record of a fixed size: only its head is read, so a long
// file is no harm (and is told as damage of another kind).
TEST_F(UnreadableDataFiles, ParticlePresetRefusesAndNamesEachOnce)
{
    using testsupport::InPlace;
    testsupport::UnreadableRows rows = Rows(".psi", host::kResourceFileBound, [](const std::string& path) {
        palParticleSystem system(path.c_str(), nullptr);
        return system.info.nEmission != 0;
    });
    rows.states = {InPlace::Missing, InPlace::NoPermission, InPlace::Folder, InPlace::Pipe,
                   InPlace::LinkToDevZero};
    testsupport::ExpectEachRefusedAndNamedOnce(rows, reports);
}

TEST_F(UnreadableDataFiles, ImageRefusesAndNamesEachOnce)
{
    testsupport::ExpectEachRefusedAndNamedOnce(Rows(".png", host::kImageFileBound, [&](const std::string& path) {
        const HTEXTURE texture = LoadResourceImage(pal, path, false, "image");
        pal->Texture_Free(texture);
        return texture != 0;
    }), reports);
}

// A pack is handed to the zip reader only when it is a file: attaching a
// pipe answers false at once, as attaching any file that is no pack does.
TEST_F(UnreadableDataFiles, APackThatIsNoFileIsRefusedAtOnce)
{
    using testsupport::InPlace;
    for (InPlace state : {InPlace::Pipe, InPlace::LinkToDevZero, InPlace::Folder}) {
        SCOPED_TRACE(testsupport::InPlaceName(state));
        const std::string pack = folder.Path() + "/pack" + std::to_string(static_cast<int>(state)) + ".zip";
        testsupport::PutInPlace(state, pack);
        bool attached = true;
        testsupport::ReadInPlace(state, pack, [&] { attached = pal->Resource_AttachPack(pack.c_str()); });
        EXPECT_FALSE(attached);
    }
}

}  // namespace
