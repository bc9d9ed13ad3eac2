// The script classes and factories of the text label, the button, the
// slider, the check box, the progress bar and the text field.

#include <string>
#include <vector>

#include "Norvane/AppKit/ButtonEntity.h"
#include "Norvane/AppKit/CheckBox.h"
#include "Norvane/AppKit/ProgressBar.h"
#include "Norvane/AppKit/Slider.h"
#include "Norvane/AppKit/TextEntity.h"
#include "Norvane/AppKit/TextField.h"
#include "Norvane/Core/Localization/Localization.h"
#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/RenderClipper.h"
#include "framework/Engine.h"
#include "platform/Sprite.h"

namespace Norvane {

namespace {

using TIRQFramework::CButtonListener;

template <class T>
T* Registered(T* entity)
{
    TIRQFramework::CEngine::Instance()->GetEntityManager()->RegisterEntity(entity);
    return entity;
}

CTextEntity* MakeTextEntity(const std::string& fontName, const std::string& text)
{
    CTextEntity* entity = new CTextEntity("");
    entity->SetFontByName(fontName, false);
    entity->SetText(text);
    return Registered(entity);
}

CTextEntity* CreateTextEntity(const std::string& fontName, const std::string& key)
{
    return MakeTextEntity(fontName, CLocalization::Instance().GetString(key));
}

CTextEntity* CreateTextEntityWOLocalization(const std::string& fontName, const std::string& text)
{
    return MakeTextEntity(fontName, text);
}

// The button registers itself: the script only observes what it gets.
CButtonEntity* CreateButtonByNames(const std::string& up, const std::string& over, const std::string& down,
                                   const std::string& name, CButtonListener* listener)
{
    return new CButtonEntity(up, over, down, name, listener);
}

CButtonEntity* CreateButtonBySprites(const palSprite* up, const palSprite* over, const palSprite* down,
                                     const std::string& name, CButtonListener* listener)
{
    return new CButtonEntity(up, over, down, name, listener);
}

void SetEnterHandlerWithValue(CButtonEntity& button, const std::string& name, const luabind::object&)
{
    button.SetEventHandlerOnEnter(name);
}

void SetLeaveHandlerWithValue(CButtonEntity& button, const std::string& name, const luabind::object&)
{
    button.SetEventHandlerOnLeave(name);
}

CSlider* CreateSlider() { return Registered(new CSlider); }
CCheckBox* CreateCheckBox() { return Registered(new CCheckBox); }
CTextField* CreateTextField() { return Registered(new CTextField); }

// The bar is not registered: whoever shows it registers it later. Until
// then the script object that holds it owns it, so a bar that is never
// shown is deleted with that object rather than left behind.
luabind::object CreateProgressBar(lua_State* L)
{
    luabind::detail::make_instance(L, CScriptEntityHolder<CProgressBar>(new CProgressBar));
    luabind::object bar(luabind::from_stack(L, -1));
    lua_pop(L, 1);
    return bar;
}

float WidthOfText(const CTextEntity& entity, const std::string& text) { return entity.GetWidth(text); }
float WidthOfOwnText(const CTextEntity& entity) { return entity.GetWidth(); }

}  // namespace

void RegisterTextEntityBindings()
{
    using namespace luabind;
    using TIRQFramework::CEntity;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CTextEntity, CGUIControl, CRenderClipper>("CTextEntity")
            .def(constructor<const std::string&>())
            .def("SetFont", &CTextEntity::SetFont)
            .def("EnableClipping", &CTextEntity::EnableClipping)
            .def("GetText", &CTextEntity::GetText)
            .def("SetText", &CTextEntity::SetText)
            .def("SetTextAlignment", &CTextEntity::SetTextAlignment)
            .def("GetHeight", &CTextEntity::GetHeight)
            .def("GetTextHeight", &CTextEntity::GetTextHeight)
            .def("GetWidth", &WidthOfText)
            .def("GetWidth", &WidthOfOwnText)
            .def("SetTracking", &CTextEntity::SetTracking)
            .def("SetBorderSize", &CTextEntity::SetBorderSize)
            .def("SetColor", &CTextEntity::SetColor)
            .def("SetScale", &CTextEntity::SetScale)
            .def("GetScale", &CTextEntity::GetScale)
            .def("SetVisible", &CEntity::SetVisible)
            .def("SetSpacing", &CTextEntity::SetSpacing)
            .def("GetSpacing", &CTextEntity::GetSpacing)
            .def("SetAutoScale", &CTextEntity::SetAutoScale)
            .def("ExplodeText", &CTextEntity::ExplodeText)
            .def("SetHighlightColor", &CTextEntity::SetHighlightColor),
        def("CreateTextEntity", &CreateTextEntity),
        def("CreateTextEntityWOLocalization", &CreateTextEntityWOLocalization)
    ];
}

namespace {

// The button's own copies, watched: a setter or the button's end makes the
// script's reference stale.
ScriptHandle<palSprite> GetSpriteUpOf(const CButtonEntity& button)
{
    return HandleOf(button.GetSpriteUp(), &button, button.GetSharedSpriteUp());
}

ScriptHandle<palSprite> GetSpriteOverOf(const CButtonEntity& button)
{
    return HandleOf(button.GetSpriteOver(), &button, button.GetSharedSpriteOver());
}

ScriptHandle<palSprite> GetSpriteDownOf(const CButtonEntity& button)
{
    return HandleOf(button.GetSpriteDown(), &button, button.GetSharedSpriteDown());
}

}  // namespace

void RegisterButtonBindings()
{
    using namespace luabind;
    typedef void (CButtonEntity::*ByName)(const std::string&);
    typedef void (CButtonEntity::*BySprite)(const palSprite*);
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CButtonEntity, CGUIControl>("CButtonEntity")
            .def(constructor<const std::string&, const std::string&, const std::string&, const std::string&,
                             CButtonListener*>())
            .def(constructor<const palSprite*, const palSprite*, const palSprite*, const std::string&,
                             CButtonListener*>())
            .def("GetCaption", &CButtonEntity::GetCaption)
            .def("GetName", &CButtonEntity::GetName)
            .def("SetMouseOverScale", &CButtonEntity::SetMouseOverScale)
            .def("SetTitle", &CButtonEntity::SetTitle)
            .def("GetTitle", &CButtonEntity::GetTitle)
            .def("SetSpriteUp", static_cast<ByName>(&CButtonEntity::SetSpriteUp))
            .def("SetSpriteUp", static_cast<BySprite>(&CButtonEntity::SetSpriteUp))
            .def("SetSpriteOver", static_cast<ByName>(&CButtonEntity::SetSpriteOver))
            .def("SetSpriteOver", static_cast<BySprite>(&CButtonEntity::SetSpriteOver))
            .def("SetSpriteDown", static_cast<ByName>(&CButtonEntity::SetSpriteDown))
            .def("SetSpriteDown", static_cast<BySprite>(&CButtonEntity::SetSpriteDown))
            .def("SetPressed", &CButtonEntity::SetPressed)
            .def("GetSpriteUp", &GetSpriteUpOf)
            .def("GetSpriteOver", &GetSpriteOverOf)
            .def("GetSpriteDown", &GetSpriteDownOf)
            .def("UseRectAndTextureTestpoint", &CButtonEntity::UseRectAndTextureTestpoint)
            .def("UseRectTestpointOnly", &CButtonEntity::UseRectTestpointOnly)
            .def("DisableIfHidden", &CButtonEntity::DisableIfHidden)
            .def("IsMouseOver", &CButtonEntity::IsMouseOver)
            .def("SetEventHandlerOnEnter", &CButtonEntity::SetEventHandlerOnEnter)
            .def("SetEventHandlerOnEnter", &SetEnterHandlerWithValue)
            .def("SetEventHandlerOnLeave", &CButtonEntity::SetEventHandlerOnLeave)
            .def("SetEventHandlerOnLeave", &SetLeaveHandlerWithValue),
        def("CreateButton", &CreateButtonByNames),
        def("CreateButton", &CreateButtonBySprites)
    ];
}

void RegisterSliderBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CSlider, CGUIControl>("Slider")
            .def("GetValue", &CSlider::GetValue)
            .def("SetValue", &CSlider::SetValue)
            .def("GetKnobSize", &CSlider::GetKnobSize)
            .def("SetKnobSize", &CSlider::SetKnobSize)
            .def("IsContinuous", &CSlider::IsContinuous)
            .def("SetContinuous", &CSlider::SetContinuous)
            .def("IsDragging", &CSlider::IsDragging)
            .def("SetBackgroundTexture", &CSlider::SetBackgroundTexture)
            .def("SetFillTexture", &CSlider::SetFillTexture)
            .def("SetKnobTexture", &CSlider::SetKnobTexture)
            .def("SetNumbersTexture", &CSlider::SetNumbersTexture)
            .def("GetNumbersAnimation", &CSlider::GetNumbersAnimation),
        def("CreateSlider", &CreateSlider)
    ];
}

void RegisterCheckBoxBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CCheckBox, CGUIControl>("CheckBox")
            .def("GetState", &CCheckBox::GetState)
            .def("SetState", &CCheckBox::SetState)
            .def("SetOnTexture", &CCheckBox::SetOnTexture)
            .def("SetOffTexture", &CCheckBox::SetOffTexture),
        def("CreateCheckBox", &CreateCheckBox)
    ];
}

void RegisterProgressBarBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CProgressBar, CGUIControl>("ProgressBar")
            .def("GetProgress", &CProgressBar::GetProgress)
            .def("SetProgress", &CProgressBar::SetProgress)
            .def("GetVerticalMargin", &CProgressBar::GetVerticalMargin)
            .def("SetVerticalMargin", &CProgressBar::SetVerticalMargin)
            .def("GetHorizontalMargin", &CProgressBar::GetHorizontalMargin)
            .def("SetHorizontalMargin", &CProgressBar::SetHorizontalMargin)
            .def("SetBackgroundTexture", &CProgressBar::SetBackgroundTexture)
            .def("SetProgressTexture", &CProgressBar::SetProgressTexture),
        def("CreateProgressBar", &CreateProgressBar)
    ];
}

void RegisterTextFieldBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CTextField, CGUIControl>("Text")
            .def("GetText", &CTextField::GetText)
            .def("SetText", &CTextField::SetText)
            .def("IsEditable", &CTextField::IsEditable)
            .def("SetEditable", &CTextField::SetEditable)
            .def("GetMaxLength", &CTextField::GetMaxLength)
            .def("SetMaxLength", &CTextField::SetMaxLength)
            .def("SetTracking", &CTextField::SetTracking)
            .def("GetAcceptsSeparatorCharacters", &CTextField::GetAcceptsSeparatorCharacters)
            .def("SetAcceptsSeparatorCharacters", &CTextField::SetAcceptsSeparatorCharacters)
            .def("GetAcceptsEuropeanCharacters", &CTextField::GetAcceptsEuropeanCharacters)
            .def("SetAcceptsEuropeanCharacters", &CTextField::SetAcceptsEuropeanCharacters)
            .def("GetAcceptsCyrillicCharacters", &CTextField::GetAcceptsCyrillicCharacters)
            .def("SetAcceptsCyrillicCharacters", &CTextField::SetAcceptsCyrillicCharacters),
        def("CreateTextField", &CreateTextField)
    ];
}

}  // namespace Norvane
