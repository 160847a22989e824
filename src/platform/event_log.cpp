#include "platform/event_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <system_error>

#include "platform/crash_hook.h"

namespace platform {
namespace {

struct EventLog {
  int fd = -1;
  std::string path;
  bool failureReported = false;
};

EventLog& Log() {
  static EventLog log;
  return log;
}

void ReportFailure(const std::string& path, int error) {
  std::fprintf(stderr, "Aviso: não foi possível gravar o registro em %s: %s\n", path.c_str(),
               std::generic_category().message(error).c_str());
}

void ReportRefusal(const std::string& path, const char* why) {
  std::fprintf(stderr, "Aviso: o registro %s não foi usado: %s.\n", path.c_str(), why);
}

// Why the entry standing at the log's name is not used; none for a
// regular file or no entry at all.
const char* RefusalOf(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return nullptr;
  return S_ISLNK(info.st_mode) ? "é um link simbólico" : "não é um arquivo comum";
}

std::string TimeStamp() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm local{};
  localtime_r(&seconds, &local);
  char text[32];
  const size_t length = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  std::snprintf(text + length, sizeof text - length, ".%03d", static_cast<int>(millis));
  return text;
}

// One write per line, so lines of several processes appending to the same
// file do not interleave.
bool WriteAll(int fd, const std::string& data, int& error) {
  size_t done = 0;
  while (done < data.size()) {
    const ssize_t written = write(fd, data.data() + done, data.size() - done);
    if (written < 0) {
      if (errno == EINTR) continue;
      error = errno;
      return false;
    }
    done += static_cast<size_t>(written);
  }
  return true;
}

}  // namespace

// A link at the log's name is not followed and anything but a regular
// file is refused: a planted name must not make the installer, often run
// as root, append to another file or block on a pipe.
bool OpenEventLog(const std::string& path) {
  CloseEventLog();
  const int fd =
      open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) {
    const int error = errno;
    if (const char* why = RefusalOf(path)) ReportRefusal(path, why);
    else ReportFailure(path, error);
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    ReportRefusal(path, "não é um arquivo comum");
    return false;
  }
  Log() = EventLog{fd, path, false};
  return true;
}

void CloseEventLog() {
  EventLog& log = Log();
  if (log.fd < 0) return;
  if (close(log.fd) != 0 && !log.failureReported) ReportFailure(log.path, errno);
  log = EventLog{};
}

namespace {

void WriteEvent(const std::string& text) {
  EventLog& log = Log();
  if (log.fd < 0) return;
  int error = 0;
  if (WriteAll(log.fd, TimeStamp() + " " + OneLine(text) + "\n", error)) return;
  if (log.failureReported) return;
  log.failureReported = true;
  ReportFailure(log.path, error);
}

}  // namespace

// The line is written before a crash point can end the process, so a log
// of a killed run ends with the event it was killed at.
void LogEvent(const std::string& text) {
  WriteEvent(text);
  CrashPointEvent(OneLine(text));
}

std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

}  // namespace platform
