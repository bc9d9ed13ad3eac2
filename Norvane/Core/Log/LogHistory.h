#pragma once
// The log page keeps earlier runs with their rows, so it grows with every
// run and row. Past the bound of the person's files (host::kUserFileBound)
// it is not read whole or grown further: the page moves beside itself
// ("Log.html" becomes "Log.old.html", replacing an older one there) and a
// new history starts, as private as the old page, which carries the last
// runs that start in the old page's last bound bytes.
//
// The history is never lost to a page that cannot be used: a page that
// cannot be read (no permission, a folder, a pipe, a link that leads
// nowhere) or cannot be moved aside stays as it is, and the run writes a
// new page beside it ("Log.html.new-1"); later runs go on in the newest
// such page while the page stays out of reach.

#include <string>

// Where a run writes its log, and what it carries over.
struct LogHistoryStart {
    std::string path;      // the page this run writes
    std::string keptRuns;  // earlier runs carried into it, as page text
    std::string note;      // a row's cell text telling what became of the old page; empty for none
};

// Reads the page at path (within the bound) and settles the above.
LogHistoryStart StartLogHistory(const std::string& path);

// Where the page at path goes when its history passes the bound: ".old"
// before its extension.
std::string OldLogHistoryPath(const std::string& path);

// Moves the page at path to OldLogHistoryPath; false when it stays.
bool MoveLogHistoryAside(const std::string& path);

// The row that starts a new history in place of one moved aside.
std::string LogHistoryMovedText(const std::string& path);
