#include "framework/FlashEntity.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Norvane/Core/Log/Log.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "host/VirtualKeys.h"
#include "host/WholeNumber.h"
#include "platform/Sprite.h"

namespace TIRQFramework {

namespace {
constexpr int kLeftButton = host::VkLButton;
}  // namespace

CFlashEntity::CFlashEntity() : m_pal(palCreate(PAL_VERSION)) {}

CFlashEntity::~CFlashEntity()
{
    m_player.reset();
    FreeSprite();
    if (m_pal)
        m_pal->Release();
}

void CFlashEntity::FreeSprite()
{
    if (m_texture && m_pal)
        m_pal->Texture_Free(m_texture);
    m_texture = 0;
    m_sprite.reset();
}

// The player keeps the listener it was made with: a later one would never
// hear a command, which a script would not otherwise learn.
void CFlashEntity::WarnListenerIgnored()
{
    CLog::Instance().Warning("Flash listener ignored: the movie keeps the listener its first Start gave it.");
}

bool CFlashEntity::StartOwned(const char* file, float x, float y, float width, float height,
                              std::unique_ptr<CFlashListener> listener)
{
    // A listener the player does not take is reported by Start and freed
    // on return.
    CFlashListener* given = listener.get();
    if (!m_player && listener)
        m_ownedListener = std::move(listener);
    return Start(file, x, y, width, height, given);
}

bool CFlashEntity::Start(const char* file, float x, float y, float width, float height, CFlashListener* listener)
{
    if (m_player && listener && listener != m_player->GetListener())
        WarnListenerIgnored();
    // Whatever fails below leaves no sprite, texture or movie for Update
    // and Render.
    FreeSprite();
    if (m_player)
        m_player->Unload();
    const int w = std::isfinite(width) ? static_cast<int>(std::max(0.0f, std::min(width, 16384.0f))) : 0;
    const int h = std::isfinite(height) ? static_cast<int>(std::max(0.0f, std::min(height, 16384.0f))) : 0;
    m_texture = w > 0 && h > 0 && m_pal ? m_pal->Texture_Create(w, h) : 0;
    if (!m_texture) {
        CLog::Instance().Warning("Flash texture not created.");
        return false;
    }
    SetXY(x, y);
    m_width = width;
    m_height = height;
    m_sprite = std::make_unique<palSprite>(m_texture, 0.0f, 0.0f, width, height);
    if (!m_player)
        m_player = std::make_unique<CFlashPlayer>(listener);
    char* path = m_pal->Resource_MakePath(file ? file : "");
    const bool loaded = path && m_player->Load(path, w, h);
    if (!loaded) {
        FreeSprite();
        return false;
    }
    m_player->SetQuality(2);
    m_player->GotoFrame(0);
    m_player->Play();
    return true;
}

void CFlashEntity::Update(float dt)
{
    if (!m_player)
        return;
    PassInput();
    if (!m_player)
        return;
    m_player->Advance(dt);
    m_player->Poll();
    if (m_player->NeedsRedraw()) {
        // Cleared first: a change noticed while drawing asks for the next frame.
        m_player->ClearRedraw();
        if (m_player->Draw())
            CopyFrame();
        else
            m_player->Invalidate();
    }
}

void CFlashEntity::CopyFrame()
{
    const uint32_t* bits = m_player->GetBits();
    if (!m_texture || !bits)
        return;
    const int w = m_player->GetWidth(), h = m_player->GetHeight();
    uint32_t* texels = m_pal->Texture_Lock(m_texture, false, 0, 0, w, h);
    if (!texels)
        return;
    const int pitch = m_pal->Texture_GetWidth(m_texture, false);
    for (int y = 0; y < h; ++y)
        std::memcpy(texels + static_cast<size_t>(y) * pitch, bits + static_cast<size_t>(y) * w,
                    static_cast<size_t>(w) * 4);
    m_pal->Texture_Unlock(m_texture);
}

void CFlashEntity::PassInput()
{
    const float left = GetScrX() - m_width * 0.5f;
    const float top = GetScrY() - m_height * 0.5f;
    palInputEvent event;
    for (int i = 0; m_player && m_pal->Input_GetFrameEvent(i, &event); ++i) {
        const int x = host::WholeNumber(event.x - left);
        const int y = host::WholeNumber(event.y - top);
        switch (event.type) {
        case INPUT_MOUSEMOVE:
            m_player->SendMouse(CFlashPlayer::Mouse::Move, x, y, m_leftHeld);
            break;
        case INPUT_MBUTTONDOWN:
            if (event.key == kLeftButton) {
                m_leftHeld = true;
                m_player->SendMouse(CFlashPlayer::Mouse::LeftDown, x, y);
            }
            break;
        case INPUT_MBUTTONUP:
            if (event.key == kLeftButton) {
                m_leftHeld = false;
                m_player->SendMouse(CFlashPlayer::Mouse::LeftUp, x, y);
            }
            break;
        default:
            break;
        }
    }
}

void CFlashEntity::Render()
{
    if (!m_sprite)
        return;
    const float opacity = std::min(1.0f, std::max(0.0f, GetScrOpacity()));
    const uint32_t alpha = static_cast<uint32_t>(255.0f * opacity);
    m_sprite->SetColor(alpha << 24 | 0x00FFFFFFu);
    const float x = GetScrX(), y = GetScrY();
    m_sprite->RenderStretch(x - m_width / 2, y - m_height / 2, x + m_width / 2, y + m_height / 2);
}

void CFlashEntity::SetQuality(int index)
{
    if (m_player)
        m_player->SetQuality(index == 0 ? 0 : index == 1 ? 1 : 2);
}

bool CFlashEntity::IsPlaying() { return m_player && m_player->HasMovie() && m_player->IsPlaying(); }

void CFlashEntity::Pause()
{
    if (m_player)
        m_player->Pause();
}

void CFlashEntity::Unpause()
{
    if (m_player)
        m_player->Unpause();
}

void CFlashEntity::Back()
{
    if (m_player) {
        m_player->Back();
        m_player->Play();
    }
}

void CFlashEntity::Rewind()
{
    if (m_player) {
        m_player->Rewind();
        m_player->Play();
    }
}

void CFlashEntity::Forward()
{
    if (m_player) {
        m_player->Forward();
        m_player->Play();
    }
}

void CFlashEntity::GotoFrame(int frame)
{
    if (m_player) {
        m_player->GotoFrame(frame);
        m_player->Play();
    }
}

int CFlashEntity::GetCurrentFrame() { return m_player && m_player->HasMovie() ? m_player->CurrentFrame() : -1; }

int CFlashEntity::GetTotalFrames() { return m_player && m_player->HasMovie() ? m_player->GetTotalFrames() : -1; }

bool CFlashEntity::GetLoopPlay() { return m_player && m_player->GetLoop(); }

void CFlashEntity::SetLoopPlay(bool loop)
{
    if (m_player)
        m_player->SetLoop(loop);
}

CFlashEntity* CreateFlashEntity(const char* file, float x, float y, float width, float height)
{
    CEngine* engine = CEngine::Instance();
    if (!engine || !engine->GetEntityManager()) {
        CLog::Instance().Warning("CreateFlashEntity: there is no entity manager.");
        return nullptr;
    }
    CFlashEntity* entity = new CFlashEntity;
    entity->Start(file, x, y, width, height, nullptr);
    engine->GetEntityManager()->RegisterEntity(entity);
    return entity;
}

}  // namespace TIRQFramework
