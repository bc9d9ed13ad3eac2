/*
 * Keeps the key's path and writes each value by that path through host/Registry.h, once the open
 * has succeeded.
 */
#include "Norvane/Core/Desktop/RegistryKey.h"

#include "host/Registry.h"

namespace Norvane {

CRegistryKey::CRegistryKey(const std::string& path) : m_path(path)
{
    m_opened = host::OpenRegistryKey(path, m_created);
    // So an unopened key never reports itself as created.
    if (!m_opened)
        m_created = false;
}

bool CRegistryKey::SetStringValue(const std::string& name, const std::string& value)
{
    return m_opened && host::SetRegistryString(m_path, name, value);
}

}  // namespace Norvane
