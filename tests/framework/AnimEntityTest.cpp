// Animation entities: shared and owned pictures, advancing, drawing.
#include "framework/AnimEntity.h"

#include "Norvane/Graphics/AnimExEntity.h"
#include "Norvane/Graphics/Animation.h"
#include "support/PictureFixture.h"

#include <memory>

using Norvane::CAnimExEntity;
using TIRQFramework::CAnimEntity;
using TIRQFramework::CEntity;

namespace {

const uint32_t Red = 0xFFFF0000, Green = 0xFF00FF00, Blue = 0xFF0000FF, White = 0xFFFFFFFF;

class AnimEntityTest : public testsupport::PictureFixture {
protected:
    // 40 x 20: frame-sized 10 x 20 columns of red, green, blue, white.
    static uint32_t Columns(int x, int)
    {
        const uint32_t colours[] = {Red, Green, Blue, White};
        return colours[x / 10];
    }
    std::string ColumnsFile() { return PutPng("columns.png", 40, 20, Columns); }

    // Admitted by the first pass; updated from the second on.
    template <class Entity>
    Entity* Registered()
    {
        Entity* entity = new Entity;
        engine.Manager().RegisterEntity(entity);
        return entity;
    }
};

TEST_F(AnimEntityTest, SharedAnimationAdvancesOnceInEachPass)
{
    palAnimation shared(Texture(40, 20, Columns), 4, 1, 0, 0, 10, 20);
    palAnimation owned(shared);
    shared.Play();
    owned.Play();
    CAnimEntity* first = Registered<CAnimEntity>();
    CAnimEntity* second = Registered<CAnimEntity>();
    CAnimEntity* alone = Registered<CAnimEntity>();
    first->SetAnimation(&shared);
    second->SetAnimation(&shared);
    alone->SetAnimationCopy(&owned);
    engine.Manager().Update(1);  // admits

    // The first update after Play starts the clock; each later second
    // shows the next frame.
    for (int pass = 0; pass < 3; ++pass)
        engine.Manager().Update(1);
    EXPECT_EQ(shared.GetFrame(), 2);
    EXPECT_EQ(alone->GetAnimation()->GetFrame(), 2);
    first->Destroy();
    second->Destroy();
    engine.Manager().Update(1);  // deletes both, the shared animation stays
    EXPECT_EQ(shared.GetFrame(), 2);
}

TEST_F(AnimEntityTest, DrawsTheCurrentFrameInItsColourAndRestoresTheCorners)
{
    palAnimation animation(Texture(40, 20, Columns), 4, 0, 0, 0, 10, 20);
    animation.SetColor(0xFF00FFFF);
    animation.SetHotSpot(5, 10);
    CAnimEntity entity;
    entity.SetAnimation(&animation);
    EXPECT_EQ(entity.GetColor(), 0xFF00FFFFu);
    EXPECT_EQ(entity.GetRestoreColor(), 0xFF00FFFFu);
    EXPECT_FALSE(entity.OwnsAnimation());
    entity.SetXY(32, 24);
    entity.SetColor(0xFFFFFF00);
    animation.SetFrame(3);
    std::vector<uint32_t> pixels = Frame([&] { entity.Render(); });
    EXPECT_EQ(Pixel(pixels, 32, 24), 0xFFFFFF00u);
    EXPECT_EQ(Count(pixels, 0xFFFFFF00), 200);
    EXPECT_EQ(animation.GetColor(2), 0xFF00FFFFu);

    entity.SetOpacity(0.5f);
    animation.SetFrame(0);
    pixels = Frame([&] { entity.Render(); });
    EXPECT_NEAR(RedOf(Pixel(pixels, 32, 24)), 127, 1);
    EXPECT_EQ(GreenOf(Pixel(pixels, 32, 24)), 0);
}

TEST_F(AnimEntityTest, WithoutAnAnimationNothingHappens)
{
    CAnimExEntity* entity = Registered<CAnimExEntity>();
    engine.Manager().Update(1);
    engine.Manager().Update(1);
    entity->SetHotSpot(1, 1);
    entity->Play();
    entity->SetFrame(2);
    entity->SetFlip(true, true, true);
    entity->SetColorText("0xFF00FF00");
    entity->SetBlendMode(BLEND_DEFAULT);
    entity->SetMode(PALANIM_REVERSE);
    EXPECT_EQ(entity->GetAnimation(), nullptr);
    EXPECT_EQ(entity->GetColor(), Green);
    EXPECT_EQ(Count(Frame([&] { entity->Render(); }), Black), Width * Height);
}

TEST_F(AnimEntityTest, OwnedCopyOfACountedAnimationKeepsTheTextureUntilTheEntityGoes)
{
    std::unique_ptr<Norvane::CAnimation> original(Norvane::CreateAnimationByTextureName(ColumnsFile()));
    const HTEXTURE texture = original->GetTexture();
    original->SetColor(0xFFFFFF00);
    {
        CAnimEntity entity;
        entity.SetAnimationCopy(original.get());
        EXPECT_TRUE(entity.OwnsAnimation());
        EXPECT_NE(entity.GetAnimation(), original.get());
        EXPECT_EQ(entity.GetColor(), 0xFFFFFF00u);
        original.reset();
        EXPECT_TRUE(device->IsTexture(texture));
        entity.SetXY(20, 10);
        entity.SetColor(White);
        const std::vector<uint32_t> pixels = Frame([&] { entity.Render(); });
        EXPECT_EQ(Pixel(pixels, 5, 10), Red);
        EXPECT_EQ(Pixel(pixels, 35, 10), White);
    }
    EXPECT_FALSE(device->IsTexture(texture));
}

TEST_F(AnimEntityTest, AnimationOfTheResourceScriptIsSharedAndAnUnknownNameLeavesNone)
{
    engine.UseResourceScript(temp.Put("main.res", "Texture t { filename = \"" + ColumnsFile() +
                                                      "\" }\n"
                                                      "Animation walk { texture = t rect = 0, 0, 10, 20 frames = 4 "
                                                      "fps = 2 color = FF00FF00 }\n"));
    CAnimExEntity entity;
    entity.SetAnimationCopy(engine.GetResourceManager()->GetAnimation("walk"));
    entity.SetAnimRef("walk");
    palAnimation* walk = engine.GetResourceManager()->GetAnimation("walk");
    ASSERT_NE(walk, nullptr);
    EXPECT_EQ(entity.GetAnimation(), walk);
    EXPECT_FALSE(entity.OwnsAnimation());
    EXPECT_EQ(entity.GetColor(), Green);

    entity.SetMode(PALANIM_REVERSE | PALANIM_LOOP);
    EXPECT_EQ(walk->GetFrame(), 3);
    entity.SetFrame(1);
    entity.Play();
    EXPECT_EQ(walk->GetFrame(), 3);
    EXPECT_TRUE(walk->IsPlaying());

    entity.SetAnimRef("no such animation");
    EXPECT_EQ(entity.GetAnimation(), nullptr);
    entity.Update(1);
    entity.SetMode(PALANIM_FORWARD);
    EXPECT_EQ(walk->GetFrame(), 3);  // no longer shown by the entity
}

TEST_F(AnimEntityTest, ScaleOfBothAxesNotifiesTheChildrenTwice)
{
    struct Child : CEntity {
        int notices = 0;
        void OnScaleChanged() override { ++notices; }
        void OnPositionChanged() override { ++notices; }
    };
    CAnimExEntity entity;
    Child child;
    child.AttachTo(&entity);
    entity.SetScaleXY(2, 3);
    EXPECT_EQ(entity.GetScaleX(), 2);
    EXPECT_EQ(entity.GetScaleY(), 3);
    EXPECT_EQ(child.notices, 2);
    entity.SetPosXY(4, 5);
    EXPECT_EQ(entity.GetX(), 4);
    EXPECT_EQ(entity.GetY(), 5);
    EXPECT_EQ(child.notices, 3);
}

}  // namespace

namespace {

TEST_F(AnimEntityTest, SharedCountedAnimationThatItsOwnerDeletesIsNoLongerShown)
{
    std::unique_ptr<Norvane::CAnimation> animation(Norvane::CreateAnimationByTextureName(ColumnsFile()));
    animation->Play();
    CAnimEntity* entity = Registered<CAnimEntity>();
    entity->SetAnimation(animation.get());
    entity->SetXY(20, 10);
    engine.Manager().Update(1);
    engine.Manager().Update(1);
    EXPECT_EQ(entity->GetAnimation(), animation.get());
    EXPECT_EQ(Pixel(Frame([&] { engine.Manager().Render(); }), 5, 10), Red);

    animation.reset();
    EXPECT_EQ(entity->GetAnimation(), nullptr);
    engine.Manager().Update(1);
    EXPECT_EQ(Count(Frame([&] { engine.Manager().Render(); }), Black), Width * Height);
}

}  // namespace
