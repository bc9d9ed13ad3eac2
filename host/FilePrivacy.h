#pragma once
// Who may reach a file: its owner, its group, its permission bits and its
// access ACL. A file written in place of another, or made to stand for
// one, is given that file's, so that a private file stays private.

#include <string>

namespace host {

// How a new file takes the privacy of the file it follows.
enum class PrivacyFrom {
    ReplacedFile,  // the file it replaces: exactly its privacy
    FileStoodFor,  // a file it stands for: its privacy, with read and write
                   // for the owner, who reads the new file back
};

// Gives the new file open as fd the privacy of the regular file at model
// (what a link there leads to): its owner and group as far as this account
// may give them (an owner only root may give, a group only one of its
// members), and who may read and write it: the model's access ACL, or its
// permission bits where a file system keeps no ACLs. A group that cannot be
// given gets no rights in the new file, rather than leaving the model's
// group rights to the writer's group. False, and fd left as it is, when
// model is no regular file.
bool GivePrivacyOf(const std::string& model, int fd, PrivacyFrom from);

}  // namespace host
