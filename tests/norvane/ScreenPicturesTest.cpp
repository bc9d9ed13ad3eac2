// Pictures of screens on the real device: the loading screen's background
// as it fades in and out around the load step, and the animations that a
// screen makes for the scripts.

#include <memory>
#include <string>
#include <vector>

#include "Norvane/AppKit/GameScreen.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/GameObject/GameObjectBase.h"
#include "Norvane/Graphics/AnimExEntity.h"
#include "support/PictureFixture.h"

namespace screen_pictures_test {

using namespace Norvane;

class RecordingLoader : public CScreenLoader
{
public:
    RecordingLoader(bool noBackground, const std::string& texture, float fadeTime, std::vector<std::string>& log)
      : CScreenLoader(noBackground, texture, fadeTime, 1.0f), m_log(log)
    {
    }

    void DoLoad() override
    {
        const CGameObjectBase* background = GetBackground();
        m_log.push_back("load at opacity " + std::to_string(background ? background->GetOpacity() : -1.0f) +
                        (IsDestroyed() ? " destroyed" : " alive"));
    }

private:
    std::vector<std::string>& m_log;
};

class ScreenPicturesTest : public testsupport::PictureFixture
{
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
        white = PutPng("white.png", Width, Height, [](int, int) { return 0xFFFFFFFFu; });
    }

    void TearDown() override
    {
        CScriptManager::Instance()->DoString("S, e, unknown = nil collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
        PictureFixture::TearDown();
    }

    int GreyAt(int x, int y)
    {
        const std::vector<uint32_t> pixels = Frame([this] { engine.Manager().Render(); });
        return GreenOf(Pixel(pixels, x, y));
    }

    std::vector<std::string> console;
    std::string white;
};

TEST_F(ScreenPicturesTest, LoaderWithoutFadeTimeLoadsStartsTheFadeOutAndIsDestroyedInItsFirstUpdate)
{
    std::vector<std::string> log;
    RecordingLoader* loader = new RecordingLoader(false, white, 0.0f, log);
    ASSERT_NE(nullptr, loader->GetBackground());
    EXPECT_FLOAT_EQ(1.0f, loader->GetBackground()->GetOpacity());  // jumps to its opacity
    EXPECT_EQ(7.0f, loader->GetLayer());
    EXPECT_EQ(700.0f, loader->GetZ());
    engine.Manager().Update(0.016f);  // admitted
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(255, GreyAt(5, 5));  // at least one frame is drawn before the load

    engine.Manager().Update(0.016f);
    EXPECT_EQ(std::vector<std::string>{"load at opacity 1.000000 alive"}, log);
    EXPECT_TRUE(loader->IsDestroyed());
    EXPECT_FLOAT_EQ(0.0f, loader->GetBackground()->GetOpacity());
    const int live = TIRQFramework::CCountBase::GetCount();
    engine.Manager().Update(0.016f);
    EXPECT_GT(live, TIRQFramework::CCountBase::GetCount());
    EXPECT_EQ(0, GreyAt(5, 5));
}

// Steps of 1/64 s add up exactly. The timer runs an action in the first
// update after its delay has run out.
const float kStep = 1.0f / 64.0f;

TEST_F(ScreenPicturesTest, LoaderBackgroundFadesInForTheLoadAndOutBeforeTheLoaderGoes)
{
    std::vector<std::string> log;
    RecordingLoader* loader = new RecordingLoader(false, white, 1.0f, log);
    CEntityRef<RecordingLoader> ref(loader);
    engine.Manager().Update(0.0f);  // admitted: time 0
    struct Sample {
        int frames;  // of 1/64 s
        int grey;
        size_t loads;
    };
    // Load step at 65/64 s; the fade-out then runs 31 frames by 1.5 s.
    const Sample samples[] = {{0, 0, 0}, {32, 128, 0}, {64, 255, 0}, {65, 255, 1}, {96, 131, 1}};
    int frame = 0;
    for (const Sample& sample : samples) {
        for (; frame < sample.frames; ++frame)
            engine.Manager().Update(kStep);
        EXPECT_NEAR(sample.grey, GreyAt(20, 20), 2) << "after " << frame << " frames";
        EXPECT_EQ(sample.loads, log.size()) << "after " << frame << " frames";
        EXPECT_FALSE(loader->IsDestroyed());
    }
    for (; frame < 129; ++frame)
        engine.Manager().Update(kStep);
    EXPECT_TRUE(loader->IsDestroyed());
    engine.Manager().Update(kStep);
    EXPECT_FALSE(ref.Get());
    EXPECT_EQ(0, GreyAt(20, 20));
}

TEST_F(ScreenPicturesTest, LoaderWithoutBackgroundDrawsNothingAndStillLoads)
{
    std::vector<std::string> log;
    RecordingLoader* loader = new RecordingLoader(true, white, 0.5f, log);
    RecordingLoader* broken = new RecordingLoader(false, temp.Put("missing.png"), 0.5f, log);
    EXPECT_EQ(nullptr, loader->GetBackground());
    EXPECT_EQ(nullptr, broken->GetBackground());
    engine.Manager().Update(0.0f);
    EXPECT_EQ(0, GreyAt(20, 20));
    for (int frame = 0; frame <= 32; ++frame)
        engine.Manager().Update(kStep);
    EXPECT_EQ(2u, log.size());
}

TEST_F(ScreenPicturesTest, AnimationsMadeForTheScriptsBelongToTheirEntitiesAndGoWithTheScreen)
{
    CScriptManager* scripts = CScriptManager::Instance();
    scripts->DoString("S = CreateScreen() e = S:CreateAnimation('" + white + "')"
                      " unknown = S:CreateAnimationByRef('no such animation')");
    ASSERT_TRUE(console.empty()) << console.front();
    lua_State* L = scripts->GetState();
    CAnimExEntity* entity = luabind::object_cast<CAnimExEntity*>(luabind::globals(L)["e"]);
    CAnimExEntity* unknown = luabind::object_cast<CAnimExEntity*>(luabind::globals(L)["unknown"]);
    ASSERT_NE(nullptr, entity);
    ASSERT_NE(nullptr, unknown->GetParent());
    EXPECT_EQ(nullptr, unknown->GetAnimation());
    ASSERT_TRUE(entity->OwnsAnimation());
    const HTEXTURE texture = static_cast<CAnimation*>(entity->GetAnimation())->GetTextureHolder().GetValue();
    entity->SetXY(Width / 2, Height / 2);
    engine.Manager().Update(0.016f);
    EXPECT_EQ(255, GreyAt(10, 10));
    EXPECT_TRUE(device->IsTexture(texture));

    const int live = TIRQFramework::CCountBase::GetCount();
    scripts->DoString("S:Destroy()");
    engine.Manager().Update(0.016f);
    EXPECT_EQ(live - 3, TIRQFramework::CCountBase::GetCount());
    EXPECT_FALSE(device->IsTexture(texture));
    EXPECT_EQ(0, GreyAt(10, 10));
    EXPECT_TRUE(console.empty()) << console.front();
}

}  // namespace screen_pictures_test
