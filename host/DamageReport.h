#pragma once
// Damaged data found by the readers below the game's log (presets, scripts,
// fonts and their bitmaps, images, text tables, sounds, ini files), and
// files they need and cannot read. Each file is reported once, with what
// was wrong with it when first found; the game installs the receiver that
// turns a report into a row of its log at the report's level. Without a
// receiver reports are dropped.

#include <cstdint>
#include <string>
#include <vector>

#include "host/FileSystem.h"

namespace host {

// Data that cannot be used is a Warning; a person's own file that is there
// but out of reach is an Error.
enum class DamageLevel { Warning, Error };

// `file` names the damaged file as the caller knows it; `problem` says what
// was wrong and what was done about it. Called from any thread.
using DamageReceiver = void (*)(const std::string& file, const std::string& problem, DamageLevel level);

// Installing a receiver starts a new record of the files reported.
void SetDamageReceiver(DamageReceiver receiver);
// Passes the report on unless the file was reported since the receiver was
// installed. Files are told apart by name, ignoring letter case and the
// direction of slashes.
void ReportDamage(const std::string& file, const std::string& problem, DamageLevel level = DamageLevel::Warning);

// For readers that write a row of their own about a file: true the first
// time the file comes up since the receiver was installed (reports included),
// so that the file is named once per run, by one report or row. Always true
// while no receiver is installed.
bool FirstReportOf(const std::string& file);

// What stood in the way of reading a file, as every report and row says it:
// "cannot be read: a folder stands in its place"; empty for None. bound is
// the reader's, for TooLarge.
std::string DescribeReadProblem(ReadProblem problem, std::uint64_t bound);

// How a file past its reader's bound is said to be: "larger than 16 MB".
std::string LargerThan(std::uint64_t bound);

// Reports a file that the game needs and cannot read (problem not None),
// saying what stood in the way (DescribeReadProblem).
void ReportUnreadable(const std::string& file, ReadProblem problem, std::uint64_t bound);

// The first ten items joined by separator, then " and <n> more" when there
// are more: enough to find the damage, short enough for one row.
std::string ListDamage(const std::vector<std::string>& items, const std::string& separator);

}  // namespace host
