#pragma once
// A file made new to stand for another takes that one's privacy (its
// permission bits, group and owner): the file set aside in its place (a
// damaged list, a page moved aside), or the file it is saved beside (a side
// file of progress that cannot reach its state file). The one place that
// knows it is where the other file is set aside or the name beside it is
// given out (UserFile.h), which remembers it here; the atomic write asks
// here, so that no writer has to pass it on.
//
// Paths in this system's form; letter case does not tell files apart here.

#include <string>

namespace host {

// From now on, a file made new at made stands for the file at standsFor.
void RememberStandIn(const std::string& made, const std::string& standsFor);

// The regular file (what a link leads to counts) that a file made new at
// made stands for: the one remembered, or, when nothing regular is there
// any more (it was itself set aside), the one that stands for in turn.
// Empty for none.
std::string StandsFor(const std::string& made);

}  // namespace host
