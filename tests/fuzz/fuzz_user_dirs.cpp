// Arbitrary bytes as the user's user-dirs.dirs file: the documents folder is
// the one the file names when that is an absolute path, else the fallback;
// either way an absolute path.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "host/Folders.h"
#include "support/TempDir.h"

namespace {

// The configuration folder and the home folder of the process point into one
// scratch folder, which the file is written to.
struct Account : TempDir {
    Account()
    {
        ::setenv("HOME", (Path() + "/home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (Path() + "/config").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Account account;
    const std::string text(reinterpret_cast<const char*>(data), size);
    account.Put("config/user-dirs.dirs", text);

    const std::string named = host::ParseUserDirsValue(text, "XDG_DOCUMENTS_DIR", account.Path() + "/home");
    if (!named.empty() && named[0] != '/')
        std::abort();
    const std::string documents = host::GetStandardFolder(host::StandardFolder::Documents, false);
    if (documents.empty() || documents[0] != '/')
        std::abort();
    std::string expected = named;
    while (expected.size() > 1 && expected.back() == '/')
        expected.pop_back();
    if (!expected.empty() && documents != expected)
        std::abort();

    for (const char* home : {"", "relative"}) {
        const std::string other = host::ParseUserDirsValue(text, "XDG_DOCUMENTS_DIR", home);
        if (!other.empty() && other[0] != '/')
            std::abort();
    }
    return 0;
}
