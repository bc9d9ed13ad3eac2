#pragma once
// An SWF movie in the scene: its frames are copied into a texture whenever
// the movie has changed, drawn as a rectangle centred on the entity, and
// every mouse event of the frame reaches the movie.

#include <memory>
#include <string>

#include "framework/Entity.h"
#include "framework/FlashPlayer.h"
#include "platform/PAL.h"

class palSprite;

namespace TIRQFramework {

class CFlashEntity : public CEntity
{
public:
    CFlashEntity();
    ~CFlashEntity() override;

    void Update(float dt) override;
    void Render() override;

    // Shows `file` (a resource name) at (x, y) with the given size. False
    // when the texture or the movie could not be made; the entity then
    // draws and plays nothing, the movie it showed before ended too. A second start keeps the player and its first listener.
    bool Start(const char* file, float x, float y, float width, float height, CFlashListener* listener);
    // Keeps a listener the entity owns for as long as its player lives (one
    // made for a script); the first one given stays.
    bool StartOwned(const char* file, float x, float y, float width, float height,
                    std::unique_ptr<CFlashListener> listener);

    void SetQuality(int index);
    bool IsPlaying();
    void Pause();
    void Unpause();
    void Back();
    void Rewind();
    void Forward();
    void GotoFrame(int frame);
    int GetCurrentFrame();
    int GetTotalFrames();
    bool GetLoopPlay();
    void SetLoopPlay(bool loop);

    CFlashPlayer* GetPlayer() const { return m_player.get(); }
    HTEXTURE GetTexture() const { return m_texture; }
    const palSprite* GetSprite() const { return m_sprite.get(); }
    // The movie's listener, null without a player or listener.
    const CFlashListener* GetListener() const { return m_player ? m_player->GetListener() : nullptr; }

private:
    void WarnListenerIgnored();
    void FreeSprite();
    void CopyFrame();
    void PassInput();

    std::unique_ptr<CFlashListener> m_ownedListener;  // outlives the player
    std::unique_ptr<CFlashPlayer> m_player;
    std::unique_ptr<palSprite> m_sprite;
    HTEXTURE m_texture = 0;
    float m_width = 0;
    float m_height = 0;
    bool m_leftHeld = false;  // as the events passed to the movie left it
    PAL* m_pal;
};

// A new entity started with `file` and no listener, handed to the entity
// manager; it is returned also when the start failed.
CFlashEntity* CreateFlashEntity(const char* file, float x, float y, float width, float height);

}  // namespace TIRQFramework
