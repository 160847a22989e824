/*
 * Forks the installer as a child, waits for it, and turns its wait status into a TRunResult. When
 * killAfterSeconds is positive, WaitUntil polls every 200 microseconds and sends SIGKILL once the
 * deadline passes; otherwise it blocks until the child ends, whether by itself or by its own crash
 * point.
 */
#include "installer_run.h"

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

// Returns the raw waitpid status, retrying on EINTR; after the deadline's SIGKILL, a blocking
// waitpid reaps the child before returning.
int WaitUntil(pid_t child, Clock::time_point deadline, bool hasDeadline) {
  int status = 0;
  for (;;) {
    const pid_t done = waitpid(child, &status, hasDeadline ? WNOHANG : 0);
    if (done == child) return status;
    if (done < 0 && errno != EINTR) throw std::runtime_error("waitpid failed");
    if (hasDeadline && Clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      return status;
    }
    if (hasDeadline) std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace

TRunResult RunUnattendedUpdate(const TRunSettings& settings) {
  const Clock::time_point start = Clock::now();
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) ExecInstaller(settings);
  const auto delay = std::chrono::duration<double>(settings.killAfterSeconds);
  // A killAfterSeconds of 0 or less gives no deadline, so the wait blocks.
  const int status = WaitUntil(child, start + std::chrono::duration_cast<Clock::duration>(delay),
                               settings.killAfterSeconds > 0);
  TRunResult result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  // Also true when the child's own crash point sent SIGKILL; exitCode stays -1 whenever the child
  // did not exit by itself.
  result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}
