#pragma once
// One line of a level's item list: the localization keys of its text (one
// for a single object, one used with a count) and the names of the scene
// objects that complete it. A value type: the level screen keeps copies.

#include <set>
#include <string>

class CTask
{
public:
    // Each non-empty key is looked up in the localization table; a missing
    // or empty text is reported on the console, which is shown.
    explicit CTask(const std::string& singularKey);
    CTask(const std::string& singularKey, const std::string& pluralKey);
    CTask(const std::string& singularKey, const std::string& pluralKey, bool activeObject);

    void AddObject(const std::string& name);
    bool HasObject(const std::string& name) const;
    const std::string& GetTextSingular() const { return m_singularKey; }
    const std::string& GetTextPlural() const { return m_pluralKey; }
    bool IsActiveObjectTask() const { return m_activeObject; }
    // Objects still to find; those in flight are not counted.
    int GetNumberOfObjects() const { return static_cast<int>(m_toFind.size()); }
    // The name leaves the objects to find and is in flight from now on (also
    // a name that was not to be found).
    void OnObjectFound(const std::string& name);

    int GetNumberOfFlyingObjects() const { return static_cast<int>(m_inFlight.size()); }
    void OnObjectReachedPanel(const std::string& name);
    // The names still to find, in name order.
    const std::set<std::string>& GetObjectsToFind() const { return m_toFind; }

private:
    std::string m_singularKey;
    std::string m_pluralKey;
    std::set<std::string> m_toFind;
    std::set<std::string> m_inFlight;
    bool m_activeObject = false;
};
