#pragma once

#include <string>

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

    // The folder of the game's writable files, ending with "\"; empty for
    // the current folder.
    std::string GetDataFolder() const { return m_dataFolder; }

protected:
    std::string m_dataFolder;  // set by the derived application
    Norvane::CEntityManager* m_pEntityManager = nullptr;  // owned

private:
    static CEngine* s_instance;
};

}  // namespace TIRQFramework
