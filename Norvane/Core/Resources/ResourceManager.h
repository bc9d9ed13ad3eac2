#pragma once
// The process-wide cache through which textures are shared by name.
//
// A texture is loaded on the first request for its key (the name in native
// form and lower case, so "Data/Tex/A.png" and "data\tex\a.png" share one
// texture) and freed when the last count on it goes. A failed load is cached
// like a success, as handle 0, and is not tried again while cached.
//
// Counts are taken by pointers and by pins: a pin is a count without a
// pointer, granted only by the request that creates the entry and given back
// with ReleaseTexture.
//
// Threads: the texture map is guarded by one lock, held for the whole of a
// request (loading included). Lock order: a pointer's lock, then the texture
// lock; callers that hold locks of their own take them before either.

#include "Norvane/Core/Resources/ValueHolderPointer.h"
#include "platform/PAL.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace Norvane {

class CResourceManager {
public:
    using TextureHolder = CValueHolder<HTEXTURE>;
    using TexturePointer = CValueHolderPointer<HTEXTURE, CResourceManager>;

    // The one cache of the program, made on the first call, which must come
    // after the platform layer is started. It lives until the process ends.
    static CResourceManager* Instance();

    // A cache of its own on the running platform layer (tests, tools).
    CResourceManager();
    ~CResourceManager();

    // Never empty; its value is 0 when loading failed. When this request
    // loads the texture and pin is true, the texture is pinned; pinTaken
    // (when given) tells whether that happened.
    TexturePointer GetTexture(const std::string& name, bool pin = false, bool* pinTaken = nullptr);

    // Gives back a pin taken earlier. Returns the count left, 0 when the
    // texture was freed or is not cached.
    int ReleaseTexture(const std::string& name);

    // The release callback of texture pointers: frees the texture unless a
    // request took a new count in the meantime.
    void OnTextureReleased(TextureHolder* holder);

    // Bytes taken by the surfaces of all cached textures.
    int GetTextureMemory();

    CResourceManager(const CResourceManager&) = delete;
    CResourceManager& operator=(const CResourceManager&) = delete;

private:
    using TextureMap = std::unordered_map<std::string, TextureHolder*>;

    // Removes the entry, frees its texture and deletes its holder; under the
    // texture lock.
    void EraseTexture(TextureMap::iterator entry);
    void Clear();

    TextureMap m_textures;
    std::mutex m_textureLock;
    PAL* m_pal;
};

}  // namespace Norvane
