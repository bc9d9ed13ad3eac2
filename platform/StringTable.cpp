/*
 * Loads the whole file, within a size bound, through the platform's resource loader and passes it
 * to the string-table parser, whose add callback pushes each entry onto the front of a singly
 * linked list. Because of that front insertion, GetString's walk from the head meets the
 * last-added entry for a name first. Each problem the parser reports, and the reason reading
 * stopped, are logged and gathered into a single damage report for the file. Each table holds one
 * count on the platform instance and releases it when destroyed.
 */
#include "platform/StringTable.h"

#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "platform/PAL_Impl.h"
#include "platform/StringTableParser.h"

#include <cstring>
#include <string>
#include <vector>

PAL* palStringTable::pal = nullptr;

palStringTable::palStringTable(const char* filename) : m_first(nullptr)
{
    // If the platform cannot be created the table stays empty, and the destructor then skips
    // Release.
    pal = palCreate(PAL_VERSION);
    if (!pal)
        return;
    std::string text;
    if (!static_cast<PAL_Impl*>(pal)->Resource_LoadWithin(filename, host::kTextFileBound, text))
        return;

    // Every problem goes to the log as it is found, and all of them, with
    // where reading stopped, into one damage report for the file.
    std::vector<std::string> damage;
    StringTableStop stop;
    StringTableParse result = ParseStringTable(
        text.data(), text.size(), [this](const char* name, const char* value) { AddString(name, value); },
        [filename, &damage](int line, const std::string& problem) {
            pal->System_Log("-WARNING: String table %s, line %d: %s", filename, line, problem.c_str());
            damage.push_back("line " + std::to_string(line) + ": " + problem);
        },
        &stop);
    if (result == StringTableParse::IncorrectFormat)
        pal->System_Log("String table %s has incorrect format.", filename);
    // A stop line of 0 means the parser read to the end, so nothing is added for it.
    if (stop.line)
        damage.push_back("line " + std::to_string(stop.line) + ": " + stop.why);
    if (!damage.empty())
        host::ReportDamage(filename, "damaged text table: " + host::ListDamage(damage, "; "));
}

palStringTable::~palStringTable()
{
    while (m_first) {
        NamedString* next = m_first->next;
        delete m_first;
        m_first = next;
    }
    if (pal)
        pal->Release();
}

const char* palStringTable::GetString(const char* name) const
{
    for (const NamedString* entry = m_first; entry; entry = entry->next)
        if (std::strcmp(entry->name, name) == 0)
            return entry->value.get();
    return nullptr;
}

void palStringTable::AddString(const char* name, const char* value)
{
    NamedString* entry = new NamedString;
    // At most 63 bytes are copied and the last byte is set to zero, so a longer name is cut and a
    // shorter one is zero-filled.
    std::strncpy(entry->name, name, sizeof entry->name - 1);
    entry->name[sizeof entry->name - 1] = '\0';
    std::size_t length = std::strlen(value);
    entry->value.reset(new char[length + 1]);
    std::memcpy(entry->value.get(), value, length + 1);
    entry->next = m_first;
    m_first = entry;
}
