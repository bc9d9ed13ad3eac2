#include "Norvane/Core/Resources/ResourceManager.h"
#include "platform/FormatFont.h"
#include "platform/SystemFontDescription.h"

#include "norvane/TextureTestFixture.h"
#include "Norvane/Core/Resources/SystemFontImage.h"

#include <filesystem>
#include <fstream>
#include <memory>


#include "tests/support/FolderBesideProgram.h"

using namespace Norvane;
using image_files::Format;
using FontPointer = CResourceManager::FontPointer;

namespace {

class FontCacheTest : public TextureTestFixture {
protected:
    void SetUp() override
    {
        TextureTestFixture::SetUp();
        cache.reset(new CResourceManager());
    }
    void TearDown() override
    {
        cache.reset();
        TextureTestFixture::TearDown();
    }

    // A one-glyph font description in the platform's own format.
    std::string PutFont(const std::string& name)
    {
        PutImage("fonts/glyphs.png", Format::Png, 8, 8, 0xFFFFFFFF);
        return temp.Put("fonts/" + name, "[PALFONT]\nBitmap = glyphs.png\nChar = \"A\", 0, 0, 8, 8, 0, 0\n");
    }

    std::unique_ptr<CResourceManager> cache;
};

TEST_F(FontCacheTest, FontsAreMadeOnFirstRequestAndKeptForTheRun)
{
    const std::string path = temp.Path() + "/fonts/late.fnt";
    EXPECT_EQ(cache->GetFont(path).GetHolder(), nullptr);  // no file yet
    PutFont("late.fnt");
    palFont* font = nullptr;
    {
        const FontPointer first = cache->GetFont(path);
        font = first.GetValue();
        ASSERT_NE(font, nullptr);
        EXPECT_NE(font->GetCharData('A'), nullptr);
    }
    // Every pointer is gone, the font stays. Names are not normalised: the
    // same file under another spelling is another font.
    EXPECT_EQ(cache->GetFont(path).GetValue(), font);
    const FontPointer other = cache->GetFont(temp.Path() + "/FONTS/late.fnt");
    EXPECT_NE(other.GetValue(), nullptr);
    EXPECT_NE(other.GetValue(), font);

    // The kind asked for first is what every later request gets.
    const std::string formatted = PutFont("formatted.fnt"), plain = PutFont("plain.fnt");
    EXPECT_NE(dynamic_cast<CFormat_palFont*>(cache->GetFont(formatted, false, true).GetValue()), nullptr);
    EXPECT_NE(dynamic_cast<CFormat_palFont*>(cache->GetFont(formatted, false, false).GetValue()), nullptr);
    EXPECT_EQ(dynamic_cast<CFormat_palFont*>(cache->GetFont(plain, false, false).GetValue()), nullptr);
    EXPECT_EQ(dynamic_cast<CFormat_palFont*>(cache->GetFont(plain, false, true).GetValue()), nullptr);
}

// A game started from another folder still finds the fonts beside the
// program, where it reads their glyph images.
TEST_F(FontCacheTest, FontsBesideTheProgramAreFoundFromAnotherCurrentFolder)
{
    namespace fs = std::filesystem;
    const FolderBesideProgram folder("font-cache-test");
    const fs::path& beside = folder.Path();
    ASSERT_TRUE(image_files::WritePng((beside / "glyphs.png").string(), 8, 8, std::vector<uint32_t>(64, 0xFFFFFFFF)));
    std::ofstream(beside / "beside.fnt", std::ios::binary)
        << "[PALFONT]\nBitmap = glyphs.png\nChar = \"A\", 0, 0, 8, 8, 0, 0\n";
    fs::current_path(temp.Path());

    const FontPointer font = cache->GetFont(folder.Name() + "/beside.fnt");
    ASSERT_NE(font.GetValue(), nullptr);
    EXPECT_NE(font.GetValue()->GetCharData('A'), nullptr);
}

TEST_F(FontCacheTest, SystemFontIsBuiltInWhateverFilesExist)
{
    const FontPointer font = cache->GetFont("SystemFont", false, true);
    ASSERT_NE(font.GetValue(), nullptr);
    EXPECT_EQ(dynamic_cast<CFormat_palFont*>(font.GetValue()), nullptr);
    EXPECT_EQ(font.GetHolder()->GetRefCount(), 2);  // its pin and this pointer
    EXPECT_EQ(font.GetValue()->height, SYSTEM_FONT_GLYPH_HEIGHT);
}

// Every drawn character has ink, and no ink lies outside the glyph cells
// the description gives, so image and description agree.
TEST_F(FontCacheTest, GlyphImageKeepsEveryGlyphInsideItsDescribedCell)
{
    const HTEXTURE image =
        pal->Texture_Load(reinterpret_cast<const char*>(SYSTEM_FONT_IMAGE_PNG), SYSTEM_FONT_IMAGE_PNG_SIZE);
    ASSERT_NE(image, 0u);
    ASSERT_EQ(pal->Texture_GetWidth(image, true), SYSTEM_FONT_IMAGE_SIZE);
    ASSERT_EQ(pal->Texture_GetHeight(image, true), SYSTEM_FONT_IMAGE_SIZE);
    const uint32_t* pixels = pal->Texture_Lock(image, true);
    ASSERT_NE(pixels, nullptr);

    std::vector<int> owner(SYSTEM_FONT_IMAGE_SIZE * SYSTEM_FONT_IMAGE_SIZE, -1);
    for (int code = 0x20; code <= 0xFF; ++code) {
        int left = 0, top = 0;
        SystemFontGlyphOrigin(static_cast<unsigned char>(code), left, top);
        for (int y = top; y < top + SYSTEM_FONT_GLYPH_HEIGHT; ++y)
            for (int x = left; x < left + SYSTEM_FONT_GLYPH_WIDTH; ++x)
                owner[y * SYSTEM_FONT_IMAGE_SIZE + x] = code;
    }
    std::vector<int> ink(256, 0);
    int stray = 0;
    for (size_t i = 0; i < owner.size(); ++i) {
        if (AlphaOf(pixels[i]) == 0)
            continue;
        if (owner[i] < 0)
            ++stray;
        else
            ++ink[owner[i]];
    }
    pal->Texture_Unlock(image);
    pal->Texture_Free(image);

    EXPECT_EQ(stray, 0);
    EXPECT_EQ(ink[' '], 0);
    for (int code = 0x21; code <= 0x7E; ++code)
        EXPECT_GT(ink[code], 0) << "character " << static_cast<char>(code);
    for (int code = 0xA1; code <= 0xFF; ++code)
        EXPECT_GT(ink[code], 0) << "character 0x" << std::hex << code;
}

TEST_F(FontCacheTest, SystemFontDrawsKnownGlyphs)
{
    palFont* font = cache->GetFont("SystemFont").GetValue();
    ASSERT_NE(font, nullptr);
    font->colour = 0xFFFFFFFF;

    EXPECT_EQ(Drawn(Frame([&] { font->Render(10, 8, 0, " "); })), Nothing);

    // "H": two full stems joined by a bar halfway down, open at the top.
    const std::vector<uint32_t> h = Frame([&] { font->Render(10, 8, 0, "H"); });
    const Bounds box = Drawn(h);
    ASSERT_FALSE(box == Nothing);
    EXPECT_GE(box.left, 10 - 1);
    EXPECT_LE(box.right, 10 + SYSTEM_FONT_GLYPH_WIDTH);
    EXPECT_GE(box.top, 8);
    EXPECT_LE(box.bottom, 8 + SYSTEM_FONT_GLYPH_HEIGHT);
    const int width = box.right - box.left + 1, height = box.bottom - box.top + 1;
    EXPECT_GE(width, 7);
    EXPECT_GE(height, 14);
    const int middleX = (box.left + box.right) / 2, middleY = (box.top + box.bottom) / 2;
    EXPECT_EQ(Pixel(h, middleX, box.top), Black);
    EXPECT_EQ(Pixel(h, middleX, box.bottom), Black);
    for (int y = box.top; y <= box.bottom; ++y)
        EXPECT_NE(Pixel(h, box.left, y), Black) << "left stem, row " << y;
    bool bar = false;
    for (int y = middleY - 2; y <= middleY + 2; ++y)
        bar = bar || Pixel(h, middleX, y) != Black;
    EXPECT_TRUE(bar);

    // The next glyph starts one cell on, less the space before and after.
    const Bounds two = Drawn(Frame([&] { font->Render(10, 8, 0, "HH"); }));
    EXPECT_EQ(two.right - box.right, SYSTEM_FONT_GLYPH_WIDTH - 2);
}

}  // namespace

namespace {

// A description that gives no characters leaves every text in the font
// missing: the log names the font.
TEST_F(FontCacheTest, AFontWithoutCharactersIsNamedInTheLog)
{
    const std::string empty = temp.Put("fonts/empty.fnt", "");
    const std::string good = PutFont("good.fnt");
    EXPECT_NE(cache->GetFont(empty).GetValue(), nullptr);
    EXPECT_NE(cache->GetFont(good).GetValue(), nullptr);
    EXPECT_EQ(CountOf(LogText(), "The font " + empty + " has no characters"), 1) << LogText();
    EXPECT_EQ(CountOf(LogText(), "The font " + good), 0);
}

}  // namespace
