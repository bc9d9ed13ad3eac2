#include "host/FilePrivacy.h"

#include <memory>
#include <type_traits>

#include <acl/libacl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace host {
namespace {

struct FreeAcl {
    void operator()(void* acl) const { ::acl_free(acl); }
};
using OwnedAcl = std::unique_ptr<std::remove_pointer_t<acl_t>, FreeAcl>;

// Gives fd the model's owner and group, as far as this account may. Whether
// the group was given.
bool GiveOwnerAndGroup(int fd, const struct stat& model)
{
    return ::fchown(fd, model.st_uid, model.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), model.st_gid) == 0;
}

// The rights of the ACL's first entry with the tag; false when it has none.
bool RightsOfFirstEntry(acl_t acl, acl_tag_t tag, acl_entry_t& entry, acl_permset_t& rights)
{
    for (int which = ACL_FIRST_ENTRY; ::acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t found;
        if (::acl_get_tag_type(entry, &found) == 0 && found == tag && ::acl_get_permset(entry, &rights) == 0)
            return true;
    }
    return false;
}

// The ACL's entry with the tag (an ACL holds one of each tag but the named
// ones): read and write added to its rights, or all of its rights taken.
void ChangeRightsOfEntry(acl_t acl, acl_tag_t tag, bool addReadAndWrite)
{
    acl_entry_t entry;
    acl_permset_t rights;
    if (!RightsOfFirstEntry(acl, tag, entry, rights))
        return;
    if (addReadAndWrite) {
        ::acl_add_perm(rights, ACL_READ);
        ::acl_add_perm(rights, ACL_WRITE);
    } else {
        ::acl_clear_perms(rights);
    }
    ::acl_set_permset(entry, rights);
}

// The rights of the ACL's entry with the tag as permission bits of "other"
// (read 4, write 2, execute 1); all of them when the ACL has no such entry.
mode_t RightsOfEntry(acl_t acl, acl_tag_t tag)
{
    acl_entry_t entry;
    acl_permset_t rights;
    if (!RightsOfFirstEntry(acl, tag, entry, rights))
        return S_IRWXO;
    return (::acl_get_perm(rights, ACL_READ) == 1 ? S_IROTH : 0) | (::acl_get_perm(rights, ACL_WRITE) == 1 ? S_IWOTH : 0) |
           (::acl_get_perm(rights, ACL_EXECUTE) == 1 ? S_IXOTH : 0);
}

// Permission bits that give no one more than the ACL does, for a file
// system that keeps no ACLs: the owning group gets its entry's rights as
// the mask lets them through, and the named entries go.
mode_t NarrowestModeOf(acl_t acl)
{
    return RightsOfEntry(acl, ACL_USER_OBJ) << 6 |
           (RightsOfEntry(acl, ACL_GROUP_OBJ) & RightsOfEntry(acl, ACL_MASK)) << 3 | RightsOfEntry(acl, ACL_OTHER);
}

}  // namespace

bool GivePrivacyOf(const std::string& model, int fd, PrivacyFrom from)
{
    struct stat info;
    if (::stat(model.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    // The owner first: a change of owner clears the set-id bits.
    const bool groupGiven = GiveOwnerAndGroup(fd, info);
    const bool ownerReadsAndWrites = from == PrivacyFrom::FileStoodFor;
    const mode_t special = ownerReadsAndWrites ? 0 : info.st_mode & 07000;

    // With named entries, the mode's group bits are the ACL's mask: bits
    // alone would give the owning group what the named users may have. So
    // the ACL is set whole (which sets the mode), never the bits.
    mode_t bits = info.st_mode & 0777;
    const OwnedAcl acl(::acl_get_file(model.c_str(), ACL_TYPE_ACCESS));
    if (acl) {
        if (ownerReadsAndWrites)
            ChangeRightsOfEntry(acl.get(), ACL_USER_OBJ, true);
        if (!groupGiven)
            ChangeRightsOfEntry(acl.get(), ACL_GROUP_OBJ, false);
        if (::acl_set_fd(fd, acl.get()) == 0) {
            struct stat set;
            if (special != 0 && ::fstat(fd, &set) == 0 && ::fchmod(fd, (set.st_mode & 0777) | special) != 0) {
                // The set-id bits are lost; who may read the file is kept.
            }
            return true;
        }
        bits = NarrowestModeOf(acl.get());  // the new file's file system keeps no ACLs
    } else {
        if (ownerReadsAndWrites)
            bits |= S_IRUSR | S_IWUSR;
        if (!groupGiven)
            bits &= ~S_IRWXG;
    }
    if (::fchmod(fd, bits | special) != 0) {
        // The bits the file was made with stay, no more open than these.
    }
    return true;
}

}  // namespace host
