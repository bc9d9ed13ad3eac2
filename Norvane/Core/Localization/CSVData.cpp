#include "Norvane/Core/Localization/CSVData.h"

#include "host/DamageReport.h"
#include "host/FileBounds.h"
#include "host/FileSystem.h"

namespace {

// Every backslash followed by the letter n becomes one line feed.
std::string WithLineBreaks(const std::string& cell)
{
    std::string result;
    for (std::string::size_type i = 0; i < cell.size(); ++i) {
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            result += '\n';
            ++i;
        } else {
            result += cell[i];
        }
    }
    return result;
}

}  // namespace

CCSVData::CCSVData() : m_separator(';'), m_quote('"')
{
}

CCSVData::~CCSVData()
{
}

bool CCSVData::Load(const std::string& path)
{
    Clear();
    std::string bytes;
    const host::ReadProblem problem = host::ReadWholeFile(path, host::kTextFileBound, bytes);
    host::ReportUnreadable(path, problem, host::kTextFileBound);
    if (problem != host::ReadProblem::None)
        return false;
    const std::string text = host::FromCrLf(bytes);
    // Every line counts, the last one also when no line feed ends it.
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        m_rows.push_back(ParseLine(text.substr(start, end - start)));
        start = end + 1;
    }
    for (auto& row : m_rows)
        for (auto& cell : row)
            cell = WithLineBreaks(cell);
    return true;
}

std::vector<std::string> CCSVData::ParseLine(const std::string& line) const
{
    std::vector<std::string> row;
    std::string cell;
    bool quoted = false;
    for (std::string::size_type i = 0; i < line.size() && line[i] != '\0'; ++i) {
        const char c = line[i];
        if (quoted) {
            if (c != m_quote)
                cell += c;
            else if (i + 1 < line.size() && line[i + 1] == m_quote) {
                cell += m_quote;
                ++i;
            } else
                quoted = false;
        } else if (c == m_quote && cell.empty()) {
            quoted = true;
        } else if (c == m_separator) {
            row.push_back(cell);
            cell.clear();
        } else if (c == '\r' || c == '\n') {
            break;
        } else {
            cell += c;
        }
    }
    row.push_back(cell);
    return row;
}

void CCSVData::Clear()
{
    m_rows.clear();
}

unsigned CCSVData::GetRowCount() const
{
    return static_cast<unsigned>(m_rows.size());
}

bool CCSVData::IsValidCell(unsigned row, unsigned column) const
{
    return row < m_rows.size() && column < m_rows[row].size();
}

std::string CCSVData::GetCell(unsigned row, unsigned column) const
{
    return IsValidCell(row, column) ? m_rows[row][column] : std::string();
}

void CCSVData::SetQuote(char quote)
{
    m_quote = quote;
}
