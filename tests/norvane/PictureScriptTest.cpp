// Pictures through the real script host: the animation classes and their
// functions, who owns an animation a script made, and the sprite and
// animation entities that scripts build.
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Graphics/Animation.h"
#include "platform/Rect.h"
#include "support/PictureFixture.h"

#include <memory>
#include <string>
#include <vector>

using namespace Norvane;

namespace picture_script_test {

// An owner in the program that takes animations from the scripts.
std::vector<std::unique_ptr<CAnimation>> s_taken;

void TakeAnimation(CAnimation* animation)
{
    animation->MarkOwned();
    s_taken.emplace_back(animation);
}

// An animation the program keeps and shows to the scripts.
std::unique_ptr<CAnimation> s_kept;

CAnimation* GiveKeptAnimation()
{
    return s_kept.get();
}

void BindTestHelpers()
{
    static bool bound = false;
    if (bound)
        return;
    bound = true;
    lua_State* L = CScriptManager::Instance()->GetState();
    luabind::module(L)[
        luabind::def("TestTakeAnimation", &TakeAnimation),
        luabind::def("TestGiveKeptAnimation", &GiveKeptAnimation)
    ];
    // The game's script interface declares "Rect"; the sprite's texture
    // rectangle needs only its four values.
    if (!luabind::globals(L)["Rect"])
        luabind::module(L)[
            luabind::class_<palRect>("Rect")
                .def(luabind::constructor<float, float, float, float>())
                .def_readwrite("x1", &palRect::x1)
                .def_readwrite("y1", &palRect::y1)
                .def_readwrite("x2", &palRect::x2)
                .def_readwrite("y2", &palRect::y2)
        ];
}

class PictureScriptTest : public testsupport::PictureFixture {
protected:
    void SetUp() override
    {
        PictureFixture::SetUp();
        BindTestHelpers();
        CScriptManager::ForgetReportedErrors();
        CScriptManager::SetConsole([this](const std::string& line) { console.push_back(line); }, [] {});
        path = PutPng("columns.png", 40, 20, [](int x, int) {
            const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF};
            return colours[x / 10];
        });
        Run("picture = '" + path + "'");
    }

    void TearDown() override
    {
        Run("a, b, kept, sprite, anim = nil collectgarbage('collect')");
        CScriptManager::SetConsole(nullptr, nullptr);
        s_taken.clear();
        s_kept.reset();
        PictureFixture::TearDown();
    }

    void Run(const std::string& text) { scripts->DoString(text); }

    template <class T>
    T Global(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(scripts->GetState())[name]);
    }

    std::string FirstConsoleLine() const { return console.empty() ? std::string() : console.front(); }

    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> console;
    std::string path;
};

TEST_F(PictureScriptTest, TextureIsFreedWithTheLastAnimationThatUsesIt)
{
    Run("a = CreateAnimationByTextureName(picture)"
        " b = CloneAnimation(a)"
        " texture = a:GetTexture()"
        " assert(b:GetTexture() == texture and texture ~= 0)");
    ASSERT_TRUE(console.empty()) << FirstConsoleLine();
    const HTEXTURE texture = Global<HTEXTURE>("texture");
    EXPECT_TRUE(device->IsTexture(texture));
    Run("a = nil collectgarbage('collect')");
    EXPECT_TRUE(device->IsTexture(texture));
    Run("b = nil collectgarbage('collect')");
    EXPECT_FALSE(device->IsTexture(texture));
    EXPECT_TRUE(console.empty()) << FirstConsoleLine();
}

// A counted animation given another texture draws it and keeps it loaded,
// and gives its old texture's count back.
TEST_F(PictureScriptTest, SetTextureMovesTheAnimationsCountToTheNewTexture)
{
    const std::string other = PutPng("other.png", 8, 8, [](int, int) { return 0xFF00FF00u; });
    Run("a = CreateAnimationByTextureName(picture) b = CreateAnimationByTextureName('" + other + "')"
        " old, new = a:GetTexture(), b:GetTexture() a:SetTexture(new) assert(a:GetTexture() == new)"
        " b = nil collectgarbage('collect')");
    ASSERT_TRUE(console.empty()) << FirstConsoleLine();
    const HTEXTURE oldTexture = Global<HTEXTURE>("old");
    const HTEXTURE newTexture = Global<HTEXTURE>("new");
    EXPECT_FALSE(device->IsTexture(oldTexture)) << "the old texture is no longer counted";
    EXPECT_TRUE(device->IsTexture(newTexture)) << "the texture drawn stays loaded";
    Run("b = CloneAnimation(a) a = nil collectgarbage('collect')");
    EXPECT_TRUE(device->IsTexture(newTexture)) << "a clone takes the texture drawn";
    Run("b = nil collectgarbage('collect')");
    EXPECT_FALSE(device->IsTexture(newTexture));
    EXPECT_TRUE(console.empty()) << FirstConsoleLine();
}

TEST_F(PictureScriptTest, AnimationMethodsAndColourFunctions)
{
    Run("a = CreateAnimationByTextureName(picture)\n"
        "assert(a:GetFrames() == 1 and a:GetWidth() == 40 and a:GetHeight() == 20)\n"
        "assert(a:GetHotX() == 20 and a:GetHotY() == 10)\n"
        "a:SetTextureRect(0, 0, 10, 20) a:SetFrames(4) a:SetFrame(2)\n"
        "assert(a:GetFrame() == 2 and a:GetWidth() == 10)\n"
        "a:SetSpeed(8) assert(a:GetSpeed() == 8)\n"
        "a:Play() assert(a:IsPlaying()) a:Stop() assert(not a:IsPlaying()) a:Resume() assert(a:IsPlaying())\n"
        "a:SetMode(1) assert(a:GetMode() == 1 and a:GetFrame() == 3) a:Rewind() assert(a:GetFrame() == 0)\n"
        "a:SetHotSpot(1, 2) assert(a:GetHotX() == 1 and a:GetHotY() == 2)\n"
        "a:SetColor('255') assert(a:GetColorStr() == '0x000000FF')\n"
        "a:SetColor('0xabcdef01') assert(a:GetColorStr() == '0xABCDEF01')\n"
        "assert(a:GetColor(3) == 0xABCDEF01)\n"
        "SetSpriteColor(a, '0x80FF0000') assert(GetSpriteColorStr(a) == '0x80FF0000')\n"
        "a:SetFlip(true, false, false) a:SetBlendMode(2)\n"
        "a:ChangeTextureRect(-10, 0)\n");
    ASSERT_TRUE(console.empty()) << FirstConsoleLine();
    CAnimation* animation = Global<CAnimation*>("a");
    ASSERT_NE(animation, nullptr);
    float x, y, w, h;
    animation->GetTextureRect(&x, &y, &w, &h);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(w, 10);
}

TEST_F(PictureScriptTest, VertexIndexOutOfRangeGivesZeroAndAWarning)
{
    Run("a = CreateAnimationByTextureName(picture)"
        " assert(a:GetColor(4) == 0 and a:GetColor(-1) == 0 and a:GetColor(0) == 0xFFFFFFFF)");
    EXPECT_TRUE(console.empty()) << FirstConsoleLine();
    const std::string text = log.Text();
    EXPECT_EQ(CountOf(text, "Norvane/Graphics/AnimationBindings.cpp("), 2) << text;
    EXPECT_EQ(CountOf(text, "GetCornerColor(const palSprite*, int): the corner index 4 is not in 0..3"), 1)
        << text;
}

TEST_F(PictureScriptTest, FrameRatesThatAreNoNumberOrNegativeAreRefusedWithAWarning)
{
    Run("a = CreateAnimationByTextureName(picture) a:SetSpeed(8)"
        " a:SetSpeed(0/0) a:SetSpeed(1/0) a:SetSpeed(-1/0) a:SetSpeed(-2) assert(a:GetSpeed() == 8)"
        " a:SetSpeed(1e30) assert(a:GetSpeed() > 1e29)");
    EXPECT_TRUE(console.empty()) << FirstConsoleLine();
    EXPECT_EQ(CountOf(log.Text(), "SetFrameRate(palAnimation*, float): the frame rate"), 4) << log.Text();
}

TEST_F(PictureScriptTest, AnimationHandedToAnOwnerIsNotDeletedByTheScript)
{
    Run("a = CreateAnimationByTextureName(picture) TestTakeAnimation(a) assert(a:GetFrames() == 1)"
        " b = CloneAnimation(a) TestTakeAnimation(b)");
    ASSERT_TRUE(console.empty()) << FirstConsoleLine();
    ASSERT_EQ(s_taken.size(), 2u);
    const HTEXTURE texture = s_taken[0]->GetTexture();
    // Collecting the script's object leaves the owner's animation alone.
    Run("a = nil collectgarbage('collect')");
    EXPECT_EQ(s_taken[0]->GetFrames(), 1);

    // The owner deletes the other; the script's reference to it now fails
    // cleanly, and collecting it deletes nothing more.
    s_taken[1].reset();
    EXPECT_TRUE(device->IsTexture(texture));
    Run("b:GetFrames()");
    ASSERT_FALSE(console.empty());
    EXPECT_NE(console.front().find("attempt to use a deleted animation"), std::string::npos) << console.front();
    EXPECT_NE(log.Text().find("attempt to use a deleted animation"), std::string::npos);
    console.clear();
    Run("b = nil collectgarbage('collect')");
    EXPECT_TRUE(console.empty()) << FirstConsoleLine();
    s_taken.clear();
    EXPECT_FALSE(device->IsTexture(texture));
}

TEST_F(PictureScriptTest, AnimationThatTheProgramKeepsIsOnlyObserved)
{
    s_kept.reset(CreateAnimationByTextureName(path));
    Run("kept = TestGiveKeptAnimation() kept:SetFrames(3) kept = nil collectgarbage('collect')");
    ASSERT_TRUE(console.empty()) << FirstConsoleLine();
    EXPECT_EQ(s_kept->GetFrames(), 3);
    EXPECT_TRUE(device->IsTexture(s_kept->GetTexture()));
}

TEST_F(PictureScriptTest, SpriteEntityDrawsItsNumberColourAtTheScreenOpacity)
{
    // Sprites take their textures through the resource script's manager.
    engine.UseResourceScript(temp.Put("main.res", ""));
    Run("sprite = CreateSpriteEntity() sprite:SetSprite(picture) sprite:SetXY(32, 24)"
        " sprite:SetColor(0x80FF0000)"
        " local r = sprite:GetTextureRect()"
        " assert(r.x1 == 0 and r.y1 == 0 and r.x2 == 40 and r.y2 == 20)"
        " sprite:SetTextureRect(r) sprite:SetHotSpot(20, 10)");
    ASSERT_TRUE(console.empty()) << FirstConsoleLine();
    engine.Manager().Update(0);  // admits it
    std::vector<uint32_t> pixels = Frame([&] { engine.Manager().Render(); });
    // The red and white columns show red at alpha 128, the others nothing.
    EXPECT_NEAR(RedOf(Pixel(pixels, 14, 24)), 128, 1);
    EXPECT_NEAR(RedOf(Pixel(pixels, 44, 24)), 128, 1);
    EXPECT_EQ(Count(pixels, Black), Width * Height - 2 * 10 * 20);
    Run("sprite:SetOpacity(0.5)");
    pixels = Frame([&] { engine.Manager().Render(); });
    EXPECT_NEAR(RedOf(Pixel(pixels, 14, 24)), 64, 1);
    Run("sprite:SetColor('0xFF00FF00')");
    pixels = Frame([&] { engine.Manager().Render(); });
    EXPECT_NEAR(GreenOf(Pixel(pixels, 24, 24)), 127, 1);  // the green column
    EXPECT_TRUE(console.empty()) << FirstConsoleLine();
}

TEST_F(PictureScriptTest, AnimationEntityShowsTheResourceScriptsAnimation)
{
    engine.UseResourceScript(temp.Put("main.res", "Texture t { filename = \"" + path +
                                                      "\" }\n"
                                                      "Animation walk { texture = t rect = 0, 0, 10, 20 "
                                                      "frames = 4 fps = 2 }\n"));
    Run("anim = CreateAnimationEntity() assert(anim:GetAnimation() == nil)"
        " anim:SetAnimRef('walk') assert(anim:GetAnimation():GetFrames() == 4)"
        " anim:SetMode(1) assert(anim:GetAnimation():GetFrame() == 3)"
        " anim:SetXY(10, 20) anim:SetHotSpot(0, 0) anim:SetColor('0xFF00FF00')"
        " anim:SetScaleXY(1, 1) anim:SetPosZ(2) assert(anim:GetZ() == 2)"
        " anim:SetAnimRef('no such animation') assert(anim:GetAnimation() == nil)"
        " anim:Play() anim:SetFrame(1) anim:SetFlip(true, false, false) anim:SetBlendMode(2)");
    EXPECT_TRUE(console.empty()) << FirstConsoleLine();
}

}  // namespace picture_script_test
