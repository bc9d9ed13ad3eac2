#pragma once
// The process-wide cache through which textures and bitmap fonts are shared
// by name.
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
// A font is made once from its description file and then kept for the run,
// whatever its count. The built-in font "SystemFont" is always there; its
// glyph image is part of the program.
//
// Threads: the texture map is guarded by one lock, held for the whole of a
// request (loading included). Textures are made on the main thread only,
// which owns the drawing device; another thread reads and decodes files
// with ReadTextureFiles and hands them to the main thread. Lock order: a
// pointer's lock, then the texture lock; callers that hold locks of their
// own take them before either. Fonts belong to the main thread.

#include "Norvane/Core/Resources/TextureLoader.h"
#include "Norvane/Core/Resources/ValueHolderPointer.h"
#include "platform/Font.h"
#include "platform/PAL.h"

#include <mutex>
#include <string>
#include <unordered_map>

namespace Norvane {

class CResourceManager {
public:
    using TextureHolder = CValueHolder<HTEXTURE>;
    using TexturePointer = CValueHolderPointer<HTEXTURE, CResourceManager>;
    using FontHolder = CValueHolder<palFont*>;
    using FontPointer = CValueHolderPointer<palFont*, CResourceManager>;

    // The one cache of the program, made on the first call, which must come
    // after the platform layer is started. It lives until the process ends.
    static CResourceManager* Instance();

    // A cache of its own on the running platform layer (tests, tools).
    CResourceManager();
    ~CResourceManager();

    // Never empty; its value is 0 when loading failed. When this request
    // loads the texture and pin is true, the texture is pinned; pinTaken
    // (when given) tells whether that happened. The texture is made of read
    // (files read beforehand by ReadTextureFiles for this name) when given,
    // else loaded now. Main thread: it makes textures on the drawing device.
    TexturePointer GetTexture(const std::string& name, bool pin = false, bool* pinTaken = nullptr,
                              const STextureFiles* read = nullptr);

    // A count on the cached texture of that handle; an empty pointer for
    // handle 0 and for a texture the cache did not make.
    TexturePointer FindTexture(HTEXTURE texture);

    // Any thread: whether a texture of that name is cached.
    bool IsTextureCached(const std::string& name);
    // Any thread: reads and decodes the files a request for name would load,
    // for a later GetTexture on the main thread.
    void ReadTextureFiles(const std::string& name, STextureFiles& files);

    // Gives back a pin taken earlier. Returns the count left, 0 when the
    // texture was freed or is not cached.
    int ReleaseTexture(const std::string& name);

    // The release callback of texture pointers: frees the texture unless a
    // request took a new count in the meantime.
    void OnTextureReleased(TextureHolder* holder);

    // The font of a description file (the name as given, not normalised),
    // made on the first request: with colour mark-up when formatted. Empty
    // when the file does not exist (a later request tries again) or no font
    // results. Later requests get the cached font, whatever they ask.
    FontPointer GetFont(const std::string& name, bool pin = false, bool formatted = false);

    // The release callback of font pointers: fonts stay cached.
    void OnFontReleased(FontHolder* holder);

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
    PAL_Impl* Platform() const;

    TextureMap m_textures;
    std::unordered_map<std::string, FontHolder*> m_fonts;
    std::mutex m_textureLock;
    PAL* m_pal;
};

}  // namespace Norvane
