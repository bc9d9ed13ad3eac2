#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "host/FileSystem.h"
#include "host/Shell.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

// Polls until done() holds, for at most 20 s.
template <typename Done>
bool WaitFor(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace

TEST(HostShell, OnlyWebAddressesAreOpened) {
    // Each of these is refused before anything is started.
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http:/missing-slash",
                            "ftp://example.org/", "-e http://example.org", "", "https://example.org/\n--help"})
        EXPECT_FALSE(host::OpenUrl(url)) << url;
}

// The opener stands in for xdg-open: it records its process id, then waits
// until the test lets it go (or gives up after 10 s) before it takes the
// address.
TEST(HostShell, OpeningAnAddressReturnsWhileTheOpenerRunsAndTheOpenerIsReaped) {
    TempDir folder;
    const std::string opener = folder.Put("bin/xdg-open",
                                          "#!/bin/sh\n"
                                          "echo $$ > \"$0.pid\"\n"
                                          "i=0\n"
                                          "while [ ! -e \"$0.go\" ] && [ $i -lt 1000 ]; do sleep 0.01; i=$((i+1)); done\n"
                                          "[ -e \"$0.go\" ] || exit 1\n"
                                          "printf '%s' \"$1\" > \"$0.out\"\n");
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ScopedEnv path("PATH", folder.Path() + "/bin:" + std::getenv("PATH"));

    ASSERT_TRUE(host::OpenUrl("https://example.org/?a=1&b=2"));
    // Only now may the opener go on: had the call waited for it, it would
    // have given up and failed.
    folder.Put("bin/xdg-open.go");
    std::string opened;
    EXPECT_TRUE(WaitFor([&] { return host::ReadFile(opener + ".out", opened) && !opened.empty(); }));
    EXPECT_EQ("https://example.org/?a=1&b=2", opened);

    // Once it has ended it is reaped: no zombie stays behind.
    std::string pid;
    ASSERT_TRUE(host::ReadFile(opener + ".pid", pid));
    pid.erase(pid.find_last_not_of("\n") + 1);
    EXPECT_TRUE(WaitFor([&] { return !std::filesystem::exists("/proc/" + pid); })) << "process " << pid;
}
