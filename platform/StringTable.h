#pragma once
// Named texts read from a string-table file (see StringTableParser.h).
// Lookups are case-sensitive; when a name occurs more than once the entry
// added last wins.

#include <memory>

class PAL;

class palStringTable {
public:
    // Reads the file through the platform's resource loader; a file that
    // cannot be read gives an empty table, a malformed one a log line and
    // the entries before the fault. A damaged file (cut short, scrambled,
    // or with texts cut or not UTF-8) is reported once as damage, with the
    // line where reading stopped.
    explicit palStringTable(const char* filename);
    ~palStringTable();

    palStringTable(const palStringTable&) = delete;
    palStringTable& operator=(const palStringTable&) = delete;

    // The value of name, owned by the table; null when it has none.
    const char* GetString(const char* name) const;

    // Adds an entry in front of the others (names are cut to 63 bytes).
    void AddString(const char* name, const char* value);

private:
    struct NamedString {
        char name[64];
        std::unique_ptr<char[]> value;
        NamedString* next;
    };

    NamedString* m_first;

    static PAL* pal;
};
