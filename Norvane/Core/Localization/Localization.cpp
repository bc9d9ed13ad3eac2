#include "Norvane/Core/Localization/Localization.h"

#include "Norvane/Core/FileUtils.h"
#include "Norvane/Core/Localization/CSVData.h"
#include "Norvane/Core/Registration/GlobalConstants.h"
#include "platform/StringTable.h"

#include <utility>

namespace {

// The built-in texts, in the order Load adds them.
const std::pair<const char* const*, const char* const*> BUILT_IN_TEXTS[] = {
    {&Norvane::LOCALIZATION_KEY_NO_SOUND_CARD, &Norvane::LOCALIZATION_TEXT_NO_SOUND_CARD},
    {&Norvane::LOCALIZATION_KEY_WARNING, &Norvane::LOCALIZATION_TEXT_WARNING},
    {&Norvane::LOCALIZATION_KEY_FORCING_FULLSCREEN, &Norvane::LOCALIZATION_TEXT_FORCING_FULLSCREEN},
    {&Norvane::LOCALIZATION_KEY_CANNOT_SWITCH_WINDOWED, &Norvane::LOCALIZATION_TEXT_CANNOT_SWITCH_WINDOWED},
};

}  // namespace

CLocalization& CLocalization::Instance()
{
    static CLocalization localization;
    return localization;
}

CLocalization::CLocalization()
{
}

CLocalization::~CLocalization()
{
}

void CLocalization::Load(const std::string& path)
{
    m_entries.clear();
    m_stringTable.reset();
    if (Norvane::LowerCaseAscii(Norvane::ExtractFileExtention(path)) == "csv")
        LoadCSV(path);
    else
        m_stringTable = std::make_shared<palStringTable>(path.c_str());
    for (const auto& builtIn : BUILT_IN_TEXTS)
        if (!HasString(*builtIn.first))
            AddString(*builtIn.first, *builtIn.second);
}

bool CLocalization::LoadCSV(const std::string& path)
{
    CCSVData table;
    bool loaded = table.Load(path);
    for (unsigned row = 0; row < table.GetRowCount(); ++row) {
        std::string key = table.GetCell(row, 0);
        if (key.empty() || key[0] == '#')
            continue;
        AddString(key, table.GetCell(row, 1));
    }
    return loaded;
}

void CLocalization::AddString(const std::string& key, const std::string& text)
{
    if (m_stringTable)
        m_stringTable->AddString(key.c_str(), text.c_str());
    else
        m_entries[key] = text;
}

bool CLocalization::HasString(const std::string& key) const
{
    if (m_stringTable)
        return m_stringTable->GetString(key.c_str()) != nullptr;
    return m_entries.count(key) != 0;
}

std::string CLocalization::GetString(const std::string& key) const
{
    if (m_stringTable) {
        const char* text = m_stringTable->GetString(key.c_str());
        if (text)
            return text;
    } else {
        auto found = m_entries.find(key);
        if (found != m_entries.end())
            return found->second;
    }
    return Norvane::LOCALIZATION_MISSING_MARKER + key;
}
