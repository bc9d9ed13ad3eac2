#pragma once
// One key of the current user's registry (host/Registry.h), opened for
// reading and writing and created when it does not exist yet.

#include <string>

namespace Norvane {

class CRegistryKey {
public:
    explicit CRegistryKey(const std::string& path);

    bool IsOpen() const { return m_opened; }
    // True when the key did not exist before and was created now.
    bool IsCreated() const { return m_created; }

    // Writes a string value of the key; false when the key is not open or
    // the value cannot be stored.
    bool SetStringValue(const std::string& name, const std::string& value);

    CRegistryKey(const CRegistryKey&) = delete;
    CRegistryKey& operator=(const CRegistryKey&) = delete;

private:
    std::string m_path;
    bool m_opened = false;
    bool m_created = false;
};

}  // namespace Norvane
