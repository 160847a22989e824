/*
 * Gives files an owner, group and mode. GiveOwner tries owner and group together, then the group
 * alone, and says in words what it could not give. TakeOwnerAndMode copies these from a model
 * file, opening the target with O_NOFOLLOW, acting through that descriptor and logging the
 * outcome.
 */
#include "platform/file_owner.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "platform/event_log.h"
#include "platform/files.h"

namespace platform {
namespace {

std::string Reason(int error) { return std::generic_category().message(error); }

}  // namespace

std::string GiveOwner(int fd, uid_t owner, gid_t group) {
  if (fchown(fd, owner, group) == 0) return "";
  const int ownerError = errno;
  // An owner of -1 leaves the owner unchanged, so only the group is tried. The second error is the
  // one reported when this also fails.
  if (fchown(fd, static_cast<uid_t>(-1), group) == 0) {
    return "owner " + std::to_string(owner) + " not given (" + Reason(ownerError) + ")";
  }
  return "owner " + std::to_string(owner) + " and group " + std::to_string(group) + " not given (" +
         Reason(errno) + ")";
}

bool TakeOwnerAndMode(const std::string& model, const std::string& file) {
  const std::string from = ResolvePath(model);
  const std::string to = ResolvePath(file);
  struct stat info {};
  const int fd = open(to.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  // errno is read before close can change it: it is open's error when open failed, otherwise
  // stat's.
  if (fd < 0 || stat(from.c_str(), &info) != 0) {
    const int error = errno;
    if (fd >= 0) close(fd);
    LogEvent("owner and mode of " + from + " not given to " + to + ": " + Reason(error));
    return false;
  }
  const std::string owner = GiveOwner(fd, info.st_uid, info.st_gid);
  // 07777 keeps the setuid, setgid and sticky bits along with the permission bits. Only the mode
  // decides the result; an owner that could not be given only shows in the log.
  const bool modeSet = fchmod(fd, info.st_mode & 07777) == 0;
  const int modeError = errno;
  close(fd);
  LogEvent("owner and mode of " + from + " given to " + to + ": " +
           (modeSet ? (owner.empty() ? "ok" : owner) : "failed (" + Reason(modeError) + ")"));
  return modeSet;
}

}  // namespace platform
