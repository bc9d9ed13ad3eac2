#include "Norvane/Core/Resources/ResourceManager.h"

#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Log/LogPath.h"
#include "Norvane/Core/Resources/SystemFontImage.h"
#include "Norvane/Core/Resources/TextureLoader.h"
#include "platform/FontFile.h"
#include "platform/FormatFont.h"

namespace Norvane {

CResourceManager* CResourceManager::Instance()
{
    static CResourceManager* const instance = new CResourceManager();
    return instance;
}

namespace {

const char kSystemFontName[] = "SystemFont";

// Whether any character of the basic plane has a glyph; run once per font.
bool HasGlyphs(const palFont& font)
{
    for (uint32_t code = 0; code <= 0xFFFF; ++code)
        if (font.GetCharData(code))
            return true;
    return false;
}

}  // namespace

CResourceManager::CResourceManager() : m_pal(palCreate(PAL_VERSION))
{
    // The built-in font is pinned, so a request for it never reads a file.
    const HTEXTURE glyphs =
        m_pal ? m_pal->Texture_Load(reinterpret_cast<const char*>(SYSTEM_FONT_IMAGE_PNG), SYSTEM_FONT_IMAGE_PNG_SIZE,
                                    false)
              : 0;
    FontHolder* systemFont = new FontHolder(new palFont(palFont::SystemFont, glyphs));
    systemFont->AddRef();
    m_fonts[kSystemFontName] = systemFont;
}

CResourceManager::~CResourceManager()
{
    Clear();
    if (m_pal)
        m_pal->Release();
}

CResourceManager::TexturePointer CResourceManager::GetTexture(const std::string& name, bool pin, bool* pinTaken,
                                                              const STextureFiles* read)
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    const std::string key = NormalizePath(name);
    TextureHolder*& holder = m_textures[key];
    bool pinned = false;
    if (!holder) {
        // The loader sees the key, not the caller's spelling.
        holder = new TextureHolder(read ? MakeTexture(Platform(), *read) : TextureLoad(key));
        if (pin) {
            holder->AddRef();
            pinned = true;
        }
    }
    if (pinTaken)
        *pinTaken = pinned;
    return TexturePointer(this, holder, &CResourceManager::OnTextureReleased);
}

CResourceManager::TexturePointer CResourceManager::FindTexture(HTEXTURE texture)
{
    if (!texture)
        return TexturePointer();
    std::lock_guard<std::mutex> guard(m_textureLock);
    for (const auto& entry : m_textures)
        if (entry.second && entry.second->GetValue() == texture)
            return TexturePointer(this, entry.second, &CResourceManager::OnTextureReleased);
    return TexturePointer();
}

bool CResourceManager::IsTextureCached(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    const auto it = m_textures.find(NormalizePath(name));
    return it != m_textures.end() && it->second;
}

void CResourceManager::ReadTextureFiles(const std::string& name, STextureFiles& files)
{
    Norvane::ReadTextureFiles(Platform(), NormalizePath(name), std::string(), files);
}

PAL_Impl* CResourceManager::Platform() const
{
    // The one instance of the platform layer is always a PAL_Impl.
    return static_cast<PAL_Impl*>(m_pal);
}

int CResourceManager::ReleaseTexture(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    const auto it = m_textures.find(NormalizePath(name));
    if (it == m_textures.end() || !it->second)
        return 0;
    const int left = it->second->Release();
    if (left != 0)
        return left;
    EraseTexture(it);
    return 0;
}

void CResourceManager::OnTextureReleased(TextureHolder* holder)
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    // Between the count reaching zero and this lock, a request may have
    // counted the holder again, or another release may already have erased
    // it; only a holder still listed and still at zero goes.
    for (auto it = m_textures.begin(); it != m_textures.end(); ++it) {
        if (it->second == holder) {
            if (holder->GetRefCount() == 0)
                EraseTexture(it);
            return;
        }
    }
}

void CResourceManager::EraseTexture(TextureMap::iterator entry)
{
    TextureHolder* holder = entry->second;
    m_textures.erase(entry);
    if (m_pal && holder->GetValue())
        m_pal->Texture_Free(holder->GetValue());
    delete holder;
}

CResourceManager::FontPointer CResourceManager::GetFont(const std::string& name, bool pin, bool formatted)
{
    FontHolder*& holder = m_fonts[name];
    if (!holder) {
        // Looked for where the font reads it, beside the program too.
        if (!IsFileExists(FontDescriptionFile(m_pal, name)))
            return FontPointer();
        palFont* font = formatted ? new CFormat_palFont(name.c_str()) : new palFont(name.c_str(), false);
        if (!HasGlyphs(*font))
            CLog::Instance().Warning("The font " + LogPath(name) +
                                     " has no characters (its description or its bitmap is empty, damaged or unreadable): every text in "
                                     "it is missing.");
        holder = new FontHolder(font);
        if (pin)
            holder->AddRef();
    }
    return FontPointer(this, holder, &CResourceManager::OnFontReleased);
}

void CResourceManager::OnFontReleased(FontHolder*) {}

int CResourceManager::GetTextureMemory()
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    int bytes = 0;
    for (const auto& entry : m_textures)
        if (entry.second && m_pal)
            bytes += m_pal->Texture_GetSize(entry.second->GetValue(), false);
    return bytes;
}

void CResourceManager::Clear()
{
    std::lock_guard<std::mutex> guard(m_textureLock);
    for (auto& entry : m_textures) {
        if (!entry.second)
            continue;
        if (m_pal && entry.second->GetValue())
            m_pal->Texture_Free(entry.second->GetValue());
        delete entry.second;
    }
    m_textures.clear();
    for (auto& entry : m_fonts) {
        if (!entry.second)
            continue;
        delete entry.second->GetValue();
        delete entry.second;
    }
    m_fonts.clear();
}

}  // namespace Norvane
