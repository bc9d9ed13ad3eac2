// Title letters: the builder's letters and effectors, and letters drawn
// with a shared font that leave the font as they found it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/AnimationEffector.h"
#include "platform/Font.h"
#include "src/Screens/TitleEntity.h"
#include "support/PictureFixture.h"

namespace {

class TitleEntityTest : public testsupport::PictureFixture
{
protected:
    // A one-glyph font on the shared started platform layer.
    std::string PutFont()
    {
        // The glyph image is an 8 by 8 cell in which every pixel is opaque white.
        PutPng("fonts/glyphs.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
        // The font file maps "A" to the whole 8 by 8 cell at 0, 0. The returned path is what Build
        // and CLetterEntity are given.
        return temp.Put("fonts/title.fnt", "[PALFONT]\nBitmap = glyphs.png\nChar = \"A\", 0, 0, 8, 8, 0, 0\n");
    }
};

TEST_F(TitleEntityTest, EachCharacterBecomesARegisteredLetterWithItsEffector)
{
    const std::string fontFile = PutFont();
    auto* title = new CTitleEntity;
    // The title is registered before Build, and each letter Build makes is then expected to be
    // registered as well.
    engine.Manager().RegisterEntity(title);
    title->Build("AAA", fontFile, 1);
    ASSERT_EQ(3u, title->GetLetters().size());
    for (CLetterEntity* letter : title->GetLetters()) {
        EXPECT_EQ(title, letter->GetParent());
        EXPECT_TRUE(letter->IsRegistered());
        EXPECT_EQ(1u, letter->GetChilds().size()) << "its effector";
    }
    // Letters are laid out left to right, so the third lies to the right of the first.
    EXPECT_LT(title->GetLetters()[0]->GetX(), title->GetLetters()[2]->GetX());
}

// What a letter's effector sets at one moment of its animation.
struct LetterMoment {
    float time;  // seconds after the letter's own delay
    // This is compared with CAnimationEffector's track constants, and TrackValue maps it to the
    // value it reads.
    int track;
    float value;  // for track 1, an offset from the letter's place
};

struct StyleCase {
    int style;
    std::vector<LetterMoment> moments;
    // This is checked on its own because the first letter has no delay: its key at its own start
    // replaces the key at time 0, so its count can differ from the second letter's.
    int opacityKeysOfTheFirstLetter;
};

// Failing cases are named by their style alone.
void PrintTo(const StyleCase& c, std::ostream* out) { *out << "style " << c.style; }

class TitleStyle : public TitleEntityTest, public ::testing::WithParamInterface<StyleCase>
{
};

float TrackValue(const TIRQFramework::CEntity& letter, int track)
{
    using TIRQFramework::CAnimationEffector;
    switch (track) {
    case CAnimationEffector::TRACK_X: return letter.GetX();
    case CAnimationEffector::TRACK_Y: return letter.GetY();
    case CAnimationEffector::TRACK_OPACITY: return letter.GetOpacity();
    // Any track other than x, y and opacity is read back as the scale.
    default: return letter.GetScale();
    }
}

// The second letter starts 0.05 s after the first; the first letter's key at
// its own start replaces the key at time 0.
TEST_P(TitleStyle, EachLetterIsAnimatedByTheKeysOfItsStyle)
{
    using TIRQFramework::CAnimationEffector;
    const std::string fontFile = PutFont();
    auto* title = new CTitleEntity;
    engine.Manager().RegisterEntity(title);
    title->Build("AA", fontFile, GetParam().style);
    ASSERT_EQ(2u, title->GetLetters().size());
    CLetterEntity* second = title->GetLetters()[1];
    // The second letter's place before any time is set; track-1 values are offsets from it.
    const float place = second->GetX();
    EXPECT_LT(title->GetLetters()[0]->GetX(), place);
    auto effectorOf = [](CLetterEntity* letter) {
        return letter->GetChilds().empty() ? nullptr : dynamic_cast<CAnimationEffector*>(letter->GetChilds().front());
    };
    CAnimationEffector* effector = effectorOf(second);
    ASSERT_NE(nullptr, effector);
    ASSERT_NE(nullptr, effectorOf(title->GetLetters()[0]));
    EXPECT_EQ(GetParam().opacityKeysOfTheFirstLetter,
              effectorOf(title->GetLetters()[0])->GetKeyCount(CAnimationEffector::TRACK_OPACITY));

    // The second letter's delay behind the first, so for example moment {0.4, 2, 0} sets time 0.45
    // and expects a y of 0.
    const float d = 0.05f;
    for (const LetterMoment& moment : GetParam().moments) {
        // A moment with time -1 sets time 0, which comes before the letter's delay.
        effector->SetCurrentTime(moment.time < 0 ? 0.0f : d + moment.time);
        const float expected = moment.track == CAnimationEffector::TRACK_X ? place + moment.value : moment.value;
        EXPECT_NEAR(expected, TrackValue(*second, moment.track), 1e-4f)
            << "track " << moment.track << " at " << moment.time;
    }
    // Style 3 lists no moments, so the test asks instead that every track, 1 through TRACK_COUNT
    // inclusive, has no keys.
    if (GetParam().moments.empty())
        for (int track = 1; track <= CAnimationEffector::TRACK_COUNT; ++track)
            EXPECT_EQ(0, effector->GetKeyCount(track)) << "track " << track;
}

// A time below 0 stands for the effector's time 0.
INSTANTIATE_TEST_SUITE_P(
    Styles, TitleStyle,
    ::testing::Values(
        StyleCase{0,
                  {{-1, 4, 0}, {0, 4, 1}, {4.0f, 4, 1}, {4.3f, 4, 0}, {-1, 2, -180}, {0.4f, 2, 0},
                   {0.8f, 2, -15}, {1.2f, 2, 0}, {1.6f, 2, -8}, {2.0f, 2, 0}, {1.0f, 1, 0}},
                  3},
        StyleCase{1,
                  {{-1, 4, 0}, {0, 4, 1}, {2.2f, 4, 1}, {2.5f, 4, 0}, {-1, 5, 0}, {0.1f, 5, 1.3f}, {0.2f, 5, 1},
                   {0.1f, 1, -3}, {0.2f, 1, 0}, {0.1f, 2, 3}, {0.2f, 2, 0}},
                  3},
        StyleCase{2, {{-1, 4, 0}, {0, 4, 0}, {0.2f, 4, 1}, {2.5f, 4, 1}, {2.8f, 4, 0}}, 4},
        StyleCase{3, {}, 0}),
    [](const ::testing::TestParamInfo<StyleCase>& info) { return "Style" + std::to_string(info.param.style); });

TEST_F(TitleEntityTest, DrawnLettersLeaveTheSharedFontAsTheyFoundIt)
{
    const std::string fontFile = PutFont();
    // This fetches the same cached font instance that the letter draws with.
    palFont* font = Norvane::CResourceManager::Instance()->GetFont(fontFile, true, false).GetValue();
    ASSERT_NE(nullptr, font);
    // Color, rotation and scale are set to values unlike the letter's, so any change a render
    // leaves behind shows up in the checks below.
    font->SetColor(0xFF102030);
    font->rotation = 0.3f;
    font->scale = 2.0f;

    auto* letter = new CLetterEntity('A', fontFile);
    engine.Manager().RegisterEntity(letter);
    // The letter's own opacity and scale differ from the font's, so drawing it has to change the
    // font and then put it back.
    letter->SetOpacity(0.5f);
    letter->SetScale(1.5f);
    Frame([&] { letter->Render(); });

    EXPECT_EQ(0xFF102030u, font->GetColor());
    EXPECT_FLOAT_EQ(0.3f, font->rotation);
    EXPECT_FLOAT_EQ(2.0f, font->scale);
}

}  // namespace
