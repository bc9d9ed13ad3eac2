// Game objects on the real device: the pixel overlap test over a table of
// generated textures, drawing with the object's opacity, attached particle
// systems; and the frames effector stepping a game object's animation.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Effectors/FramesEffector.h"
#include "Norvane/Engine/Entities/ParticleSystemEntity.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "support/CountOf.h"
#include "support/PictureFixture.h"

namespace game_object_base_test {

using namespace Norvane;

// Checks four things on the real device: pixel-level overlap between game objects on small
// generated PNG textures, drawing with opacity and clipping, the particle systems a game object
// keeps, and the frames effector that sets an animation's frame from timed keys. Each test paints
// a texture with PutPng, wraps it in a CAnimation and hands that to a new CGameObjectBase. The
// fixture's manager updates then sweep destroyed objects, and most tests never delete theirs. Two
// parameterised tables drive overlap and frame stepping, and the last group reaches the same
// objects through the script bindings.
const uint32_t Opaque = 0xFFFFFFFF;
// Colours are ARGB words with alpha in the top byte, so Clear is white with alpha 0 and HalfAlpha
// is white with alpha 0x80, the value the threshold cases below straddle.
const uint32_t Clear = 0x00FFFFFF;
const uint32_t HalfAlpha = 0x80FFFFFF;

// Adds two builders over PictureFixture so each test can make a textured game object in one call.
class GameObjectTest : public testsupport::PictureFixture
{
protected:
    // An animation of `frames` frames of w x h laid side by side on a new
    // texture painted by argbAt; no hot spot, standing still.
    CAnimation* Picture(const std::string& file, int frames, int w, int h, const PixelAt& argbAt)
    {
        // The texture is frames times w wide, so frame i takes columns i*w to i*w+w-1; for
        // example, 8 frames of 8 give a 64-pixel strip whose last frame starts at column 56.
        const std::string path = PutPng(file, w * frames, h, argbAt);
        return new CAnimation(CResourceManager::Instance()->GetTexture(path, false), frames, 0.0f, 0.0f, 0.0f,
                              float(w), float(h));
    }

    // A registered game object (the entity manager owns it).
    CGameObjectBase* Object(CAnimation* animation, float x, float y, float angle = 0, float scale = 1)
    {
        // The one scale is passed for both axes, so every object here is scaled evenly, and z is
        // always 0.
        return new CGameObjectBase("object", animation, x, y, 0, angle, scale, scale);
    }
};

// ---- Pixel overlap ----

enum class Paint { Solid, LeftHalf, Half };

// Colours one texel from its paint. The row never matters, and LeftHalf is opaque on columns 0 to
// 7 of a 16-wide texture and clear on 8 to 15. The final return serves only values outside the
// enum.
uint32_t PaintAt(Paint paint, int x, int)
{
    switch (paint) {
    case Paint::Solid: return Opaque;
    case Paint::LeftHalf: return x < 8 ? Opaque : Clear;
    case Paint::Half: return HalfAlpha;
    }
    return Clear;
}

// Where one object of an overlap case sits: position, angle in radians and even scale.
struct Placed {
    Paint paint;   // on a 16 x 16 texture of its own
    float x, y, angle, scale;
};

// threshold goes straight to IsIntersect, and the half-alpha rows show that a pixel counts only
// when its alpha is above it: 0x80 passes 0x7F but not 0x80, and 255 lets nothing through.
struct OverlapCase {
    const char* what;
    Placed a, b;
    uint32_t threshold;
    bool intersect;
};

// Lets gtest show a failing parameter by its description instead of the struct's raw bytes.
void PrintTo(const OverlapCase& c, std::ostream* os)
{
    *os << c.what;
}

// Quarter of pi in radians; four of them make the half turn used below.
const float kEighthTurn = 0.785398163f;

// a sits at the origin unturned in each row, and an unturned 16 x 16 frame at x covers x to x+15.
// At 16, b only touches a, so there is no overlap. At -20 with scale 1.5, b spans 24 pixels and
// reaches x 4, while scale 1.2 spans 19.2 and stops at -0.8. Against LeftHalf, a Solid b at 8
// covers only the clear columns 8 to 15, but at 6 it also covers opaque columns 6 and 7.
const OverlapCase kOverlapCases[] = {
    {"side by side", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, 16, 0, 0, 1}, 0, false},
    {"below each other", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, 0, 16, 0, 1}, 0, false},
    {"opaque frames overlapping", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, 8, 8, 0, 1}, 0, true},
    {"threshold 255 matches nothing", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, 8, 8, 0, 1}, 255, false},
    {"overlap only where one is transparent", {Paint::LeftHalf, 0, 0, 0, 1}, {Paint::Solid, 8, 0, 0, 1}, 0, false},
    {"the same, swapped", {Paint::Solid, 8, 0, 0, 1}, {Paint::LeftHalf, 0, 0, 0, 1}, 0, false},
    {"overlap reaching the opaque half", {Paint::LeftHalf, 0, 0, 0, 1}, {Paint::Solid, 6, 0, 0, 1}, 0, true},
    {"half alpha above a lower threshold", {Paint::Half, 0, 0, 0, 1}, {Paint::Solid, 4, 4, 0, 1}, 0x7F, true},
    {"half alpha at the threshold", {Paint::Half, 0, 0, 0, 1}, {Paint::Solid, 4, 4, 0, 1}, 0x80, false},
    {"a small frame scaled up onto the other", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, -20, 0, 0, 1.5f}, 0, true},
    {"a scaled frame ending short of the other", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, -20, 0, 0, 1.2f}, 0, false},
    {"a turned frame reaching into the corner", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, 17, 17, -kEighthTurn * 4, 1}, 0, true},
    {"a turned frame beside the corner", {Paint::Solid, 0, 0, 0, 1}, {Paint::Solid, 30, 0, kEighthTurn, 1}, 0, false},
};

// TEST_P below runs once for every row of kOverlapCases with that row as GetParam().
class OverlapTable : public GameObjectTest, public ::testing::WithParamInterface<OverlapCase>
{
};

TEST_P(OverlapTable, IsIntersectOnGeneratedTextures)
{
    const OverlapCase& c = GetParam();
    // The paint is captured by value, so the texel callback does not refer back to the Placed row.
    auto make = [this](const Placed& p, const std::string& file) {
        const Paint paint = p.paint;
        return Object(Picture(file, 1, 16, 16, [paint](int x, int y) { return PaintAt(paint, x, y); }), p.x, p.y,
                      p.angle, p.scale);
    };
    // Distinct file names give the two objects separate textures.
    CGameObjectBase* a = make(c.a, "a.png");
    CGameObjectBase* b = make(c.b, "b.png");
    // Checked in both argument orders, because the answer must not depend on which object comes
    // first.
    EXPECT_EQ(c.intersect, IsIntersect(*a, *b, c.threshold));
    EXPECT_EQ(c.intersect, IsIntersect(*b, *a, c.threshold));
}

// Each row becomes its own test, numbered by its index in the table.
INSTANTIATE_TEST_SUITE_P(Table, OverlapTable, ::testing::ValuesIn(kOverlapCases));

// A 16 x 16 opaque texture shown in a frame of 60000 x 60000: the frame
// areas do not fit an int, and only the texels can be opaque, so the answer
// comes from the few pixels both textures cover.
TEST_F(GameObjectTest, HugeFramesOverSmallTexturesAreTestedWhereTheTexturesLie)
{
    // Only b moves or turns from case to case; a stays at the origin unturned.
    struct Case {
        const char* what;
        float bx, by, bAngle;
        bool intersect;
    } cases[] = {
        {"the textures overlap", 8, 8, 0, true},
        {"the textures lie side by side", 20, 0, 0, false},
        {"the textures lie one below the other", 0, 17, 0, false},
        {"a half-turned frame reaching back over the texture", 20, 20, 3.14159265f, true},
        {"a half-turned frame beside it", 40, 20, 3.14159265f, false},
    };
    // 60000 squared is 3.6e9, above the int maximum of about 2.1e9, which is the point of the
    // comment above.
    const float huge = 60000.0f;
    for (const Case& c : cases) {
        auto make = [&](const std::string& file, float x, float y, float angle) {
            CAnimation* picture = Picture(file, 1, 16, 16, [](int, int) { return Opaque; });
            // Stretches the texture rectangle far past the 16 texels the picture actually holds.
            picture->SetTextureRect(0, 0, huge, huge);
            return Object(picture, x, y, angle);
        };
        CGameObjectBase* a = make("a.png", 0, 0, 0);
        CGameObjectBase* b = make("b.png", c.bx, c.by, c.bAngle);
        EXPECT_EQ(c.intersect, IsIntersect(*a, *b, 0)) << c.what;
        EXPECT_EQ(c.intersect, IsIntersect(*b, *a, 0)) << c.what;
        // Destroyed at the end of each round, so the next case's objects do not meet these.
        a->Destroy();
        b->Destroy();
    }
}

TEST_F(GameObjectTest, TwoFramesOfOneTextureAreReadThroughOneLock)
{
    // Frame 0 opaque; frame 1 opaque on its right half only.
    auto strip = [](int x, int) { return x < 16 || x >= 24 ? Opaque : Clear; };
    // Frame 0 takes texture columns 0 to 15 and frame 1 columns 16 to 31, of which 24 to 31 are
    // opaque, so frame 1's local columns 8 to 15 are opaque.
    CGameObjectBase* a = Object(Picture("strip.png", 2, 16, 16, strip), 0, 0);
    // Copies a's animation on the same texture and moves the copy to frame 1, so both objects read
    // one texture.
    CAnimation* second = new CAnimation(*a->GetAnimation());
    second->SetFrame(1);
    // At x 4, b's opaque local columns 8 to 15 land on x 12 to 19, which overlaps a's columns 12
    // to 15.
    CGameObjectBase* b = Object(second, 4, 0);
    EXPECT_TRUE(IsIntersect(*a, *b, 0));
    b->SetX(8);  // the frames overlap, frame 1's opaque half lies beyond a's frame
    EXPECT_FALSE(IsIntersect(*a, *b, 0));
    // At x 6 the opaque half lands on 14 to 21 and again meets a's columns 14 and 15.
    b->SetX(6);
    EXPECT_TRUE(IsIntersect(*b, *a, 0));
    // An object tested against itself is also expected to overlap.
    EXPECT_TRUE(IsIntersect(*a, *a, 0));
}

TEST_F(GameObjectTest, ALockThatFailsAnswersNoOverlap)
{
    CGameObjectBase* a = Object(Picture("a.png", 1, 16, 16, [](int, int) { return Opaque; }), 0, 0);
    CGameObjectBase* b = Object(Picture("b.png", 1, 16, 16, [](int, int) { return Opaque; }), 8, 8);
    const HTEXTURE texture = b->GetAnimation()->GetTexture();
    // Locks b's texture in advance, so IsIntersect is expected to answer false even though the
    // opaque frames overlap, and true again once the lock is released.
    ASSERT_NE(nullptr, pal->Texture_Lock(texture, true, 0, 0, 0, 0));
    EXPECT_FALSE(IsIntersect(*a, *b, 0));
    pal->Texture_Unlock(texture);
    EXPECT_TRUE(IsIntersect(*a, *b, 0));
}

TEST_F(GameObjectTest, WithoutAnimationNothingIsDrawnOrHit)
{
    // With a null animation the object has nothing to draw or test.
    CGameObjectBase* empty = Object(nullptr, 0, 0);
    CGameObjectBase* solid = Object(Picture("a.png", 1, 16, 16, [](int, int) { return Opaque; }), 0, 0);
    EXPECT_FALSE(IsIntersect(*empty, *solid, 0));
    EXPECT_FALSE(IsIntersect(*solid, *empty, 0));
    const std::vector<uint32_t> frame = Frame([&] { empty->Render(); });
    // Rendering it leaves every pixel of the frame black.
    EXPECT_EQ(Width * Height, Count(frame, Black));
    // Two manager updates with the empty object in the scene must also pass without incident.
    engine.Manager().Update(0.1f);
    engine.Manager().Update(0.1f);
}

TEST_F(GameObjectTest, DrawnWithItsOpacityAndTheColourKept)
{
    CAnimation* picture = Picture("white.png", 1, 16, 16, [](int, int) { return Opaque; });
    CGameObjectBase* object = Object(picture, 8, 8);
    EXPECT_FLOAT_EQ(1, object->GetOpacity());
    object->SetOpacity(0.5f);
    const std::vector<uint32_t> frame = Frame([&] { object->Render(); });
    // Half-opaque white over black puts red at 255 * 0.5 = 127.5, and the tolerance of 1 accepts
    // either rounding.
    EXPECT_NEAR(127, RedOf(Pixel(frame, 10, 10)), 1);
    EXPECT_EQ(Black, Pixel(frame, 30, 30));
    // The opacity applies only when drawing: the animation's own colour stays full white.
    EXPECT_EQ(0xFFFFFFFFu, picture->GetColor(0));

    CAnimation* invisible = Picture("clear.png", 1, 16, 16, [](int, int) { return Opaque; });
    // An animation whose colour has alpha 0 gives its new object an opacity of 0.
    invisible->SetColor(0x00FFFFFF);
    EXPECT_FLOAT_EQ(0, Object(invisible, 0, 0)->GetOpacity());
}

TEST_F(GameObjectTest, ClipRectangleLimitsTheDrawingAndAnEmptyOneDrawsNothing)
{
    CGameObjectBase* object = Object(Picture("white.png", 1, 16, 16, [](int, int) { return Opaque; }), 8, 8);
    // The object sits at 8,8, so a clip 4 wide and 16 high lets columns 8 to 11 through: 4 * 16 =
    // 64 opaque pixels, with column 14 left black.
    object->SetClippingRect(8, 8, 4, 16);
    std::vector<uint32_t> frame = Frame([&] { object->Render(); });
    EXPECT_EQ(Opaque, Pixel(frame, 10, 10));
    EXPECT_EQ(Black, Pixel(frame, 14, 10));
    EXPECT_EQ(4 * 16, Count(frame, Opaque));

    // A width of 0.5 is expected to draw no pixel at all.
    object->SetClippingRect(8, 8, 0.5f, 16);
    frame = Frame([&] { object->Render(); });
    EXPECT_EQ(Width * Height, Count(frame, Black));

    object->ResetClippingRect();
    frame = Frame([&] { object->Render(); });
    // With the clip reset the whole texture is drawn again, 16 * 16 = 256 opaque pixels.
    EXPECT_EQ(16 * 16, Count(frame, Opaque));
}

TEST_F(GameObjectTest, ParticleSystemRecordsFollowWhatScriptsDestroy)
{
    CGameObjectBase* object = Object(Picture("a.png", 1, 16, 16, [](int, int) { return Opaque; }), 20, 20);
    const std::string preset = temp.Put("missing.psi");  // never written: a system that never emits
    CParticleSystemEntity* first = object->AddParticleSystem(preset, "nosprite", false);
    CParticleSystemEntity* second = object->AddParticleSystem(preset, "nosprite", true);
    CParticleSystemEntity* third = object->AddParticleSystem(preset, "nosprite", false);
    ASSERT_NE(nullptr, third);
    EXPECT_EQ(object, first->GetParent());
    // A system sits just in front of its object, at z 0.001 against the object's 0.
    EXPECT_FLOAT_EQ(0.001f, first->GetZ());

    // Deleting index 0 shifts the rest down, so second becomes index 0 and third index 1. Indexes
    // 2 and -1 are out of range and each logs one access message, the two counted at the end.
    object->DeleteParticleSystem(0);
    EXPECT_EQ(second, object->GetParticleSystem(0));
    EXPECT_EQ(third, object->GetParticleSystem(1));
    EXPECT_EQ(nullptr, object->GetParticleSystem(2));
    EXPECT_EQ(nullptr, object->GetParticleSystem(-1));
    // No index 5 exists, which gives the single delete message counted at the end.
    object->DeleteParticleSystem(5);
    EXPECT_TRUE(first->IsDestroyed());

    // A script destroys one of them: its record goes, nothing writes to it.
    second->Destroy();
    // Two manager updates let the destroyed system be swept and its record dropped from the
    // object.
    engine.Manager().Update(0.1f);
    engine.Manager().Update(0.1f);
    EXPECT_EQ(third, object->GetParticleSystem(0));
    // The object's update now reaches only third, which was added with false and still has X 0
    // afterwards.
    object->Update(0.1f);
    EXPECT_FLOAT_EQ(0, third->GetX());

    // Destroys every remaining system and leaves the object with none.
    object->ResetParticleSystem();
    EXPECT_FALSE(object->HasParticleSystem());
    EXPECT_TRUE(third->IsDestroyed());
    const std::string text = log.Text();
    EXPECT_EQ(2, CountOf(text, "Attempt to access non-existent ParticleSystem"));
    EXPECT_EQ(1, CountOf(text, "Attempt to delete non-existent ParticleSystem"));
}

TEST_F(GameObjectTest, ScatteredSystemEmitsFromWithinTheFrame)
{
    CAnimation* picture = Picture("a.png", 1, 16, 8, [](int, int) { return Opaque; });
    picture->SetHotSpot(8, 4);
    CGameObjectBase* object = Object(picture, 20, 20);
    object->Hide();
    CParticleSystemEntity* system = object->AddParticleSystem(temp.Put("none.psi"), "", true);
    // Fifty updates, each expected to keep the system inside the 16 x 8 frame around hot spot 8,4:
    // within 8 pixels either way horizontally and 4 vertically.
    for (int i = 0; i < 50; ++i) {
        object->Update(0.01f);
        EXPECT_GE(system->GetX(), -8);
        EXPECT_LE(system->GetX(), 8);
        EXPECT_GE(system->GetY(), -4);
        EXPECT_LE(system->GetY(), 4);
    }
}

// A hot spot from script numbers of any size scatters the system to the
// nearest whole pixels it can, without converting out of range.
TEST_F(GameObjectTest, ScatterAroundAHotSpotOfAnySize)
{
    CAnimation* picture = Picture("a.png", 1, 16, 8, [](int, int) { return Opaque; });
    CGameObjectBase* object = Object(picture, 20, 20);
    object->Hide();
    CParticleSystemEntity* system = object->AddParticleSystem(temp.Put("none.psi"), "", true);
    // 3e9 is above the int32 maximum of about 2.1e9, and 1e30 is far beyond it; in every case the
    // position must come out as a number.
    const float spots[][2] = {{NAN, NAN}, {INFINITY, -INFINITY}, {3e9f, -3e9f}, {-1e30f, 1e30f}};
    for (const auto& spot : spots) {
        SCOPED_TRACE(testing::Message() << spot[0] << "," << spot[1]);
        picture->SetHotSpot(spot[0], spot[1]);
        object->Update(0.01f);
        EXPECT_FALSE(std::isnan(system->GetX()));
        EXPECT_FALSE(std::isnan(system->GetY()));
    }
}

// ---- Frames effector ----

struct FrameStep {
    // Seconds passed to Update, followed by the frame expected right after it.
    float dt;
    int frame;
};

// keys are (time, frame) pairs given to SetKey in order, and steps are applied one after another
// from Play.
struct FramesCase {
    const char* what;
    int mode;
    std::vector<std::pair<float, int>> keys;
    std::vector<FrameStep> steps;
    bool playingAtEnd;
};

// Names a failing row by its description.
void PrintTo(const FramesCase& c, std::ostream* os)
{
    *os << c.what;
}

// All pictures have 8 frames, 0 to 7. In the first row the first Update only starts the clock: its
// 0.3 s do not count. The rise to frame 4 by 0.5 s is then 8 frames per second, so 0.125 s and
// 0.25 s give frames 1 and 2. The fall to 0 over the next second is 4 per second, so 0.75 s gives
// 3 and 1.25 s gives 1. In the last row, key frame 12 wraps to 12 - 8 = 4.
const FramesCase kFramesCases[] = {
    {"mode 0 rises to the first key and falls to the second, then stops", 0, {{0.5f, 4}, {1.5f, 0}},
     {{0.3f, 0}, {0.125f, 1}, {0.125f, 2}, {0.25f, 4}, {0.25f, 3}, {0.5f, 1}, {0.25f, 0}, {1.0f, 0}},
     false},
    {"mode 12 swings for ever", 12, {{0.5f, 4}, {1.5f, 0}},
     {{0, 0}, {0.5f, 4}, {1.0f, 0}, {0.25f, 1}, {0.75f, 4}, {0.25f, 3}, {0.75f, 0}, {0.25f, 1}},
     true},
    {"mode 4 starts over from frame 0", 4, {{0.5f, 4}, {1.5f, 0}},
     {{0, 0}, {0.5f, 4}, {1.0f, 0}, {0.125f, 0}, {0.125f, 1}},
     true},
    {"mode 8 goes there and back, then stops", 8, {{0.5f, 4}, {1.5f, 0}},
     {{0, 0}, {0.5f, 4}, {1.0f, 0}, {1.0f, 4}, {5.0f, 4}},
     false},
    // Modes with bit 1 start from the last frame, 7, and run to the last
    // key, then back to the first.
    {"mode 5 starts over from the last frame at the first key", 5, {{0.5f, 1}, {1.0f, 3}},
     {{0, 7}, {0.25f, 6}, {0.75f, 3}, {0.5f, 1}, {0.125f, 7}, {0.25f, 6}},
     true},
    {"mode 9 turns back at the first key and stops at the last", 9, {{0.5f, 1}, {1.0f, 3}},
     {{0, 7}, {0.25f, 6}, {0.75f, 3}, {0.5f, 1}, {0.25f, 2}, {0.25f, 3}, {5.0f, 3}},
     false},
    {"mode 13 swings for ever after the first fall", 13, {{0.5f, 1}, {1.0f, 3}},
     {{0, 7}, {0.75f, 4}, {0.25f, 3}, {0.5f, 1}, {0.5f, 3}, {0.25f, 2}, {0.25f, 1}, {0.25f, 2}},
     true},
    {"backward from the last frame to a single key", 1, {{0.875f, 0}},
     {{0, 7}, {0.125f, 6}, {0.5f, 2}, {0.25f, 0}, {1.0f, 0}},
     false},
    {"two keys of one frame hold it between them", 0, {{0.5f, 2}, {1.5f, 2}, {2.0f, 4}},
     {{0, 0}, {0.5f, 2}, {0.75f, 2}, {0.25f, 2}, {0.25f, 3}, {0.25f, 4}},
     false},
    {"a first key at time 0 is reached at once", 0, {{0, 3}, {1.0f, 7}},
     {{0, 3}, {0.25f, 4}, {0.75f, 7}},
     false},
    {"a key frame beyond the picture is reached as its wrapped frame", 0, {{0, 12}},
     {{0, 4}, {1.0f, 4}},
     false},
};

// TEST_P below runs once for every row of kFramesCases.
class FramesTable : public GameObjectTest, public ::testing::WithParamInterface<FramesCase>
{
};

TEST_P(FramesTable, AnimationFramesOverTime)
{
    const FramesCase& c = GetParam();
    // Eight frames of 8 x 8, so the last frame is 7.
    CGameObjectBase* object = Object(Picture("strip.png", 8, 8, 8, [](int, int) { return Opaque; }), 0, 0);
    CFramesEffector effector;
    effector.SetMode(c.mode);  // before attaching: only stored
    effector.AttachToGameObject(object);
    for (const auto& key : c.keys)
        effector.SetKey(key.first, key.second);
    // Play succeeds once an object and keys are set.
    ASSERT_TRUE(effector.Play());
    int n = 0;
    for (const FrameStep& step : c.steps) {
        effector.Update(step.dt);
        // n numbers the steps so a failure names the one that went wrong.
        EXPECT_EQ(step.frame, object->GetAnimation()->GetFrame()) << "step " << n++;
    }
    // Every row expects exactly one of playing and paused at the end.
    EXPECT_EQ(c.playingAtEnd, effector.IsPlaying());
    EXPECT_EQ(!c.playingAtEnd, effector.IsPaused());
}

INSTANTIATE_TEST_SUITE_P(Table, FramesTable, ::testing::ValuesIn(kFramesCases));

TEST_F(GameObjectTest, FramesEffectorPlaysAgainAfterStoppingAndFollowsANewPicture)
{
    CGameObjectBase* object = Object(Picture("strip.png", 8, 8, 8, [](int, int) { return Opaque; }), 0, 0);
    // Registered with the manager, so its updates come from engine.Manager().Update rather than
    // direct calls.
    CFramesEffector* effector = new CFramesEffector;
    engine.Manager().RegisterEntity(effector);
    EXPECT_FALSE(effector->Play());  // no keys, no object
    effector->SetKey(0.5f, 4);
    EXPECT_FALSE(effector->Play());  // no object
    effector->AttachToGameObject(object);
    object->GetAnimation()->Play();
    ASSERT_TRUE(effector->Play());
    EXPECT_FALSE(object->GetAnimation()->IsPlaying());  // the effector steps it
    EXPECT_TRUE(effector->Play());                       // running: no change
    engine.Manager().Update(0);  // admitted
    // Six steps of 0.125 s make 0.75 s, more than the single key's 0.5 s, so the effector ends on
    // frame 4 and stops.
    for (int i = 0; i < 6; ++i)
        engine.Manager().Update(0.125f);
    EXPECT_EQ(4, object->GetAnimation()->GetFrame());
    EXPECT_FALSE(effector->IsPlaying());

    ASSERT_TRUE(effector->Play());  // starts over
    EXPECT_EQ(0, object->GetAnimation()->GetFrame());
    engine.Manager().Update(0);
    // One step after the restart gives frame 1, since rising to 4 in 0.5 s is 8 frames per second.
    engine.Manager().Update(0.125f);
    EXPECT_EQ(1, object->GetAnimation()->GetFrame());

    // The object replaces its picture (deleting the old one) mid-play.
    CAnimation replacement(*object->GetAnimation());
    replacement.SetFrame(6);
    object->SetAnimation(replacement);
    engine.Manager().Update(0.125f);
    // One step later the frame is 7, one past the replacement's 6, so the effector now drives the
    // new picture.
    EXPECT_EQ(7, object->GetAnimation()->GetFrame());
}

TEST_F(GameObjectTest, FramesEffectorOnAnAnimationWithoutFramesDoesNotPlay)
{
    const std::string path = PutPng("one.png", 8, 8, [](int, int) { return Opaque; });
    CGameObjectBase* object = Object(
        new CAnimation(CResourceManager::Instance()->GetTexture(path, false), 0, 0.0f, 0, 0, 8, 8), 0, 0);
    CFramesEffector effector;
    effector.AttachToGameObject(object);
    effector.SetKey(0.5f, 1);
    // Play refuses an animation without frames, and a later Update must still pass without
    // incident.
    EXPECT_FALSE(effector.Play());
    effector.Update(1.0f);
}

// ---- Through the scripts ----

// Calls the script global "OnTestTick" in every update, as entities that
// report to scripts do.
class CTickEntity : public TIRQFramework::CEntity
{
public:
    // Declared void, so any value the script function returns is discarded; the test defines
    // OnTestTick before any update runs.
    void Update(float) override { CallScriptFunction<void>(CScriptManager::Instance(), "OnTestTick"); }
};

class GameObjectScriptTest : public GameObjectTest
{
protected:
    void SetUp() override
    {
        GameObjectTest::SetUp();
        // Starts with no remembered script errors and sends console lines into console, which the
        // tests expect to stay empty.
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
    }

    void TearDown() override
    {
        // Drops the script globals that hold game objects and the effector and collects garbage,
        // so no script reference outlives the fixture's objects.
        scripts->DoString("OnTestTick = nil a = nil b = nil f = nil collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
        GameObjectTest::TearDown();
    }

    // Hides the fixture's Frame: here one frame is a single manager update of 0.125 s by default.
    void Frame(float dt = 0.125f) { engine.Manager().Update(dt); }

    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
};

TEST_F(GameObjectScriptTest, ScriptDestroysAGameObjectFromACallbackWhileItsEffectorRuns)
{
    engine.Manager().RegisterEntity(new CTickEntity);
    CGameObjectBase* a = Object(Picture("strip.png", 8, 8, 8, [](int, int) { return Opaque; }), 0, 0);
    CGameObjectBase* b = Object(Picture("b.png", 1, 8, 8, [](int, int) { return Opaque; }), 4, 4);
    // Globals assigned from the program: checked references like any other.
    luabind::globals(scripts->GetState())["a"] = a;
    luabind::globals(scripts->GetState())["b"] = b;
    // b takes a's animation, so b then reports 8 frames. f swings a in mode 12 between its two
    // keys, and on the fourth tick the callback destroys a.
    scripts->DoString(
        "assert(IsIntersect(a, b, 0)) assert(not IsIntersect(a, b, 255))"
        " assert(a:GetName() == 'object') assert(a:GetAnimation():GetFrames() == 8)"
        " b:SetAnimation(a:GetAnimation())"
        " f = CreateFramesEffector() f:AttachToGameObject(a) f:SetMode(12)"
        " f:SetKey(0.5, 4) f:SetKey(1.5, 0) assert(f:Play())"
        " ticks = 0"
        " function OnTestTick() ticks = ticks + 1 if ticks == 4 then a:Destroy() end end");
    // console.front() is evaluated only when the assertion fails, that is, only when console holds
    // a line.
    ASSERT_TRUE(console.empty()) << console.front();
    EXPECT_EQ(8, b->GetAnimation()->GetFrames());
    Frame();  // admitted
    Frame();
    Frame();
    // Frame 1 lies 0.125 s into the 0.5 s rise to frame 4.
    EXPECT_EQ(1, a->GetAnimation()->GetFrame());
    Frame();  // the callback destroys the object and its effector
    Frame();  // both are swept
    Frame();
    // The script still holds a and f, but any call through them must raise a 'deleted entity'
    // error caught by pcall, while b still intersects itself.
    scripts->DoString(
        "local ok, message = pcall(function() return f:Play() end)"
        " assert(not ok and string.find(message, 'deleted entity', 1, true), message)"
        " ok, message = pcall(function() return IsIntersect(a, b, 0) end)"
        " assert(not ok and string.find(message, 'deleted entity (CGameObjectBase)', 1, true), message)"
        " assert(IsIntersect(b, b, 0))");
    EXPECT_TRUE(console.empty()) << console.front();
}

}  // namespace game_object_base_test
