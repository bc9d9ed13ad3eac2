#pragma once
// Permission cases mean nothing to root, who reads everything. Under root,
// this runs the code between its making and its end as the unprivileged
// user 65534 (effective ids only, so root takes them back), with the test's
// own folder opened to that user for the while. Under any other user it
// changes nothing.

#include <string>

#include <sys/stat.h>
#include <unistd.h>

class AsUnprivileged {
public:
    static constexpr uid_t kUser = 65534;

    explicit AsUnprivileged(const std::string& folder) : folder_(folder)
    {
        if (::geteuid() != 0)
            return;
        struct stat info;
        if (::stat(folder_.c_str(), &info) != 0 || ::chmod(folder_.c_str(), 0777) != 0)
            return;
        mode_ = info.st_mode & 07777;
        if (::setegid(kUser) != 0 || ::seteuid(kUser) != 0) {
            ::setegid(0);
            ::chmod(folder_.c_str(), mode_);
            return;
        }
        active_ = true;
    }
    ~AsUnprivileged()
    {
        if (!active_)
            return;
        if (::seteuid(0) == 0 && ::setegid(0) == 0)
            ::chmod(folder_.c_str(), mode_);
    }
    AsUnprivileged(const AsUnprivileged&) = delete;
    AsUnprivileged& operator=(const AsUnprivileged&) = delete;

    // False under root when the switch failed: permission rows then mean
    // nothing and are skipped.
    bool Holds() const { return active_ || ::geteuid() != 0; }

private:
    std::string folder_;
    mode_t mode_ = 0700;
    bool active_ = false;
};
