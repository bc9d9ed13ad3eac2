// The Theora movie entity on the real platform layer: movies written by
// libtheora's encoder are played by stepping Update with fixed frame times,
// and the movie texture is read back from the OpenGL device.

#include "framework/MovieEntity.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "platform/PalFixture.h"
#include "platform/Sprite.h"
#include "host/FileBounds.h"
#include "support/AudioFixtures.h"
#include "support/CountOf.h"
#include "support/HandAudioClock.h"
#include "support/LogInTempFolder.h"
#include "support/MovieFiles.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "support/UnreadableFileRows.h"

using TIRQFramework::CMovieEntity;
using testsupport::HandAudioClock;
using testsupport::MovieFrame;
using testsupport::MovieSpec;
using testsupport::YCbCr;
namespace MovieColor = TIRQFramework::MovieColor;

namespace {

// Flat colours far apart from each other.
const YCbCr kRed{81, 90, 240};
const YCbCr kGreen{145, 54, 34};
const YCbCr kBlue{41, 240, 110};
const YCbCr kYellow{210, 16, 146};
const YCbCr kGrey{128, 128, 128};

uint32_t Argb(YCbCr c)
{
    return MovieColor::ToArgb(MovieColor::PackYCbCr(c.y, c.cb, c.cr));
}

// The encoder is lossy: each channel may be a few steps off.
::testing::AssertionResult Near(uint32_t expected, uint32_t actual)
{
    for (int shift = 0; shift < 32; shift += 8) {
        const int e = static_cast<int>(expected >> shift & 0xFF), a = static_cast<int>(actual >> shift & 0xFF);
        if (std::abs(e - a) > 4)
            return ::testing::AssertionFailure() << std::hex << "expected 0x" << expected << ", got 0x" << actual;
    }
    return ::testing::AssertionSuccess();
}

// 72 x 40 picture at (4, 4) of an 80 x 48 frame, 10 frames a second:
// red, green and a duplicate of it, blue, yellow.
MovieSpec SmallMovie()
{
    MovieSpec spec;
    spec.frames = {{kRed}, {kGreen, 1}, {kBlue}, {kYellow}};
    return spec;
}

// A whole 160 x 96 frame, all grey.
MovieSpec LargeMovie()
{
    MovieSpec spec;
    spec.frameWidth = spec.picWidth = 160;
    spec.frameHeight = spec.picHeight = 96;
    spec.picX = spec.picY = 0;
    spec.frames = {{kGrey}, {kGrey}};
    return spec;
}

// An engine with the managers a movie reaches for.
class MovieEngine : public TIRQFramework::CEngine
{
public:
    MovieEngine()
    {
        m_pEntityManager = new Norvane::CEntityManager;
        m_pAudioManager = new Norvane::CAudioManager;
    }
    Norvane::CAudioManager& Audio() { return *m_pAudioManager; }
    Norvane::CEntityManager& Entities() { return *m_pEntityManager; }
};

class MovieEntityTest : public PalFixture
{
protected:
    void SetUp() override
    {
        PalFixture::SetUp();
        engine = std::make_unique<MovieEngine>();
        movie = std::make_unique<CMovieEntity>();
    }
    void TearDown() override
    {
        movie.reset();
        engine.reset();
        PalFixture::TearDown();
    }

    std::string Write(const std::string& name, const MovieSpec& spec)
    {
        const std::string path = dir.Path() + "/" + name;
        EXPECT_TRUE(testsupport::WriteMovie(path, spec)) << name;
        return path;
    }
    std::string WriteBytes(const std::string& name, const std::string& bytes)
    {
        const std::string path = dir.Path() + "/" + name;
        EXPECT_TRUE(testsupport::WriteBytes(path, bytes)) << name;
        return path;
    }

    // The texel of the movie texture, read from the device.
    uint32_t Texel(int x, int y) { return TexelOf(*movie, x, y); }
    uint32_t TexelOf(const CMovieEntity& entity, int x, int y)
    {
        std::vector<uint32_t> pixels;
        const HTEXTURE texture = entity.GetTexture();
        EXPECT_TRUE(device->ReadTexture(texture, pixels));
        const int width = pal->Texture_GetWidth(texture);
        const size_t at = static_cast<size_t>(y) * width + x;
        return at < pixels.size() ? pixels[at] : 0xDEADBEEF;
    }

    // Plays the small movie for whole frame times of its own up to t.
    void StepTo(double& clock, double t)
    {
        movie->Update(static_cast<float>(t - clock));
        clock = t;
    }

    TempDir dir;
    testsupport::LogInTempFolder log;
    std::unique_ptr<MovieEngine> engine;
    std::unique_ptr<CMovieEntity> movie;
};

}  // namespace

// ---- Pixel arithmetic ----

TEST(MovieColorTest, ConvertsVideoRangeYCbCr)
{
    struct Case {
        int y, cb, cr;
        uint32_t argb;
    } cases[] = {
        {16, 128, 128, 0xFF000000},   // black
        {235, 128, 128, 0xFFFFFFFF},  // white
        {0, 128, 128, 0xFF000000},    // below black clamps
        {255, 128, 128, 0xFFFFFFFF},  // above white clamps
        {81, 90, 240, 0xFFFF0000},    // red
        {145, 54, 34, 0xFF00FF01},    // green
        {41, 240, 110, 0xFF0000FF},   // blue, red clamped from below
        {128, 128, 128, 0xFF828282},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.argb, MovieColor::ToArgb(MovieColor::PackYCbCr(c.y, c.cb, c.cr)))
            << c.y << "," << c.cb << "," << c.cr;
}

TEST(MovieColorTest, KeyTakesTheKeyChannelsExcessIntoTransparency)
{
    MovieColor::KeySettings green;  // channel 1, threshold 50, add 10, full 200
    MovieColor::KeySettings saturating;
    saturating.threshold = 50;
    saturating.add = 100;
    saturating.full = 250;
    MovieColor::KeySettings blue;
    blue.channel = 2;
    struct Case {
        const char* what;
        const MovieColor::KeySettings& key;
        uint32_t in, out;
    } cases[] = {
        {"pure green", green, 0xFF00FF00, 0x00000000},
        {"green 60 over the mean", green, 0xFF408C60, 0xB9405060},        // alpha 255 - 70
        {"green 40 over the mean", green, 0xFF40765C, 0xFF404E5C},        // opaque, green := mean
        {"green at the threshold", green, 0xFF407A50, 0xFF404850},        // d = 50 is not above it
        {"green just over full", green, 0xFF0AD30A, 0x000A0A0A},          // d = 201
        {"green at full", green, 0xFF0AD20A, 0x2D0A0A0A},                 // d = 200: 255 - 210
        {"green not the largest", green, 0xFFFF8000, 0xFFFF8000},
        {"green tied with red", green, 0xFF80807F, 0xFF80807F},
        {"a sum past 255 saturates", saturating, 0xFF00C800, 0x00000000},  // d = 200, 200 + 100
        {"blue key", blue, 0xFF1020F0, 0x00102018},                       // m = 24, d = 216 > full
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.out, MovieColor::ApplyKey(c.in, c.key)) << c.what;
}

TEST(MovieColorTest, SoftEdgesFadeTheBorderBands)
{
    struct Case {
        int x, y;
        uint32_t in;
        uint32_t alpha;
    } cases[] = {
        {0, 0, 0xFF000000, 0},          // corner
        {10, 10, 0xFF000000, 63},       // corner: 10 * 10 * 255 / 400
        {10, 100, 0xFF000000, 127},     // left band
        {630, 100, 0xFF000000, 127},    // right band: (640 - 630) * 255 / 20
        {300, 19, 0xFF000000, 255},    // top band: 242, raised
        {300, 470, 0xFF000000, 127},    // bottom band
        {300, 200, 0xFF000000, 255},    // inside: the pixel's own
        {300, 200, 0xF5000000, 255},    // a keyed alpha above 240 is raised
        {300, 200, 0xB9000000, 0xB9},   // a lower one is kept
        {630, 470, 0xFF000000, 63},     // bottom-right corner
        {19, 19, 0xFF000000, 230},      // corner values are not raised: 361 * 255 / 400
    };
    for (const Case& c : cases) {
        const uint32_t out = MovieColor::ApplySoftEdge(c.in, c.x, c.y, 640, 480, 20, 20);
        EXPECT_EQ(c.alpha, out >> 24) << c.x << "," << c.y;
        EXPECT_EQ(c.in & 0xFFFFFF, out & 0xFFFFFF);
    }
    EXPECT_EQ(0xFF000000u, MovieColor::ApplySoftEdge(0xFF000000, 0, 0, 640, 480, 0, 0)) << "no border";
}

// ---- Playing ----

TEST_F(MovieEntityTest, ShowsEachFrameAtItsTimeInATextureOfThePictureSize)
{
    ASSERT_EQ(1, movie->PlayMovie(Write("small.ogv", SmallMovie()), ""));
    EXPECT_TRUE(movie->IsPlaying());
    ASSERT_NE(0u, movie->GetTexture());
    EXPECT_EQ(72.0f, movie->GetSprite()->GetWidth());
    EXPECT_EQ(40.0f, movie->GetSprite()->GetHeight());
    EXPECT_EQ(-1, movie->PlayMovie(Write("other.ogv", LargeMovie()), "")) << "already playing";
    EXPECT_EQ(72.0f, movie->GetSprite()->GetWidth()) << "nothing changed";

    struct Step {
        double t;
        YCbCr shown;
    } steps[] = {
        {0.05, kRed}, {0.09, kRed}, {0.15, kGreen}, {0.25, kGreen},  // the duplicate
        {0.35, kBlue}, {0.45, kYellow},
    };
    double clock = 0;
    for (const Step& step : steps) {
        StepTo(clock, step.t);
        EXPECT_TRUE(Near(Argb(step.shown), Texel(0, 0))) << "t " << step.t;
        EXPECT_TRUE(Near(Argb(step.shown), Texel(71, 39))) << "t " << step.t;
    }
    EXPECT_TRUE(movie->IsPlaying());
    StepTo(clock, 0.55);
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(0u, movie->GetTexture()) << "freed at the end by default";
    EXPECT_EQ(nullptr, movie->GetSprite());
}

TEST_F(MovieEntityTest, ANewFrameFollowedByADuplicateInOneUpdateIsShown)
{
    ASSERT_EQ(1, movie->PlayMovie(Write("small.ogv", SmallMovie()), ""));
    movie->Update(0.05f);
    ASSERT_TRUE(Near(Argb(kRed), Texel(10, 10)));
    movie->Update(0.24f);  // green, then its duplicate, which ends after the clock
    EXPECT_TRUE(Near(Argb(kGreen), Texel(10, 10)));
}

TEST_F(MovieEntityTest, ReadsThePictureFromItsOffsetInTheCodedFrame)
{
    // A 12 x 12 corner square of another colour; the coded frame's
    // border around the picture is not part of it. The probes keep a
    // pixel away from the square's edge, which the codec's filter smooths.
    MovieSpec spec = SmallMovie();
    spec.cornerSize = 12;
    spec.cornerColour = kBlue;
    ASSERT_EQ(1, movie->PlayMovie(Write("corner.ogv", spec), ""));
    movie->Update(0.05f);
    struct Probe {
        int x, y;
        YCbCr colour;
    } probes[] = {
        {0, 0, kBlue}, {10, 10, kBlue}, {13, 13, kRed}, {14, 0, kRed}, {0, 14, kRed}, {40, 20, kRed}, {71, 39, kRed},
    };
    for (const Probe& p : probes)
        EXPECT_TRUE(Near(Argb(p.colour), Texel(p.x, p.y))) << p.x << "," << p.y;
}

TEST_F(MovieEntityTest, AFrameIsDroppedWhileTheTextureCannotBeLocked)
{
    ASSERT_EQ(1, movie->PlayMovie(Write("small.ogv", SmallMovie()), ""));
    movie->Update(0.05f);
    ASSERT_NE(nullptr, pal->Texture_Lock(movie->GetTexture(), true));
    movie->Update(0.1f);
    pal->Texture_Unlock(movie->GetTexture());
    EXPECT_NE(std::string::npos, log.Text().find("Theora: Can't lock texture"));
    EXPECT_TRUE(Near(Argb(kRed), Texel(5, 5))) << "the green frame was dropped";
    movie->Update(0.2f);
    EXPECT_TRUE(Near(Argb(kBlue), Texel(5, 5))) << "playing goes on";
}

TEST_F(MovieEntityTest, KeysAndSoftensThePicture)
{
    MovieSpec spec;
    spec.frames = {{kGreen}, {kBlue}};
    ASSERT_EQ(1, movie->PlayMovie(Write("keyed.ogv", spec), ""));
    movie->SetAlpha(true, 1);
    movie->Update(0.05f);
    const uint32_t keyed = Texel(30, 20);
    EXPECT_EQ(0u, keyed >> 24) << std::hex << keyed;
    EXPECT_LE(keyed >> 8 & 0xFF, 4u) << "green replaced by the mean of red and blue";

    // Channel 7 keys blue; soft edges of 20 over the 72 x 40 picture.
    movie->SetAlpha(true, 7);
    movie->SetAlphaSettings(50, 10, 255);
    movie->SetSoftEdges(true);
    movie->Update(0.1f);
    const uint32_t blueKeyed = Texel(30, 20);
    EXPECT_LT(blueKeyed >> 24, 255u) << std::hex << blueKeyed;
    EXPECT_EQ(0u, Texel(0, 0) >> 24) << "corner";
    EXPECT_EQ(MovieColor::ApplySoftEdge(blueKeyed, 10, 20, 72, 40, 20, 20) >> 24, Texel(10, 20) >> 24);

    movie->SetAlpha(false, 0);
    movie->SetSoftSizeXY(2, 2);
    movie->SetRepeat(true);
    movie->Update(0.15f);  // the end: back to the start
    movie->Update(0.05f);
    EXPECT_EQ(255u, Texel(30, 20) >> 24) << "key off";
    EXPECT_EQ(127u, Texel(1, 20) >> 24) << "narrow border";
}

TEST_F(MovieEntityTest, DrawsThePictureCentredOnTheEntity)
{
    ASSERT_EQ(1, movie->PlayMovie(Write("small.ogv", SmallMovie()), ""));
    movie->Update(0.05f);
    // At the screen's top-left corner only the bottom-right quarter shows.
    movie->SetXY(0, 0);
    std::vector<uint32_t> frame;
    ASSERT_TRUE(pal->Gfx_BeginScene());
    pal->Gfx_Clear(0xFF000000);
    movie->Render();
    pal->Gfx_EndScene();
    frame = BackBuffer();
    EXPECT_TRUE(Near(Argb(kRed), Pixel(frame, 10, 10)));
    EXPECT_TRUE(Near(Argb(kRed), Pixel(frame, 35, 19)));
    EXPECT_EQ(0xFF000000u, Pixel(frame, 36, 10));
    EXPECT_EQ(0xFF000000u, Pixel(frame, 10, 20));
}

TEST_F(MovieEntityTest, ALargerMovieSecondOnTheSameEntity)
{
    movie->SetDestroyOnEnd(false);
    ASSERT_EQ(1, movie->PlayMovie(Write("small.ogv", SmallMovie()), ""));
    movie->Update(1.0f);
    ASSERT_FALSE(movie->IsPlaying());
    ASSERT_NE(0u, movie->GetTexture()) << "the last frame is kept";

    // The first movie's file is still open, and its buffers are smaller.
    ASSERT_EQ(1, movie->PlayMovie(Write("large.ogv", LargeMovie()), ""));
    EXPECT_EQ(160.0f, movie->GetSprite()->GetWidth());
    EXPECT_EQ(96.0f, movie->GetSprite()->GetHeight());
    EXPECT_GE(pal->Texture_GetWidth(movie->GetTexture()), 160);
    movie->Update(0.05f);
    EXPECT_TRUE(Near(Argb(kGrey), Texel(0, 0)));
    EXPECT_TRUE(Near(Argb(kGrey), Texel(159, 95)));
}

TEST_F(MovieEntityTest, EndsByFreeingKeepingOrRepeating)
{
    const std::string path = Write("small.ogv", SmallMovie());

    // Kept: the last frame stays until StopMovie.
    movie->SetDestroyOnEnd(false);
    ASSERT_EQ(1, movie->PlayMovie(path, ""));
    movie->Update(0.6f);
    EXPECT_FALSE(movie->IsPlaying());
    ASSERT_NE(0u, movie->GetTexture());
    EXPECT_TRUE(Near(Argb(kYellow), Texel(5, 5))) << "the last frame, decoded in the last update";
    movie->StopMovie();
    EXPECT_EQ(0u, movie->GetTexture());
    EXPECT_EQ(nullptr, movie->GetSprite());

    // Repeated: the first frame again after the end.
    movie->SetRepeat(true);
    ASSERT_EQ(1, movie->PlayMovie(path, ""));
    movie->Update(0.6f);
    EXPECT_TRUE(movie->IsPlaying());
    movie->Update(0.05f);
    EXPECT_TRUE(Near(Argb(kRed), Texel(5, 5)));
    movie->Update(0.1f);
    EXPECT_TRUE(Near(Argb(kGreen), Texel(5, 5)));
    movie->StopMovie();
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(0u, movie->GetTexture());
}

TEST_F(MovieEntityTest, ARepeatThatFindsNoVideoStopsTheMovie)
{
    const std::string path = Write("small.ogv", SmallMovie());
    movie->SetRepeat(true);
    ASSERT_EQ(1, movie->PlayMovie(path, ""));
    movie->Update(0.05f);
    // The open file now holds sound only.
    ASSERT_TRUE(WriteTone(path, ToneSpec{SoundFileType::OggVorbis}));
    movie->Update(1.0f);
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_EQ(0u, movie->GetTexture());
    EXPECT_NE(std::string::npos, log.Text().find("Can't find theora stream in file: " + path));
    movie->Update(0.1f);
    movie->Render();
}

TEST_F(MovieEntityTest, RefusesFilesItCannotPlay)
{
    const std::string good = EncodeMovie(SmallMovie());
    const std::vector<size_t> pages = testsupport::PageOffsets(good);
    ASSERT_GE(pages.size(), 3u);
    MovieSpec full = SmallMovie();
    full.format = TH_PF_444;
    MovieSpec half = SmallMovie();
    half.format = TH_PF_422;

    const std::string sound = dir.Path() + "/sound.ogg";
    ASSERT_TRUE(WriteTone(sound, ToneSpec{SoundFileType::OggVorbis}));
    struct Case {
        const char* what;
        std::string path;
        const char* warning;
        std::string reason;  // what follows the file name
    } cases[] = {
        {"missing", dir.Path() + "/missing.ogv", "Can't open movie file: ", ""},
        {"sound only", sound, "Can't find theora stream in file: ", ""},
        {"headers end early", WriteBytes("early.ogv", good.substr(0, pages[1])), "Can't find theora stream in file: ",
         ""},
        {"empty", WriteBytes("empty.ogv", std::string(1, '\0')), "Can't find theora stream in file: ", ""},
        {"4:4:4", Write("full.ogv", full), "Can't find theora stream in file: ",
         " (pixel format 4:4:4; only 4:2:0 is played)"},
        {"4:2:2", Write("half.ogv", half), "Can't find theora stream in file: ",
         " (pixel format 4:2:2; only 4:2:0 is played)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(0, movie->PlayMovie(c.path, "")) << c.what;
        EXPECT_FALSE(movie->IsPlaying()) << c.what;
        EXPECT_EQ(0u, movie->GetTexture()) << c.what;
        EXPECT_NE(std::string::npos, log.Text().find(c.warning + c.path + c.reason)) << c.what << "\n" << log.Text();
        movie->Update(0.1f);
    }
    EXPECT_EQ(1, movie->PlayMovie(WriteBytes("good.ogv", good), "")) << "still usable";
}

// What cannot be opened is refused at once (a pipe would stop the game, a
// device never ends) and named once a run: a missing file by the entity's
// own warning, anything else by a report that says why.
TEST_F(MovieEntityTest, AFileThatCannotBeOpenedIsRefusedAndNamedOnce)
{
    testsupport::DamageReports reports;
    const auto play = [&](const std::string& path) { return movie->PlayMovie(path, "") != 0; };
    testsupport::ExpectEachRefusedAndNamedOnce({dir.Path(), ".ogv", host::kMovieFileBound, play, false}, reports);
    EXPECT_EQ(1, CountOf(log.Text(), "Can't open movie file: ")) << log.Text();
}

TEST_F(MovieEntityTest, SkipsDamageAndOtherStreams)
{
    MovieSpec spec = SmallMovie();
    spec.pagePerPacket = true;
    const std::string good = EncodeMovie(spec);
    const std::vector<size_t> pages = testsupport::PageOffsets(good);
    // Pages: info header, other headers, then one per frame.
    ASSERT_GE(pages.size(), 6u);
    const size_t greenPage = pages[3], bluePage = pages[5];
    std::string junk = good;
    junk.insert(bluePage, "garbage between the pages");
    std::string gap = good;
    gap.erase(greenPage, pages[4] - greenPage);  // the green frame's page is lost
    spec.otherStream = true;

    struct Case {
        const char* what;
        std::string path;
    } cases[] = {
        {"bytes between pages", WriteBytes("junk.ogv", junk)},
        {"a lost page", WriteBytes("gap.ogv", gap)},
        {"another stream first", Write("other.ogv", spec)},
    };
    for (const Case& c : cases) {
        movie->SetDestroyOnEnd(false);
        ASSERT_EQ(1, movie->PlayMovie(c.path, "")) << c.what;
        movie->Update(0.05f);
        EXPECT_TRUE(Near(Argb(kRed), Texel(5, 5))) << c.what;
        movie->Update(0.6f);
        EXPECT_FALSE(movie->IsPlaying()) << c.what;
        EXPECT_TRUE(Near(Argb(kYellow), Texel(5, 5))) << c.what << ": played to the end";
    }
}

TEST_F(MovieEntityTest, AMovieCutShortIsPlayedAsFarAsItGoesAndReportedOnce)
{
    MovieSpec spec = SmallMovie();
    spec.pagePerPacket = true;
    const std::string whole = EncodeMovie(spec);
    const std::vector<size_t> pages = testsupport::PageOffsets(whole);
    ASSERT_GE(pages.size(), 5u);
    struct Case {
        const char* what;
        std::string bytes;
        bool repeat;
        int rows;  // of the cut-short warning
    } cases[] = {
        {"whole", whole, false, 0},
        // The headers take most of so small a clip: its frames are cut in half.
        {"cut in half", whole.substr(0, (pages[2] + whole.size()) / 2), false, 1},
        {"cut within its last page, repeating", whole.substr(0, whole.size() - 3), true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = WriteBytes("movie.ogv", c.bytes);
        const size_t before = log.Text().size();
        movie->SetDestroyOnEnd(false);
        movie->SetRepeat(c.repeat);
        ASSERT_EQ(1, movie->PlayMovie(path, ""));
        for (int i = 0; i < 30; ++i)
            movie->Update(0.05f);
        movie->StopMovie();
        const std::string rows = log.Text().substr(before);
        int found = 0;
        for (size_t at = rows.find("is cut short"); at != std::string::npos; at = rows.find("is cut short", at + 1))
            ++found;
        EXPECT_EQ(found, c.rows) << rows;
        if (c.rows)
            EXPECT_NE(rows.find(path + ": the movie is cut short"), std::string::npos) << rows;
    }
}

TEST_F(MovieEntityTest, ShowsEachFrameAtItsGranuleTime)
{
    // Frame times left out: the granule positions jump.
    MovieSpec skipped;
    skipped.pagePerPacket = true;
    skipped.frames = {{kRed}, {kGreen}, {kBlue, 0, 3}, {kYellow}};
    // Every frame held for a time of its own, at 20 frames a second.
    MovieSpec variable;
    variable.pagePerPacket = true;
    variable.fpsNumerator = 20;
    variable.frames = {{kRed}, {kGreen, 0, 2}, {kBlue}, {kYellow, 0, 5}};
    // The green frame's page is cut out; its duplicate repeats red.
    MovieSpec small = SmallMovie();
    small.pagePerPacket = true;
    const std::string whole = EncodeMovie(small);
    const std::vector<size_t> pages = testsupport::PageOffsets(whole);
    ASSERT_GE(pages.size(), 5u);
    std::string cut = whole;
    cut.erase(pages[3], pages[4] - pages[3]);

    struct Step {
        double t;
        const YCbCr* shown;  // null: the movie has ended
    };
    struct Case {
        const char* what;
        std::string path;
        std::vector<Step> steps;
    } cases[] = {
        {"frames skipped by granule",
         Write("skipped.ogv", skipped),
         {{0.05, &kRed}, {0.15, &kGreen}, {0.45, &kGreen}, {0.55, &kBlue}, {0.65, &kYellow}, {0.75, nullptr}}},
        {"variable frame timing",
         Write("variable.ogv", variable),
         {{0.02, &kRed}, {0.12, &kRed}, {0.17, &kGreen}, {0.22, &kBlue}, {0.47, &kBlue}, {0.52, &kYellow},
          {0.57, nullptr}}},
        {"a page cut out",
         WriteBytes("cut.ogv", cut),
         {{0.05, &kRed}, {0.25, &kRed}, {0.35, &kBlue}, {0.45, &kYellow}, {0.55, nullptr}}},
    };
    for (const Case& c : cases) {
        movie->SetDestroyOnEnd(false);
        ASSERT_EQ(1, movie->PlayMovie(c.path, "")) << c.what;
        double clock = 0;
        for (const Step& step : c.steps) {
            StepTo(clock, step.t);
            EXPECT_EQ(step.shown != nullptr, movie->IsPlaying()) << c.what << ", t " << step.t;
            if (step.shown) {
                EXPECT_TRUE(Near(Argb(*step.shown), Texel(30, 20))) << c.what << ", t " << step.t;
            }
        }
        movie->StopMovie();
    }
}

TEST_F(MovieEntityTest, IsCreatedForTheEntityManager)
{
    CMovieEntity* created = TIRQFramework::CreateMovieEntity();
    engine->Entities().Update(0.0f);
    ASSERT_EQ(1u, engine->Entities().GetEntities().size());
    EXPECT_EQ(created, engine->Entities().GetEntities()[0]);
    EXPECT_FALSE(created->IsPlaying());
}

TEST_F(MovieEntityTest, ScriptsPlayMoviesTheFactoryMakes)
{
    using Norvane::CScriptManager;
    std::vector<std::string> console;
    CScriptManager::ForgetReportedErrors();
    CScriptManager::SetConsole([&](const std::string& line) { console.push_back(line); }, [] {});
    CScriptManager* scripts = CScriptManager::Instance();
    lua_State* L = scripts->GetState();
    luabind::globals(L)["moviePath"] = Write("small.ogv", SmallMovie());
    scripts->DoString(
        "movie = CreateMovieEntity() movie:SetName('intro')"
        " movie:SetAlpha(false, 7) movie:SetAlphaSettings(50, 10, 200) movie:SetSoftEdges(false)"
        " movie:SetSoftSizeXY(4, 4) movie:SetUseSfxVolume(true) movie:SetDestroyOnEnd(false) movie:SetRepeat(false)"
        " played = movie:PlayMovie(moviePath, '') again = movie:PlayMovie(moviePath, '')"
        " movie:Update(0.15) playing = movie:IsPlaying()");
    ASSERT_TRUE(console.empty()) << console.front();
    EXPECT_EQ(1, luabind::object_cast<int>(luabind::globals(L)["played"]));
    EXPECT_EQ(-1, luabind::object_cast<int>(luabind::globals(L)["again"]));
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["playing"]));

    engine->Entities().Update(0.0f);
    auto* created = dynamic_cast<CMovieEntity*>(engine->Entities().FindEntity("intro"));
    ASSERT_NE(nullptr, created) << "owned by the entity manager";
    EXPECT_TRUE(Near(Argb(kGreen), TexelOf(*created, 5, 5)));

    scripts->DoString("movie:StopMovie() stopped = not movie:IsPlaying() movie:Destroy()");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["stopped"]));
    EXPECT_EQ(0u, created->GetTexture());
    engine->Entities().Update(0.0f);
    scripts->DoString("movie:IsPlaying()");
    ASSERT_FALSE(console.empty());
    EXPECT_NE(std::string::npos, console[0].find("attempt to use a deleted entity (MovieEntity)")) << console[0];
    scripts->DoString("movie = nil collectgarbage('collect')");
    CScriptManager::SetConsole(nullptr, nullptr);
}

// ---- Sound ----

// The movie's sound on a device whose clock the test drives: the picture
// follows the sound as far as the test has played it, however busy the
// machine is.
class MovieSoundTest : public MovieEntityTest
{
protected:
    void SetUp() override
    {
        MovieEntityTest::SetUp();
        ASSERT_TRUE(engine->Audio().OpenDevice());
    }
    std::string Sound(double seconds)
    {
        const std::string path = dir.Path() + "/sound.wav";
        EXPECT_TRUE(WriteTone(path, ToneSpec{SoundFileType::Wav16, 1, 8000, seconds}));
        return path;
    }
    // Plays the sound on by this much, then updates the movie without frame time.
    void PlayOn(double seconds)
    {
        HandAudioClock::Play(engine->Audio().GetDevice(), seconds);
        movie->Update(0.0f);
    }
    double SoundSeconds() const { return movie->GetSound() ? movie->GetSound()->GetPosition() / 8000.0 : -1.0; }

    ScopedEnv driver{"SDL_AUDIODRIVER", "dummy"};
    HandAudioClock clock;
};

TEST_F(MovieSoundTest, TheSoundsPositionClocksThePicture)
{
    // One second of picture: red, green held by duplicates, yellow; the
    // sound is shorter.
    MovieSpec spec;
    spec.frames = {{kRed}, {kGreen, 7}, {kYellow}};
    movie->SetDestroyOnEnd(false);
    engine->Audio().SetSoundVolume(0.75f);
    engine->Audio().SetMusicVolume(0.25f);
    ASSERT_EQ(1, movie->PlayMovie(Write("sounded.ogv", spec), Sound(0.6)));
    ASSERT_NE(nullptr, movie->GetSound());
    EXPECT_FLOAT_EQ(0.75f, movie->GetSound()->GetVolume()) << "the sound volume by default";
    movie->SetUseSfxVolume(false);
    EXPECT_FLOAT_EQ(0.25f, movie->GetSound()->GetVolume());
    engine->Audio().SetMusicVolume(0.5f);
    movie->Update(0.0f);
    EXPECT_FLOAT_EQ(0.5f, movie->GetSound()->GetVolume()) << "followed every frame";
    EXPECT_TRUE(Near(Argb(kRed), Texel(5, 5)));

    // Long frame times do not move the picture on: the sound has not
    // played that far.
    movie->Update(10.0f);
    EXPECT_TRUE(Near(Argb(kRed), Texel(5, 5)));
    EXPECT_TRUE(movie->IsPlaying());
    PlayOn(0.15);
    EXPECT_TRUE(Near(Argb(kGreen), Texel(5, 5))) << "at " << SoundSeconds() << " s of sound";

    // Paused, the movie's sound stands still too, and goes on from there.
    movie->Stop();
    const std::int64_t paused = movie->GetSound()->GetPosition();
    HandAudioClock::Play(engine->Audio().GetDevice(), 0.8);
    EXPECT_EQ(paused, movie->GetSound()->GetPosition());
    movie->Go();
    movie->Update(0.0f);
    EXPECT_TRUE(movie->IsPlaying());
    PlayOn(0.1);
    EXPECT_GT(movie->GetSound()->GetPosition(), paused);
    EXPECT_TRUE(Near(Argb(kGreen), Texel(5, 5)));

    // When the sound ends, the rest of the picture follows by frame time.
    ASSERT_TRUE(HandAudioClock::PlayUntil(engine->Audio().GetDevice(), [&] { return !movie->GetSound()->IsPlaying(); },
                                          [&] { movie->Update(0.0f); }));
    movie->Update(0.0f);
    EXPECT_TRUE(movie->IsPlaying()) << "0.6 s";
    movie->Update(0.5f);
    EXPECT_FALSE(movie->IsPlaying());
    EXPECT_TRUE(Near(Argb(kYellow), Texel(5, 5)));
}

// A first update that comes late (a screen still loading) still opens the
// movie with its first picture: the sound starts with it, not before.
TEST_F(MovieSoundTest, ALateFirstUpdateShowsTheFirstFrameAndStartsTheSoundWithIt)
{
    MovieSpec spec;
    spec.frames = {{kRed}, {kGreen, 2}, {kBlue}, {kYellow}};
    ASSERT_EQ(1, movie->PlayMovie(Write("late.ogv", spec), Sound(1.0)));
    ASSERT_NE(nullptr, movie->GetSound());
    HandAudioClock::Play(engine->Audio().GetDevice(), 0.5);
    EXPECT_EQ(0, movie->GetSound()->GetPosition()) << "silent until the picture shows";

    movie->Update(0.5f);
    EXPECT_TRUE(Near(Argb(kRed), Texel(5, 5)));
    EXPECT_TRUE(movie->GetSound()->IsPlaying());
    PlayOn(0.15);
    EXPECT_TRUE(Near(Argb(kGreen), Texel(5, 5))) << "at " << SoundSeconds() << " s of sound";
    PlayOn(0.4);
    EXPECT_TRUE(Near(Argb(kYellow), Texel(5, 5))) << "at " << SoundSeconds() << " s of sound";
}

TEST_F(MovieSoundTest, AfterAShortSoundThePictureRunsOnAtItsOwnPace)
{
    // Two seconds of picture under a sound of 0.3 s.
    MovieSpec spec;
    spec.frames = {{kRed}, {kGreen, 8}, {kBlue, 9}, {kYellow}};
    movie->SetDestroyOnEnd(false);
    ASSERT_EQ(1, movie->PlayMovie(Write("long.ogv", spec), Sound(0.3)));
    ASSERT_NE(nullptr, movie->GetSound());
    movie->Update(0.0f);
    ASSERT_TRUE(HandAudioClock::PlayUntil(engine->Audio().GetDevice(), [&] { return !movie->GetSound()->IsPlaying(); },
                                          [&] { movie->Update(0.0f); }));

    // Updates without frame time neither end the movie nor move it on.
    for (int i = 0; i < 3; ++i)
        movie->Update(0.0f);
    EXPECT_TRUE(movie->IsPlaying());
    EXPECT_TRUE(Near(Argb(kGreen), Texel(5, 5))) << "the frame at the sound's end";
    movie->Update(0.8f);
    EXPECT_TRUE(Near(Argb(kBlue), Texel(5, 5))) << "1.1 s";
    EXPECT_TRUE(movie->IsPlaying());
    movie->Update(1.05f);
    EXPECT_FALSE(movie->IsPlaying()) << "2.15 s";
    EXPECT_TRUE(Near(Argb(kYellow), Texel(5, 5)));
}

TEST_F(MovieSoundTest, PlaysOnTheFrameClockWithoutASound)
{
    ASSERT_EQ(1, movie->PlayMovie(Write("small.ogv", SmallMovie()), dir.Path() + "/missing.wav"));
    movie->Update(0.35f);
    EXPECT_TRUE(Near(Argb(kBlue), Texel(5, 5)));
}
