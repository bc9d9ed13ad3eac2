#pragma once
// A library loaded at run time and its functions looked up by name.

#include <string>

namespace host {

class SharedLibrary {
public:
    SharedLibrary() = default;
    ~SharedLibrary();
    SharedLibrary(const SharedLibrary&) = delete;
    SharedLibrary& operator=(const SharedLibrary&) = delete;

    // Loads the library of that file name through the system's library
    // search; false when it cannot be loaded. Closes one loaded before.
    bool Open(const std::string& name);
    void Close();
    bool IsOpen() const { return handle_ != nullptr; }

    // The address of an exported function, or null.
    void* Symbol(const char* name) const;

private:
    void* handle_ = nullptr;
};

}  // namespace host
