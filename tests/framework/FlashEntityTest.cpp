// The Flash movie entity on the real platform layer and script host: movies
// written by the SWF writer, input pushed as SDL events, pixels read back
// from the movie texture.
#include "framework/FlashEntity.h"

#include <gtest/gtest.h>
#include "support/CountOf.h"

#include <algorithm>
#include <cmath>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Norvane/Engine/Audio/AudioManager.h"
#include "support/CountOf.h"
#include "support/EngineFrameFixture.h"
#include "support/LogInTempFolder.h"
#include "host/FileBounds.h"
#include "support/TempDir.h"
#include "support/UnreadableFileRows.h"
#include "swf/Player.h"
#include "tools/swfwriter/SwfActionWriter.h"
#include "tools/swfwriter/SwfAssembler.h"

using TIRQFramework::CFlashEntity;
using namespace swftest;
using namespace sdl_events;

namespace flash_entity_test {

constexpr uint32_t kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kBlue = 0xFF0000FF;

// Samples of a 16-bit mono square tone.
Bytes Tone(int samples)
{
    Bytes tone;
    for (int i = 0; i < samples; ++i) {
        const int16_t v = static_cast<int16_t>(i % 50 < 25 ? 8000 : -8000);
        tone.push_back(static_cast<uint8_t>(v & 0xFF));
        tone.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    return tone;
}

// Counts the FSCommand("clicked", "1") a movie raises.
struct ClickCounter : TIRQFramework::CFlashListener {
    int* count;
    explicit ClickCounter(int* c) : count(c) {}
    void MovieFinished() override {}
    void FSCommand(const std::string& command, const std::string& args) override
    {
        if (command == "clicked" && args == "1")
            ++*count;
    }
};

// A 40 x 40 stage, 10 frames a second, eight frames; the fifth stops the
// movie. A button covers (10..30, 10..30): red, green under the mouse, blue
// pressed; pressing it raises FSCommand("clicked", "1"). With `sounding`,
// the first frame starts a second of tone.
Bytes ButtonTimeline(Container container = Container::Plain, bool sounding = false)
{
    MovieWriter w(40, 40, 10);
    if (sounding) {
        DefineSound(w, 20, 3, 1, true, false, 11025, Tone(11025));
        StartSound(w, 20);
    }
    const uint8_t colors[3][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    for (int i = 0; i < 3; ++i) {
        ShapeBuilder s;
        s.Box(200, 200, 600, 600, s.Solid({colors[i][0], colors[i][1], colors[i][2]}));
        w.Shape(static_cast<uint16_t>(1 + i), s);
    }
    DefineButton2(w, 10, {{1 | 8, 1, 1, Mat()}, {2, 2, 2, Mat()}, {4, 3, 3, Mat()}},
                  {{4, Asm().GetUrl("FSCommand:clicked", "1")}});
    w.PlaceNew(10);
    for (int f = 0; f < 8; ++f) {
        if (f == 4)
            DoAction(w, Asm().Op(0x07));
        w.ShowFrame();
    }
    return w.File(container);
}

class FlashEntityTest : public EngineFrameFixture
{
protected:
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const std::string path = dir.Path() + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    uint32_t Texel(const CFlashEntity& entity, int x, int y)
    {
        std::vector<uint32_t> pixels;
        EXPECT_TRUE(device->ReadTexture(entity.GetTexture(), pixels));
        const size_t at = static_cast<size_t>(y) * pal->Texture_GetWidth(entity.GetTexture()) + x;
        return at < pixels.size() ? pixels[at] : 0xDEADBEEF;
    }
    template <class T>
    T Global(const char* name)
    {
        return luabind::object_cast<T>(luabind::globals(scripts->GetState())[name]);
    }
    void Clear(const char* names)
    {
        scripts->DoString(std::string("for _, n in ipairs({") + names + "}) do _G[n] = nil end collectgarbage('collect')");
    }

    TempDir dir;
    testsupport::LogInTempFolder log;
};

TEST_F(FlashEntityTest, AScriptListensToAMovieItStartedAndPlays)
{
    luabind::globals(scripts->GetState())["moviePath"] = Write("button.swf", ButtonTimeline());
    scripts->DoString(
        "events = {} finished = 0"
        " listener = { FSCommand = function(self, c, a) events[#events + 1] = c .. '=' .. a end,"
        "              MovieFinished = function(self) finished = finished + 1 end }"
        " flash = CFlashEntity()"
        " started = flash:Start(moviePath, 30, 24, 40, 40, listener)"
        " total = flash:GetTotalFrames() current = flash:GetCurrentFrame() playing = flash:IsPlaying()");
    ASSERT_TRUE(scriptErrors.empty()) << scriptErrors.front();
    EXPECT_TRUE(Global<bool>("started"));
    EXPECT_EQ(8, Global<int>("total"));
    EXPECT_EQ(0, Global<int>("current"));
    EXPECT_TRUE(Global<bool>("playing"));
    auto* flash = luabind::object_cast<CFlashEntity*>(luabind::globals(scripts->GetState())["flash"]);
    ASSERT_NE(nullptr, flash);
    engine->Manager().RegisterEntity(flash);

    RunFrame();  // the manager takes it in
    RunFrame();
    EXPECT_EQ(kRed, Texel(*flash, 20, 20));
    // A move and a click at the centre of the drawn rectangle, in one frame:
    // the movie gets both, at its own centre.
    PushMotion(30, 24);
    PushButton(true, SDL_BUTTON_LEFT, 30, 24);
    RunFrame();
    scripts->DoString("eventText = table.concat(events, ',')");
    EXPECT_EQ("clicked=1", Global<std::string>("eventText"));
    EXPECT_EQ(kBlue, Texel(*flash, 20, 20));
    PushButton(false, SDL_BUTTON_LEFT, 30, 24);
    RunFrame();
    EXPECT_EQ(kGreen, Texel(*flash, 20, 20));
    EXPECT_EQ(0, Texel(*flash, 2, 2) >> 24) << "undrawn pixels stay transparent";

    // Paused twice and resumed once, the movie stays where it is.
    scripts->DoString("flash:GotoFrame(0) flash:Pause() flash:Pause() flash:Unpause()");
    for (int i = 0; i < 10; ++i)
        flash->Update(0.1f);
    scripts->DoString("current = flash:GetCurrentFrame() playing = flash:IsPlaying()");
    EXPECT_EQ(0, Global<int>("current"));
    EXPECT_FALSE(Global<bool>("playing"));
    EXPECT_EQ(0, Global<int>("finished")) << "a paused movie has not finished";

    // Resumed, it plays to the frame that stops it; that end is told once.
    scripts->DoString("flash:Unpause()");
    for (int i = 0; i < 10; ++i)
        flash->Update(0.1f);
    scripts->DoString("current = flash:GetCurrentFrame() playing = flash:IsPlaying()");
    EXPECT_EQ(4, Global<int>("current"));
    EXPECT_FALSE(Global<bool>("playing"));
    EXPECT_EQ(1, Global<int>("finished"));

    // Any play command leaves the end behind: the next end is told again.
    scripts->DoString("flash:GotoFrame(1)");
    for (int i = 0; i < 10; ++i)
        flash->Update(0.1f);
    EXPECT_EQ(2, Global<int>("finished"));
    EXPECT_EQ(4, flash->GetCurrentFrame());

    Clear("'flash', 'listener', 'events'");
}

TEST_F(FlashEntityTest, EveryMovieSeesTheFramesClicks)
{
    const std::string path = Write("button.swf", ButtonTimeline());
    int clicks[2] = {0, 0};
    ClickCounter first(&clicks[0]), second(&clicks[1]);
    auto* a = new CFlashEntity;
    auto* b = new CFlashEntity;
    ASSERT_TRUE(a->Start(path.c_str(), 30, 24, 40, 40, &first));
    ASSERT_TRUE(b->Start(path.c_str(), 30, 24, 40, 40, &second));
    engine->Manager().RegisterEntity(a);
    engine->Manager().RegisterEntity(b);
    RunFrame();
    // Keys and mouse events besides the click: nothing is taken away.
    PushKey(true, SDLK_a, SDL_SCANCODE_A, KMOD_NONE, "a");
    PushMotion(31, 25);
    PushButton(true, SDL_BUTTON_LEFT, 30, 24);
    RunFrame([&] {
        palInputEvent event;
        int count = 0;
        while (pal->Input_GetEvent(&event))
            ++count;
        EXPECT_EQ(3, count) << "a reader that takes events still gets them all";
    });
    EXPECT_EQ(1, clicks[0]);
    EXPECT_EQ(1, clicks[1]);
    a->Destroy();
    b->Destroy();
    RunFrame();
}

// A movie placed by script numbers of any size gets the mouse at the
// nearest whole pixels: far away, its button is not clicked.
TEST_F(FlashEntityTest, AMovieAtScriptNumbersOfAnySizeTakesTheMouseSafely)
{
    const std::string path = Write("button.swf", ButtonTimeline());
    int clicks = 0;
    ClickCounter counter(&clicks);
    auto* entity = new CFlashEntity;
    ASSERT_TRUE(entity->Start(path.c_str(), 30, 24, 40, 40, &counter));
    engine->Manager().RegisterEntity(entity);
    RunFrame();
    const float places[][2] = {{NAN, NAN}, {INFINITY, -INFINITY}, {3e9f, -3e9f}, {-1e30f, 1e30f}};
    for (const auto& place : places) {
        SCOPED_TRACE(testing::Message() << place[0] << "," << place[1]);
        entity->SetXY(place[0], place[1]);
        PushMotion(31, 25);
        PushButton(true, SDL_BUTTON_LEFT, 30, 24);
        RunFrame();
        PushButton(false, SDL_BUTTON_LEFT, 30, 24);
        RunFrame();
    }
    EXPECT_EQ(0, clicks);
    entity->Destroy();
    RunFrame();
}

TEST_F(FlashEntityTest, AMovieThatCannotBeShownLeavesNothingToDraw)
{
    const std::string good = Write("button.swf", ButtonTimeline());
    const std::string bad = Write("bad.swf", Bytes{'F', 'W', 'S', 1, 2, 3});
    CFlashEntity entity;
    ASSERT_TRUE(entity.Start(good.c_str(), 30, 24, 40, 40, nullptr));
    entity.Update(0.0f);
    ASSERT_NE(nullptr, entity.GetSprite());
    // Not a movie, or no file at all: false, with no texture or sprite left.
    for (const std::string& file : {bad, dir.Path() + "/missing.swf"}) {
        SCOPED_TRACE(file);
        EXPECT_FALSE(entity.Start(file.c_str(), 30, 24, 40, 40, nullptr));
        EXPECT_EQ(nullptr, entity.GetSprite());
        EXPECT_EQ(0u, entity.GetTexture());
        entity.Update(0.1f);
        entity.Render();
    }
    // A second start of a good movie replaces the texture and loads into the same player.
    TIRQFramework::CFlashPlayer* player = entity.GetPlayer();
    EXPECT_TRUE(entity.Start(good.c_str(), 30, 24, 20, 20, nullptr));
    EXPECT_EQ(player, entity.GetPlayer());
    ASSERT_NE(0u, entity.GetTexture());
    EXPECT_GE(pal->Texture_GetWidth(entity.GetTexture()), 20);
    EXPECT_LT(pal->Texture_GetWidth(entity.GetTexture()), 40);
}

// A movie file that cannot be read is refused at once (a pipe would stop the
// game, a device never ends) and named once a run, by the path the
// platform made of it.
TEST_F(FlashEntityTest, AFileThatCannotBeReadIsRefusedAndNamedOnce)
{
    testsupport::DamageReports reports;
    testsupport::UnreadableRows rows(dir.Path(), ".swf", host::kFlashFileBound, [](const std::string& path) {
        CFlashEntity entity;
        return entity.Start(path.c_str(), 30, 24, 40, 40, nullptr);
    });
    rows.reportedAs = [](std::string path) {
        std::replace(path.begin(), path.end(), '/', '\\');
        return path;
    };
    testsupport::ExpectEachRefusedAndNamedOnce(rows, reports);
}

// A start that fails ends the movie shown before: none of its frames,
// sounds, clicks or commands go on, whatever made the start fail.
TEST_F(FlashEntityTest, AFailedStartLeavesNothingPlaying)
{
    auto* audio = new Norvane::CAudioManager;
    engine->SetAudioManager(audio);
    ASSERT_TRUE(audio->OpenDevice());
    const std::string good = Write("sounding.swf", ButtonTimeline(Container::Plain, true));
    const std::string huge = Write("huge.swf", ButtonTimeline());
    std::filesystem::resize_file(huge, (std::uintmax_t{256} << 20) + 1);  // past the size limit, sparse
    struct Case {
        std::string file;
        float width;
    };
    const Case cases[] = {
        {dir.Path() + "/missing.swf", 40},
        {Write("empty.swf", Bytes{}), 40},
        {huge, 40},
        {Write("bad.swf", Bytes{'F', 'W', 'S', 1, 2, 3}), 40},
        {good, 0},  // no texture
    };
    int clicks = 0;
    ClickCounter listener(&clicks);
    auto* entity = new CFlashEntity;
    engine->Manager().RegisterEntity(entity);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " at width " + std::to_string(c.width));
        ASSERT_TRUE(entity->Start(good.c_str(), 30, 24, 40, 40, &listener));
        ASSERT_EQ(1, entity->GetPlayer()->GetPlayingSoundCount());
        RunFrame();
        ASSERT_TRUE(entity->IsPlaying());

        EXPECT_FALSE(entity->Start(c.file.c_str(), 30, 24, c.width, 40, nullptr));
        EXPECT_FALSE(entity->IsPlaying());
        EXPECT_EQ(-1, entity->GetCurrentFrame());
        EXPECT_EQ(0, entity->GetPlayer()->GetPlayingSoundCount());
        PushMotion(30, 24);
        PushButton(true, SDL_BUTTON_LEFT, 30, 24);
        RunFrame();
        PushButton(false, SDL_BUTTON_LEFT, 30, 24);
        RunFrame();
        EXPECT_EQ(0, clicks);
        EXPECT_EQ(-1, entity->GetCurrentFrame());
    }
    entity->Destroy();
    RunFrame();
}

TEST_F(FlashEntityTest, TracesAreLoggedAndLaterFormatMoviesRefused)
{
    MovieWriter w(40, 40, 10, 8);
    DoAction(w, Asm().Str("<b>score</b> & 1").Op(0x26));
    w.ShowFrame();
    const std::string traced = Write("traced.swf", w.File());
    CFlashEntity entity;
    ASSERT_TRUE(entity.Start(traced.c_str(), 30, 24, 40, 40, nullptr));
    EXPECT_NE(std::string::npos, log.Text().find("traced.swf: trace: &lt;b&gt;score&lt;/b&gt; &amp; 1")) << log.Text();
    // Named the Windows way, the movie is named in the log's one form.
    std::string windowsName = traced;
    std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
    CFlashEntity again;
    ASSERT_TRUE(again.Start(windowsName.c_str(), 30, 24, 40, 40, nullptr));
    const std::string row = traced + ": trace: &lt;b&gt;score&lt;/b&gt; &amp; 1";
    EXPECT_EQ(2, CountOf(log.Text(), row)) << log.Text();

    MovieWriter later(40, 40, 10, 9);
    later.Add(69, {0x08, 0, 0, 0});
    later.ShowFrame();
    const std::string refused = Write("later.swf", later.File());
    EXPECT_FALSE(entity.Start(refused.c_str(), 30, 24, 40, 40, nullptr));
    EXPECT_EQ(nullptr, entity.GetSprite());
    EXPECT_NE(std::string::npos,
              log.Text().find("later.swf: this movie needs the later script format, which is not supported"))
        << log.Text();
}

TEST_F(FlashEntityTest, AMovieReadsItsFilesAddress)
{
    MovieWriter w(40, 40, 10, 8);
    DoAction(w, Asm().GetVar("_url").Op(0x26));
    w.ShowFrame();
    const std::string path = Write("my movie.swf", w.File());
    // Named the Windows way, the address is still the file's own.
    std::string windowsName = path;
    std::replace(windowsName.begin(), windowsName.end(), '/', '\\');
    CFlashEntity entity;
    ASSERT_TRUE(entity.Start(windowsName.c_str(), 30, 24, 40, 40, nullptr));
    // The folder (under TMPDIR, which may hold a space) escaped as any
    // address is; the name's space shows the escape at work.
    const std::string url = swf::FileUrl(std::filesystem::canonical(dir.Path()).string()) + "/my%20movie.swf";
    EXPECT_NE(std::string::npos, log.Text().find("trace: " + url + "\t")) << log.Text();
}

TEST_F(FlashEntityTest, AZeroSizeEntityWarnsAndIsStillReturned)
{
    luabind::globals(scripts->GetState())["moviePath"] = Write("button.swf", ButtonTimeline());
    scripts->DoString("empty = CreateFlashEntity(moviePath, 10, 10, 0, 0) made = empty ~= nil"
                      " frames = empty:GetTotalFrames()");
    ASSERT_TRUE(scriptErrors.empty()) << scriptErrors.front();
    EXPECT_TRUE(Global<bool>("made"));
    EXPECT_EQ(-1, Global<int>("frames"));
    EXPECT_NE(std::string::npos, log.Text().find("Flash texture not created.")) << log.Text();
    RunFrame();
    EXPECT_EQ(1u, engine->Manager().GetEntities().size());
    Clear("'empty'");
}

TEST_F(FlashEntityTest, AListenerGivenToAnEntityWhosePlayerHasNoneIsReportedNotDroppedSilently)
{
    // The factory makes the player without a listener; the player keeps
    // its first one, so a later listener never hears a command.
    luabind::globals(scripts->GetState())["moviePath"] = Write("button.swf", ButtonTimeline());
    scripts->DoString("flash = CreateFlashEntity(moviePath, 30, 24, 40, 40)"
                      " listener = { FSCommand = function() end }"
                      " started = flash:Start(moviePath, 30, 24, 40, 40, listener)");
    ASSERT_TRUE(scriptErrors.empty()) << scriptErrors.front();
    EXPECT_TRUE(Global<bool>("started"));
    EXPECT_NE(std::string::npos, log.Text().find("Flash listener ignored")) << log.Text();
    EXPECT_EQ(log.Text().find("Flash listener ignored"), log.Text().rfind("Flash listener ignored")) << "once";

    // A movie started again with the listener it already has is not warned about.
    scripts->DoString("other = CFlashEntity() other:Start(moviePath, 30, 24, 40, 40, listener)");
    const std::string before = log.Text();
    scripts->DoString("again = other:Start(moviePath, 30, 24, 40, 40, listener)");
    ASSERT_TRUE(scriptErrors.empty()) << scriptErrors.front();
    EXPECT_TRUE(Global<bool>("again"));
    EXPECT_EQ(before, log.Text());
    Clear("'flash', 'other', 'listener', 'started', 'again'");
}

TEST_F(FlashEntityTest, TheTextureIsWrittenOnlyAfterTheMovieChanged)
{
    const std::string path = Write("button.swf", ButtonTimeline());
    CFlashEntity entity;
    ASSERT_TRUE(entity.Start(path.c_str(), 30, 24, 40, 40, nullptr));
    for (int i = 0; i < 8; ++i)
        entity.Update(0.1f);
    ASSERT_FALSE(entity.IsPlaying()) << "stopped by its fifth frame";
    // A mark in the texture stays while the stopped movie shows the same picture.
    const uint32_t mark = 0xFF123456;
    ASSERT_TRUE(device->UploadTexture(entity.GetTexture(), 20, 20, 1, 1, &mark, 1));
    entity.Update(0.1f);
    entity.Update(0.1f);
    EXPECT_EQ(mark, Texel(entity, 20, 20));
    // A button state change is a new picture, copied in the same update.
    entity.GetPlayer()->SendMouse(TIRQFramework::CFlashPlayer::Mouse::Move, 20, 20);
    entity.Update(0.0f);
    EXPECT_EQ(kGreen, Texel(entity, 20, 20));
}

TEST_F(FlashEntityTest, AMoviesEventSoundPlaysOnTheEnginesDevice)
{
    auto* audio = new Norvane::CAudioManager;
    engine->SetAudioManager(audio);
    ASSERT_TRUE(audio->OpenDevice());
    // Half a second of a 16-bit mono tone, started by the first frame.
    const Bytes tone = Tone(11025 / 2);
    MovieWriter w(40, 40, 10);
    DefineSound(w, 3, 3, 1, true, false, static_cast<uint32_t>(tone.size() / 2), tone);
    StartSound(w, 3);
    w.ShowFrame();
    w.ShowFrame();
    const std::string path = Write("sound.swf", w.File());

    CFlashEntity entity;
    ASSERT_TRUE(entity.Start(path.c_str(), 20, 20, 40, 40, nullptr));
    EXPECT_EQ(1, entity.GetPlayer()->GetPlayingSoundCount());
    // Paused, the movie is silent.
    entity.Pause();
    EXPECT_EQ(0, entity.GetPlayer()->GetPlayingSoundCount());
}

TEST_F(FlashEntityTest, AMoviesTextReachesTheLogAsPlainText)
{
    // The log is a web page: an address the movie asks for must not become mark-up there.
    MovieWriter w(40, 40, 10);
    DoAction(w, Asm().GetUrl("http://example.invalid/<b>bold</b>&", "_blank"));
    w.ShowFrame();
    const std::string path = Write("address.swf", w.File());
    CFlashEntity entity;
    ASSERT_TRUE(entity.Start(path.c_str(), 30, 24, 40, 40, nullptr));
    entity.Update(0.1f);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find(HtmlEscape("http://example.invalid/<b>bold</b>&"))) << text;
    EXPECT_EQ(std::string::npos, text.find("<b>bold</b>")) << text;
}

}  // namespace flash_entity_test

namespace flash_entity_test {

// A compressed movie cut short still plays the part that inflated, and the
// log says which file is damaged and how.
TEST_F(FlashEntityTest, ACompressedMovieCutShortIsNamedInTheLog)
{
    const Bytes whole = ButtonTimeline(Container::Zlib);
    const std::string path = Write("cut.swf", Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
    CFlashEntity entity;
    entity.Start(path.c_str(), 30, 24, 40, 40, nullptr);
    const std::string text = log.Text();
    EXPECT_NE(std::string::npos, text.find("SWF: compressed data cut short")) << text;
    EXPECT_NE(std::string::npos, text.find("(file " + path + ")")) << text;
}

}  // namespace flash_entity_test

namespace flash_entity_test {

// Counts the ends of play a movie reports.
struct EndCounter : TIRQFramework::CFlashListener {
    int ends = 0;
    void MovieFinished() override { ++ends; }
    void FSCommand(const std::string&, const std::string&) override {}
};

// A file whose header claims more frames than it holds is all there is of
// it: the movie ends once it has shown its last frame for one frame period,
// and the file is named as damaged once, however often it is played.
TEST_F(FlashEntityTest, AMovieCutShortEndsAfterItsLastFrame)
{
    const struct Case {
        const char* name;
        int declared;  // frames the header claims; -1: those written
        bool endTag;
        Container container;
        bool ends;
    } cases[] = {
        {"cut short", 5, false, Container::Plain, true},
        {"cut short, compressed", 5, false, Container::Zlib, true},
        {"closed by its End tag, the header claiming more", 5, true, Container::Plain, false},
        {"whole", -1, true, Container::Plain, false},
    };
    int fileNumber = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Three frames of 10 a second, a box on each.
        MovieWriter w(40, 40, 10);
        ShapeBuilder s;
        s.Box(0, 0, 400, 400, s.Solid({255, 0, 0}));
        w.Shape(1, s);
        w.PlaceNew(1);
        for (int frame = 0; frame < 3; ++frame)
            w.ShowFrame();
        w.DeclareFrames(c.declared);
        w.EndTag(c.endTag);
        const std::string path = Write("movie" + std::to_string(++fileNumber) + ".swf", w.File(c.container));
        const std::string damageRow = path + ": the file is cut short";

        EndCounter listener;
        CFlashEntity entity;
        ASSERT_TRUE(entity.Start(path.c_str(), 20, 20, 40, 40, &listener));
        entity.Update(0.1f);
        entity.Update(0.1f);
        ASSERT_EQ(2, entity.GetCurrentFrame());
        EXPECT_TRUE(entity.IsPlaying()) << "the last frame is shown for a whole frame period";
        EXPECT_EQ(0, listener.ends);
        entity.Update(0.1f);
        EXPECT_EQ(c.ends ? 1 : 0, listener.ends);
        EXPECT_EQ(!c.ends, entity.IsPlaying());
        if (c.ends)
            EXPECT_EQ(2, entity.GetCurrentFrame()) << "it ends on its last frame";
        for (int i = 0; i < 10; ++i)
            entity.Update(0.1f);
        EXPECT_EQ(c.ends ? 1 : 0, listener.ends) << "the end is told once";

        // Played again, it ends again; the damage is not named twice.
        entity.GotoFrame(0);
        for (int i = 0; i < 3; ++i)
            entity.Update(0.1f);
        EXPECT_EQ(c.ends ? 2 : 0, listener.ends);
        const std::string text = log.Text();
        size_t rows = 0;
        for (size_t at = text.find(damageRow); at != std::string::npos; at = text.find(damageRow, at + 1))
            ++rows;
        EXPECT_EQ(c.ends ? 1u : 0u, rows) << text;
    }
}

}  // namespace flash_entity_test

namespace flash_entity_test {

// Assembler text raising FSCommand("tick", "") `times` times.
std::string RaiseCommands(int times)
{
    return "push \"i\", 0; setVariable\n"
           "loop: push \"i\"; getVariable; push " +
           std::to_string(times) +
           "; less2; not; if end\n"
           "push \"FSCommand:tick\", \"\"; geturl2\n"
           "push \"i\", \"i\"; getVariable; increment; setVariable\n"
           "jump loop\n"
           "end:\n";
}

// However many FSCommands a movie raises in a frame, in one step or in many
// (each mouse move is one), a script's listener hears so many; a row counts
// the rest, written at the end of the step or when the movie goes.
TEST_F(FlashEntityTest, AScriptListenerHearsSoManyCommandsAFrame)
{
    const struct Case {
        const char* name;
        int perFrame;     // raised by each frame of the movie
        int perMove;      // raised by each mouse move
        std::string row;  // counting what the listener did not hear
    } cases[] = {
        {"one step raising many", 250, 0, "SWF: 150 more FSCommands of one step were left out"},
        {"mouse moves raising some each", 0, 60,
         "SWF: 200 more FSCommands of the movie were not passed to the listener"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A clip whose frames and mouse moves raise the commands.
        MovieWriter clip(40, 40);
        clip.ShowFrame();
        MovieWriter w(40, 40, 10, 8);
        w.Sprite(3, clip);
        PlaceWithHandlers(w, 3, 1, "c",
                          {{0x02, Assembler::Build(RaiseCommands(c.perFrame))},
                           {0x08, Assembler::Build(RaiseCommands(c.perMove))}});
        w.ShowFrame();
        w.ShowFrame();
        luabind::globals(scripts->GetState())["moviePath"] = Write("commands.swf", w.File());
        scripts->DoString("heard = 0"
                          " listener = { FSCommand = function(self, c, a) heard = heard + 1 end }"
                          " flash = CFlashEntity() started = flash:Start(moviePath, 30, 24, 40, 40, listener)");
        ASSERT_TRUE(scriptErrors.empty()) << scriptErrors.front();
        ASSERT_TRUE(Global<bool>("started"));
        auto* flash = luabind::object_cast<CFlashEntity*>(luabind::globals(scripts->GetState())["flash"]);
        ASSERT_NE(nullptr, flash);

        // Five mouse moves and a frame of the movie, in one frame of the game.
        for (int i = 0; i < 5; ++i)
            PushMotion(10 + i, 10);
        RunFrame([&] { flash->Update(0.1f); });
        EXPECT_EQ(TIRQFramework::CFlashPlayer::kMaxCommandsPerFrame, Global<int>("heard"));
        Clear("'flash', 'listener', 'heard', 'started'");
        EXPECT_EQ(1, CountOf(log.Text(), c.row)) << log.Text();
    }
}

}  // namespace flash_entity_test
