#include "Norvane/Core/FileUtilsBindings.h"
#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Resources/ResourcePreloadManager.h"
#include "Norvane/Core/Script/ScriptManager.h"

#include "norvane/TextureTestFixture.h"

#include "platform/Sprite.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

using namespace Norvane;
using image_files::Format;

namespace preload_manager_test {

// The game's registrations bring the file helpers and their list classes;
// a test of the engine alone declares them itself, once per state.
void DeclareFileHelpers(lua_State* L)
{
    lua_getglobal(L, "vector_string");
    const bool missing = lua_isnil(L, -1);
    lua_pop(L, 1);
    if (missing)
        Norvane::RegisterFileUtilsBindings(L);
}


// Within what a JPEG round trip may change a flat colour.
bool Near(int value, int expected) { return std::abs(value - expected) <= 8; }

class PreloadManagerTest : public TextureTestFixture {
protected:
    void SetUp() override
    {
        TextureTestFixture::SetUp();
        cache.reset(new CResourceManager());
        pathA = PutImage("tex/a.png", Format::Png, 32, 32, 0xFFFF0000);
        pathB = PutImage("tex/b.png", Format::Png, 32, 32, 0xFF0000FF);
    }
    void TearDown() override
    {
        manager.reset();
        cache.reset();
        TextureTestFixture::TearDown();
    }

    void MakeManager(unsigned processors)
    {
        manager.reset(new CResourcePreloadManager(*cache, [this] { return frameRate; }, processors));
    }

    // A copy of the groups, taken under the manager's lock.
    std::vector<SPreloadGroup> Groups()
    {
        std::lock_guard<std::mutex> guard(manager->GetLock());
        return manager->GetGroups();
    }

    // Waits for the worker until the entry of the first group is loaded.
    bool WaitForLoad(size_t entry)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            {
                std::lock_guard<std::mutex> guard(manager->GetLock());
                if (manager->GetGroups().at(0).entries.at(entry).loaded)
                    return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }

    // The counts on a cached texture besides the pointer asked for here.
    int OtherCounts(const std::string& path)
    {
        return cache->GetTexture(path).GetHolder()->GetRefCount() - 1;
    }

    std::unique_ptr<CResourceManager> cache;
    std::unique_ptr<CResourcePreloadManager> manager;
    int frameRate = 60;
    std::string pathA, pathB;
};

TEST_F(PreloadManagerTest, GroupsAreRecordedOnceByNormalisedNameAndAgeOut)
{
    MakeManager(1);
    EXPECT_FALSE(manager->HasWorker());
    manager->Stop();  // nothing to stop on one processor

    manager->PreloadTextures("Level1", {});
    EXPECT_TRUE(Groups().empty());

    manager->PreloadTextures("Level1", {"A.png", "b.png"});
    manager->PreloadTextures("Level2", {"c.png"});
    manager->SetDistanceToPurge(0);  // stored as 1
    manager->AgeGroups();
    manager->PreloadTextures("level1", {"other.png"});  // resets the age only
    manager->AgeGroups();

    const std::vector<SPreloadGroup> groups = Groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].name, "level1");
    EXPECT_EQ(groups[0].age, 1u);
    ASSERT_EQ(groups[0].entries.size(), 2u);
    EXPECT_EQ(groups[0].entries[0].path, "A.png");
    EXPECT_FALSE(groups[0].entries[0].loaded);

    manager->TouchGroup("LEVEL1");
    manager->AgeGroups();
    EXPECT_EQ(Groups().size(), 1u);
}

TEST_F(PreloadManagerTest, FrameRateGateNeedsAFullBufferAboveTheThreshold)
{
    struct GateCase {
        std::vector<int> samples;
        bool open;
    };
    const std::vector<int> nineFifties(9, 50);
    auto with = [](std::vector<int> samples, int newest) {
        samples.push_back(newest);
        return samples;
    };
    const GateCase cases[] = {
        {with(nineFifties, 45), false},                     // the newest must beat 40 + 5
        {with(nineFifties, 46), true},
        {nineFifties, false},                               // the buffer is not full
        {with(std::vector<int>(9, 34), 100), false},        // average 40 is not above 40
        {with(std::vector<int>(9, 35), 100), true},
        {with(with(nineFifties, 46), 60), true},            // the oldest sample was dropped
    };
    for (const GateCase& c : cases) {
        MakeManager(1);
        for (int sample : c.samples) {
            frameRate = sample;
            manager->UpdateFrame(0.0f);
        }
        EXPECT_EQ(manager->HasFrameRateHeadroom(), c.open) << c.samples.size() << " samples";
        // An open gate empties the buffer; a closed one keeps it.
        EXPECT_EQ(manager->HasFrameRateHeadroom(), c.open ? false : c.open);
    }

    MakeManager(1);
    manager->SetFPSBufferSize(0);
    EXPECT_TRUE(manager->HasFrameRateHeadroom());
}

TEST_F(PreloadManagerTest, FolderListingKeepsImagesBelowTheirSizeLimits)
{
    const std::pair<const char*, size_t> files[] = {
        {"set/a_big.png", 400000},  {"set/b_big.jpg", 400000}, {"set/c_edge.jpg", 300000},
        {"set/d_small.JPG", 299999}, {"set/e.jpeg", 1000},     {"set/f.dds", 1999999},
        {"set/g.bmp", 10},           {"set/h.tga", 10},        {"set/Sub/i.png", 10},
        {"set/z.png", 10},           {"set/huge.dds", 2000000},
    };
    for (const auto& file : files)
        temp.Put(file.first, std::string(file.second, 'x'));
    MakeManager(1);

    const std::string root = NormalizePath(temp.Path() + "/set");
    // Entries in byte order ("Sub" before "a_big"), sub-folders walked at once.
    const std::vector<std::string> expected = {root + "\\sub\\i.png", root + "\\a_big.png", root + "\\d_small.jpg",
                                               root + "\\e.jpeg", root + "\\f.dds", root + "\\z.png"};
    EXPECT_EQ(manager->ParseFolder(temp.Path() + "/set"), expected);
    EXPECT_TRUE(manager->ParseFolder(temp.Path() + "/missing").empty());
    EXPECT_TRUE(manager->ParseFolder("").empty());
}

TEST_F(PreloadManagerTest, FolderListingWalksEachFolderOnceThroughLinks)
{
    temp.Put("set/a.png", "x");
    temp.Put("set/sub/b.png", "x");
    std::filesystem::create_directory_symlink(temp.Path() + "/set", temp.Path() + "/set/sub/loop");
    std::filesystem::create_directory_symlink(temp.Path() + "/set/sub", temp.Path() + "/set/twin");
    MakeManager(1);

    const std::string root = NormalizePath(temp.Path() + "/set");
    EXPECT_EQ(manager->ParseFolder(temp.Path() + "/set"),
              (std::vector<std::string>{root + "\\a.png", root + "\\sub\\b.png"}));
}

TEST_F(PreloadManagerTest, WorkerLoadsOneFilePerWakeUpAndJoinsAtStop)
{
    MakeManager(2);
    ASSERT_TRUE(manager->HasWorker());
    manager->SetFPSBufferSize(0);
    manager->PreloadTextures("Level1", {pathA, pathB});
    manager->Arm();
    manager->UpdateFrame(1.0f);  // 2 s of the delay are left: nothing to do
    manager->UpdateFrame(2.5f);
    ASSERT_TRUE(WaitForLoad(0));
    EXPECT_FALSE(Groups()[0].entries[1].loaded);  // waits for the next wake-up
    manager->UpdateFrame(0.5f);
    ASSERT_TRUE(WaitForLoad(1));
    manager->UpdateFrame(0.0f);  // the main thread makes what the worker read

    manager->Stop();
    EXPECT_FALSE(manager->HasWorker());
    const std::vector<SPreloadGroup> groups = Groups();
    for (const SPreloadEntry& entry : groups[0].entries)
        EXPECT_TRUE(entry.pinned) << entry.path;
    EXPECT_EQ(OtherCounts(pathA), 1);
    EXPECT_EQ(OtherCounts(pathB), 1);
}

// The worker reads and decodes; textures are made on the main thread at its
// next frame, so every preloaded texture is real and draws.
TEST_F(PreloadManagerTest, PreloadedTexturesAreMadeByTheMainThreadAndDraw)
{
    const uint32_t green = 0xFF00FF00;
    const std::string jpeg = PutImage("tex/c.jpg", Format::Jpeg, 32, 32, green);
    // A colour-plus-alpha pair found by its stem; the alpha image is white.
    PutImage("tex/d.rgb.jpg", Format::Jpeg, 32, 32, 0xFFFFFF00);
    PutImage("tex/d.alpha.jpg", Format::Jpeg, 32, 32, 0xFFFFFFFF);
    const std::string pair = temp.Path() + "/tex/d.png";
    const struct {
        std::string path;
        uint32_t colour;
    } files[] = {{pathA, 0xFFFF0000}, {pathB, 0xFF0000FF}, {jpeg, green}, {pair, 0xFFFFFF00}};
    std::vector<std::string> paths;
    for (const auto& file : files)
        paths.push_back(file.path);

    MakeManager(2);
    ASSERT_TRUE(manager->HasWorker());
    manager->SetFPSBufferSize(0);
    manager->PreloadTextures("Level1", paths);
    manager->Arm();
    manager->UpdateFrame(3.5f);
    for (size_t i = 0; i < paths.size(); ++i) {
        ASSERT_TRUE(WaitForLoad(i));
        manager->UpdateFrame(0.5f);  // makes the texture and wakes the worker for the next file
    }
    manager->Stop();

    const std::vector<SPreloadGroup> groups = Groups();
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        EXPECT_TRUE(groups[0].entries[i].pinned);
        EXPECT_FALSE(groups[0].entries[i].read) << "made into a texture";
        const CResourceManager::TexturePointer texture = cache->GetTexture(paths[i]);
        EXPECT_EQ(texture.GetHolder()->GetRefCount(), 2) << "the pointer and the group's pin";
        ASSERT_NE(texture.GetValue(), 0u);
        EXPECT_EQ(pal->Texture_GetWidth(texture.GetValue(), true), 32);

        palSprite sprite(texture.GetValue(), 0, 0, 32, 32);
        const std::vector<uint32_t> frame = Frame([&] { sprite.Render(10, 10); });
        EXPECT_EQ(Drawn(frame), (Bounds{10, 10, 41, 41}));
        const uint32_t drawn = Pixel(frame, 26, 26), expected = files[i].colour;
        EXPECT_TRUE(Near(RedOf(drawn), RedOf(expected)) && Near(GreenOf(drawn), GreenOf(expected)) &&
                    Near(BlueOf(drawn), BlueOf(expected)))
            << std::hex << drawn;
    }
    EXPECT_EQ(CountOf(LogText(), "TextureLoad"), 0);
}

TEST_F(PreloadManagerTest, UnloadingAGroupGivesBackOnlyThePinsItTook)
{
    const CResourceManager::TexturePointer held = cache->GetTexture(pathB);
    ASSERT_NE(held.GetValue(), 0u);
    MakeManager(2);
    manager->SetFPSBufferSize(0);
    manager->SetDistanceToPurge(1);
    manager->PreloadTextures("Level1", {pathA, pathB});
    manager->Arm();
    manager->UpdateFrame(3.5f);
    ASSERT_TRUE(WaitForLoad(0));
    manager->UpdateFrame(0.5f);
    ASSERT_TRUE(WaitForLoad(1));
    EXPECT_FALSE(Groups()[0].entries[1].pinned);  // b.png was cached already

    manager->AgeGroups();
    manager->AgeGroups();
    EXPECT_TRUE(Groups().empty());
    EXPECT_EQ(OtherCounts(pathA), 0);
    EXPECT_EQ(held.GetHolder()->GetRefCount(), 1);
    EXPECT_TRUE(device->IsTexture(held.GetValue()));
}

TEST_F(PreloadManagerTest, ScriptsReachTheManagerThroughItsGlobal)
{
    MakeManager(1);
    lua_State* L = CScriptManager::Instance()->GetState();
    DeclareFileHelpers(L);
    temp.Put("scripted/one.png", "x");
    temp.Put("scripted/two.dds", "x");
    CScriptManager::Instance()->DoString(
        "enabled = IsPreloadManagerEnabled()\n"
        "local files = vector_string()\n"
        "files:push_back('a.png')\n"
        "GResourcePreloadManager:SetMaxSizeDDS(1)\n"
        "GResourcePreloadManager:PreloadTextures('Scripted', files)\n"
        "found = GResourcePreloadManager:ParseFolder('" + temp.Path() + "/scripted'):size()\n");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["enabled"]));
    EXPECT_EQ(luabind::object_cast<int>(luabind::globals(L)["found"]), 1);
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(Groups()[0].name, "scripted");
}

TEST_F(PreloadManagerTest, TheScriptGlobalGoesWithItsManager)
{
    lua_State* L = CScriptManager::Instance()->GetState();
    MakeManager(1);
    CResourcePreloadManager* first = manager.release();
    MakeManager(1);
    delete first;  // an older manager leaves the newer one in place
    CScriptManager::Instance()->DoString("GResourcePreloadManager:SetFPSBufferSize(0)");
    EXPECT_TRUE(manager->HasFrameRateHeadroom());

    manager.reset();
    CScriptManager::Instance()->DoString("gone = GResourcePreloadManager == nil");
    EXPECT_TRUE(luabind::object_cast<bool>(luabind::globals(L)["gone"]));
}

// Scripts may make the globals strict: setting and clearing the manager's
// global then fails as a reported script error, not the end of the program.
TEST_F(PreloadManagerTest, StrictScriptGlobalsAreReportedNotFatal)
{
    CScriptManager* scripts = CScriptManager::Instance();
    std::vector<std::string> errors;
    CScriptManager::SetConsole([&](const std::string& line) { errors.push_back(line); }, [] {});
    scripts->DoString("setmetatable(_G, {__newindex = function(t, k) error('strict ' .. k) end,\n"
                      "                  __index = function(t, k) error('strict ' .. k) end})");
    MakeManager(1);
    manager.reset();
    scripts->DoString("setmetatable(_G, nil)");
    CScriptManager::SetConsole(nullptr, nullptr);
    // One for setting the global, one for reading it back at the end.
    ASSERT_EQ(2u, errors.size());
    for (const std::string& error : errors)
        EXPECT_NE(std::string::npos, error.find("strict GResourcePreloadManager")) << error;
}

}  // namespace preload_manager_test
