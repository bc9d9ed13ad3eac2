#pragma once
// Reads a file back whole, for comparing what the code wrote.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// Every byte of the file, line ends as written; empty when it cannot be read.
inline std::string FileContents(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
