#pragma once
// A fresh folder under the system's temporary folder for one test, removed
// with everything in it (read-only parts included) when the object dies.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

class TempDir {
public:
    TempDir() : path_(Make()) {}

    // For a death test, whose statement runs in a new start of the program
    // that runs the test again from its beginning: there this is the folder
    // the first start made, found through the environment, and kept.
    enum SharedWithDeathTest { sharedWithDeathTest };
    explicit TempDir(SharedWithDeathTest)
    {
        if (const char* made = std::getenv(kSharedVariable)) {
            path_ = made;
            owned_ = false;
            return;
        }
        path_ = Make();
        ::setenv(kSharedVariable, path_.c_str(), 1);
        shared_ = true;
    }

    ~TempDir()
    {
        namespace fs = std::filesystem;
        if (!owned_)
            return;
        if (shared_)
            ::unsetenv(kSharedVariable);
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        // A link's own permissions are never checked; changing them would
        // change the file it leads to, which may be outside the folder.
        for (auto it = fs::recursive_directory_iterator(path_, ignored); it != fs::recursive_directory_iterator();
             it.increment(ignored))
            if (!it->is_symlink(ignored))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return path_; }

    // Writes text to a file below the folder, creating its folders.
    std::string Put(const std::string& relative, const std::string& text = std::string()) const
    {
        std::filesystem::path file = std::filesystem::path(path_) / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        return file.string();
    }

private:
    static constexpr const char* kSharedVariable = "GAME_TEST_DEATH_TEST_FOLDER";

    static std::string Make()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "game_test_XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot create a temporary folder");
        return pattern;
    }

    std::string path_;
    bool owned_ = true;
    bool shared_ = false;
};
