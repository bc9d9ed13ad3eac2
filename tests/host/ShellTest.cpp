#include <gtest/gtest.h>

#include "host/Shell.h"

TEST(HostShell, OnlyWebAddressesAreOpened) {
    // Each of these is refused before anything is started.
    for (const char* url : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)", "http:/missing-slash",
                            "ftp://example.org/", "-e http://example.org", "", "https://example.org/\n--help"})
        EXPECT_FALSE(host::OpenUrl(url)) << url;
}
