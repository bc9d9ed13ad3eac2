#pragma once
// Damaged data found by the readers below the game's log (presets, scripts,
// fonts and their bitmaps, images, text tables, sounds, ini files). Each damaged file is reported once, with what
// was wrong with it when first found; the game installs the receiver that
// turns a report into a Warning row of its log. Without a receiver reports
// are dropped.

#include <string>
#include <vector>

namespace host {

// `file` names the damaged file as the caller knows it; `problem` says what
// was wrong and what was done about it. Called from any thread.
using DamageReceiver = void (*)(const std::string& file, const std::string& problem);

// Installing a receiver starts a new record of the files reported.
void SetDamageReceiver(DamageReceiver receiver);
// Passes the report on unless the file was reported since the receiver was
// installed. Files are told apart by name, ignoring letter case and the
// direction of slashes.
void ReportDamage(const std::string& file, const std::string& problem);

// The first ten items joined by separator, then " and <n> more" when there
// are more: enough to find the damage, short enough for one row.
std::string ListDamage(const std::vector<std::string>& items, const std::string& separator);

}  // namespace host
