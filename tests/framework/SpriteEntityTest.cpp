// Sprite entities drawn on the real device, and the alpha-exact point tests.
#include "framework/SpriteEntity.h"

#include "Norvane/Graphics/SpriteExEntity.h"
#include "platform/Animation.h"
#include "tests/support/FolderBesideProgram.h"
#include "support/PictureFixture.h"

#include <cmath>
#include <memory>

using TIRQFramework::CEntity;
using TIRQFramework::CSpriteEntity;
using TIRQFramework::TestPointOnFrame;

namespace sprite_entity_test {

// Opaque white, every channel at its maximum: the colour of WhiteSprite's texels, and the colour a
// CSpriteEntity's sprite is expected to hold again after a draw.
const uint32_t White = 0xFFFFFFFF;

// Frame runs a draw and returns the screen's pixels, which Pixel, Count and RedOf read back.
class SpriteEntityTest : public testsupport::PictureFixture {
protected:
    // A white 8 x 8 sprite centred on its hot spot.
    std::unique_ptr<palSprite> WhiteSprite()
    {
        std::unique_ptr<palSprite> sprite(new palSprite(Texture(8, 8, [](int, int) { return White; }), 0, 0, 8, 8));
        // With the hot spot at (4, 4), an entity at (32, 24) covers x 28 to 35 and y 20 to 27, so
        // the pixel (32, 24) lies inside the sprite.
        sprite->SetHotSpot(4, 4);
        return sprite;
    }

    // The entity shows the sprite, shared, at the screen's middle under the
    // parent.
    static void PlaceUnder(CEntity& parent, palSprite* sprite, CSpriteEntity& entity)
    {
        entity.AttachTo(&parent);
        entity.SetSprite(sprite, false);
        entity.SetXY(32, 24);
    }

    // Both entities show the sprite, at (10, 10) and (30, 10), in one frame.
    template <class Entity>
    std::vector<uint32_t> DrawSharing(palSprite* sprite, Entity& first, Entity& second)
    {
        // One sprite object serves both entities, so each Render must put its own colour on it
        // before drawing. The positions keep the two 8 x 8 squares apart, at x 6 to 13 and 26 to
        // 33.
        first.SetSprite(sprite, false);
        second.SetSprite(sprite, false);
        first.SetXY(10, 10);
        second.SetXY(30, 10);
        return Frame([&] {
            first.Render();
            second.Render();
        });
    }
};

// The drawn alpha is the colour's alpha times the entity's opacity times the parent's, and over
// the black background it scales the red channel: 255 x 0.5 x 0.5 = 63.75 reads 63, and 0x80 = 128
// x 0.5 gives 64.
TEST_F(SpriteEntityTest, AlphaIsTheColoursTimesTheScreenOpacity)
{
    std::unique_ptr<palSprite> sprite = WhiteSprite();
    CEntity parent;
    CSpriteEntity entity;
    PlaceUnder(parent, sprite.get(), entity);
    entity.SetColor(0xFFFF0000);
    const struct {
        float parentOpacity, opacity;
        uint32_t colour;
        int red;
    } cases[] = {
        {1, 1, 0xFFFF0000, 255},
        {1, 0.5f, 0xFFFF0000, 127},
        {0.5f, 0.5f, 0xFFFF0000, 63},
        {1, 1, 0x80FF0000, 128},
        {1, 0.5f, 0x80FF0000, 64},
    };
    for (const auto& c : cases) {
        parent.SetOpacity(c.parentOpacity);
        entity.SetOpacity(c.opacity);
        entity.SetColor(c.colour);
        const std::vector<uint32_t> pixels = Frame([&] { entity.Render(); });
        EXPECT_NEAR(RedOf(Pixel(pixels, 32, 24)), c.red, 1) << c.parentOpacity << " x " << c.opacity;
        EXPECT_EQ(GreenOf(Pixel(pixels, 32, 24)), 0);
        // After each Render the sprite holds White again, so a colour set on the entity lasts only
        // for its own draw.
        EXPECT_EQ(sprite->GetColor(0), White);  // the restore colour
    }
}

TEST_F(SpriteEntityTest, TwoEntitiesShareOnePictureEachInItsOwnColour)
{
    std::unique_ptr<palSprite> sprite = WhiteSprite();
    sprite->SetColor(0xFF0000FF);
    CSpriteEntity red, green;
    red.SetColor(0xFFFF0000);
    green.SetColor(0xFF00FF00);
    // Each entity draws in its own colour and then puts the sprite back to its restore colour.
    // Setting that to the sprite's own blue means all four corners read blue afterwards.
    red.SetRestoreColor(0xFF0000FF);
    green.SetRestoreColor(0xFF0000FF);
    const std::vector<uint32_t> pixels = DrawSharing(sprite.get(), red, green);
    EXPECT_EQ(Pixel(pixels, 10, 10), 0xFFFF0000u);
    EXPECT_EQ(Pixel(pixels, 30, 10), 0xFF00FF00u);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(sprite->GetColor(corner), 0xFF0000FFu);
}

// No restore colour is set here, yet the ex entity returns the sprite to the colour it held
// before, 0x12345678, on every corner.
TEST_F(SpriteEntityTest, ExEntityDrawsItsTintAndGivesTheSpriteItsColoursBack)
{
    std::unique_ptr<palSprite> sprite = WhiteSprite();
    sprite->SetColor(0x12345678);
    Norvane::CSpriteExEntity first, second;
    first.SetTint(0xFFFF0000);
    second.SetTint(0x80FF0000);
    // Tint alpha 0x80 = 128 times opacity 0.5 gives alpha 64, so the red over black reads about
    // 64.
    second.SetOpacity(0.5f);
    const std::vector<uint32_t> pixels = DrawSharing(sprite.get(), first, second);
    EXPECT_EQ(Pixel(pixels, 10, 10), 0xFFFF0000u);
    EXPECT_NEAR(RedOf(Pixel(pixels, 30, 10)), 64, 1);
    for (int corner = 0; corner < 4; ++corner)
        EXPECT_EQ(sprite->GetColor(corner), 0x12345678u);
}

TEST_F(SpriteEntityTest, ExEntityDrawsOnlyWhileVisible)
{
    std::unique_ptr<palSprite> sprite = WhiteSprite();
    CEntity parent;
    Norvane::CSpriteExEntity entity;
    PlaceUnder(parent, sprite.get(), entity);
    parent.Hide();
    // A hidden parent hides the child too, so all Width x Height pixels stay black.
    EXPECT_EQ(Count(Frame([&] { entity.Render(); }), Black), Width * Height);
    parent.Show();
    entity.SetVisible(false);
    EXPECT_EQ(Count(Frame([&] { entity.Render(); }), Black), Width * Height);
    entity.SetVisible(true);
    // With no tint set, the pixel is the sprite's own white.
    EXPECT_EQ(Pixel(Frame([&] { entity.Render(); }), 32, 24), White);
}

TEST_F(SpriteEntityTest, ColourTextOnAnExEntityShowsAsItsTint)
{
    std::unique_ptr<palSprite> sprite = WhiteSprite();
    CEntity parent;
    Norvane::CSpriteExEntity entity;
    PlaceUnder(parent, sprite.get(), entity);
    // The text is read as a hexadecimal colour and written to the sprite at once: corner 3 is
    // green before any Render, and corner 0 is still green after it.
    entity.SetColorText("0xFF00FF00");
    EXPECT_EQ(entity.GetColor(), 0xFF00FF00u);
    EXPECT_EQ(sprite->GetColor(3), 0xFF00FF00u);
    EXPECT_EQ(Pixel(Frame([&] { entity.Render(); }), 32, 24), 0xFF00FF00u);
    EXPECT_EQ(sprite->GetColor(0), 0xFF00FF00u);
}

TEST_F(SpriteEntityTest, ScaledToNothingOnEitherAxisDrawsNothing)
{
    std::unique_ptr<palSprite> sprite = WhiteSprite();
    CEntity parent;
    CSpriteEntity entity;
    PlaceUnder(parent, sprite.get(), entity);
    const struct {
        float parentX, parentY, x, y;
    } cases[] = {{1, 1, 2, 0}, {1, 1, 0, 2}, {1, 0, 2, 2}, {0, 1, 2, 2}};
    for (const auto& c : cases) {
        parent.SetScaleX(c.parentX);
        parent.SetScaleY(c.parentY);
        entity.SetScaleX(c.x);
        entity.SetScaleY(c.y);
        // Parent and entity scales multiply, so a zero on either axis of either one leaves nothing
        // to draw. For example, parent Y 0 times entity Y 2 is 0.
        EXPECT_EQ(Count(Frame([&] { entity.Render(); }), Black), Width * Height)
            << c.parentX << " " << c.parentY << " " << c.x << " " << c.y;
    }
    // With scale 2 on both axes and the parent back at 1, the sprite shows again, so the cases
    // above drew nothing only because of their zero scales.
    entity.SetScaleY(2);
    parent.SetScale(1);
    // 16 x 16 at scale 2.
    EXPECT_EQ(Count(Frame([&] { entity.Render(); }), White), 256);
}

TEST_F(SpriteEntityTest, SpriteOfAnEmptyNameIsOneUntexturedPixelForABackdrop)
{
    CSpriteEntity backdrop;
    EXPECT_FALSE(backdrop.IsActive());  // drawn, never updated
    // An empty name gives a 1 x 1 sprite on texture 0, drawn in the entity's colour. Scaled by
    // Width and Height, it covers the whole screen as a backdrop.
    backdrop.SetSprite("");
    ASSERT_NE(backdrop.GetSprite(), nullptr);
    EXPECT_EQ(backdrop.GetSprite()->GetTexture(), 0u);
    EXPECT_EQ(backdrop.GetSprite()->GetWidth(), 1);
    backdrop.SetColor(0xFF00FF00);
    backdrop.SetScaleX(Width);
    backdrop.SetScaleY(Height);
    EXPECT_EQ(Count(Frame([&] { backdrop.Render(); }), 0xFF00FF00), Width * Height);

    // Nothing to lock: no hit, and no failed lock reported.
    const std::string error = pal->System_GetErrorMessage();
    EXPECT_FALSE(CSpriteEntity::TestLocalPoint(backdrop.GetSprite(), 0, 0));
    EXPECT_FALSE(TestPointOnFrame(&backdrop, backdrop.GetSprite(), palVector(0, 0)));
    EXPECT_EQ(pal->System_GetErrorMessage(), error);
}

TEST_F(SpriteEntityTest, SpriteOfATextureNameCoversTheImageAroundItsCentre)
{
    // Named relative to the program's folder, as the game names its
    // pictures: a name by absolute path would grow past the resource
    // script's bound of a name in a long temporary folder.
    const FolderBesideProgram pictures("sprite-entity-pictures");
    ASSERT_TRUE(image_files::WritePng((pictures.Path() / "sprite.png").string(), 6, 4,
                                      Picture(6, 4, [](int, int) { return 0xFF00FF00u; }).pixels));
    const std::string path = pictures.Name() + "/sprite.png";
    // The script names the texture "named", so the loop below loads the same picture both by that
    // name and by its relative path.
    engine.UseResourceScript(temp.Put("main.res", "Texture named { filename = \"" + path + "\" }\n"));
    for (const std::string& name : {std::string("named"), path}) {
        CSpriteEntity entity;
        // This half-transparent black is replaced: loading a texture sets both the colour and the
        // restore colour to White.
        entity.SetColor(0x80000000);
        entity.SetSprite(name);
        EXPECT_EQ(entity.GetColor(), White);
        EXPECT_EQ(entity.GetRestoreColor(), White);
        palSprite* sprite = entity.GetSprite();
        ASSERT_NE(sprite, nullptr);
        float hotX, hotY;
        sprite->GetHotSpot(&hotX, &hotY);
        EXPECT_EQ(sprite->GetWidth(), 6);
        EXPECT_EQ(sprite->GetHeight(), 4);
        EXPECT_EQ(hotX, 3);
        EXPECT_EQ(hotY, 2);
        entity.SetXY(32, 24);
        const std::vector<uint32_t> pixels = Frame([&] { entity.Render(); });
        // All 6 x 4 = 24 texels are drawn. At (32, 24), less the hot spot (3, 2), the image spans
        // x 29 to 34 and y 22 to 25, so (29, 22) is its top-left pixel.
        EXPECT_EQ(Count(pixels, 0xFF00FF00), 24) << name;
        EXPECT_EQ(Pixel(pixels, 29, 22), 0xFF00FF00u) << name;
    }

    // A file that does not exist still yields a sprite, of width 0, which draws nothing and which
    // neither point test hits.
    CSpriteEntity missing;
    missing.SetSprite("nothing.png");
    ASSERT_NE(missing.GetSprite(), nullptr);
    EXPECT_EQ(missing.GetSprite()->GetWidth(), 0);
    EXPECT_EQ(Count(Frame([&] { missing.Render(); }), Black), Width * Height);
    EXPECT_FALSE(TestPointOnFrame(&missing, missing.GetSprite(), palVector(0, 0)));
    EXPECT_FALSE(CSpriteEntity::TestLocalPoint(missing.GetSprite(), 0, 0));
}

// Point tests on a 16 x 16 image: columns 0-7, column 15 and row 15 opaque,
// the texel (12, 3) of alpha 1, everything else transparent.
class PointTest : public SpriteEntityTest {
protected:
    // The texels are grey and only their alpha matters: 0xFF is opaque, 0x01 is the least alpha
    // that still counts as a hit, and 0x00 is a miss.
    static uint32_t Pattern(int x, int y)
    {
        if (x < 8 || x == 15 || y == 15)
            return 0xFF808080;
        return x == 12 && y == 3 ? 0x01808080 : 0x00808080;
    }
    HTEXTURE PatternTexture() { return Texture(16, 16, Pattern); }
};

TEST_F(PointTest, PointOnFrameFollowsTheEntityAndTheTexelsAlpha)
{
    palSprite sprite(PatternTexture(), 0, 0, 16, 16);
    // With the entity at (32, 24) and the hot spot at (8, 8), an unrotated, unscaled point (x, y)
    // falls on texel (x - 24, y - 16). So (28, 24) is texel (4, 8), opaque; (36.5, 19.5) is texel
    // (12, 3), alpha 1; and x 40 is texel 16, past the right edge.
    sprite.SetHotSpot(8, 8);
    // The frame reaches 8 texels past the image's right edge and wraps.
    palSprite reaching(sprite.GetTexture(), 8, 0, 16, 16);
    // The reaching frame starts at texel x 8. So (34, 24), frame x 10, is texture x 18 and wraps
    // to column 2, which is opaque; (26, 24) is texture x 10, which is transparent.
    reaching.SetHotSpot(8, 8);
    palSprite flipped(sprite);
    // The flipped copy gives the same results as the unflipped sprite, because the point test
    // ignores the flip.
    flipped.SetFlip(true, false);

    // acos(0) is a quarter turn, pi / 2. At that angle (32, 20), four above the centre, maps back
    // to local (-4, 0), texel (4, 8), opaque; (28, 24) maps to local (0, 4), texel (8, 12),
    // transparent.
    const float quarter = std::acos(0.0f);
    const struct {
        const char* what;
        const palSprite* picture;
        float angle, scaleX, scaleY, x, y;
        bool hit;
    } cases[] = {
        {"opaque texel", &sprite, 0, 1, 1, 28, 24, true},
        {"transparent texel", &sprite, 0, 1, 1, 36, 24, false},
        {"alpha 1", &sprite, 0, 1, 1, 36.5f, 19.5f, true},
        {"left edge", &sprite, 0, 1, 1, 24, 20, true},
        {"left of the left edge", &sprite, 0, 1, 1, 23.9f, 20, false},
        {"just inside the right edge", &sprite, 0, 1, 1, 39.9f, 20, true},
        {"right edge", &sprite, 0, 1, 1, 40, 20, false},
        {"just inside the bottom edge", &sprite, 0, 1, 1, 36, 31.9f, true},
        {"bottom edge", &sprite, 0, 1, 1, 36, 32, false},
        {"rotated onto an opaque texel", &sprite, quarter, 1, 1, 32, 20, true},
        {"rotated off the opaque texel", &sprite, quarter, 1, 1, 28, 24, false},
        {"scaled onto the last column", &sprite, 0, 2, 2, 46, 24, true},
        {"scaled onto a transparent texel", &sprite, 0, 2, 2, 40, 24, false},
        {"scaled 0 across", &sprite, 0, 0, 1, 32, 24, false},
        {"scaled 0 down", &sprite, 0, 1, 0, 28, 24, false},
        {"flipped: as if unflipped", &flipped, 0, 1, 1, 28, 24, true},
        {"flipped: transparent as if unflipped", &flipped, 0, 1, 1, 36, 24, false},
        {"wrapped: beyond the image's right edge", &reaching, 0, 1, 1, 34, 24, true},
        {"wrapped: inside the image", &reaching, 0, 1, 1, 26, 24, false},
    };
    for (const auto& c : cases) {
        CEntity entity;
        entity.SetXY(32, 24);
        entity.SetAngle(c.angle);
        // At scale 2 a screen offset is halved: (46, 24), 14 right of the centre, is local 7,
        // texel 15, the opaque column.
        entity.SetScaleX(c.scaleX);
        entity.SetScaleY(c.scaleY);
        EXPECT_EQ(TestPointOnFrame(&entity, c.picture, palVector(c.x, c.y)), c.hit) << c.what;
    }
}

TEST_F(PointTest, PointOnFrameTakesTheCurrentFrameOfAnAnimation)
{
    // Two 16 x 16 frames side by side: the first is the pattern, the second
    // transparent but for its top-left texel.
    const HTEXTURE texture = Texture(32, 16, [](int x, int y) {
        if (x < 16)
            return Pattern(x, y);
        return x == 16 && y == 0 ? 0xFFFFFFFF : 0x00FFFFFF;
    });
    palAnimation animation(texture, 2, 0, 0, 0, 16, 16);
    CEntity entity;
    // The entity stays at the origin, so (0.5, 0.5) lies on the current frame's top-left texel,
    // and (3.5, 3.5) is opaque in frame 0 but transparent in frame 1.
    EXPECT_TRUE(TestPointOnFrame(&entity, &animation, palVector(0.5f, 0.5f)));
    EXPECT_TRUE(TestPointOnFrame(&entity, &animation, palVector(3.5f, 3.5f)));
    animation.SetFrame(1);
    EXPECT_TRUE(TestPointOnFrame(&entity, &animation, palVector(0.5f, 0.5f)));
    EXPECT_FALSE(TestPointOnFrame(&entity, &animation, palVector(3.5f, 3.5f)));
    // Flipped, the frame's texels are still looked up where the frame is.
    animation.SetFlip(true, true);
    EXPECT_TRUE(TestPointOnFrame(&entity, &animation, palVector(0.5f, 0.5f)));
    // Were the flip applied, (15.5, 15.5) would mirror onto the opaque top-left texel and hit.
    EXPECT_FALSE(TestPointOnFrame(&entity, &animation, palVector(15.5f, 15.5f)));
}

TEST_F(PointTest, PointOnFrameMissesPicturesWithoutAnImage)
{
    const HTEXTURE made = pal->Texture_Create(16, 16);
    textures.push_back(made);
    palSprite onMade(made, 0, 0, 16, 16);
    palSprite untextured(0, 0, 0, 16, 16);
    CEntity entity;
    // A texture made with Texture_Create, texture 0, a null picture and a null entity each give a
    // miss.
    EXPECT_FALSE(TestPointOnFrame(&entity, &onMade, palVector(1, 1)));
    EXPECT_FALSE(TestPointOnFrame(&entity, &untextured, palVector(1, 1)));
    EXPECT_FALSE(TestPointOnFrame(&entity, nullptr, palVector(1, 1)));
    EXPECT_FALSE(TestPointOnFrame(nullptr, &untextured, palVector(1, 1)));
}

TEST_F(PointTest, LocalPointIsMeasuredFromTheHotSpotOnTheTextureRectangle)
{
    // The right half of the pattern: column 15 opaque at local x 7.
    palSprite sprite(PatternTexture(), 8, 0, 8, 16);
    // Local points are offset by the hot spot (4, 8) and the rectangle's left edge at 8, so (x, y)
    // is texel (x + 12, y + 8). For example, (-4.1, 7.5) is x 7.9, left of the rectangle, a miss
    // even though texture column 7 is opaque.
    sprite.SetHotSpot(4, 8);
    const struct {
        const char* what;
        float x, y;
        bool hit;
    } cases[] = {
        {"last column", 3.5f, 0, true},
        {"transparent", 0, 0, false},
        {"alpha 1", 0.5f, -4.5f, true},
        {"bottom row", -4, 7.9f, true},
        {"bottom edge", -4, 8, false},
        {"left of the rectangle", -4.1f, 7.5f, false},
        {"right edge", 4, 0, false},
        {"above", 3.5f, -8.1f, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CSpriteEntity::TestLocalPoint(&sprite, c.x, c.y), c.hit) << c.what;
    EXPECT_FALSE(CSpriteEntity::TestLocalPoint(nullptr, 0, 0));

    // A rectangle reaching past the texture: the texels beyond it miss
    // without a failed lock being reported.
    palSprite reaching(sprite.GetTexture(), 8, 0, 16, 16);
    const std::string error = pal->System_GetErrorMessage();
    // With no hot spot set, (10, 8) is texture x 18, past the 16-texel image, and misses instead
    // of wrapping as TestPointOnFrame does. (7.5, 15.5) is texel (15, 15), which is opaque.
    EXPECT_FALSE(CSpriteEntity::TestLocalPoint(&reaching, 10, 8));
    EXPECT_TRUE(CSpriteEntity::TestLocalPoint(&reaching, 7.5f, 15.5f));
    EXPECT_EQ(pal->System_GetErrorMessage(), error);
}

}  // namespace sprite_entity_test
