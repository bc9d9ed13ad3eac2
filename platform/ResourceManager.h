#pragma once
// The resource-script manager: holds the descriptions a resource script
// defines, builds each resource on its first request and frees resources by
// group while keeping their descriptions. Textures, raw files, sounds, music,
// streams and string tables that no script names can be asked for by file
// name: they are loaded once and a description is added for them.
//
// Everything handed out stays the manager's: callers must not free it, and
// it becomes invalid when its group is purged, the script is changed or the
// manager is destroyed. Group 0 as an argument means every group. A sprite
// or animation asked for as a share stays valid while the share is held,
// and a purge leaves it and its texture alone until then.

#include <list>
#include <memory>

#include "platform/PAL.h"
#include "platform/ResourceDescriptions.h"

class palResourceManager {
public:
    explicit palResourceManager(const char* scriptName = nullptr);
    ~palResourceManager();
    palResourceManager(const palResourceManager&) = delete;
    palResourceManager& operator=(const palResourceManager&) = delete;

    // Forgets everything, then reads the script when a name is given.
    void ChangeScript(const char* scriptName = nullptr);
    // Builds every resource of the group (0: all); false when one failed,
    // after which nothing more of the pass is built.
    bool Precache(int group = 0);
    // Frees the group's resources, except those shared out (and the textures
    // they show); the descriptions stay for the next request.
    void Purge(int group = 0);
    void RemoveAll();

    // Built on demand; an unknown name is loaded as a file of that name and
    // added to the group given.
    void* GetResource(const char* name, int group = 0);
    HTEXTURE GetTexture(const char* name, int group = 0);
    HEFFECT GetEffect(const char* name, int group = 0);
    HMUSIC GetMusic(const char* name, int group = 0);
    HSTREAM GetStream(const char* name, int group = 0);
    palStringTable* GetStringTable(const char* name, int group = 0);

    // Built on demand; 0 for a name no description has.
    HTARGET GetTarget(const char* name);
    palSprite* GetSprite(const char* name);
    palAnimation* GetAnimation(const char* name);
    // The same, shared: for whoever keeps showing it.
    std::shared_ptr<palSprite> ShareSprite(const char* name);
    std::shared_ptr<palAnimation> ShareAnimation(const char* name);
    // A count on a texture this manager made, for whoever keeps drawing it
    // through a copy of a sprite or animation: a purge passes over the
    // texture while a count is held. Null for any other texture.
    std::shared_ptr<const void> HoldTexture(HTEXTURE texture);
    palFont* GetFont(const char* name);
    palParticleSystem* GetParticleSystem(const char* name);
    palDistortionMesh* GetDistortionMesh(const char* name);

    // The newest description of that kind with that exact name, or null.
    ResDesc* FindRes(int kind, const char* name);
    // Puts a description at the head of its kind's list.
    void AddRes(int kind, std::unique_ptr<ResDesc> description);

private:
    template <typename Desc>
    Desc* Find(int kind, const char* name) {
        return static_cast<Desc*>(FindRes(kind, name));
    }
    template <typename Desc, typename Load>
    auto GetOrLoad(int kind, const char* name, int group, Load load) -> decltype(load());

    std::list<std::unique_ptr<ResDesc>> lists[RESOURCE_KIND_COUNT];
    PAL* pal;
};
