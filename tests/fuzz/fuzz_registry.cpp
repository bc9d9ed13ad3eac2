// Arbitrary bytes as the registry file. Reads answer or miss cleanly; a value
// that was set reads back as set, and setting it changes no other value.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "host/Registry.h"
#include "support/TempDir.h"

namespace {

struct Account : TempDir {
    Account() { ::setenv("XDG_CONFIG_HOME", Path().c_str(), 1); }
};

// A key path and value name taken from the input's first line, so that the
// fuzzer can aim at what the file holds: "key\name".
void NamesFrom(const std::string& line, std::string& key, std::string& name)
{
    const std::string::size_type cut = line.rfind('\\');
    key = cut == std::string::npos ? line : line.substr(0, cut);
    name = cut == std::string::npos ? "Value" : line.substr(cut + 1);
}

std::string Folded(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Account account;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::string::size_type newline = input.find('\n');
    std::string key, name;
    NamesFrom(newline == std::string::npos ? std::string() : input.substr(0, newline), key, name);
    account.Put("norvane/registry", newline == std::string::npos ? input : input.substr(newline + 1));

    const std::string otherKey = "Control Panel\\Desktop", otherName = "SCRNSAVE.EXE";
    std::string before, after;
    const bool hadOther = host::GetRegistryString(otherKey, otherName, before);
    std::string ignored;
    host::GetRegistryString(key, name, ignored);

    if (host::SetRegistryString(key, name, "set by fuzz")) {
        std::string value;
        if (!host::GetRegistryString(key, name, value) || value != "set by fuzz")
            std::abort();
        const bool sameSlot = Folded(key) == Folded(otherKey) && Folded(name) == Folded(otherName);
        if (!sameSlot && (host::GetRegistryString(otherKey, otherName, after) != hadOther || after != before))
            std::abort();
        bool created = true;
        if (!host::OpenRegistryKey(key, created) || created)
            std::abort();
    }
    return 0;
}
