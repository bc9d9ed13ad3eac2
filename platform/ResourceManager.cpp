/*
 * Keeps one list of descriptions per ResourceKind and answers requests by name through them.
 * ChangeScript empties the lists and lets the script parser fill them through AddRes. The Get and
 * Share methods find a description with FindRes and have it build its resource on demand.
 * GetOrLoad and GetStringTable add descriptions for file names no script defines. Purge and
 * RemoveAll free resources through the descriptions. Shares and HoldTexture counts keep a purge
 * away from what callers still show.
 */
#include "platform/ResourceManager.h"

#include <set>

#include "platform/Animation.h"
#include "platform/DistortionMesh.h"
#include "platform/Font.h"
#include "platform/ParticleSystem.h"
#include "platform/ResourceImage.h"
#include "platform/ResourceScriptParser.h"
#include "platform/Sprite.h"
#include "platform/StringTable.h"

palResourceManager::palResourceManager(const char* scriptName) : pal(palCreate(PAL_VERSION)) {
    ChangeScript(scriptName);
}

palResourceManager::~palResourceManager() {
    // Every resource is freed through its description before the manager's own PAL reference is
    // released.
    RemoveAll();
    if (pal)
        pal->Release();
}

void palResourceManager::ChangeScript(const char* scriptName) {
    RemoveAll();
    if (!scriptName)
        return;
    // The parser adds descriptions through AddRes, including RES_SCRIPT records for the files it
    // has read.
    RScript::Parse(this, nullptr, scriptName);
    // The records of parsed scripts only guard against repeated includes.
    for (auto& description : lists[RES_SCRIPT])
        description->Free();
    lists[RES_SCRIPT].clear();
}

void palResourceManager::RemoveAll() {
    for (auto& list : lists) {
        for (auto& description : list)
            description->Free();
        list.clear();
    }
}

bool palResourceManager::Precache(int group) {
    bool ok = true;
    for (auto& list : lists)
        for (auto& description : list)
            if (ok && (!group || description->resgroup == group))
                ok = description->Build(this);
    return ok;
}

void palResourceManager::Purge(int group) {
    // Shared descriptions in any group count here, not only those of the purged group. So purging
    // group 2 keeps a group-2 texture that a shared sprite of group 1 still draws.
    std::set<HTEXTURE> shown;
    for (auto& list : lists)
        for (auto& description : list)
            if (description->InUse())
                shown.insert(description->ShownTexture());
    for (int kind = 0; kind < RESOURCE_KIND_COUNT; ++kind) {
        for (auto& description : lists[kind]) {
            if (group && description->resgroup != group)
                continue;
            if (description->InUse())
                continue;
            // A texture held through HoldTexture is already passed over as InUse. This check also
            // keeps textures whose only users are shared sprites and animations.
            if (kind == RES_TEXTURE && shown.count(static_cast<RTexture*>(description.get())->handle))
                continue;
            description->Free();
        }
    }
}

ResDesc* palResourceManager::FindRes(int kind, const char* name) {
    if (kind < 0 || kind >= RESOURCE_KIND_COUNT || !name)
        return nullptr;
    // Stored names are cut to RESOURCE_NAME_LENGTH, so a longer name is cut the same way before
    // comparing; the comparison is exact and keeps letter case.
    const std::string kept = std::string(name).substr(0, RESOURCE_NAME_LENGTH);  // as names are stored
    for (auto& description : lists[kind])
        if (description->name == kept)
            return description.get();
    return nullptr;
}

void palResourceManager::AddRes(int kind, std::unique_ptr<ResDesc> description) {
    // A kind out of range is dropped, and the description is destroyed with its unique_ptr.
    if (kind >= 0 && kind < RESOURCE_KIND_COUNT)
        lists[kind].push_front(std::move(description));
}

// A found description answers with its resource; an unknown name is loaded
// and, when that worked, added with the name as its file name.
template <typename Desc, typename Load>
auto palResourceManager::GetOrLoad(int kind, const char* name, int group, Load load) -> decltype(load()) {
    if (Desc* found = Find<Desc>(kind, name))
        return found->Get(this);
    if (!name)
        return 0;
    auto loaded = load();
    // A failed load adds nothing and returns the empty handle, so a later request tries to load
    // the file again.
    if (!loaded)
        return loaded;
    std::unique_ptr<Desc> added(new Desc);
    // The file name is stored cut to the same length as the name, and a rebuild after a purge
    // loads from that stored name.
    added->name = added->filename = std::string(name).substr(0, RESOURCE_NAME_LENGTH);
    added->resgroup = group;
    // With the handle already set, the description's Build finds the resource built and does not
    // load it a second time.
    added->handle = loaded;
    AddRes(kind, std::move(added));
    return loaded;
}

void* palResourceManager::GetResource(const char* name, int group) {
    return GetOrLoad<RResource>(RES_RESOURCE, name, group, [&] { return pal->Resource_Load(name); });
}

HTEXTURE palResourceManager::GetTexture(const char* name, int group) {
    return GetOrLoad<RTexture>(RES_TEXTURE, name, group,
                               [&] { return LoadResourceImage(pal, name, false, "image of a sprite's texture"); });
}

HEFFECT palResourceManager::GetEffect(const char* name, int group) {
    return GetOrLoad<REffect>(RES_EFFECT, name, group, [&] { return pal->Effect_Load(name); });
}

HMUSIC palResourceManager::GetMusic(const char* name, int group) {
    return GetOrLoad<RMusic>(RES_MUSIC, name, group, [&] { return pal->Music_Load(name); });
}

HSTREAM palResourceManager::GetStream(const char* name, int group) {
    return GetOrLoad<RStream>(RES_STREAM, name, group, [&] { return pal->Stream_Load(name); });
}

palStringTable* palResourceManager::GetStringTable(const char* name, int group) {
    if (RStringTable* found = Find<RStringTable>(RES_STRTABLE, name))
        return found->Get(this);
    if (!name)
        return nullptr;
    std::unique_ptr<RStringTable> added(new RStringTable);
    added->name = added->filename = std::string(name).substr(0, RESOURCE_NAME_LENGTH);
    added->resgroup = group;
    // The table object is made at once and given to the description, instead of through GetOrLoad,
    // whose load step yields a handle.
    added->object.reset(new palStringTable(name));
    palStringTable* table = added->object.get();
    AddRes(RES_STRTABLE, std::move(added));
    return table;
}

HTARGET palResourceManager::GetTarget(const char* name) {
    RTarget* found = Find<RTarget>(RES_TARGET, name);
    return found ? found->Get(this) : 0;
}

palSprite* palResourceManager::GetSprite(const char* name) {
    RSprite* found = Find<RSprite>(RES_SPRITE, name);
    return found ? found->Get(this) : nullptr;
}

palAnimation* palResourceManager::GetAnimation(const char* name) {
    RAnimation* found = Find<RAnimation>(RES_ANIMATION, name);
    return found ? found->Get(this) : nullptr;
}

std::shared_ptr<palSprite> palResourceManager::ShareSprite(const char* name) {
    RSprite* found = Find<RSprite>(RES_SPRITE, name);
    return found ? found->Share(this) : nullptr;
}

std::shared_ptr<palAnimation> palResourceManager::ShareAnimation(const char* name) {
    RAnimation* found = Find<RAnimation>(RES_ANIMATION, name);
    return found ? found->Share(this) : nullptr;
}

std::shared_ptr<const void> palResourceManager::HoldTexture(HTEXTURE texture) {
    if (!texture)
        return nullptr;
    // The first description holding that handle gets the count; textures are compared by handle
    // only.
    for (auto& description : lists[RES_TEXTURE]) {
        auto* made = static_cast<RTexture*>(description.get());
        if (made->handle != texture)
            continue;
        if (!made->users)
            made->users = std::make_shared<char>();
        return made->users;
    }
    // A texture this manager did not make, or one whose description has been freed, gets no count
    // and so no protection from a purge.
    return nullptr;
}

palFont* palResourceManager::GetFont(const char* name) {
    RFont* found = Find<RFont>(RES_FONT, name);
    return found ? found->Get(this) : nullptr;
}

palParticleSystem* palResourceManager::GetParticleSystem(const char* name) {
    RParticle* found = Find<RParticle>(RES_PARTICLE, name);
    return found ? found->Get(this) : nullptr;
}

palDistortionMesh* palResourceManager::GetDistortionMesh(const char* name) {
    RDistort* found = Find<RDistort>(RES_DISTORT, name);
    return found ? found->Get(this) : nullptr;
}
