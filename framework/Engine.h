#pragma once

namespace Norvane { class CEntityManager; }

namespace TIRQFramework {

// The application frame: one object per process, published on construction.
// Entities reach the entity manager through it.
class CEngine
{
public:
    CEngine();
    ~CEngine();

    // The published engine; null before the first construction and after
    // the engine is gone.
    static CEngine* Instance();

    Norvane::CEntityManager* GetEntityManager() const { return m_pEntityManager; }

protected:
    Norvane::CEntityManager* m_pEntityManager = nullptr;  // owned

private:
    static CEngine* s_instance;
};

}  // namespace TIRQFramework
