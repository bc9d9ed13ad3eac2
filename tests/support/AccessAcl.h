#pragma once
// Access ACLs of test files, set and read as short text with numeric ids in
// the order the system keeps entries: "u::rw-,u:1000:rw-,g::---,m::rw-,o::---".

#include <acl/libacl.h>
#include <sys/acl.h>

#include <cerrno>
#include <string>

namespace testsupport {

// Sets the access ACL of the file at path from its text: 0, or the error
// that stopped it (ENOTSUP: the file system keeps no ACLs).
inline int SetAccessAcl(const std::string& path, const std::string& text)
{
    acl_t acl = ::acl_from_text(text.c_str());
    if (!acl)
        return EINVAL;
    const int error = ::acl_set_file(path.c_str(), ACL_TYPE_ACCESS, acl) == 0 ? 0 : errno;
    ::acl_free(acl);
    return error;
}

// The access ACL of the file at path (its permission bits as an ACL when it
// has no extended one); empty when it cannot be read.
inline std::string AccessAclOf(const std::string& path)
{
    acl_t acl = ::acl_get_file(path.c_str(), ACL_TYPE_ACCESS);
    if (!acl)
        return std::string();
    char* text = ::acl_to_any_text(acl, nullptr, ',', TEXT_ABBREVIATE | TEXT_NUMERIC_IDS);
    ::acl_free(acl);
    if (!text)
        return std::string();
    const std::string result = text;
    ::acl_free(text);
    return result;
}

}  // namespace testsupport
