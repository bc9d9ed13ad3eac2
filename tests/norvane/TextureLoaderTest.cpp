#include "Norvane/Core/Resources/TextureLoader.h"

#include "norvane/TextureTestFixture.h"
#include "tests/support/FolderBesideProgram.h"
#include "tests/support/ZipMaker.h"
#include "host/FileBounds.h"
#include "support/DamageReports.h"
#include "support/UnreadableFileRows.h"


#include <cstdlib>
#include <filesystem>
#include <vector>

using namespace Norvane;
using image_files::Format;

namespace texture_loader_test {

const uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Within what a JPEG round trip may change a flat colour.
bool Near(int value, int expected) { return std::abs(value - expected) <= 8; }

class TextureLoaderTest : public TextureTestFixture {};

struct SearchCase {
    std::vector<std::string> files;  // a.png red, *.jpg green, a.tga blue, a.dds never decodable
    std::string request;
    uint32_t expected;
};

TEST_F(TextureLoaderTest, MissingFilesAreFoundByStemWithTheLastExtensionOfTheListWinning)
{
    const SearchCase cases[] = {
        {{"a.jpg"}, "a.png", kGreen},
        {{"a.dds", "a.tga"}, "a.png", kBlue},
        {{"a.png", "a.tga"}, "a.bmp", kBlue},
        {{"a.png", "a.jpg"}, "a", kGreen},
        {{"a.png", "a.tga"}, "a.png", kRed},  // an existing name is taken as it is
        {{"Bg.PNG"}, "bg.png", kRed},         // letter case on disk does not matter
    };
    int folder = 0;
    for (const SearchCase& c : cases) {
        const std::string dir = "case" + std::to_string(folder++) + "/";
        for (const std::string& file : c.files) {
            const std::string extension = file.substr(file.find('.') + 1);
            if (extension == "dds")
                temp.Put(dir + file, "not an image");
            else if (extension == "jpg")
                PutImage(dir + file, Format::Jpeg, 16, 16, kGreen);
            else if (extension == "tga")
                PutImage(dir + file, Format::Tga, 16, 16, kBlue);
            else
                PutImage(dir + file, Format::Png, 16, 16, kRed);
        }
        const HTEXTURE texture = TextureLoad(temp.Path() + "/" + dir + c.request);
        ASSERT_NE(texture, 0u) << c.request << " in " << dir;
        const uint32_t texel = Texel(texture, 4, 4);
        EXPECT_TRUE(Near(RedOf(texel), RedOf(c.expected)) && Near(GreenOf(texel), GreenOf(c.expected)) &&
                    Near(BlueOf(texel), BlueOf(c.expected)))
            << c.request << " in " << dir << " gave " << std::hex << texel;
        pal->Texture_Free(texture);
    }
}

// A colour JPEG and a grey JPEG whose left half is black and right half
// white; the colour takes the grey image's red channel as alpha.
TEST_F(TextureLoaderTest, ColourPlusAlphaPairsComposeTheAlphaFromTheGreyImage)
{
    struct PairCase {
        std::string folder;
        int alphaSize;          // 0: no alpha file
        std::string request;
        bool composed;
    };
    const PairCase cases[] = {
        {"same", 64, "a.png", true},
        {"half", 32, "a.png", true},          // stretched over the colour image
        {"direct", 64, "a.rgb.jpg", false},   // named in full it is a plain JPEG
        {"alone", 0, "a.png", false},
    };
    const uint32_t colour = 0xFF3060C0;
    for (const PairCase& c : cases) {
        PutImage(c.folder + "/a.rgb.jpg", Format::Jpeg, 64, 64, colour);
        if (c.alphaSize) {
            std::vector<uint32_t> grey(static_cast<size_t>(c.alphaSize) * c.alphaSize);
            for (size_t i = 0; i < grey.size(); ++i)
                grey[i] = static_cast<int>(i % c.alphaSize) < c.alphaSize / 2 ? 0xFF000000 : 0xFFFFFFFF;
            ASSERT_TRUE(image_files::Write(temp.Put(c.folder + "/a.alpha.jpg"), Format::Jpeg, c.alphaSize,
                                           c.alphaSize, grey));
        }
        const HTEXTURE texture = TextureLoad(temp.Path() + "/" + c.folder + "/" + c.request);
        ASSERT_NE(texture, 0u) << c.folder;
        const uint32_t left = Texel(texture, 8, 32), right = Texel(texture, 56, 32);
        EXPECT_TRUE(Near(AlphaOf(left), c.composed ? 0 : 255)) << c.folder << std::hex << " " << left;
        EXPECT_TRUE(Near(AlphaOf(right), 255)) << c.folder << std::hex << " " << right;
        for (uint32_t texel : {left, right})
            EXPECT_TRUE(Near(RedOf(texel), 0x30) && Near(GreenOf(texel), 0x60) && Near(BlueOf(texel), 0xC0))
                << c.folder << std::hex << " " << texel;
        pal->Texture_Free(texture);
    }
}

TEST_F(TextureLoaderTest, ComposingSamplesTheAlphaImageByNearestNeighbour)
{
    const HTEXTURE colour = pal->Texture_Create(8, 8), alpha = pal->Texture_Create(4, 4);
    uint32_t* pixels = pal->Texture_Lock(colour, false);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 64; ++i)
        pixels[i] = 0x00102030u + static_cast<uint32_t>(i);
    pal->Texture_Unlock(colour);
    pixels = pal->Texture_Lock(alpha, false);
    ASSERT_NE(pixels, nullptr);
    for (int i = 0; i < 16; ++i)
        pixels[i] = 0x0000FFFFu | (static_cast<uint32_t>(i * 16 + 5) << 16);
    pal->Texture_Unlock(alpha);

    palQuad colourQuad = {}, alphaQuad = {};
    colourQuad.tex = colour;
    alphaQuad.tex = alpha;
    ComposeAlphaTexture(colourQuad, alphaQuad);

    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const uint32_t expectedAlpha = static_cast<uint32_t>((y / 2) * 4 + x / 2) * 16 + 5;
            EXPECT_EQ(Texel(colour, x, y), (expectedAlpha << 24) | (0x00102030u + y * 8 + x)) << x << "," << y;
        }
    pal->Texture_Free(colour);
    pal->Texture_Free(alpha);
}

TEST_F(TextureLoaderTest, NothingToLoadIsReportedWithTheFolderContents)
{
    temp.Put("tex/b.txt", "x");
    PutImage("tex/c.png", Format::Png, 4, 4, kRed);
    const std::string folder = temp.Path() + "/tex";

    EXPECT_EQ(TextureLoad(folder + "/a.bmp"), 0u);
    const std::string log = LogText();
    const std::string report = "TextureLoad: Specified wrong texture file name \"" + folder + "/a.bmp\" \n" +
                               "fileExists: false\n" + "fileExt:\t \"bmp\"\n" + "fileName:\t \"a\"\n" +
                               "filePath:\t \"" + folder + "\"\n";
    const size_t at = log.find(report);
    ASSERT_NE(at, std::string::npos) << log;
    // The listing follows in the order of a folder search.
    size_t next = log.find("Folder contents :", at);
    for (const char* name : {".", "..", "b.txt", "c.png"}) {
        ASSERT_NE(next, std::string::npos) << name;
        next = log.find(std::string(">") + name + "\t</FONT>", next);
    }
    EXPECT_NE(next, std::string::npos) << log;

    EXPECT_EQ(TextureLoad(temp.Path() + "/nowhere/a.png"), 0u);
    EXPECT_EQ(CountOf(LogText(), "FindFirstFile failed. ErrorCode : 3"), 1);

    // Without a folder there is no search; the report and a listing follow.
    EXPECT_EQ(TextureLoad("missing_texture_without_folder.png"), 0u);
    EXPECT_EQ(CountOf(LogText(), "filePath:\t \"\"\n"), 1);
    EXPECT_EQ(CountOf(LogText(), "Folder contents :"), 2);
}

}  // namespace texture_loader_test

namespace texture_loader_test {

// The platform tells only its plain log why a texture was not made; the game
// log names the file and the cause too.
TEST_F(TextureLoaderTest, AFileThatDoesNotDecodeIsNamedInTheGameLog)
{
    const std::string file = temp.Put("tex/broken.png", "not an image at all");
    EXPECT_EQ(TextureLoad(file), 0u);
    EXPECT_EQ(CountOf(LogText(), "Cannot make the texture " + file + ": its data is not an image that can be decoded"),
              1)
        << LogText();
}

// A texture used many times is named once a run, damaged or missing; the
// next run (a new receiver of reports) names it again.
TEST_F(TextureLoaderTest, ATextureAskedForManyTimesIsNamedOnce)
{
    const std::string broken = temp.Put("tex/broken.png", "not an image at all");
    const std::string missing = temp.Path() + "/tex/missing.png";
    for (int run = 1; run <= 2; ++run) {
        testsupport::DamageReports reports;
        for (int use = 0; use < 13; ++use) {
            EXPECT_EQ(TextureLoad(broken), 0u);
            EXPECT_EQ(TextureLoad(missing), 0u);
        }
        EXPECT_EQ(CountOf(LogText(), "Cannot make the texture " + broken), run) << LogText();
        EXPECT_EQ(CountOf(LogText(), "Specified wrong texture file name \"" + missing), run) << LogText();
    }
}

// What cannot be read in a texture's place is named once, by the platform
// that read it, with why.
TEST_F(TextureLoaderTest, ATextureThatCannotBeReadIsNamedOnce)
{
    testsupport::DamageReports reports;
    const auto load = [](const std::string& path) { return TextureLoad(path) != 0; };
    // The loader's own rows name a missing file.
    testsupport::ExpectEachRefusedAndNamedOnce({temp.Path(), ".png", host::kImageFileBound, load, false}, reports);
    EXPECT_EQ(CountOf(LogText(), "Cannot make the texture"), 0) << "the file was named twice";
}

}  // namespace texture_loader_test

namespace texture_loader_test {

// The platform reads a relative name beside the program; a game started from
// another folder still finds its textures there, by name, by stem and as a
// colour-plus-alpha pair.
TEST_F(TextureLoaderTest, RelativeNamesAreFoundBesideTheProgramFromAnotherCurrentFolder)
{
    namespace fs = std::filesystem;
    const FolderBesideProgram besideProgram("texture-loader-test");
    const std::string& folder = besideProgram.Name();
    const fs::path& beside = besideProgram.Path();
    ASSERT_TRUE(image_files::WriteSolid((beside / "b.tga").string(), Format::Tga, 16, 16, kBlue));
    ASSERT_TRUE(image_files::WriteSolid((beside / "p.rgb.jpg").string(), Format::Jpeg, 16, 16, kGreen));
    ASSERT_TRUE(image_files::WriteSolid((beside / "p.alpha.jpg").string(), Format::Jpeg, 16, 16, 0xFF000000));
    fs::current_path(temp.Path());

    const struct {
        std::string request;
        uint32_t expected;
    } cases[] = {
        {folder + "/b.tga", kBlue},
        {folder + "/b.png", kBlue},             // by its stem
        {folder + "/p.png", kGreen & 0x00FFFFFF},  // the pair, transparent from its black alpha image
    };
    for (const auto& c : cases) {
        const HTEXTURE texture = TextureLoad(c.request);
        ASSERT_NE(texture, 0u) << c.request << "\n" << LogText();
        const uint32_t texel = Texel(texture, 4, 4);
        EXPECT_TRUE(Near(AlphaOf(texel), AlphaOf(c.expected)) && Near(GreenOf(texel), GreenOf(c.expected)) &&
                    Near(BlueOf(texel), BlueOf(c.expected)))
            << c.request << " gave " << std::hex << texel;
        pal->Texture_Free(texture);
    }

    // The public search looks where the loader does.
    std::string foundPath, foundExtension;
    EXPECT_TRUE(FindTextureFile(folder, "b", foundPath, foundExtension));
    EXPECT_EQ(folder + "/b.tga", foundPath);
    EXPECT_EQ("tga", foundExtension);
    EXPECT_TRUE(FindTextureFile(folder, "p", foundPath, foundExtension));
    EXPECT_EQ("rgb.jpg", foundExtension);
}

// The platform reads textures from attached packs as well as from disk;
// what it can read is found, by name and by stem.
TEST_F(TextureLoaderTest, TexturesInAnAttachedPackAreFound)
{
    const std::string image = PutImage("loose/q.tga", Format::Tga, 16, 16, kBlue);
    std::string bytes;
    ASSERT_TRUE(host::ReadFile(image, bytes));
    const std::string pack = temp.Path() + "/textures.zip";
    ASSERT_TRUE(MakeZip(pack, {ZipEntrySpec{"packed/q.tga", bytes}}));
    ASSERT_TRUE(pal->Resource_AttachPack(pack.c_str()));

    std::string foundPath, foundExtension;
    EXPECT_TRUE(FindTextureFile("packed", "q", foundPath, foundExtension));
    EXPECT_EQ("tga", foundExtension);
    for (const std::string request : {"packed/q.tga", "packed/q.png"}) {
        const HTEXTURE texture = TextureLoad(request);
        EXPECT_NE(texture, 0u) << request << "\n" << LogText();
        if (texture) {
            EXPECT_EQ(BlueOf(kBlue), BlueOf(Texel(texture, 4, 4))) << request;
            pal->Texture_Free(texture);
        }
    }
    pal->Resource_RemovePack(pack.c_str());
    EXPECT_FALSE(FindTextureFile("packed", "q", foundPath, foundExtension));
}

}  // namespace texture_loader_test
