/*
 * Decides, for each error report, whether to write it, only count it, or write a count row. The
 * state of each text is kept in a map keyed by the full report. m_openCounts tracks entries with
 * unwritten repeats, so TakeDueRows can skip the scan when there are none. Counts of texts dropped
 * to make room wait in m_due until the next Take call.
 */
#include "Norvane/Core/Script/RepeatedErrorFilter.h"

namespace Norvane {

namespace {

const std::uint32_t kCountIntervalMs = 1000;

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

}  // namespace

std::string RepeatedErrorFilter::TakeCountRow(SeenMap::iterator entry, std::uint32_t nowMs)
{
    Seen& seen = entry->second;
    // For a report "a\nb" with 3 unwritten repeats the row is "Repeated 3 more times: a".
    std::string row = "Repeated " + std::to_string(seen.uncounted) + " more times: " + FirstLine(entry->first);
    seen.lastRowMs = nowMs;
    seen.uncounted = 0;
    --m_openCounts;
    return row;
}

void RepeatedErrorFilter::MakeRoom(std::uint32_t nowMs)
{
    // Unsigned differences: a clock that wraps around stays harmless.
    auto oldest = m_seen.begin();
    // Called only when the map is full, so begin() is valid; the entry with the largest nowMs -
    // lastSeenMs is dropped.
    for (auto it = m_seen.begin(); it != m_seen.end(); ++it)
        if (nowMs - it->second.lastSeenMs > nowMs - oldest->second.lastSeenMs)
            oldest = it;
    if (oldest->second.uncounted != 0)
        m_due.push_back(TakeCountRow(oldest, nowMs));
    m_seen.erase(oldest);
}

std::string RepeatedErrorFilter::RowFor(const std::string& report, std::uint32_t nowMs)
{
    auto found = m_seen.find(report);
    if (found == m_seen.end()) {
        if (m_seen.size() >= kMaxTexts)
            MakeRoom(nowMs);
        m_seen.emplace(report, Seen{nowMs, nowMs, 0});
        return report;
    }
    Seen& seen = found->second;
    seen.lastSeenMs = nowMs;
    // Post-increment: only the first unwritten repeat opens a count.
    if (seen.uncounted++ == 0)
        ++m_openCounts;
    // With lastRowMs 1000, a repeat at 1500 stays silent, while one at 2000 writes the count row.
    if (nowMs - seen.lastRowMs < kCountIntervalMs)
        return std::string();
    return TakeCountRow(found, nowMs);
}

std::vector<std::string> RepeatedErrorFilter::TakeDueRows(std::uint32_t nowMs)
{
    std::vector<std::string> rows;
    rows.swap(m_due);
    if (m_openCounts == 0)
        return rows;
    for (auto it = m_seen.begin(); it != m_seen.end(); ++it)
        if (it->second.uncounted != 0 && nowMs - it->second.lastRowMs >= kCountIntervalMs)
            rows.push_back(TakeCountRow(it, nowMs));
    return rows;
}

std::vector<std::string> RepeatedErrorFilter::TakeAllRows()
{
    std::vector<std::string> rows;
    rows.swap(m_due);
    for (auto it = m_seen.begin(); it != m_seen.end() && m_openCounts != 0; ++it)
        if (it->second.uncounted != 0)
            rows.push_back(TakeCountRow(it, it->second.lastRowMs));
    return rows;
}

}  // namespace Norvane
