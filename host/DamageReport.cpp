#include "host/DamageReport.h"

#include <atomic>

namespace host {

namespace {
std::atomic<DamageReceiver> receiver{nullptr};
}  // namespace

void SetDamageReceiver(DamageReceiver r) { receiver.store(r); }

void ReportDamage(const std::string& file, const std::string& problem)
{
    if (DamageReceiver r = receiver.load())
        r(file, problem);
}

std::string ListDamage(const std::vector<std::string>& items, const std::string& separator)
{
    const std::size_t shown = items.size() < 10 ? items.size() : 10;
    std::string text;
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? separator : std::string()) + items[i];
    if (shown < items.size())
        text += " and " + std::to_string(items.size() - shown) + " more";
    return text;
}

}  // namespace host
