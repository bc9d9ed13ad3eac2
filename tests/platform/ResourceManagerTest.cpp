// Building on first request, by group, purging and on-the-fly additions.
#include <cstring>
#include <filesystem>

#include "FontFixture.h"
#include "platform/ParticlePreset.h"
#include "platform/ResourceManager.h"
#include "support/DamageReports.h"
#include "tests/support/FolderBesideProgram.h"

namespace {

// The scripts name their files relative to the program's folder, as the
// game names its own: names by absolute path would grow past the bound of a
// resource name in a long temporary folder.
class ResourceManagerTest : public FontFixture {
protected:
    void SetUp() override {
        FontFixture::SetUp();
        image = Beside(WriteImage("img.bmp", 8, 8, 8));
        other = Beside(WriteImage("other.bmp", 8, 8, 8));
        fontPath = Beside(dir.Put("f.fnt", "[PALFONT]\nBitmap = img.bmp\nChar = \"A\", 0, 0, 4, 6, 0, 0\n"));
        script = dir.Put("main.res",
                         "Texture t1 { filename = \"" + image + "\" resgroup = 1 }\n"
                         "Texture t2 { filename = \"" + other + "\" resgroup = 2 }\n"
                         "Sprite s1 { texture = t1 rect = 0, 0, 4, 4 resgroup = 1 }\n"
                         "Sprite s2 { texture = t2 rect = 0, 0, 4, 4 resgroup = 2 }\n"
                         "Animation a1 { texture = t1 rect = 0, 0, 2, 2 frames = 2 resgroup = 1 }\n"
                         "Font f1 { filename = \"" + fontPath + "\" scale = 2 color = 80FFFFFF resgroup = 1 }\n"
                         "Particle p1 { filename = none.psi sprite = s1 resgroup = 1 }\n"
                         "Distortion d1 { texture = t1 mesh = 3, 3 resgroup = 1 }\n"
                         "Target g1 { size = 16, 16 resgroup = 1 }\n"
                         "StringTable st1 { filename = none.txt resgroup = 1 }\n"
                         "Resource r1 { filename = \"" + image + "\" resgroup = 1 }\n");
    }
    template <typename Desc>
    bool Built(palResourceManager& rm, int kind, const char* name) {
        Desc* d = static_cast<Desc*>(rm.FindRes(kind, name));
        return d && d->object;
    }
    HTEXTURE TextureHandle(palResourceManager& rm, const char* name) {
        RTexture* d = static_cast<RTexture*>(rm.FindRes(RES_TEXTURE, name));
        return d ? d->handle : 0;
    }
    // A copy of the written file beside the program; its name there.
    std::string Beside(const std::string& written) {
        const std::filesystem::path name = std::filesystem::path(written).filename();
        std::filesystem::copy_file(written, beside.Path() / name, std::filesystem::copy_options::overwrite_existing);
        return beside.Name() + "/" + name.string();
    }
    std::string image, other, fontPath, script;
    const FolderBesideProgram beside{"resource-manager-test"};
};

}  // namespace

TEST_F(ResourceManagerTest, BuildsEveryKindOnItsFirstRequest) {
    palResourceManager rm(script.c_str());
    EXPECT_EQ(TextureHandle(rm, "t1"), 0u);
    palSprite* s1 = rm.GetSprite("s1");
    ASSERT_NE(s1, nullptr);
    EXPECT_EQ(rm.GetSprite("s1"), s1);
    EXPECT_NE(TextureHandle(rm, "t1"), 0u);  // built for the sprite
    EXPECT_EQ(s1->GetTexture(), TextureHandle(rm, "t1"));
    EXPECT_NE(rm.GetAnimation("a1"), nullptr);
    palFont* font = rm.GetFont("f1");
    ASSERT_NE(font, nullptr);
    EXPECT_FLOAT_EQ(font->scale, 2);
    EXPECT_EQ(font->colour, 0x80FFFFFFu);
    EXPECT_TRUE(font->GetCharData('A'));
    EXPECT_NE(rm.GetParticleSystem("p1"), nullptr);
    EXPECT_NE(rm.GetDistortionMesh("d1"), nullptr);
    EXPECT_NE(rm.GetTarget("g1"), 0u);
    EXPECT_NE(rm.GetStringTable("st1"), nullptr);
    EXPECT_NE(rm.GetResource("r1"), nullptr);

    // Lookups by name only: other kinds' names and unknown names give 0.
    EXPECT_EQ(rm.GetSprite("t1"), nullptr);
    EXPECT_EQ(rm.GetSprite("nothing"), nullptr);
    EXPECT_EQ(rm.GetTarget("nothing"), 0u);
    EXPECT_EQ(rm.GetFont("nothing"), nullptr);
}

TEST_F(ResourceManagerTest, UnnamedFilesAreLoadedOnceAndAdded) {
    palResourceManager rm;
    const HTEXTURE first = rm.GetTexture(image.c_str(), 5);
    ASSERT_NE(first, 0u);
    EXPECT_EQ(rm.GetTexture(image.c_str()), first);
    RTexture* added = static_cast<RTexture*>(rm.FindRes(RES_TEXTURE, image.c_str()));
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->filename, image);
    EXPECT_EQ(added->resgroup, 5);
    EXPECT_FALSE(added->mipmap);

    // A failed load adds nothing, so a later call tries again.
    const std::string later = beside.Name() + "/later.bmp";
    EXPECT_EQ(rm.GetTexture(later.c_str()), 0u);
    EXPECT_EQ(rm.FindRes(RES_TEXTURE, later.c_str()), nullptr);
    Beside(WriteImage("later.bmp", 4, 4, 4));
    EXPECT_NE(rm.GetTexture(later.c_str()), 0u);

    // String tables always exist, and are read once.
    palStringTable* table = rm.GetStringTable("missing.txt");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetString("ANY"), nullptr);
    EXPECT_EQ(rm.GetStringTable("missing.txt"), table);

    EXPECT_EQ(rm.GetEffect("a.wav"), 0u);  // the sound slots are inert
    EXPECT_EQ(rm.FindRes(RES_EFFECT, "a.wav"), nullptr);
}

TEST_F(ResourceManagerTest, PrecacheAndPurgeByGroup) {
    palResourceManager rm(script.c_str());
    EXPECT_TRUE(rm.Precache(1));
    EXPECT_NE(TextureHandle(rm, "t1"), 0u);
    EXPECT_EQ(TextureHandle(rm, "t2"), 0u);
    EXPECT_TRUE((Built<RSprite>(rm, RES_SPRITE, "s1")));
    EXPECT_FALSE((Built<RSprite>(rm, RES_SPRITE, "s2")));
    EXPECT_TRUE((Built<RFont>(rm, RES_FONT, "f1")));

    EXPECT_TRUE(rm.Precache(0));
    palSprite* s2 = rm.GetSprite("s2");
    const HTEXTURE t1 = TextureHandle(rm, "t1");

    rm.Purge(1);
    EXPECT_EQ(TextureHandle(rm, "t1"), 0u);
    EXPECT_EQ(pal->Texture_GetWidth(t1), 0);  // freed
    EXPECT_FALSE((Built<RSprite>(rm, RES_SPRITE, "s1")));
    EXPECT_FALSE((Built<RFont>(rm, RES_FONT, "f1")));
    EXPECT_EQ(rm.GetSprite("s2"), s2);  // another group stays
    EXPECT_NE(rm.GetSprite("s1"), nullptr);  // built anew on request
    EXPECT_TRUE(rm.FindRes(RES_SPRITE, "s1"));

    rm.Purge(0);
    EXPECT_FALSE((Built<RSprite>(rm, RES_SPRITE, "s2")));
}

TEST_F(ResourceManagerTest, APurgePassesOverWhatIsSharedAndTheTexturesItShows) {
    palResourceManager rm(script.c_str());
    EXPECT_TRUE(rm.Precache(0));
    std::shared_ptr<palAnimation> a1 = rm.ShareAnimation("a1");
    std::shared_ptr<palSprite> s2 = rm.ShareSprite("s2");
    ASSERT_TRUE(a1 && s2);
    const HTEXTURE t1 = TextureHandle(rm, "t1");

    rm.Purge(0);
    EXPECT_EQ(rm.GetAnimation("a1"), a1.get());
    EXPECT_EQ(rm.GetSprite("s2"), s2.get());
    EXPECT_EQ(TextureHandle(rm, "t1"), t1);
    EXPECT_EQ(a1->GetTexture(), t1);
    EXPECT_FALSE((Built<RSprite>(rm, RES_SPRITE, "s1")));  // nobody shows it
    EXPECT_FALSE((Built<RFont>(rm, RES_FONT, "f1")));

    // Let go, the next purge frees them; a share outlives the manager.
    a1.reset();
    rm.Purge(1);
    EXPECT_FALSE((Built<RAnimation>(rm, RES_ANIMATION, "a1")));
    EXPECT_EQ(TextureHandle(rm, "t1"), 0u);
    EXPECT_NE(rm.GetAnimation("a1"), nullptr);
    rm.RemoveAll();
    EXPECT_FLOAT_EQ(s2->GetWidth(), 4);
}

TEST_F(ResourceManagerTest, AFailedBuildEndsThePrecache) {
    // Lists are newest first: "bad" is tried before "good".
    const std::string path = dir.Put("fail.res",
                                     "Texture good { filename = \"" + image + "\" resgroup = 1 }\n"
                                     "Texture bad { filename = missing.bmp resgroup = 1 }\n"
                                     "Sprite s { texture = good resgroup = 1 }\n");
    palResourceManager rm(path.c_str());
    EXPECT_FALSE(rm.Precache(1));
    EXPECT_EQ(TextureHandle(rm, "good"), 0u);
    EXPECT_FALSE((Built<RSprite>(rm, RES_SPRITE, "s")));
    EXPECT_NE(rm.GetSprite("s"), nullptr);  // still built on request
    EXPECT_NE(TextureHandle(rm, "good"), 0u);
}

// The cursor's frames are a texture of the start-up group: when its image
// is damaged, the one report names the image, not only the failed group.
TEST_F(ResourceManagerTest, ADamagedImageIsNamedInOneReport) {
    std::string bmp;
    {
        std::ifstream in(beside.Path() / "img.bmp", std::ios::binary);
        bmp.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::string scrambled = bmp;
    for (size_t i = 0; i < 32 && i < scrambled.size(); ++i)
        scrambled[i] = static_cast<char>(0xA5 ^ i);
    struct Case {
        const char* name;
        std::string bytes;  // of cursor.bmp; none written when "missing"
        bool damaged;
    } cases[] = {
        {"intact", bmp, false},
        {"missing", "missing", false},
        {"cut short", bmp.substr(0, bmp.size() / 3), true},
        {"scrambled head", scrambled, true},
        {"empty", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::DamageReports reports;
        // A name of its own for each case: the platform keeps what it
        // learnt of a file by its name.
        TempDir folder;
        const std::string file = "cursor-" + std::to_string(&c - cases) + ".bmp";
        const std::string cursor =
            c.bytes == "missing" ? beside.Name() + "/" + file : Beside(folder.Put(file, c.bytes));
        const std::string path = folder.Put("main.res",
                                            "Texture cursor_frames { filename = \"" + cursor + "\" resgroup = 1 }\n"
                                            "Animation CursorDefault { texture = cursor_frames rect = 0, 0, 4, 4 "
                                            "resgroup = 1 }\n"
                                            "Sprite direct { texture = \"" + cursor + "\" }\n");
        palResourceManager rm(path.c_str());
        EXPECT_EQ(rm.Precache(1), !c.damaged && c.bytes != "missing");
        EXPECT_EQ(rm.Precache(1), !c.damaged && c.bytes != "missing");  // tried again, not told again
        const bool missing = c.bytes == "missing";
        EXPECT_TRUE(reports.TookOnly(cursor, c.damaged ? "damaged image of the texture 'cursor_frames': it does "
                                                         "not read as an image"
                                             : missing ? "cannot be read: there is no such file"
                                                       : ""));
        // A sprite naming the image itself tells of it in the same words.
        testsupport::DamageReports again;  // a new run
        EXPECT_NE(rm.GetSprite("direct"), nullptr);
        EXPECT_TRUE(again.TookOnly(cursor, c.damaged ? "damaged image of a sprite's texture"
                                           : missing ? "cannot be read: there is no such file"
                                                     : ""));
    }
}

TEST_F(ResourceManagerTest, ChangeScriptForgetsEverythingFirst) {
    palResourceManager rm(script.c_str());
    const HTEXTURE onTheFly = rm.GetTexture(other.c_str());
    rm.GetSprite("s1");
    rm.ChangeScript(dir.Put("small.res", "Sprite only {}").c_str());
    EXPECT_EQ(pal->Texture_GetWidth(onTheFly), 0);
    EXPECT_EQ(rm.FindRes(RES_SPRITE, "s1"), nullptr);
    EXPECT_EQ(rm.FindRes(RES_TEXTURE, other.c_str()), nullptr);
    EXPECT_NE(rm.GetSprite("only"), nullptr);
    rm.ChangeScript();
    EXPECT_EQ(rm.GetSprite("only"), nullptr);
}

TEST_F(ResourceManagerTest, PurgingAGroupLeavesNoSpriteDrawingAFreedTexture) {
    // Both sprites use one image file; the first request adds its texture to
    // group 1, so purging group 1 frees the texture group 2's sprite draws.
    const std::string path = dir.Put("shared.res",
                                     "Sprite one { texture = \"" + image + "\" rect = 0, 0, 8, 8 resgroup = 1 }\n"
                                     "Sprite two { texture = \"" + image + "\" rect = 0, 0, 8, 8 resgroup = 2 }\n");
    palResourceManager rm(path.c_str());
    rm.GetSprite("one");
    palSprite* two = rm.GetSprite("two");
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(Drawn(Frame([&] { two->Render(10, 10); })), (Bounds{10, 10, 17, 17}));

    rm.Purge(1);
    EXPECT_EQ(rm.GetSprite("two"), two);
    EXPECT_EQ(Drawn(Frame([&] { two->Render(10, 10); })), Nothing);
}

TEST_F(ResourceManagerTest, AParticleSystemKeepsDrawingAfterItsSpritesGroupIsPurged) {
    // One resting particle of size 1 born near (20, 20).
    palParticleSystemInfo info;
    std::memset(static_cast<void*>(&info), 0, sizeof info);
    info.nEmission = 20;
    info.fLifetime = -1;
    info.fParticleLifeMin = info.fParticleLifeMax = 10.0f;
    info.fSizeStart = info.fSizeEnd = 1.0f;
    info.colColorStart = info.colColorEnd = palColorRGB(1, 1, 1, 1);
    uint8_t preset[PARTICLE_PRESET_SIZE];
    palWriteParticlePreset(info, preset);
    const std::string presetPath =
        Beside(dir.Put("spark.psi", std::string(reinterpret_cast<char*>(preset), sizeof preset)));
    const std::string path = dir.Put("particles.res",
                                     "Texture pt { filename = \"" + image + "\" resgroup = 2 }\n"
                                     "Sprite spark { texture = pt rect = 0, 0, 4, 4 hotspot = 2, 2 resgroup = 1 }\n"
                                     "Particle sparks { filename = \"" + presetPath + "\" sprite = spark resgroup = 2 }\n");
    palResourceManager rm(path.c_str());
    palParticleSystem* system = rm.GetParticleSystem("sparks");
    ASSERT_NE(system, nullptr);
    system->FireAt(20, 20);
    system->Update(0.1f);
    ASSERT_GT(system->GetParticlesAlive(), 0);
    const Bounds before = Drawn(Frame([&] { system->Render(); }));
    ASSERT_FALSE(before == Nothing);

    // The sprite's group goes; the system, its texture and its particles stay.
    rm.Purge(1);
    EXPECT_EQ(rm.GetParticleSystem("sparks"), system);
    EXPECT_EQ(Drawn(Frame([&] { system->Render(); })), before);
    EXPECT_EQ(Drawn(Frame([&] { system->RenderWithAlpha(0.5f); })), before);

}
