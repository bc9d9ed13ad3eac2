// Frame animations that hold their texture in the cache, and the colour text
// of scripts.
#include "Norvane/Graphics/Animation.h"

#include "Norvane/Core/Geometry.h"

#include "support/PictureFixture.h"

#include <cmath>
#include <memory>

using namespace Norvane;

namespace {

class AnimationObjectsTest : public testsupport::PictureFixture {
protected:
    // A 40 x 20 image: frame-sized 10 x 20 columns of red, green, blue, white.
    std::string Columns()
    {
        return PutPng("columns.png", 40, 20, [](int x, int) {
            const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
            return colours[x / 10];
        });
    }

    static int References(const CAnimation& animation)
    {
        return animation.GetTextureHolder().GetHolder()->GetRefCount();
    }
};

TEST_F(AnimationObjectsTest, ColourTextReadsHexadecimalAndDecimalNumbers)
{
    const struct {
        const char* text;
        // A decimal text is read as an unsigned 32-bit value, so "4294967295" gives all bits set,
        // "-1" wraps to the same value, and a leading space is accepted.
        uint32_t colour;
    } cases[] = {
        {"0xFFFFFFFF", 0xFFFFFFFF},
        {"0x00000000", 0x00000000},
        {"0x80ff00aB", 0x80FF00AB},
        {"255", 0x000000FF},
        {"4294967295", 0xFFFFFFFF},
        {"-1", 0xFFFFFFFF},
        {" 16", 16},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseColorString(c.text), c.colour) << c.text;
    // The log is searched for the function's name anywhere, so none of these cases may write any
    // warning row at all.
    EXPECT_EQ(CountOf(log.Text(), "ParseColorString"), 0);
}

TEST_F(AnimationObjectsTest, HexadecimalColourTextThatIsNotEightDigitsIsNamed)
{
    const struct {
        const char* text;
        uint32_t colour;
        const char* row;  // the end of the Warning row
    } cases[] = {
        {"0xFF0000", 0x00FF0000, "has fewer than eight digits; 0x00FF0000 is taken"},
        {"0xf", 0x0000000F, "has fewer than eight digits; 0x0000000F is taken"},
        {"0xG0000000", 0, "is not a number; 0 is taken"},
        {"0x", 0, "is not a number; 0 is taken"},
        {"0x1FFFFFFFF", 0, "is not a number; 0 is taken"},
        {"0x-1", 0, "is not a number; 0 is taken"},
        {"0xFF 00 00", 0, "is not a number; 0 is taken"},
    };
    for (const auto& c : cases) {
        // Rows are counted before and after each call, so each case must add exactly one row from
        // the animation source, and that row must hold the quoted text followed by the expected
        // ending.
        const auto rowsBefore = CountOf(log.Text(), "Norvane/Graphics/Animation.cpp(");
        EXPECT_EQ(ParseColorString(c.text), c.colour) << c.text;
        const std::string logText = log.Text();
        EXPECT_EQ(CountOf(logText, "Norvane/Graphics/Animation.cpp("), rowsBefore + 1) << c.text;
        EXPECT_EQ(CountOf(logText, std::string("the colour text \"") + c.text + "\" " + c.row), 1) << logText;
    }
}

TEST_F(AnimationObjectsTest, ColourTextThatIsNoNumberGivesZeroAndAWarning)
{
    // One past the largest unsigned 32-bit value and one below the smallest signed one are both
    // out of range, so they give 0 like the texts that are no number.
    const char* texts[] = {"", "red", "4294967296", "-2147483649", "x12"};
    for (const char* text : texts)
        EXPECT_EQ(ParseColorString(text), 0u) << '"' << text << '"';
    const std::string logText = log.Text();
    EXPECT_EQ(CountOf(logText, "Norvane/Graphics/Animation.cpp("), 5);
    // The function's signature is matched with its ampersand written as "&amp;", so this holds
    // only while the log escapes '&' that way.
    EXPECT_EQ(CountOf(logText, "Norvane::ParseColorString(const std::string&amp;): the colour text \"red\" is not"),
              1)
        << logText;
}

TEST_F(AnimationObjectsTest, ColourTextComesBackInUpperCaseEightDigits)
{
    palSprite sprite(0, 0, 0, 4, 4);
    // A new sprite starts with every corner at 0xFFFFFFFF.
    EXPECT_EQ(GetSpriteColorStr(&sprite), "0xFFFFFFFF");
    const struct {
        const char* given;
        const char* answer;
    } cases[] = {
        {"0x00000000", "0x00000000"},
        {"0xABCDEF01", "0xABCDEF01"},
        {"0xabcdef01", "0xABCDEF01"},
        {"255", "0x000000FF"},
    };
    for (const auto& c : cases) {
        SetSpriteColor(&sprite, c.given);
        EXPECT_EQ(GetSpriteColorStr(&sprite), c.answer) << c.given;
        // Setting the colour text must reach all four corners, and each corner must format back to
        // the same upper-case eight-digit text.
        for (int corner = 0; corner < 4; ++corner)
            EXPECT_EQ(UIntToHex(sprite.GetColor(corner)), c.answer) << c.given << " corner " << corner;
    }
}

TEST_F(AnimationObjectsTest, AnimationByTextureNameShowsTheWholeImageAndKeepsItsTextureLoaded)
{
    const std::string path = Columns();
    HTEXTURE texture;
    {
        std::unique_ptr<CAnimation> first(CreateAnimationByTextureName(path));
        texture = first->GetTexture();
        ASSERT_NE(texture, 0u);
        float x, y, w, h, hotX, hotY;
        first->GetTextureRect(&x, &y, &w, &h);
        first->GetHotSpot(&hotX, &hotY);
        EXPECT_EQ(x, 0);
        EXPECT_EQ(y, 0);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 20);
        EXPECT_EQ(hotX, 20);
        EXPECT_EQ(hotY, 10);
        EXPECT_EQ(first->GetFrames(), 1);
        EXPECT_EQ(first->GetSpeed(), 0);
        // Each live animation holds the texture's cache entry once: the first gives a count of 1,
        // the second animation on the same file reuses the handle and gives 2, and a copy gives 3.
        EXPECT_EQ(References(*first), 1);

        std::unique_ptr<CAnimation> second(CreateAnimationByTextureName(path));
        EXPECT_EQ(second->GetTexture(), texture);
        EXPECT_EQ(References(*first), 2);
        {
            const CAnimation copy(*second);
            EXPECT_EQ(References(*first), 3);
        }
        // Dropping the first animation leaves the texture alive because the second still holds it;
        // only when the second leaves the scope is the texture released.
        first.reset();
        EXPECT_TRUE(device->IsTexture(texture));
        EXPECT_EQ(References(*second), 1);
    }
    EXPECT_FALSE(device->IsTexture(texture));
}

TEST_F(AnimationObjectsTest, AnimationOfAMissingTextureIsEmptyAndDrawsNothing)
{
    std::unique_ptr<CAnimation> animation(CreateAnimationByTextureName(temp.Path() + "/none.png"));
    EXPECT_EQ(animation->GetTexture(), 0u);
    EXPECT_EQ(animation->GetWidth(), 0);
    EXPECT_EQ(animation->GetHeight(), 0);
    // Every pixel of the frame must stay black, so the count equals Width * Height.
    EXPECT_EQ(Count(Frame([&] { animation->Render(32, 24); }), Black), Width * Height);
}

TEST_F(AnimationObjectsTest, CloneIsOneFrameOverTheWholeImageOnTheSameTexture)
{
    std::unique_ptr<CAnimation> original(CreateAnimationByTextureName(Columns()));
    original->SetFrames(4);
    original->SetTextureRect(0, 0, 10, 20);
    original->SetFrame(2);
    original->SetHotSpot(1, 2);
    original->SetColor(0x80FFFFFF);
    original->SetMode(PALANIM_PINGPONG);

    // The clone ignores the original's frame count, rect, current frame, hot spot, colour and
    // mode: it gets one frame over the whole 40 x 20 image, the hot spot at its centre (20, 10),
    // an opaque white colour and a forward looping mode.
    std::unique_ptr<CAnimation> clone(CloneAnimation(original.get()));
    EXPECT_EQ(clone->GetTexture(), original->GetTexture());
    EXPECT_EQ(clone->GetFrames(), 1);
    EXPECT_EQ(clone->GetFrame(), 0);
    EXPECT_EQ(clone->GetWidth(), 40);
    EXPECT_EQ(clone->GetHeight(), 20);
    EXPECT_EQ(clone->GetColor(0), 0xFFFFFFFFu);
    EXPECT_EQ(clone->GetMode(), PALANIM_FORWARD | PALANIM_LOOP);
    float hotX, hotY;
    clone->GetHotSpot(&hotX, &hotY);
    EXPECT_EQ(hotX, 20);
    EXPECT_EQ(hotY, 10);

    // The clone keeps the texture after the original has gone.
    const HTEXTURE texture = original->GetTexture();
    original.reset();
    EXPECT_TRUE(device->IsTexture(texture));
    // Drawn at (20, 10) with the hot spot at the centre, the image covers x 0 to 39, so x 5 lies
    // in the first 10-pixel column and x 35 in the last.
    const std::vector<uint32_t> pixels = Frame([&] { clone->Render(20, 10); });
    EXPECT_EQ(Pixel(pixels, 5, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 35, 10), 0xFFFFFFFFu);
    // A null original gives a null clone.
    EXPECT_EQ(CloneAnimation(nullptr), nullptr);
}

TEST_F(AnimationObjectsTest, NewFrameCountThenFrameShowsThatFrameOfTheNewGrid)
{
    std::unique_ptr<CAnimation> animation(CreateAnimationByTextureName(Columns()));
    animation->SetTextureRect(0, 0, 10, 20);
    // Changing the frame count resets the current frame to 0.
    animation->SetFrames(4);
    EXPECT_EQ(animation->GetFrame(), 0);
    animation->SetFrame(2);
    animation->SetHotSpot(0, 0);
    const std::vector<uint32_t> pixels = Frame([&] { animation->Render(0, 0); });
    // With 10-pixel frames, frame 2 reads image columns 20 to 29; drawn at the origin with a hot
    // spot of (0, 0), it covers x 0 to 9, so x 15 stays black.
    EXPECT_EQ(Pixel(pixels, 5, 10), 0xFF0000FFu);
    EXPECT_EQ(Pixel(pixels, 15, 10), Black);
}

TEST_F(AnimationObjectsTest, ChangeTextureRectScrollsAndWrapsOverTheImage)
{
    std::unique_ptr<CAnimation> animation(
        CreateAnimationByTextureName(PutPng("wide.png", 256, 32, [](int, int) { return 0xFFFFFFFF; })));
    animation->SetTextureRect(0, 0, 64, 16);
    const struct {
        float dx, dy, x, y;
    } steps[] = {
        {-10, 0, 246, 0}, {20, 0, 10, 0}, {0, -1, 10, 31}, {256 * 3 + 5, 33, 15, 0}, {-0.5f, 0, 14.5f, 0},
    };
    for (const auto& s : steps) {
        ChangeTextureRect(animation.get(), s.dx, s.dy);
        float x, y, w, h;
        animation->GetTextureRect(&x, &y, &w, &h);
        EXPECT_EQ(x, s.x) << s.dx << ", " << s.dy;
        EXPECT_EQ(y, s.y) << s.dx << ", " << s.dy;
        EXPECT_EQ(w, 64);
        EXPECT_EQ(h, 16);
    }
}

TEST_F(AnimationObjectsTest, ChangeTextureRectLeavesATextureWithoutImageSizeAlone)
{
    // A texture made empty has a surface but no image; so has none at all.
    const HTEXTURE made = pal->Texture_Create(32, 32);
    textures.push_back(made);
    // An image width of 0 confirms that the made texture has a surface but no image size.
    ASSERT_EQ(pal->Texture_GetWidth(made, true), 0);
    palAnimation onMade(made, 1, 0, 4, 6, 8, 8);
    palAnimation onNothing(0, 1, 0, 4, 6, 8, 8);
    // Both the sizeless texture and handle 0 must leave the rect at (4, 6) and put no NaN into the
    // quad's first texture coordinate.
    for (palAnimation* animation : {&onMade, &onNothing}) {
        ChangeTextureRect(animation, 3, 2);
        float x, y, w, h;
        animation->GetTextureRect(&x, &y, &w, &h);
        EXPECT_EQ(x, 4);
        EXPECT_EQ(y, 6);
        EXPECT_FALSE(std::isnan(animation->GetQuad().v[0].tx));
    }
}

}  // namespace
