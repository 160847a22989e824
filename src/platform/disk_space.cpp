/*
 * Answers questions about file systems through statvfs and stat on resolved paths; -1 or 0 stands
 * for what could not be read.
 */
#include "platform/disk_space.h"

#include <sys/stat.h>
#include <sys/statvfs.h>

#include "platform/files.h"

namespace platform {
namespace {

constexpr std::int64_t kDefaultBlock = 4096;

bool StatFileSystem(const std::string& folder, struct statvfs& info) {
  return !folder.empty() && statvfs(ResolvePath(folder).c_str(), &info) == 0;
}

}  // namespace

std::int64_t AvailableBytes(const std::string& folder) {
  struct statvfs info {};
  if (!StatFileSystem(folder, info)) return -1;
  return static_cast<std::int64_t>(info.f_bavail) * static_cast<std::int64_t>(info.f_frsize);
}

std::int64_t FileSize(const std::string& name) {
  struct stat info {};
  // A missing path, a failed stat or anything but a regular file counts as zero bytes.
  if (name.empty() || stat(ResolvePath(name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  return info.st_size;
}

std::int64_t SpaceTaken(const std::string& folder, std::int64_t size) {
  struct statvfs info {};
  const std::int64_t block = StatFileSystem(folder, info) && info.f_frsize > 0
                                 ? static_cast<std::int64_t>(info.f_frsize)
                                 : kDefaultBlock;
  // Rounds up to whole blocks and adds one more block. With a block of 4096, a size of 5000 gives
  // 8192 + 4096 = 12288, and a size of 0 gives 4096.
  return (size + block - 1) / block * block + block;
}

bool SameFileSystem(const std::string& a, const std::string& b) {
  struct stat first {
  }, second{};
  return stat(ResolvePath(a).c_str(), &first) == 0 && stat(ResolvePath(b).c_str(), &second) == 0 &&
         first.st_dev == second.st_dev;
}

}  // namespace platform
