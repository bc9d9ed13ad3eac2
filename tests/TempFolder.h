#pragma once
// A fresh folder under the system's temporary folder for one test,
// removed with everything in it afterwards.

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include <stdlib.h>

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "game_test_XXXXXX").string();
        if (::mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                     ignored);
        for (auto& entry : std::filesystem::recursive_directory_iterator(m_path, ignored))
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder's path, without a final separator.
    const std::string& Path() const { return m_path; }

    // The path of a file or folder inside, relative to the folder.
    std::string operator/(const std::string& relative) const { return m_path + "/" + relative; }

    // Writes a file inside (creating its folders) byte for byte.
    void Put(const std::string& relative, const std::string& bytes) const
    {
        std::filesystem::create_directories(std::filesystem::path(*this / relative).parent_path());
        std::ofstream(*this / relative, std::ios::binary) << bytes;
    }

    // The bytes of a file inside, empty when it is missing.
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(*this / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

private:
    std::string m_path;
};
