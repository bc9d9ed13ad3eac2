#pragma once
// The table of every text the player reads, by key. It is loaded from a
// CSV file (key;text per line) or, for any other extension, a string-table
// file. A key it does not hold reads as "$ NO STRING $" followed by the
// key, so a missing translation shows on the screen. The texts the
// application needs for its own message boxes have English defaults (see
// GlobalConstants.h) used when the loaded file does not define them.

#include <map>
#include <memory>
#include <string>

class palStringTable;

class CLocalization {
public:
    static CLocalization& Instance();

    // Replaces the whole table with the file's texts and the built-in ones
    // the file lacks. An unreadable file leaves only the built-in texts; a
    // damaged string table is reported by the table itself.
    void Load(const std::string& path);
    bool LoadCSV(const std::string& path);

    void AddString(const std::string& key, const std::string& text);
    bool HasString(const std::string& key) const;
    std::string GetString(const std::string& key) const;

    CLocalization(const CLocalization&) = delete;
    CLocalization& operator=(const CLocalization&) = delete;

private:
    CLocalization();
    ~CLocalization();

    std::map<std::string, std::string> m_entries;  // when a CSV file was loaded
    std::shared_ptr<palStringTable> m_stringTable;  // when a string table was
};
