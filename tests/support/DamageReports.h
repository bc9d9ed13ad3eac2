#pragma once
// Collects the damage reports of the readers for a test's lifetime, in place
// of the game's log (which turns them into Warning rows).

#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/DamageReport.h"

namespace testsupport {

class DamageReports {
public:
    struct Report {
        std::string file;
        std::string problem;
    };

    DamageReports()
    {
        Clear();
        host::SetDamageReceiver(&Receive);
    }
    ~DamageReports() { host::SetDamageReceiver(nullptr); }

    std::vector<Report> Taken()
    {
        std::lock_guard<std::mutex> lock(Mutex());
        std::vector<Report> taken;
        taken.swap(Store());
        return taken;
    }
    void Clear() { Taken(); }
    // Clears, and forgets which files were reported: as in a new run.
    void StartAgain()
    {
        Clear();
        host::SetDamageReceiver(&Receive);
    }

    // Takes the reports made since the last look: whether there is exactly
    // one, for file, with problem in its text; for an empty problem, whether
    // there is none.
    ::testing::AssertionResult TookOnly(const std::string& file, const std::string& problem)
    {
        const std::vector<Report> taken = Taken();
        if (problem.empty() && taken.empty())
            return ::testing::AssertionSuccess();
        if (!problem.empty() && taken.size() == 1 && taken[0].file == file &&
            taken[0].problem.find(problem) != std::string::npos)
            return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << taken.size() << " reports, wanted "
                << (problem.empty() ? "none" : "one for " + file + " with \"" + problem + "\"");
        for (const Report& r : taken)
            failure << "\n  " << r.file << ": " << r.problem;
        return failure;
    }

private:
    static void Receive(const std::string& file, const std::string& problem, host::DamageLevel)
    {
        std::lock_guard<std::mutex> lock(Mutex());
        Store().push_back({file, problem});
    }
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::vector<Report>& Store()
    {
        static std::vector<Report> store;
        return store;
    }
};

}  // namespace testsupport
