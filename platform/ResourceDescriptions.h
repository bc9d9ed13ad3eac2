#pragma once
// The descriptions a resource script defines, one record per kind. A
// description holds what is needed to build its resource; the resource is
// built on the first request (Get) and freed on request (Free) while the
// description stays. The owner frees before destroying.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/Animation.h"
#include "platform/DistortionMesh.h"
#include "platform/Font.h"
#include "platform/PAL.h"
#include "platform/ParticleSystem.h"
#include "platform/Sprite.h"
#include "platform/StringTable.h"

class palResourceManager;

// The kinds, in the order of the manager's lists.
enum ResourceKind {
    RES_SCRIPT,
    RES_RESOURCE,
    RES_TEXTURE,
    RES_EFFECT,
    RES_MUSIC,
    RES_STREAM,
    RES_TARGET,
    RES_SPRITE,
    RES_ANIMATION,
    RES_FONT,
    RES_PARTICLE,
    RES_DISTORT,
    RES_STRTABLE,
    RESOURCE_KIND_COUNT
};

class ResDesc {
public:
    ResDesc();
    virtual ~ResDesc();
    ResDesc(const ResDesc&) = delete;
    ResDesc& operator=(const ResDesc&) = delete;

    // Builds the resource when it is not built yet; false when it is not
    // built (a later call tries again).
    virtual bool Build(palResourceManager* rm) = 0;
    virtual void Free() = 0;
    // Built and shared with someone besides the description: a purge
    // passes over it.
    virtual bool InUse() const { return false; }
    // The texture the resource draws with, 0 for none.
    virtual HTEXTURE ShownTexture() const { return 0; }

    std::string name;
    int resgroup = 0;

protected:
    PAL* pal;
};

// A description whose resource is a platform handle.
template <typename Handle>
class HandleDesc : public ResDesc {
public:
    ~HandleDesc() override = default;
    Handle Get(palResourceManager* rm) {
        Build(rm);
        return handle;
    }
    Handle handle = 0;
};

// A description whose resource is an object it shares with those that
// keep showing it (Share): such an object outlives every later purge, the
// script change and the manager for as long as one of them holds it.
template <typename Object>
class ObjectDesc : public ResDesc {
public:
    Object* Get(palResourceManager* rm) {
        Build(rm);
        return object.get();
    }
    std::shared_ptr<Object> Share(palResourceManager* rm) {
        Build(rm);
        return object;
    }
    void Free() override { object.reset(); }
    bool InUse() const override { return object && object.use_count() > 1; }
    std::shared_ptr<Object> object;
};

// The record of a parsed script file.
class RScript : public ResDesc {
public:
    bool Build(palResourceManager*) override { return false; }
    void Free() override {}

    // Parses the script file into the manager's lists; parent is the
    // tokenizer of the including script, or null.
    static void Parse(palResourceManager* rm, class RScriptParser* parent, const std::string& scriptName);
};

struct RResource : HandleDesc<void*> {
    std::string filename;
    bool Build(palResourceManager* rm) override;
    void Free() override;
};

struct RTexture : HandleDesc<HTEXTURE> {
    std::string filename;
    bool mipmap = false;
    bool Build(palResourceManager* rm) override;
    void Free() override;
    // Held by those that keep drawing the texture through copies of its
    // sprites and animations (palResourceManager::HoldTexture).
    bool InUse() const override { return handle && users.use_count() > 1; }
    std::shared_ptr<const void> users;
};

struct REffect : HandleDesc<HEFFECT> {
    std::string filename;
    bool Build(palResourceManager* rm) override;
    void Free() override;
};

struct RMusic : HandleDesc<HMUSIC> {
    std::string filename;
    int amplify = 50;
    bool Build(palResourceManager* rm) override;
    void Free() override;
};

struct RStream : HandleDesc<HSTREAM> {
    std::string filename;
    bool Build(palResourceManager* rm) override;
    void Free() override;
};

struct RTarget : HandleDesc<HTARGET> {
    int width = 256;
    int height = 256;
    bool zbuffer = false;
    bool Build(palResourceManager* rm) override;
    void Free() override;
};

struct SpriteParameters {
    std::string texname;
    float tx = 0, ty = 0, w = 0, h = 0;
    float hotx = 0, hoty = 0;
    int blend = BLEND_DEFAULT;
    uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    bool bXFlip = false, bYFlip = false;
};

struct RSprite : ObjectDesc<palSprite> {
    SpriteParameters sprite;
    bool Build(palResourceManager* rm) override;
    HTEXTURE ShownTexture() const override { return object ? object->GetTexture() : 0; }
};

struct RAnimation : ObjectDesc<palAnimation> {
    SpriteParameters sprite;
    int frames = 1;
    float fps = 12.0f;
    int mode = 4;  // forward, no ping-pong, loop
    bool Build(palResourceManager* rm) override;
    HTEXTURE ShownTexture() const override { return object ? object->GetTexture() : 0; }
};

struct RFont : ObjectDesc<palFont> {
    std::string filename;
    bool mipmap = false;
    int blend = BLEND_DEFAULT;
    uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    float scale = 1.0f, proportion = 1.0f, tracking = 0.0f, spacing = 1.0f, rotation = 0.0f;
    bool Build(palResourceManager* rm) override;
};

struct RParticle : ObjectDesc<palParticleSystem> {
    std::string filename;
    std::string spritename;
    bool Build(palResourceManager* rm) override;
    void Free() override;

private:
    // The system draws with its own copy of the sprite resource: the sprite
    // may be in another group, and purging that group must not leave the
    // system drawing a freed sprite.
    std::unique_ptr<palSprite> sprite;
};

struct RDistort : ObjectDesc<palDistortionMesh> {
    std::string texname;
    float tx = 0, ty = 0, w = 0, h = 0;
    int cols = 2, rows = 2;
    int blend = BLEND_DEFAULT;
    uint32_t color = 0xFFFFFFFF;
    float z = 0.5f;
    bool Build(palResourceManager* rm) override;
};

struct RStringTable : ObjectDesc<palStringTable> {
    std::string filename;
    bool Build(palResourceManager* rm) override;
};
