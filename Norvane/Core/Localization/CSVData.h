#pragma once
// A table of delimited text: one row per line, cells split at the
// separator; a cell that starts with the quote character may hold the
// separator, and a doubled quote inside it stands for one quote.
// "\n" (a backslash and the letter n) in a cell reads as a line break.

#include <string>
#include <vector>

class CCSVData {
public:
    CCSVData();
    virtual ~CCSVData();

    // Reads the file (a Windows path of any letter case). False, with an
    // empty table, when it cannot be read.
    virtual bool Load(const std::string& path);
    virtual void Clear();

    unsigned GetRowCount() const;
    bool IsValidCell(unsigned row, unsigned column) const;
    // The cell, or "" outside the table.
    std::string GetCell(unsigned row, unsigned column) const;

    void SetQuote(char quote);

private:
    // One line parsed into cells, without the "\n" replacement.
    std::vector<std::string> ParseLine(const std::string& line) const;

    std::vector<std::vector<std::string>> m_rows;
    char m_separator;
    char m_quote;
};
