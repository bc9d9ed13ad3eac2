#pragma once
// Permission bits mean nothing to root, who reads and writes everything.
// While an Unprivileged lives, the calling thread is held to them as any
// user is: under root it gives up the capabilities that override them, and
// takes them back at its end. Root still owns the files it made, so the
// test's folders and log need no opening; a file of another user's is made
// with OwnedByAnotherUser. Under any other user nothing changes.
//
// Capabilities are the thread's own: code that reads on another thread
// started before, or in a program it starts, is not held by this (a thread
// started meanwhile is, for good).

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace testsupport {

class Unprivileged {
public:
    static constexpr uid_t kOtherUser = 65534;

    Unprivileged()
    {
        if (::geteuid() != 0) {
            holds_ = true;
            return;
        }
        if (!Capabilities(SYS_capget, saved_))
            return;
        __user_cap_data_struct held[2] = {saved_[0], saved_[1]};
        for (int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER})
            held[CAP_TO_INDEX(cap)].effective &= ~CAP_TO_MASK(cap);
        dropped_ = Capabilities(SYS_capset, held);
        holds_ = dropped_;
    }
    ~Unprivileged()
    {
        if (dropped_)
            Capabilities(SYS_capset, saved_);
    }
    Unprivileged(const Unprivileged&) = delete;
    Unprivileged& operator=(const Unprivileged&) = delete;

    // False under root when the capabilities could not be given up: the
    // permission case then means nothing and is skipped, saying so.
    bool Holds() const { return holds_; }
    static const char* WhyNot() { return "root could not give up its right to read and write everything"; }

    // Under root, gives path to kOtherUser, keeping its mode; false (the
    // file stays the caller's) under another user, who cannot.
    static bool OwnedByAnotherUser(const std::string& path)
    {
        return ::geteuid() == 0 && ::chown(path.c_str(), kOtherUser, kOtherUser) == 0;
    }

private:
    static bool Capabilities(long call, __user_cap_data_struct* data)
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        return ::syscall(call, &header, data) == 0;
    }

    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
    bool holds_ = false;

    friend class OutsideOtherGroups;
};

// Root gives a file any owner and group. While an OutsideOtherGroups lives,
// the calling thread may give a file only its own owner and groups, as a
// user who is no member of the file's group: under root it gives up the
// capability to change owners and groups, and takes it back at its end
// (while it is still permitted, so an Unprivileged that ends first and puts
// back its own set leaves nothing wrong). Under any other user nothing
// changes. The thread's own, as with Unprivileged.
class OutsideOtherGroups {
public:
    OutsideOtherGroups()
    {
        if (::geteuid() != 0) {
            holds_ = true;
            return;
        }
        __user_cap_data_struct held[2] = {};
        if (!Unprivileged::Capabilities(SYS_capget, held))
            return;
        held[CAP_TO_INDEX(CAP_CHOWN)].effective &= ~CAP_TO_MASK(CAP_CHOWN);
        dropped_ = Unprivileged::Capabilities(SYS_capset, held);
        holds_ = dropped_;
    }
    ~OutsideOtherGroups()
    {
        __user_cap_data_struct held[2] = {};
        if (dropped_ && Unprivileged::Capabilities(SYS_capget, held)) {
            held[CAP_TO_INDEX(CAP_CHOWN)].effective |=
                held[CAP_TO_INDEX(CAP_CHOWN)].permitted & CAP_TO_MASK(CAP_CHOWN);
            Unprivileged::Capabilities(SYS_capset, held);
        }
    }
    OutsideOtherGroups(const OutsideOtherGroups&) = delete;
    OutsideOtherGroups& operator=(const OutsideOtherGroups&) = delete;

    // False under root when the capability could not be given up.
    bool Holds() const { return holds_; }
    static const char* WhyNot() { return "root could not give up its right to give files any group"; }

private:
    bool dropped_ = false;
    bool holds_ = false;
};

}  // namespace testsupport
