// The application shell's rules for windows and full screen on a given
// desktop, and its cursor modes, on the real platform layer before start-up.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Norvane/AppKit/Application.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/MovieEntity.h"
#include "platform/PAL.h"
#include "support/EntityTestSupport.h"
#include "host/FileBounds.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/UnreadableFileRows.h"

namespace {

using Norvane::CApplication;

// An application the size of the game that keeps the messages it is asked
// to show through its overridable slot.
class RecordingApplication : public CApplication
{
public:
    RecordingApplication()
        : m_windowedBefore(GetPAL()->System_GetStateBool(PAL_WINDOWED)),
          m_mouseHiddenBefore(GetPAL()->System_GetStateBool(PAL_HIDEMOUSE))
    {
        m_screenWidth = 1024;
        m_screenHeight = 768;
    }
    // The platform layer is one per process; when an earlier test of the
    // program started it, switching modes here changes the window that the
    // later tests draw into and send their mouse events to.
    ~RecordingApplication()
    {
        GetPAL()->System_SetStateBool(PAL_WINDOWED, m_windowedBefore);
        GetPAL()->System_SetStateBool(PAL_HIDEMOUSE, m_mouseHiddenBefore);
    }
    void ShowMessage(const std::string& title, const std::string& text) override
    {
        messages.push_back({title, text});
    }
    void SetWindowed(bool windowed) { GetPAL()->System_SetStateBool(PAL_WINDOWED, windowed); }
    Norvane::CEntityManager& UseEntityManager()
    {
        m_pEntityManager = new Norvane::CEntityManager;
        return *m_pEntityManager;
    }
    bool Windowed() { return GetPAL()->System_GetStateBool(PAL_WINDOWED); }

    std::vector<std::pair<std::string, std::string>> messages;

private:
    const bool m_windowedBefore;
    const bool m_mouseHiddenBefore;
};

std::string Text(const char* key)
{
    return CLocalization::Instance().GetString(key);
}

class ApplicationTest : public ::testing::Test
{
protected:
    // Looks at the desktop again, as a focus gain does.
    void LookAtDesktop(const char* size)
    {
        ScopedEnv display("GAME_DISPLAY_OVERRIDE", size);
        app.FocusGain();
    }

    testsupport::LogInTempFolder log;
    RecordingApplication app;
};

struct DesktopCase {
    const char* desktop;  // also the work area
    bool windowedForbidden;
};

void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.desktop; }

class WindowRule : public ApplicationTest, public ::testing::WithParamInterface<DesktopCase>
{
};

TEST_P(WindowRule, ForcesFullScreenWithAWarningWhenAWindowWouldNotFit)
{
    app.SetWindowed(true);
    ::testing::internal::CaptureStderr();
    LookAtDesktop(GetParam().desktop);
    const std::string shown = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(GetParam().windowedForbidden, app.IsWindowedForbidden());
    EXPECT_EQ(!GetParam().windowedForbidden, app.Windowed());
    const bool warned = shown.find(Text("FORCING_FULLSCREEN")) != std::string::npos;
    EXPECT_EQ(GetParam().windowedForbidden, warned) << shown;
    EXPECT_TRUE(app.messages.empty()) << "the enforcement always uses a plain message box";
}

INSTANTIATE_TEST_SUITE_P(Desktops, WindowRule,
                         ::testing::Values(DesktopCase{"1024x768", true}, DesktopCase{"1024x1000", true},
                                           DesktopCase{"1100x768", true}, DesktopCase{"1025x769", false},
                                           DesktopCase{"1280x984", false}),
                         [](const ::testing::TestParamInfo<DesktopCase>& info) {
                             return std::string("Desktop") + info.param.desktop;
                         });

// A file that should hold an address and cannot be read opens nothing, at
// once (a pipe must not stop the game), and is named once.
TEST_F(ApplicationTest, AnAddressFileThatCannotBeReadIsNamedOnce)
{
    TempDir folder;
    testsupport::DamageReports reports;
    const auto open = [&](const std::string& path) {
        app.OpenUrlFromFile(path);
        return false;  // nothing to open was read: what tells is the report
    };
    testsupport::ExpectEachRefusedAndNamedOnce({folder.Path(), ".url", host::kTextFileBound, open}, reports);
}

TEST_F(ApplicationTest, FullScreenOnASmallDesktopIsLeftAloneWithoutAWarning)
{
    app.SetWindowed(false);
    ::testing::internal::CaptureStderr();
    LookAtDesktop("1024x768");
    EXPECT_EQ("", ::testing::internal::GetCapturedStderr());
    EXPECT_FALSE(app.Windowed());
}

TEST_F(ApplicationTest, RefusesAWindowWhereItIsForbiddenUnlessAskedQuietly)
{
    app.SetWindowed(false);
    LookAtDesktop("1024x768");

    app.SetFullScreen(false, true);
    EXPECT_FALSE(app.Windowed());
    EXPECT_TRUE(app.messages.empty());

    app.SetFullScreen(false, false);
    EXPECT_FALSE(app.Windowed());
    EXPECT_FALSE(app.CanChangeWindowMode());
    const std::pair<std::string, std::string> refusal{Text("WARNING"), Text("CANNOT_SWITCH_WINDOWED")};
    EXPECT_EQ((std::vector<std::pair<std::string, std::string>>{refusal, refusal}), app.messages);
}

TEST_F(ApplicationTest, SwitchesFreelyWhereAWindowFits)
{
    app.SetWindowed(false);
    LookAtDesktop("1280x984");

    EXPECT_TRUE(app.CanChangeWindowMode());
    app.SetFullScreen(false, false);
    EXPECT_TRUE(app.Windowed());
    EXPECT_TRUE(app.CanChangeWindowMode());
    app.SetFullScreen(true, false);
    EXPECT_TRUE(app.IsFullScreen());
    EXPECT_TRUE(app.messages.empty());
}

TEST_F(ApplicationTest, FocusGainRightAfterAnUnlockSkipsTheDesktopCheckOnce)
{
    app.SetWindowed(false);
    LookAtDesktop("1280x984");
    ASSERT_FALSE(app.IsWindowedForbidden());

    EXPECT_FALSE(app.SessionUnlock());
    LookAtDesktop("1024x768");
    EXPECT_FALSE(app.IsWindowedForbidden()) << "the first focus gain after an unlock does not look";
    LookAtDesktop("1024x768");
    EXPECT_TRUE(app.IsWindowedForbidden());
}

TEST_F(ApplicationTest, CursorModesShowOrHideTheSystemCursor)
{
    const std::pair<Norvane::ECursorDisplayMode, bool> hiddenByMode[] = {
        {Norvane::CURSOR_MODE_NONE, true},
        {Norvane::CURSOR_MODE_ARROW, false},
        {Norvane::CURSOR_MODE_DRAWN, true},
        {Norvane::CURSOR_MODE_SYSTEM_CUSTOM, false},
        {Norvane::CURSOR_MODE_ARROW_AND_SMALL, false},
    };
    for (const auto& mode : hiddenByMode) {
        app.SetCursorMode(mode.first);
        EXPECT_EQ(mode.first, app.GetCursorMode());
        EXPECT_EQ(mode.second, app.GetPAL()->System_GetStateBool(PAL_HIDEMOUSE)) << "mode " << mode.first;
    }
}

TEST_F(ApplicationTest, SettingTheSameCursorModeAgainChangesNothing)
{
    app.SetCursorMode(Norvane::CURSOR_MODE_DRAWN);
    app.GetPAL()->System_SetStateBool(PAL_HIDEMOUSE, false);
    app.SetCursorMode(Norvane::CURSOR_MODE_DRAWN);
    EXPECT_FALSE(app.GetPAL()->System_GetStateBool(PAL_HIDEMOUSE));
}

// The mouse leaving the client area belongs to the application that saw it:
// the next application of the program starts with the mouse inside.
TEST(ApplicationMouseOutside, EachApplicationSeesTheMouseLeaveOnItsOwn)
{
    testsupport::LogInTempFolder log;
    for (int run = 0; run < 2; ++run) {
        RecordingApplication app;
        ASSERT_FALSE(app.GetPAL()->Input_IsMouseOver());
        app.SetCursorMode(Norvane::CURSOR_MODE_DRAWN);
        app.TrackMouseOutside();
        EXPECT_EQ(Norvane::CURSOR_MODE_NONE, app.GetCursorMode()) << "application " << run;
        EXPECT_FALSE(app.GetPAL()->System_GetStateBool(PAL_HIDEMOUSE)) << "the arrow over the frame";
    }
}

TEST_F(ApplicationTest, FocusResumesOnlyTheMoviesItStopped)
{
    using TIRQFramework::CEntity;
    using TIRQFramework::CMovieEntity;
    Norvane::CEntityManager& manager = app.UseEntityManager();
    CEntity* runningParent = new CEntity;
    CEntity* pausedParent = new CEntity;
    manager.RegisterEntity(runningParent);
    manager.RegisterEntity(pausedParent);
    pausedParent->Stop();
    CMovieEntity* child = TIRQFramework::CreateMovieEntity();
    child->AttachTo(runningParent);
    CMovieEntity* scriptPaused = TIRQFramework::CreateMovieEntity();
    scriptPaused->AttachTo(runningParent);
    scriptPaused->Stop();
    CMovieEntity* underPausedParent = TIRQFramework::CreateMovieEntity();
    underPausedParent->AttachTo(pausedParent);
    CMovieEntity* touchedWhileAway = TIRQFramework::CreateMovieEntity();
    touchedWhileAway->AttachTo(runningParent);
    // Movies without a parent are the scripts' own: the focus leaves them
    // alone, playing or paused.
    CMovieEntity* unparented = TIRQFramework::CreateMovieEntity();
    CMovieEntity* unparentedPaused = TIRQFramework::CreateMovieEntity();
    unparentedPaused->Stop();
    manager.Update(0.0f);

    app.FocusLost();
    EXPECT_TRUE(child->IsPaused());
    EXPECT_TRUE(scriptPaused->IsPaused());
    EXPECT_TRUE(touchedWhileAway->IsPaused());
    EXPECT_FALSE(unparented->IsPaused());
    EXPECT_TRUE(unparentedPaused->IsPaused());
    // A script resumes and pauses a movie again while the focus is away.
    touchedWhileAway->Go();
    touchedWhileAway->Stop();

    LookAtDesktop("1280x984");
    EXPECT_FALSE(child->IsPaused());
    EXPECT_TRUE(scriptPaused->IsPaused()) << "paused by a script, not by the focus loss";
    EXPECT_TRUE(touchedWhileAway->IsPaused());
    EXPECT_FALSE(unparented->IsPaused());
    EXPECT_TRUE(unparentedPaused->IsPaused());
    pausedParent->Go();
    EXPECT_FALSE(underPausedParent->IsPaused()) << "left alone under its paused parent";
}

}  // namespace
