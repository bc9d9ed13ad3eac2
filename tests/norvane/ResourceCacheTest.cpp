#include "Norvane/Core/Resources/ResourceManager.h"

#include "norvane/TextureTestFixture.h"

#include <algorithm>
#include <memory>
#include <thread>

using namespace Norvane;
using image_files::Format;
using TexturePointer = CResourceManager::TexturePointer;

namespace {

class ResourceCacheTest : public TextureTestFixture {
protected:
    void SetUp() override
    {
        TextureTestFixture::SetUp();
        cache.reset(new CResourceManager());
        imagePath = PutImage("Data/Tex/A.png", Format::Png, 300, 200, 0xFF808080);
    }
    void TearDown() override
    {
        cache.reset();
        TextureTestFixture::TearDown();
    }

    // The same file named in lower case with backslashes.
    std::string OtherSpelling(std::string path) const
    {
        std::replace(path.begin(), path.end(), '/', '\\');
        std::transform(path.begin(), path.end(), path.begin(), [](char c) { return std::tolower(c); });
        return path;
    }

    bool IsLive(HTEXTURE texture) { return device->IsTexture(texture); }

    std::unique_ptr<CResourceManager> cache;
    std::string imagePath;
};

TEST_F(ResourceCacheTest, NamesDifferingInCaseOrSlashShareOneLoad)
{
    const TexturePointer first = cache->GetTexture(imagePath);
    const TexturePointer second = cache->GetTexture(OtherSpelling(imagePath));
    ASSERT_NE(first.GetValue(), 0u);
    EXPECT_EQ(first.GetHolder(), second.GetHolder());
    EXPECT_EQ(first.GetHolder()->GetRefCount(), 2);
    // The surface of a 300 x 200 picture is 512 x 256 texels of 4 bytes.
    EXPECT_EQ(cache->GetTextureMemory(), 512 * 256 * 4);
}

TEST_F(ResourceCacheTest, AFailedLoadStaysCachedAsZeroAndIsReportedOnce)
{
    const std::string missing = temp.Path() + "/Data/Tex/missing.png";
    const TexturePointer first = cache->GetTexture(missing);
    const TexturePointer second = cache->GetTexture(missing);
    EXPECT_EQ(first.GetValue(), 0u);
    ASSERT_NE(first.GetHolder(), nullptr);
    EXPECT_EQ(first.GetHolder(), second.GetHolder());
    EXPECT_EQ(CountOf(LogText(), "Specified wrong texture file name"), 1);
}

TEST_F(ResourceCacheTest, LastPointerFreesAnUnpinnedTextureAndTheNextRequestLoadsAgain)
{
    HTEXTURE texture;
    {
        const TexturePointer pointer = cache->GetTexture(imagePath);
        // A pin asked for by a later request is not granted.
        const TexturePointer again = cache->GetTexture(imagePath, true);
        texture = pointer.GetValue();
        ASSERT_TRUE(IsLive(texture));
    }
    EXPECT_FALSE(IsLive(texture));
    EXPECT_EQ(cache->GetTextureMemory(), 0);
    EXPECT_EQ(cache->ReleaseTexture(imagePath), 0);

    const TexturePointer reloaded = cache->GetTexture(imagePath);
    EXPECT_NE(reloaded.GetValue(), 0u);
    EXPECT_NE(reloaded.GetValue(), texture);
}

TEST_F(ResourceCacheTest, APinKeepsTheTextureUntilItIsGivenBack)
{
    bool pinned = false;
    HTEXTURE texture = cache->GetTexture(imagePath, true, &pinned).GetValue();
    EXPECT_TRUE(pinned);
    EXPECT_TRUE(IsLive(texture));

    {
        const TexturePointer pointer = cache->GetTexture(OtherSpelling(imagePath), true, &pinned);
        EXPECT_FALSE(pinned);
        EXPECT_EQ(cache->ReleaseTexture(imagePath), 1);  // the pointer's count is left
        EXPECT_TRUE(IsLive(texture));
    }
    EXPECT_FALSE(IsLive(texture));

    texture = cache->GetTexture(imagePath, true).GetValue();
    EXPECT_EQ(cache->ReleaseTexture(OtherSpelling(imagePath)), 0);
    EXPECT_FALSE(IsLive(texture));
    EXPECT_EQ(cache->ReleaseTexture(temp.Path() + "/never/requested.png"), 0);
}

TEST_F(ResourceCacheTest, PointersCountOnceEachAndSurviveAssignmentToThemselves)
{
    TexturePointer pointer = cache->GetTexture(imagePath);
    const HTEXTURE texture = pointer.GetValue();
    TexturePointer& same = pointer;
    pointer = same;
    EXPECT_EQ(pointer.GetValue(), texture);
    EXPECT_TRUE(IsLive(texture));
    EXPECT_EQ(pointer.GetHolder()->GetRefCount(), 1);

    TexturePointer copy(pointer);
    TexturePointer assigned;
    assigned = copy;
    EXPECT_EQ(pointer.GetHolder()->GetRefCount(), 3);
    copy = pointer;  // the same holder: the count neither grows nor drops
    EXPECT_EQ(pointer.GetHolder()->GetRefCount(), 3);

    // An explicit release and the destruction after it take one count.
    copy.Release();
    copy.Release();
    assigned = TexturePointer();
    EXPECT_EQ(pointer.GetHolder()->GetRefCount(), 1);
    pointer.Release();
    EXPECT_FALSE(IsLive(texture));
    EXPECT_EQ(pointer.GetHolder(), nullptr);
}

// Two threads request and drop the same name again and again, so a request
// often meets a holder whose count has just reached zero. Every round must
// hand out a live holder and nothing may be freed twice. (Neither thread
// draws, so their textures stay empty: what counts is the bookkeeping.)
TEST_F(ResourceCacheTest, ThreadedRequestsAndReleasesOfOneNameStaySound)
{
    const std::string tiny = PutImage("tiny.png", Format::Png, 1, 1, 0xFFFFFFFF);
    auto churn = [&] {
        for (int i = 0; i < 8000; ++i) {
            TexturePointer pointer = cache->GetTexture(tiny);
            EXPECT_NE(pointer.GetHolder(), nullptr);
            TexturePointer copy = pointer;
            pointer.Release();
        }
    };
    std::thread first(churn), second(churn);
    first.join();
    second.join();
    EXPECT_EQ(cache->GetTextureMemory(), 0);
}

}  // namespace
