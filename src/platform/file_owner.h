#pragma once
// Handing a file to another owner, as far as this user may.
#include <sys/types.h>

#include <string>

namespace platform {

// Gives the open file the owner and group; where this user may not give
// the owner (anyone but root), at least the group. Empty when both were
// given, otherwise what was not and why.
std::string GiveOwner(int fd, uid_t owner, gid_t group);

}  // namespace platform
