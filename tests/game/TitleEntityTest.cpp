// Title letters: the builder's letters and effectors, and letters drawn
// with a shared font that leave the font as they found it.

#include <gtest/gtest.h>

#include <string>

#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/EntityManager.h"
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
        PutPng("fonts/glyphs.png", 8, 8, [](int, int) { return 0xFFFFFFFFu; });
        return temp.Put("fonts/title.fnt", "[PALFONT]\nBitmap = glyphs.png\nChar = \"A\", 0, 0, 8, 8, 0, 0\n");
    }
};

TEST_F(TitleEntityTest, EachCharacterBecomesARegisteredLetterWithItsEffector)
{
    const std::string fontFile = PutFont();
    auto* title = new CTitleEntity;
    engine.Manager().RegisterEntity(title);
    title->Build("AAA", fontFile, 1);
    ASSERT_EQ(3u, title->GetLetters().size());
    for (CLetterEntity* letter : title->GetLetters()) {
        EXPECT_EQ(title, letter->GetParent());
        EXPECT_TRUE(letter->IsRegistered());
        EXPECT_EQ(1u, letter->GetChilds().size()) << "its effector";
    }
    EXPECT_LT(title->GetLetters()[0]->GetX(), title->GetLetters()[2]->GetX());
}

TEST_F(TitleEntityTest, DrawnLettersLeaveTheSharedFontAsTheyFoundIt)
{
    const std::string fontFile = PutFont();
    palFont* font = Norvane::CResourceManager::Instance()->GetFont(fontFile, true, false).GetValue();
    ASSERT_NE(nullptr, font);
    font->SetColor(0xFF102030);
    font->rotation = 0.3f;
    font->scale = 2.0f;

    auto* letter = new CLetterEntity('A', fontFile);
    engine.Manager().RegisterEntity(letter);
    letter->SetOpacity(0.5f);
    letter->SetScale(1.5f);
    Frame([&] { letter->Render(); });

    EXPECT_EQ(0xFF102030u, font->GetColor());
    EXPECT_FLOAT_EQ(0.3f, font->rotation);
    EXPECT_FLOAT_EQ(2.0f, font->scale);
}

}  // namespace
