#include "src/Screens/CreditsScreen.h"

#include <cstdint>
#include <vector>

#include "Norvane/Core/Localization/Localization.h"
#include "src/Base/GameScriptRegistrations.h"
#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/Engine.h"
#include "platform/Font.h"
#include "platform/PAL.h"
#include "platform/ResourceManager.h"
#include "platform/Sprite.h"
#include "src/Screens/SharedFontLook.h"

using TIRQFramework::CEngine;

namespace {

const char kFontFile[] = "data/FontUnicode/comics.fnt";
const int kAlignCentre = 2;
const std::uint32_t kWhite = 0x00FFFFFF;
const std::uint32_t kTitleColour = 0x00FFFF9B;

struct RoleSection {
    const char* roleKey;
    std::vector<const char*> names;
};

const RoleSection kSections[] = {
    {"CREDITS_PRODUCERS", {"Marek Olsvang", "Ilse Brandqvist", "Tomas Reyhill"}},
    {"CREDITS_GAME_DESIGN", {"Nadia Ferrow"}},
    {"CREDITS_HEAD_OF_PROGRAMMING", {"Oskar Lindemar"}},
    {"CREDITS_PROGRAMMING", {"Petra Vandel", "Jonah Kessry", "Lena Orvik", "Sami Halvard"}},
    {"CREDITS_ART_DIRECTOR", {"Greta Mollin"}},
    {"CREDITS_LEAD_ARTIST", {"Viktor Ashdane"}},
    {"CREDITS_ARTISTS",
     {"Anya Corwell", "Bram Tessaly", "Cora Finnick", "Dmitri Valosh", "Elin Harrowby", "Felix Ormand",
      "Hanna Seldrup", "Ivo Kastell"}},
    {"CREDITS_3D",
     {"Juna Pellmark", "Karl Odenfeld", "Lisa Merrow", "Milo Trask", "Nora Quillby", "Otto Raskin",
      "Pia Sunderholm", "Rune Valcke"}},
    {"CREDITS_QUALITY_ASSURANCE", {"Selma Horvik", "Tobin Aldercott"}},
    {"CREDITS_MUSIC_SOUND", {"Ulla Brenstad", "Wendel Corry"}},
};

// Plain ASCII: the game's fonts need not have a copyright sign.
const char kOwnerLine[] = "Copyright (C) Taldor Game Studios";

// The application's screen: the platform layer's, 1024 x 768 without one.
void ScreenSize(float& w, float& h)
{
    w = 1024.0f;
    h = 768.0f;
    CEngine* engine = CEngine::Instance();
    if (PAL* pal = engine ? engine->GetPAL() : nullptr) {
        w = static_cast<float>(pal->System_GetStateInt(PAL_SCREENWIDTH));
        h = static_cast<float>(pal->System_GetStateInt(PAL_SCREENHEIGHT));
    }
}

// A logo of the resource script centred on (x, y), tinted for this draw
// only: the sprite is shared.
void DrawLogo(const char* name, float x, float y, float scale, std::uint32_t colour)
{
    CEngine* engine = CEngine::Instance();
    palResourceManager* resources = engine ? engine->GetResourceManager() : nullptr;
    palSprite* logo = resources ? resources->GetSprite(name) : nullptr;
    if (!logo)
        return;
    std::uint32_t saved[4];
    for (int i = 0; i < 4; ++i)
        saved[i] = logo->GetColor(i);
    logo->SetColor(colour);
    logo->RenderEx(x, y, 0.0f, scale);
    for (int i = 0; i < 4; ++i)
        logo->SetColor(saved[i], i);
}

}  // namespace

CreditsScreen::CreditsScreen(const std::string& name) : Norvane::CScreenEx(name)
{
    float w = 0.0f, h = 0.0f;
    ScreenSize(w, h);
    SetRect(0.0f, 0.0f, w, h);
}

CreditsScreen::~CreditsScreen() = default;

void CreditsScreen::SetRect(float x, float y, float w, float h)
{
    m_rectX = x;
    m_rectY = y;
    m_rectW = w;
    m_rectH = h;
    SetClippingRect(x, y, w, h);
    m_rollY = y + h;
}

void CreditsScreen::Update(float dt)
{
    Norvane::CScreenEx::Update(dt);
    if (m_rollStopped)
        return;
    m_rollY -= m_speed * dt;
    if (m_rollHeight > 0.0f && m_rollY + m_rollHeight < m_rectY) {
        // Pausing the screen would pause its buttons with it and leave the
        // player on an empty screen with no way out.
        if (m_cyclic)
            m_rollY = m_rectY + m_rectH;
        else
            m_rollStopped = true;
    }
}

void CreditsScreen::Render()
{
    const bool draw = BeginClipping();
    const float s = GetScrScale();
    const float cx = m_rectX + m_rectW * 0.5f;
    const std::uint32_t alpha = static_cast<std::uint32_t>(255.0f * GetScrOpacity());
    const std::uint32_t white = alpha << 24 | kWhite;
    const std::uint32_t title = alpha << 24 | kTitleColour;
    palFont* font = draw ? Norvane::CResourceManager::Instance()->GetFont(kFontFile, true, false).GetValue() : nullptr;
    const CSharedFontLook restore(font);
    if (font)
        font->scale = 1.2f * s;

    if (draw) {
        DrawLogo("TaldorLogoMini", cx, m_rollY + 64.0f * s, s, white);
        DrawLogo("VTLogoCredits", cx, m_rollY + 270.0f * s, s, white);
    }

    const CLocalization& texts = CLocalization::Instance();
    float y = m_rollY + 420.0f * s;
    for (const RoleSection& section : kSections) {
        if (font) {
            font->SetColor(title);
            font->Render(cx, y, kAlignCentre, texts.GetString(section.roleKey).c_str());
            font->SetColor(white);
        }
        y += 15.0f * s;
        for (const char* person : section.names) {
            y += 40.0f * s;
            if (font)
                font->Render(cx, y, kAlignCentre, person);
        }
        y += 100.0f * s;
    }
    if (font) {
        font->SetColor(title);
        const std::string rights = std::string(kOwnerLine) + "\n " + texts.GetString("ALL_RIGHTS");
        font->Render(cx, y, kAlignCentre, rights.c_str());
    }
    m_rollHeight = y + 3.0f * (40.0f * s) - m_rollY;
    EndClipping();
}

void CreditsScreen::ButtonPress(const std::string&)
{
    Norvane::PlayEngineSound("BtnPress");
    Destroy();
    if (Norvane::CEntityManager* manager = Norvane::EngineEntityManager())
        manager->ReleaseFocus(this);
}

void CreditsScreen::OnButtonPress(const std::string& name)
{
    ButtonPress(name);
}

void CreditsScreen::OnButtonMouseEnter(const std::string&)
{
    Norvane::PlayEngineSound("BtnOver");
}

CreditsScreen* CreateCreditsScreen()
{
    return new CreditsScreen("credits");
}

namespace Norvane {

void RegisterCreditsScreenBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CreditsScreen, CScreenEx, CRenderClipper>("CreditsScreen")
            .def("SetCyclic", &CreditsScreen::SetCyclic)
            .def("SetSpeed", &CreditsScreen::SetSpeed)
            .def("SetRect", &CreditsScreen::SetRect),
        def("CreateCreditsScreen", &CreateCreditsScreen)
    ];
}

}  // namespace Norvane
