#include "framework/Engine.h"

#include "Norvane/Engine/EntityManager.h"

namespace TIRQFramework {

CEngine* CEngine::s_instance = nullptr;

CEngine::CEngine()
{
    s_instance = this;
}

CEngine::~CEngine()
{
    delete m_pEntityManager;
    m_pEntityManager = nullptr;
    // Entities deleted after the engine (for example by the script host at
    // exit) must not reach back into it.
    if (s_instance == this)
        s_instance = nullptr;
}

CEngine* CEngine::Instance()
{
    return s_instance;
}

}  // namespace TIRQFramework
