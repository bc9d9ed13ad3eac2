#include "Norvane/Core/Script/RepeatedErrorFilter.h"

namespace Norvane {

namespace {

const std::uint32_t kCountIntervalMs = 1000;

std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

}  // namespace

std::string RepeatedErrorFilter::RowFor(const std::string& report, std::uint32_t nowMs)
{
    auto found = m_seen.find(report);
    if (found == m_seen.end()) {
        m_seen.emplace(report, Seen{nowMs, 0});
        return report;
    }
    Seen& seen = found->second;
    ++seen.uncounted;
    // Unsigned difference: a clock that wraps around stays harmless.
    if (nowMs - seen.lastRowMs < kCountIntervalMs)
        return std::string();
    std::string row = "Repeated " + std::to_string(seen.uncounted) + " more times: " + FirstLine(report);
    seen.lastRowMs = nowMs;
    seen.uncounted = 0;
    return row;
}

}  // namespace Norvane
