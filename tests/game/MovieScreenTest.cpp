// Movie and logo screens driven by test scripts on a stepped clock with
// real queued input: when they finish and in which order the scripts hear
// of it, a real Theora movie on the screen cut short by a key or a click,
// the timed fade-out, the scripts' stack of pop-up screens (also when its
// methods fail) and the logo's fade.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Norvane/AppKit/Application.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/AnimationEffector.h"
#include "framework/MovieEntity.h"
#include "platform/ResourceManager.h"
#include "game/SteppedScreenFixture.h"
#include "src/Screens/MovieScreen.h"
#include "support/LogInTempFolder.h"
#include "support/MovieFiles.h"
#include "tests/support/FolderBesideProgram.h"

namespace {

using TIRQFramework::CEntity;
using namespace sdl_events;

const char kPopUpStack[] =
    "PopUpScreensMgr = {stack = {}}"
    " function PopUpScreensMgr:Push(s) Note('Push ' .. s:GetName()) table.insert(self.stack, s) end"
    " function PopUpScreensMgr:GetTop() return self.stack[#self.stack] end"
    " function PopUpScreensMgr:Pop() Note('Pop') table.remove(self.stack) end ";

class MovieScreenTest : public testsupport::SteppedScreenFixture
{
protected:
    void SetUp() override
    {
        SteppedScreenFixture::SetUp();
        Run(std::string(kPopUpStack) +
            "function OnMovieScreenFinish(name) Note('OnMovieScreenFinish ' .. name) end");
    }

    void TearDown() override
    {
        SteppedScreenFixture::TearDown();
        Run("PopUpScreensMgr = nil OnMovieScreenFinish = nil M = nil movie = nil");
    }

    // Steps until the screen in global "M" has finished; the number of
    // updates it took (the first step only admits it), 0 when it did not
    // finish within limit updates.
    int UpdatesUntilFinished(int limit)
    {
        CMovieScreen* screen = Global<CMovieScreen>("M");
        EXPECT_NE(nullptr, screen);
        Norvane::CEntityRef<CMovieScreen> ref(screen);
        Step();
        for (int update = 1; update <= limit; ++update) {
            Step();
            if (!ref.Get() || ref.Get()->IsFinished())
                return update;
        }
        return 0;
    }

    // A one-second movie of ten flat frames.
    std::string WriteMovie()
    {
        testsupport::MovieSpec spec;
        for (int i = 0; i < 10; ++i)
            spec.frames.push_back({testsupport::YCbCr{81, 90, 240}});
        const std::string path = temp.Path() + "/intro.ogv";
        EXPECT_TRUE(testsupport::WriteMovie(path, spec));
        return path;
    }
};

TEST_F(MovieScreenTest, WithoutADurationTheScreenFinishesInItsFirstUpdateTellingTheScriptFirst)
{
    Run("M = CreateMovieScreen('intro', false) controller:SetCurrentScreen(M)");
    CMovieScreen* screen = Global<CMovieScreen>("M");
    ASSERT_NE(nullptr, screen);
    EXPECT_FALSE(screen->IsPopUp());
    EXPECT_EQ(-1.0f, screen->GetZ());
    EXPECT_EQ(1.0f, screen->GetLayer());
    EXPECT_EQ(0.0f, screen->GetOpacity());
    EXPECT_TRUE(screen->IsFadingIn());
    const int live = TIRQFramework::CCountBase::GetCount();

    Step();  // admitted at the end of this pass
    EXPECT_EQ("", Calls());
    Step();
    EXPECT_EQ("OnMovieScreenFinish intro;ScreenDidFinish intro", Calls());
    EXPECT_FALSE(screen->IsVisible());
    Step();
    EXPECT_EQ(live - 1, TIRQFramework::CCountBase::GetCount());
    EXPECT_EQ(nullptr, Global<CMovieScreen>("M"));
    EXPECT_EQ(nullptr, controller.GetCurrentScreen());
    EXPECT_EQ("", Calls());
}

TEST_F(MovieScreenTest, MovieEndsOnAKeyOrAButtonPressWhenAnyKeyEndsIt)
{
    const std::string movieFile = WriteMovie();
    struct Case {
        const char* name;
        bool terminates;
        void (*input)();
        bool finished;
    } cases[] = {
        {"key", true, [] { PushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE); }, true},
        {"left button", true, [] { PushButton(true, SDL_BUTTON_LEFT, 10, 10); }, true},
        {"right button", true, [] { PushButton(true, SDL_BUTTON_RIGHT, 10, 10); }, true},
        {"pointer moved only", true, [] { PushMotion(20, 20); }, false},
        {"key, switched off", false, [] { PushKey(true, SDLK_SPACE, SDL_SCANCODE_SPACE); }, false},
        {"button, switched off", false, [] { PushButton(true, SDL_BUTTON_LEFT, 10, 10); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("M = CreateMovieScreen('movie', false) M:SetDuration(60)"
            " M:SetTerminatesOnAnyKey(" + std::string(c.terminates ? "true" : "false") + ")"
            " assert(M:TerminatesOnAnyKey() == " + (c.terminates ? "true" : "false") + ")"
            " movie = CreateMovieEntity() assert(movie:PlayMovie('" + movieFile + "', '') == 1)"
            " M:AttachElement(movie)");
        CMovieScreen* screen = Global<CMovieScreen>("M");
        auto* movie = Global<TIRQFramework::CMovieEntity>("movie");
        ASSERT_NE(nullptr, movie);
        Norvane::CEntityRef<CEntity> movieRef(movie);
        for (int i = 0; i < 3; ++i)
            Step();
        ASSERT_FALSE(screen->IsFinished());
        EXPECT_TRUE(movie->IsPlaying());

        c.input();
        Step();
        EXPECT_EQ(c.finished, screen->IsFinished());
        EXPECT_EQ(c.finished ? "OnMovieScreenFinish movie" : "", Calls());
        // Up again, so that the next case starts with nothing held.
        PushKey(false, SDLK_SPACE, SDL_SCANCODE_SPACE);
        PushButton(false, SDL_BUTTON_LEFT, 10, 10);
        PushButton(false, SDL_BUTTON_RIGHT, 10, 10);
        Step();
        EXPECT_EQ(!c.finished, movieRef.Get() != nullptr) << "the movie goes with its screen";
        if (!c.finished)
            Run("M:Finish()");
        Step();
        Calls();
    }
}

TEST_F(MovieScreenTest, TheCountFinishesTheScreenWhenItReachesZero)
{
    Run("M = CreateMovieScreen('timed', false) M:SetDuration(0.5)");
    EXPECT_EQ(4, UpdatesUntilFinished(10));
    EXPECT_EQ("OnMovieScreenFinish timed", Calls());
}

TEST_F(MovieScreenTest, FadingOutTheScreenFinishesAFixedTimeAfterTheCountUnlessAKeyComesFirst)
{
    // The screen's timer runs the finish in the first update after 0.45 s
    // have passed since the update that counted down to 0.
    struct Case {
        const char* name;
        float duration;
        float fadeSpeed;
        int keyAtUpdate;  // 0: none
        int finishedAt;
    } cases[] = {
        {"fade longer than the wait", 1.0f, 1.0f, 0, 13},
        // From opacity 0.25 at 1 a second the fade ends after two updates,
        // paused and hidden, long before the wait is over.
        {"fade shorter than the wait", 0.25f, 1.0f, 0, 7},
        {"very fast fade", 0.25f, 40.0f, 0, 7},
        {"key during the wait", 0.25f, 1.0f, 4, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("M = CreateMovieScreen('faded', false) M:SetDuration(" + std::to_string(c.duration) +
            ") M:SetFadesOutOnEnd(true) assert(M:FadesOutOnEnd())");
        CMovieScreen* screen = Global<CMovieScreen>("M");
        screen->SetFadeSpeedMultiplier(c.fadeSpeed);
        Norvane::CEntityRef<CMovieScreen> ref(screen);
        const int countedAt = static_cast<int>(c.duration / kFrame);
        Step();
        int finishedAt = 0;
        for (int update = 1; update <= 20 && !finishedAt; ++update) {
            if (update == c.keyAtUpdate)
                PushKey(true, SDLK_a, SDL_SCANCODE_A);
            Step();
            if (update == countedAt) {
                EXPECT_TRUE(screen->IsFadingOut() || screen->GetHiddenFlag());
                EXPECT_FALSE(screen->IsFinished());
            }
            if (!ref.Get() || ref.Get()->IsFinished())
                finishedAt = update;
        }
        PushKey(false, SDLK_a, SDL_SCANCODE_A);
        EXPECT_EQ(c.finishedAt, finishedAt);
        EXPECT_EQ("OnMovieScreenFinish faded", Calls());
        Step();
        EXPECT_EQ(nullptr, ref.Get());
    }
}

// A purge of a group whose animation an entity shows and whose sprite a
// particle system and a script hold: those stay, with their texture, until
// the last of them lets go; the rest of the group goes, and the next look-up
// or precache builds it again.
TEST_F(MovieScreenTest, PurgeLeavesWhatIsShownAndPrecacheBuildsTheRestAgain)
{
    // Named relative to the program's folder, as the game names its
    // pictures: a name by absolute path would grow past the resource
    // script's bound of a name in a long temporary folder.
    const FolderBesideProgram pictures("movie-screen-pictures");
    ASSERT_TRUE(image_files::WritePng((pictures.Path() / "green.png").string(), 8, 8,
                                      Picture(8, 8, [](int, int) { return 0xFF00FF00u; }).pixels));
    engine.UseResourceScript(temp.Put("main.res", "Texture t { filename = \"" + pictures.Name() +
                                                      "/green.png\" resgroup = 1 }\n"
                                                  "Animation walk { texture = t rect = 0, 0, 8, 8 resgroup = 1 }\n"
                                                  "Sprite spark { texture = t rect = 0, 0, 4, 4 resgroup = 1 }\n"
                                                  "Sprite other { texture = t rect = 0, 0, 2, 2 resgroup = 1 }\n"));
    palResourceManager* resources = engine.GetResourceManager();
    auto built = [resources](int kind, const char* name) {
        ResDesc* found = resources->FindRes(kind, name);
        return kind == RES_ANIMATION ? static_cast<RAnimation*>(found)->object != nullptr
                                     : static_cast<RSprite*>(found)->object != nullptr;
    };
    Run("S = CreateMovieScreen('s', false) S:Precache(1)");
    Global<CMovieScreen>("S")->SetDuration(100);
    palAnimation* walk = resources->GetAnimation("walk");
    ASSERT_NE(nullptr, walk);
    EXPECT_TRUE(built(RES_SPRITE, "other"));

    Run("E = CreateAnimationEntity() E:SetAnimRef('walk') E:SetXY(20, 20) E:SetHotSpot(0, 0) E:Play()"
        " P = CreateParticleSystemEntity('none.psi', 'spark') held = GetSprite('spark')"
        " S:Purge(1)");
    Step();
    EXPECT_EQ(walk, resources->GetAnimation("walk"));
    EXPECT_TRUE(built(RES_SPRITE, "spark"));
    EXPECT_FALSE(built(RES_SPRITE, "other"));
    EXPECT_EQ(0xFF00FF00u, Drawn()[22 * Width + 22]) << "the animation is drawn with its texture";
    Run("assert(held:GetWidth() == 4)");

    // Once nothing shows them, the next purge frees them, and a look-up
    // builds them anew.
    Run("E:Destroy() P:Destroy() held = nil collectgarbage('collect')");
    Step();
    Run("S:Purge(1)");
    EXPECT_FALSE(built(RES_ANIMATION, "walk"));
    EXPECT_FALSE(built(RES_SPRITE, "spark"));
    Run("assert(GetAnimation('walk'):GetWidth() == 8)");
    EXPECT_TRUE(built(RES_ANIMATION, "walk"));
    Run("S:Precache(1)");
    EXPECT_TRUE(built(RES_SPRITE, "other"));
    Run("S, E, P = nil");
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
}

// Entities that draw a copy of a group's picture keep its texture from a
// purge for as long as they show it; a look-up by name afterwards finds that
// same texture, and once the holder is gone the next purge frees it.
TEST_F(MovieScreenTest, PurgeLeavesTheTextureOfEveryCopyShown)
{
    // Named relative to the program's folder, as the game names its
    // pictures: a name by absolute path would grow past the resource
    // script's bound of a name in a long temporary folder.
    const FolderBesideProgram pictures("movie-screen-pictures");
    ASSERT_TRUE(image_files::WritePng((pictures.Path() / "green.png").string(), 8, 8,
                                      Picture(8, 8, [](int, int) { return 0xFF00FF00u; }).pixels));
    engine.UseResourceScript(temp.Put("main.res", "Texture t { filename = \"" + pictures.Name() +
                                                      "/green.png\" resgroup = 1 }\n"
                                                  "Animation walk { texture = t rect = 0, 0, 8, 8 resgroup = 1 }\n"
                                                  "Sprite up { texture = t rect = 0, 0, 8, 8 resgroup = 1 }\n"));
    palResourceManager* resources = engine.GetResourceManager();
    auto texture = [resources] { return static_cast<RTexture*>(resources->FindRes(RES_TEXTURE, "t"))->handle; };
    struct Holder {
        const char* name;
        const char* make;
    };
    const Holder holders[] = {
        {"button with named sprites", "H = CreateButton('up', 'up', 'up', 'b', nil) H:SetXY(20, 20)"},
        {"sprite entity set by texture name", "H = CreateSpriteEntity() H:SetSprite('t') H:SetXY(24, 24)"},
        {"entity made by CreateAnimationByRef", "H = S:CreateAnimationByRef('walk') H:SetXY(20, 20) H:SetHotSpot(0, 0)"},
    };
    // The screen's elements fade in with it: green of any strength.
    auto greenAt = [this](int x, int y) {
        const uint32_t pixel = Drawn()[y * Width + x];
        return (pixel & 0x00FF00FFu) == 0 && (pixel & 0x0000FF00u) >= 0x4000u;
    };
    Run("S = CreateMovieScreen('s', false)");
    Global<CMovieScreen>("S")->SetDuration(100);
    for (const Holder& holder : holders) {
        SCOPED_TRACE(holder.name);
        Run(holder.make);
        Step();
        ASSERT_TRUE(greenAt(22, 22)) << "drawn before the purge";
        const HTEXTURE shown = texture();
        Run("S:Purge(1)");
        Step();
        EXPECT_EQ(shown, texture()) << "the texture stays";
        EXPECT_TRUE(greenAt(22, 22)) << "drawn after the purge";
        EXPECT_EQ(shown, resources->GetTexture("t")) << "a look-up finds the same texture";

        Run("H:Destroy() H = nil collectgarbage('collect')");
        Step();
        Run("S:Purge(1)");
        EXPECT_EQ(0u, texture()) << "freed once nothing shows it";
        EXPECT_FALSE(greenAt(22, 22));
    }
    Run("S = nil");
    EXPECT_TRUE(scriptErrors.empty()) << scriptErrors.front();
}

TEST_F(MovieScreenTest, PopUpsStandOnTheScriptsStackAndLeaveItOnlyFromTheTop)
{
    Run("A = CreateMovieScreen('a') B = CreateMovieScreen('b')"
        " N = CreateMovieScreen('n', false) L = CreateLogoScreen('logo') A:Precache(1) A:Purge(1)");
    EXPECT_EQ("Push a;Push b", Calls());
    EXPECT_TRUE(Global<CMovieScreen>("A")->IsPopUp());
    EXPECT_FALSE(Global<CMovieScreen>("N")->IsPopUp());
    EXPECT_FALSE(Global<CMovieScreen>("L")->IsPopUp());
    for (const char* screen : {"A", "B", "N", "L"})
        Global<CMovieScreen>(screen)->SetDuration(100);
    Step();

    // "a" is not on top: it leaves the stack as it is.
    Run("A:Finish()");
    Step();
    EXPECT_EQ(nullptr, Global<CMovieScreen>("A"));
    EXPECT_EQ("OnMovieScreenFinish a", Calls());
    Run("Note(#PopUpScreensMgr.stack)");
    EXPECT_EQ("2", Calls());

    Run("B:Finish() N:Finish() L:Finish()");
    Step();
    EXPECT_EQ("OnMovieScreenFinish b;OnMovieScreenFinish n;OnMovieScreenFinish logo;Pop", Calls());
    Run("Note(#PopUpScreensMgr.stack)");
    EXPECT_EQ("1", Calls());
    Run("A, B, N, L = nil");
}

TEST_F(MovieScreenTest, FailingScriptCallsAreReportedAndLeaveNoHalfBuiltScreen)
{
    struct Case {
        const char* name;
        const char* script;  // run after the working stack is defined
        bool made;
        const char* laterCalls;  // from the screen's first update to its deletion
    } cases[] = {
        {"no stack", "PopUpScreensMgr = nil", false, ""},
        {"stack is no table", "PopUpScreensMgr = 7", false, ""},
        {"Push fails", "function PopUpScreensMgr:Push(s) error('stack is full') end", false, ""},
        {"GetTop fails", "function PopUpScreensMgr:GetTop() error('no top') end", true, "OnMovieScreenFinish p"},
        {"Pop fails", "function PopUpScreensMgr:Pop() error('cannot pop') end", true, "OnMovieScreenFinish p"},
        {"finish hook fails", "function OnMovieScreenFinish(name) error('hook broke') end", true, "Pop"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(std::string(kPopUpStack) + c.script);
        const int live = TIRQFramework::CCountBase::GetCount();
        Run("M = CreateMovieScreen('p') Note(M == nil and 'nil' or 'made')");
        EXPECT_EQ(c.made ? "Push p;made" : "nil", Calls());
        Step();
        if (c.made)
            Step();  // its first update finishes it; the next pass deletes it
        Step();
        EXPECT_EQ(live, TIRQFramework::CCountBase::GetCount());
        EXPECT_EQ(c.laterCalls, Calls());
        EXPECT_EQ(1u, scriptErrors.size());
        scriptErrors.clear();
        Run("function OnMovieScreenFinish(name) Note('OnMovieScreenFinish ' .. name) end");
    }
}

TEST_F(MovieScreenTest, FinishHookThatIsNotSetIsNotCalled)
{
    Run("OnMovieScreenFinish = false M = CreateMovieScreen('quiet', false) controller:SetCurrentScreen(M)");
    EXPECT_EQ(1, UpdatesUntilFinished(3));
    EXPECT_EQ("ScreenDidFinish quiet", Calls());
}

TEST_F(MovieScreenTest, LogoFadesInAndOutOverTheDurationItHadWhenShown)
{
    const std::string picture = PutPng("logo.png", 8, 8, [](int, int) { return 0xFFFF0000u; });
    struct Case {
        const char* name;
        const char* script;
        float fadeTime;
        int updates;                   // until it finishes
        std::vector<float> opacities;  // after each update before that
    } cases[] = {
        {"duration before Show", "M:SetDuration(1) M:Show()", 1.0f, 8, {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f}},
        // The keys were set for no time at all: the screen stays transparent.
        {"duration after Show", "M:Show() M:SetDuration(0.5)", 0.0f, 4, {0.0f, 0.0f, 0.0f}},
        // The fade is over after 1 s; the screen stays transparent after it.
        {"longer duration after Show", "M:SetDuration(1) M:Show() M:SetDuration(1.5)", 1.0f, 12,
         {0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run("M = CreateLogoScreen('logo') M:SetLogo('" + picture + "') " + c.script);
        CMovieScreen* screen = Global<CMovieScreen>("M");
        ASSERT_NE(nullptr, screen);
        ASSERT_EQ(2u, screen->GetChilds().size()) << "the picture and the fade";
        const CEntity* logo = screen->GetChilds().front();
        EXPECT_EQ(512.0f, logo->GetX());
        EXPECT_EQ(384.0f, logo->GetY());
        auto* fade = dynamic_cast<TIRQFramework::CAnimationEffector*>(screen->GetChilds().back());
        ASSERT_NE(nullptr, fade);
        EXPECT_EQ(c.fadeTime, fade->GetAnimationTime());
        EXPECT_EQ(3 - (c.fadeTime == 0.0f ? 2 : 0), fade->GetKeyCount(TIRQFramework::CAnimationEffector::TRACK_OPACITY));

        Norvane::CEntityRef<CMovieScreen> ref(screen);
        Step();
        std::vector<float> seen;
        int updates = 0;
        while (updates < 20) {
            Step();
            ++updates;
            if (!ref.Get() || ref.Get()->IsFinished())
                break;
            seen.push_back(screen->GetOpacity());
        }
        EXPECT_EQ(c.updates, updates);
        ASSERT_EQ(c.opacities.size(), seen.size());
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_NEAR(c.opacities[i], seen[i], 1e-4) << "update " << i + 1;
        EXPECT_EQ("OnMovieScreenFinish logo", Calls());
        Step();
    }
}

// An application (not started) with an entity manager of its own.
class FocusApplication : public Norvane::CApplication
{
public:
    FocusApplication() { m_pEntityManager = new Norvane::CEntityManager; }
    Norvane::CEntityManager& Manager() { return *m_pEntityManager; }
};

TEST(MovieScreenFocusTest, WithoutTheFocusTheGameKeepsRunningAndWithItMaySuspend)
{
    testsupport::LogInTempFolder log;
    FocusApplication app;
    CMovieScreen* screen = CreateMovieScreen("focus", false);
    ASSERT_NE(nullptr, screen);
    app.SetDontSuspend(true);
    app.Manager().SetFocusTo(screen);
    EXPECT_TRUE(screen->HasFocus());
    EXPECT_FALSE(app.GetDontSuspend());
    app.Manager().ReleaseFocus(screen);
    EXPECT_FALSE(screen->HasFocus());
    EXPECT_TRUE(app.GetDontSuspend());
}

}  // namespace
