#pragma once
// For targets whose inputs must be allowed to grow large (XML nested
// thousands of levels deep): libFuzzer's default limit keeps inputs to a
// few kilobytes. Including this header gives the target a default
// "-max_len" that a "-max_len" on the command line still overrides.
// Include it in one file of a target only (it defines the initialiser).
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#ifndef FUZZ_DEFAULT_MAX_LEN
#define FUZZ_DEFAULT_MAX_LEN 200000
#endif

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    for (int i = 1; i < *argc; ++i)
        if (std::strncmp((*argv)[i], "-max_len=", 9) == 0)
            return 0;
    static std::string flag = "-max_len=" + std::to_string(FUZZ_DEFAULT_MAX_LEN);
    static std::vector<char*> arguments;
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(flag.data());
    arguments.push_back(nullptr);
    *argc += 1;
    *argv = arguments.data();
    return 0;
}
