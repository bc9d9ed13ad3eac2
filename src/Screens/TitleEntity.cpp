#include "src/Screens/TitleEntity.h"

#include "Norvane/Core/Resources/ResourceManager.h"
#include "Norvane/Engine/Audio/AudioManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "framework/AnimationEffector.h"
#include "framework/Engine.h"
#include "platform/Font.h"
#include "src/Screens/SharedFontLook.h"

using TIRQFramework::CAnimationEffector;
using TIRQFramework::CEngine;

namespace {

const float kLetterDelay = 0.05f;
const int kAlignLeft = 0;

void SetStyleKeys(CAnimationEffector& effector, int style, float d, float x)
{
    switch (style) {
    case 0:
        for (auto key : {std::make_pair(0.0f, 0.0f), {d, 1.0f}, {d + 4.0f, 1.0f}, {d + 4.3f, 0.0f}})
            effector.SetKey(CAnimationEffector::TRACK_OPACITY, key.first, key.second);
        effector.SetKey(CAnimationEffector::TRACK_X, 0, x);
        for (auto key : {std::make_pair(0.0f, -180.0f), {d + 0.4f, 0.0f}, {d + 0.8f, -15.0f}, {d + 1.2f, 0.0f},
                         {d + 1.6f, -8.0f}, {d + 2.0f, 0.0f}})
            effector.SetKey(CAnimationEffector::TRACK_Y, key.first, key.second);
        break;
    case 1:
        for (auto key : {std::make_pair(0.0f, 0.0f), {d, 1.0f}, {d + 2.2f, 1.0f}, {d + 2.5f, 0.0f}})
            effector.SetKey(CAnimationEffector::TRACK_OPACITY, key.first, key.second);
        for (auto key : {std::make_pair(0.0f, 0.0f), {d + 0.1f, 1.3f}, {d + 0.2f, 1.0f}})
            effector.SetKey(CAnimationEffector::TRACK_SCALE, key.first, key.second);
        for (auto key : {std::make_pair(0.0f, x), {d + 0.1f, x - 3}, {d + 0.2f, x}})
            effector.SetKey(CAnimationEffector::TRACK_X, key.first, key.second);
        for (auto key : {std::make_pair(0.0f, 0.0f), {d + 0.1f, 3.0f}, {d + 0.2f, 0.0f}})
            effector.SetKey(CAnimationEffector::TRACK_Y, key.first, key.second);
        break;
    case 2:
        for (auto key : {std::make_pair(0.0f, 0.0f), {d, 0.0f}, {d + 0.2f, 1.0f}, {d + 2.5f, 1.0f}, {d + 2.8f, 0.0f}})
            effector.SetKey(CAnimationEffector::TRACK_OPACITY, key.first, key.second);
        break;
    default:
        break;
    }
}

}  // namespace

CLetterEntity::CLetterEntity(char letter, const std::string& fontFile) : m_letter(letter), m_fontFile(fontFile)
{
}

void CLetterEntity::Render()
{
    palFont* font = Norvane::CResourceManager::Instance()->GetFont(m_fontFile, true, false).GetValue();
    if (!font)
        return;
    const CSharedFontLook restore(font);
    const uint32_t alpha = static_cast<uint32_t>(GetScrOpacity() * 255.0f);
    font->SetColor((alpha << 24) | 0x00FFFFFF);
    font->rotation = GetAngle();
    font->scale = GetScale();
    font->printf(GetScrX(), GetScrY() - 30.0f * GetScale() - 20.0f, kAlignLeft, "%c", m_letter);
}

void CTitleEntity::Build(const std::string& text, const std::string& fontFile, int style)
{
    CEngine* engine = CEngine::Instance();
    Norvane::CEntityManager* manager = engine ? engine->GetEntityManager() : nullptr;
    palFont* font = Norvane::CResourceManager::Instance()->GetFont(fontFile, true, false).GetValue();
    float x = 20.0f - (font ? font->GetStringWidth(text.c_str()) : 0.0f) / 2.0f;
    Norvane::PlayEngineSound("OnTitleLetterAppear");

    for (std::size_t i = 0; i < text.size(); ++i) {
        auto* letter = new CLetterEntity(text[i], fontFile);
        m_letters.push_back(letter);
        letter->AttachTo(this);
        letter->SetXY(x, 0);
        letter->SetScale(1.0f);
        if (manager)
            manager->RegisterEntity(letter);

        auto* effector = new CAnimationEffector;
        effector->AttachTo(letter);
        SetStyleKeys(*effector, style, static_cast<float>(i) * kLetterDelay, x);
        effector->Play();
        if (manager)
            manager->RegisterEntity(effector);

        const char single[2] = {text[i], '\0'};
        x += font ? font->GetStringWidth(single) : 0.0f;
    }
}
