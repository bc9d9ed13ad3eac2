// Script access to sprites and frame animations: the classes "spr",
// "Animation" and "CAnimation" and the free functions that create animations
// and read and write colours as text.
#include "Norvane/Core/Log/Log.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Graphics/Animation.h"
#include "Norvane/Graphics/AnimationScriptHolder.h"

#include <luabind/luabind.hpp>

namespace Norvane {

CStaleAnimationError::CStaleAnimationError() : std::runtime_error("attempt to use a deleted animation") {}

namespace detail {

namespace {

void PushStaleAnimationMessage(lua_State* L, const CStaleAnimationError& error)
{
    lua_pushstring(L, error.what());
}

}  // namespace

void InstallStaleAnimationHandler()
{
    // The handler list is the process's, not the state's: once is enough.
    static const bool installed = [] {
        luabind::register_exception_handler<CStaleAnimationError>(&PushStaleAnimationMessage);
        SetStaleObjectMessage<CScriptAnimationHolder>(CStaleAnimationError().what());
        // Pictures that entities own (a button's sprites, an animation
        // entity's animation) reach the scripts through value holders.
        DeclareCheckedScriptValue<palSprite>();
        DeclareCheckedScriptValue<palAnimation>();
        return true;
    }();
    (void)installed;
}

void PushPicture(lua_State* L, palSprite* picture)
{
    if (!picture) {
        lua_pushnil(L);
        return;
    }
    if (CAnimation* counted = dynamic_cast<CAnimation*>(picture))
        luabind::detail::make_instance(L, CScriptAnimationHolder::Observe(counted));
    else
        luabind::detail::make_instance(L, picture);
}

}  // namespace detail

namespace {

// The colour of corner i, 0 to 3; another index is refused with a Warning
// row and answers 0.
uint32_t GetCornerColor(const palSprite* sprite, int i)
{
    if (i < 0 || i > 3) {
        LOG_CHECK_WARNING("the corner index " + std::to_string(i) + " is not in 0..3");
        return 0;
    }
    return sprite->GetColor(i);
}

float GetHotX(const palSprite* sprite)
{
    float x, y;
    sprite->GetHotSpot(&x, &y);
    return x;
}

float GetHotY(const palSprite* sprite)
{
    float x, y;
    sprite->GetHotSpot(&x, &y);
    return y;
}

void SetFlip(palSprite* sprite, bool x, bool y, bool hotSpot)
{
    sprite->SetFlip(x, y, hotSpot);
}

// A rate that is not finite or is negative is refused with a Warning row.
void SetFrameRate(palAnimation* animation, float fps)
{
    if (!palIsFrameRate(fps)) {
        LOG_CHECK_WARNING("the frame rate " + std::to_string(fps) + " is refused");
        return;
    }
    animation->SetSpeed(fps);
}

void Rewind(palAnimation* animation)
{
    animation->Rewind();
}

// A counted animation counts the texture it draws.
void SetTexture(palAnimation* animation, HTEXTURE texture)
{
    if (CAnimation* counted = dynamic_cast<CAnimation*>(animation))
        counted->SetTexture(texture);
    else
        animation->SetTexture(texture);
}

void SetTextureRect(palAnimation* animation, float x, float y, float w, float h)
{
    animation->SetTextureRect(x, y, w, h);
}

ScriptOwnedAnimation ScriptCreateAnimationByTextureName(const std::string& name)
{
    return {CreateAnimationByTextureName(name)};
}

ScriptOwnedAnimation ScriptCloneAnimation(const CAnimation* animation)
{
    return {CloneAnimation(animation)};
}

}  // namespace

void RegisterAnimationBindings()
{
    using namespace luabind;
    detail::InstallStaleAnimationHandler();
    module(CScriptManager::Instance()->GetState())[
        class_<palSprite>("spr")
            .def("SetFlip", &SetFlip)
            .def("GetColor", &GetCornerColor)
            .def("GetWidth", &palSprite::GetWidth)
            .def("GetHeight", &palSprite::GetHeight),
        class_<palAnimation, palSprite>("Animation")
            .def("Play", &palAnimation::Play)
            .def("Stop", &palAnimation::Stop)
            .def("Resume", &palAnimation::Resume)
            .def("IsPlaying", &palAnimation::IsPlaying)
            .def("GetFrame", &palAnimation::GetFrame)
            .def("SetFrame", &palAnimation::SetFrame)
            .def("GetFrames", &palAnimation::GetFrames)
            .def("SetFrames", &palAnimation::SetFrames)
            .def("Rewind", &Rewind)
            .def("SetMode", &palAnimation::SetMode)
            .def("GetMode", &palAnimation::GetMode)
            .def("SetHotSpot", &palAnimation::SetHotSpot)
            .def("SetBlendMode", &palAnimation::SetBlendMode)
            .def("GetWidth", &palAnimation::GetWidth)
            .def("GetHeight", &palAnimation::GetHeight)
            .def("GetSpeed", &palAnimation::GetSpeed)
            .def("SetSpeed", &SetFrameRate)
            .def("GetHotX", &GetHotX)
            .def("GetHotY", &GetHotY)
            .def("SetColor", &SetSpriteColor)
            .def("GetColorStr", &GetSpriteColorStr)
            .def("GetColor", &GetCornerColor)
            .def("ChangeTextureRect", &ChangeTextureRect)
            .def("SetTextureRect", &SetTextureRect)
            .def("SetTexture", &SetTexture)
            .def("GetTexture", &palAnimation::GetTexture),
        class_<CAnimation, palAnimation, CScriptAnimationHolder>("CAnimation"),
        def("CreateAnimationByTextureName", &ScriptCreateAnimationByTextureName),
        def("CloneAnimation", &ScriptCloneAnimation),
        def("SetSpriteColor", &SetSpriteColor),
        def("GetSpriteColorStr", &GetSpriteColorStr)
    ];
}

}  // namespace Norvane

void luabind::default_converter<Norvane::ScriptOwnedAnimation>::to(lua_State* L,
                                                                       const Norvane::ScriptOwnedAnimation& value)
{
    if (value.animation)
        luabind::detail::make_instance(L, Norvane::CScriptAnimationHolder(value.animation));
    else
        lua_pushnil(L);
}
