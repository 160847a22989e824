/*
 * Process helpers for a concurrency sweep, built on fork and waitpid. One helper starts the
 * installer in a child through ExecInstaller. Others wait for a child to stop, wait for it to end
 * within a time limit, or check without blocking whether it has ended. ApplicationSaves runs the
 * database tool in a child to apply SQL, as a saving application would, and reports whether it
 * succeeded. Each started child must be reaped through one of the waits.
 */
#include "child_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

pid_t WaitFor(pid_t child, int& status, int options) {
  for (;;) {
    // waitpid is retried when a signal interrupts it; any other failure throws.
    const pid_t done = waitpid(child, &status, options);
    if (done >= 0) return done;
    if (errno != EINTR) throw std::runtime_error("waitpid failed");
  }
}

// A child that was killed by a signal, rather than exiting, reports -1.
int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

pid_t StartUnattendedUpdate(const TInstallerSettings& settings) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) ExecInstaller(settings);
  return child;
}

bool WaitStopped(pid_t child) {
  int status = 0;
  // WUNTRACED makes waitpid also report a child that has stopped; the result is false if the child
  // exited instead.
  WaitFor(child, status, WUNTRACED);
  return WIFSTOPPED(status);
}

int WaitExit(pid_t child, double seconds) {
  const Clock::time_point deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
  int status = 0;
  // Polls every 2 ms until the child ends or the deadline passes. At the deadline the child is
  // killed and continued, then reaped with a blocking wait, and -1 is returned.
  while (WaitFor(child, status, WNOHANG) != child) {
    if (Clock::now() >= deadline) {
      kill(child, SIGKILL);
      kill(child, SIGCONT);
      WaitFor(child, status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return ExitStatus(status);
}

bool Ended(pid_t child, int& status) {
  int raw = 0;
  // Returns false without blocking while the child still runs; status is set only once it has
  // ended.
  if (WaitFor(child, raw, WNOHANG) != child) return false;
  status = ExitStatus(raw);
  return true;
}

bool ApplicationSaves(const std::string& database, const std::string& sql) {
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    Redirect(STDOUT_FILENO, "");
    Redirect(STDERR_FILENO, "");
    // If execl returns, the child exits with 127, so the save counts as failed.
    execl(ZEB_DB_TOOL, ZEB_DB_TOOL, "exec", database.c_str(), sql.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  WaitFor(child, status, 0);
  return ExitStatus(status) == 0;
}
