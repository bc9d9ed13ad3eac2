/*
 * Keeps one cursor entity in step with the mouse. Instance makes the holder on demand, remembers
 * it through a checked reference and hands it to the engine's entity manager when there is one.
 * Update copies the platform cursor position into the holder with m_armed off, so
 * OnPositionChanged ignores that echo. Any other position change, such as one from a script, moves
 * the cursor and sets the engine's mouse position.
 */
#include "Norvane/Engine/MouseHolder.h"

#include "Norvane/Core/Registration/ScriptRegistrations.h"
#include "Norvane/Core/Script/ScriptManager.h"
#include "Norvane/Engine/EntityManager.h"
#include "Norvane/Engine/EntityRef.h"
#include "framework/Engine.h"
#include "platform/PAL.h"

namespace Norvane {

namespace {

// Checked: the entity manager deletes the holder at shutdown, and a later
// engine (tests make several) gets a new one.
CEntityRef<CMouseHolder>& TheHolder()
{
    static CEntityRef<CMouseHolder> holder;
    return holder;
}

}  // namespace

CMouseHolder* CMouseHolder::Instance()
{
    if (CMouseHolder* holder = TheHolder().Get())
        return holder;
    CMouseHolder* holder = new CMouseHolder;
    TheHolder() = CEntityRef<CMouseHolder>(holder);
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    if (engine && engine->GetEntityManager())
        engine->GetEntityManager()->RegisterEntity(holder);
    return holder;
}

CMouseHolder::CMouseHolder()
{
    SetVisible(false);
}

CMouseHolder::~CMouseHolder() = default;

void CMouseHolder::Update(float)
{
    // Cleared first so that the SetXY below is not sent back to the platform as a cursor move.
    m_armed = false;
    float x = 0.0f, y = 0.0f;
    if (TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance())
        engine->GetPAL()->Input_GetMousePos(&x, &y);
    SetXY(x, y);
    m_armed = true;
}

void CMouseHolder::OnPositionChanged()
{
    if (!m_armed)
        return;
    TIRQFramework::CEngine* engine = TIRQFramework::CEngine::Instance();
    if (!engine)
        return;
    // The system cursor moves only while the window is active; the engine's mouse position is set
    // either way.
    if (engine->GetPAL()->System_IsActive())
        engine->GetPAL()->Input_SetMousePos(GetX(), GetY());
    engine->SetMousePos(GetX(), GetY());
}

void RegisterMouseHolderBindings()
{
    using namespace luabind;
    module(CScriptManager::Instance()->GetState())[
        EntityScriptClass<CMouseHolder, TIRQFramework::CEntity>("CMouseHolder")
    ];
}

}  // namespace Norvane
