// CopyFile: the target appears whole or not at all, under its final name
// only after its data has reached the disk.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "platform/event_log.h"
#include "platform/file_owner.h"
#include "platform/files.h"
#include "platform/keep_alive.h"

namespace platform {
namespace {

constexpr size_t kChunkSize = 4 << 20;
constexpr int kTemporaryNameAttempts = 100;
// Keeps the temporary name within the file system's limit for long names.
constexpr size_t kMaxBaseInTemporaryName = 100;
constexpr const char* kTemporaryMark = ".zebtmp-";

class CopyError : public std::runtime_error {
 public:
  explicit CopyError(int error) : std::runtime_error(std::generic_category().message(error)) {}
  explicit CopyError(const std::string& reason) : std::runtime_error(reason) {}
};

void Check(bool ok) {
  if (!ok) throw CopyError(errno);
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  // A close that fails may mean lost data, so it is checked.
  void Close() {
    const int fd = fd_;
    fd_ = -1;
    Check(close(fd) == 0);
  }

 private:
  int fd_;
};

// A new file under a unique hidden name beside the target, removed again
// unless it has been renamed into place.
class TemporaryFile {
 public:
  // The kernel applies the umask (or the folder's default ACL) to `mode`.
  TemporaryFile(const std::string& target, mode_t mode) : fd_(Create(target, mode)) {}
  ~TemporaryFile() {
    if (!path_.empty()) unlink(path_.c_str());
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  int fd() const { return fd_.get(); }
  void Close() { fd_.Close(); }
  void RenameTo(const std::string& target) {
    Check(rename(path_.c_str(), target.c_str()) == 0);
    path_.clear();
  }

 private:
  int Create(const std::string& target, mode_t mode) {
    static std::atomic<unsigned> counter{0};
    const size_t slash = target.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    const std::string base = target.substr(slash == std::string::npos ? 0 : slash + 1);
    const std::string prefix = folder + "." + base.substr(0, kMaxBaseInTemporaryName) + kTemporaryMark +
                               std::to_string(getpid()) + "-";
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
      const std::string candidate = prefix + std::to_string(counter++);
      const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd >= 0) {
        path_ = candidate;
        return fd;
      }
      if (errno != EEXIST) break;
    }
    throw CopyError(errno);
  }

  std::string path_;
  Descriptor fd_;
};

void WriteAll(int fd, const char* data, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    Check(written > 0);
    data += written;
    size -= static_cast<size_t>(written);
  }
}

// One chunk through the program's memory; 0 at the end of the source.
size_t ReadAndWrite(int from, int to, std::vector<char>& buffer) {
  for (;;) {
    const ssize_t count = read(from, buffer.data(), buffer.size());
    if (count < 0 && errno == EINTR) continue;
    Check(count >= 0);
    WriteAll(to, buffer.data(), static_cast<size_t>(count));
    return static_cast<size_t>(count);
  }
}

// Errors of copy_file_range that only say the kernel cannot copy between
// these two files: the copy goes through memory instead.
bool KernelCannotCopy(int error) {
  return error == EXDEV || error == ENOSYS || error == EOPNOTSUPP || error == EINVAL;
}

// One chunk copied by the kernel without passing through the program;
// nothing when the kernel cannot copy between these files.
std::optional<size_t> KernelCopy(int from, int to) {
  for (;;) {
    const ssize_t count = copy_file_range(from, nullptr, to, nullptr, kChunkSize, 0);
    if (count >= 0) return static_cast<size_t>(count);
    if (errno == EINTR) continue;
    if (KernelCannotCopy(errno)) return std::nullopt;
    throw CopyError(errno);
  }
}

// Chunk by chunk, with the window kept alive between chunks. The disk is
// told to start writing each chunk at once, and the previous chunk is
// waited for while this one goes out, so that the final fsync finds at
// most one chunk left and no single wait holds the window still for long
// (a disk busy writing back a large file would otherwise make the final
// fsync wait for the whole copy).
void CopyData(int from, int to) {
  std::vector<char> buffer;  // once the kernel cannot copy
  off_t copied = 0, previous = 0;
  for (;;) {
    std::optional<size_t> count;
    if (buffer.empty()) count = KernelCopy(from, to);
    if (!count) {
      buffer.resize(kChunkSize);  // both files' offsets stand where the kernel left them
      count = ReadAndWrite(from, to, buffer);
    }
    if (*count == 0) return;
    // Hints both; fsync decides.
    sync_file_range(to, copied, static_cast<off_t>(*count), SYNC_FILE_RANGE_WRITE);
    if (copied > previous)
      sync_file_range(to, previous, copied - previous,
                      SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
    previous = copied;
    copied += static_cast<off_t>(*count);
    KeepAlive();
  }
}

bool IsInstalled(TCopyKind kind) {
  return kind == TCopyKind::installed || kind == TCopyKind::installedProgram;
}

mode_t CreationMode(TCopyKind kind) {
  switch (kind) {
    case TCopyKind::installed:
      return 0666;
    case TCopyKind::installedProgram:
      return 0777;
    case TCopyKind::sameModeAsSource:
    case TCopyKind::staged:
      break;
  }
  return 0600;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// An installed file keeps the mode it was created with; only its owner
// changes. Returns what could not be done about the owner, if anything.
std::string SetModeAndOwner(int fd, const struct stat& source, const std::string& target, TCopyKind kind) {
  if (IsInstalled(kind)) {
    struct stat folder {};
    Check(stat(FolderOf(target).c_str(), &folder) == 0);
    return GiveOwner(fd, folder.st_uid, folder.st_gid);
  }
  mode_t mode = source.st_mode & 0777;
  if (kind == TCopyKind::staged) mode |= S_IRUSR | S_IWUSR;
  Check(fchmod(fd, mode) == 0);
  return "";
}

// Returns a note on an owner that could not be given, else empty.
std::string CopyThroughTemporary(const std::string& source, const std::string& target, TCopyKind kind) {
  Descriptor input(open(source.c_str(), O_RDONLY | O_CLOEXEC));
  Check(input.get() >= 0);
  struct stat info {};
  Check(fstat(input.get(), &info) == 0);
  if (!S_ISREG(info.st_mode)) throw CopyError("not a regular file");
  TemporaryFile output(target, CreationMode(kind));
  CopyData(input.get(), output.fd());
  const std::string ownerNote = SetModeAndOwner(output.fd(), info, target, kind);
  const timespec times[2] = {info.st_atim, info.st_mtim};
  Check(futimens(output.fd(), times) == 0);
  Check(fsync(output.fd()) == 0);
  output.Close();
  output.RenameTo(target);
  return ownerNote;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

// The process that wrote a temporary file, from its name
// ".<base>.zebtmp-<pid>-<n>"; 0 for any other name.
pid_t WriterOfTemporary(const std::string& name) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (name.empty() || name[0] != '.' || mark == std::string::npos) return 0;
  const std::string suffix = name.substr(mark + std::string(kTemporaryMark).size());
  const size_t dash = suffix.find('-');
  if (dash == std::string::npos) return 0;
  const std::string pid = suffix.substr(0, dash);
  if (!AllDigits(pid) || pid.size() > 9 || !AllDigits(suffix.substr(dash + 1))) return 0;
  return static_cast<pid_t>(std::stol(pid));
}

bool ProcessAlive(pid_t pid) { return kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

void RemoveAbandonedCopies(const std::string& folder) {
  const std::string path = ResolvePath(folder);
  DIR* dir = opendir(path.c_str());
  if (dir == nullptr) return;
  std::vector<std::string> abandoned;
  while (const dirent* entry = readdir(dir)) {
    const pid_t writer = WriterOfTemporary(entry->d_name);
    if (writer > 0 && writer != getpid() && !ProcessAlive(writer)) {
      abandoned.emplace_back(entry->d_name);
    }
  }
  closedir(dir);
  for (const std::string& name : abandoned) {
    const bool removed = unlink((path + "/" + name).c_str()) == 0;
    LogEvent("abandoned copy deleted: " + path + "/" + name + (removed ? ": ok" : ": failed"));
  }
}

bool CopyFile(const std::string& source, const std::string& target, TCopyKind kind) {
  const std::string from = ResolvePath(source);
  const std::string to = ResolvePath(target);
  bool copied = true;
  std::string outcome = "ok";
  try {
    const std::string ownerNote = CopyThroughTemporary(from, to, kind);
    if (!ownerNote.empty()) outcome += " (" + ownerNote + ")";
  } catch (const std::exception& error) {
    copied = false;
    outcome = std::string("failed (") + error.what() + ")";
  }
  LogEvent("file copied: " + from + " -> " + to + ": " + outcome);
  return copied;
}

}  // namespace platform
