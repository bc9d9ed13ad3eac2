#pragma once
// The table every reader of a data file answers: a file it cannot read (a
// pipe, a device, a folder, no permission, past the bound of its kind,
// missing where the reader needs it) is refused at once and named in
// exactly one report, however often it is asked for.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <string>
#include <utility>
#include <vector>

#include "support/DamageReports.h"
#include "support/FileInPlace.h"

namespace testsupport {

struct UnreadableRows {
    using Reader = std::function<bool(const std::string& path)>;
    UnreadableRows(std::string folder_, std::string extension_, std::uint64_t bound_, Reader read_,
                   bool missingReported_ = true)
        : folder(std::move(folder_)), extension(std::move(extension_)), bound(bound_),
          missingReported(missingReported_), read(std::move(read_))
    {
    }

    std::string folder;      // where the files are made
    std::string extension;   // of their names, as ".png"
    std::uint64_t bound = 0; // the reader's bound for the kind
    bool missingReported = true;
    // The states tried; every unreadable one when empty.
    std::vector<InPlace> states;
    // Reads the file at path; true when it read it.
    Reader read;
    // The name the report gives for path; path itself when not set.
    std::function<std::string(const std::string& path)> reportedAs;
};

inline std::vector<InPlace> UnreadableStates()
{
    return {InPlace::Missing, InPlace::NoPermission, InPlace::Folder, InPlace::Pipe,
            InPlace::LinkToDevZero, InPlace::PastBound};
}

inline void ExpectEachRefusedAndNamedOnce(const UnreadableRows& rows, DamageReports& reports)
{
    int number = 0;
    for (InPlace state : rows.states.empty() ? UnreadableStates() : rows.states) {
        SCOPED_TRACE(InPlaceName(state));
        const std::string path = rows.folder + "/unreadable" + std::to_string(++number) + rows.extension;
        PutInPlace(state, path, kDamagedBytes, "", rows.bound);
        if (state == InPlace::NoPermission && !Unprivileged().Holds()) {
            std::cout << "skipped \"" << InPlaceName(state) << "\": " << Unprivileged::WhyNot() << "\n";
            continue;
        }
        reports.StartAgain();
        for (int time = 0; time < 2; ++time) {
            bool read = true;
            ReadInPlace(state, path, [&] { read = rows.read(path); });
            EXPECT_FALSE(read) << "time " << time;
        }
        const bool reported = state != InPlace::Missing || rows.missingReported;
        const std::string name = rows.reportedAs ? rows.reportedAs(path) : path;
        EXPECT_TRUE(reports.TookOnly(name, reported ? InPlaceProblem(state) : ""));
    }
}

}  // namespace testsupport
