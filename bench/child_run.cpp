/*
 * Runs one program as a child process and reports how it ended, its wall time and the resources
 * the kernel counted for it. The parent builds a null-terminated argument array and forks. The
 * child redirects its output, changes folder, adds environment variables and execs. Meanwhile the
 * parent waits and turns the usage record into a ChildRun.
 */
#include "child_run.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace {

// Only async-signal-safe calls after fork, apart from setenv, which is
// fine in the single-threaded bench.
[[noreturn]] void BecomeChild(const ChildCommand& command, char* const* argv) {
  // The output file is opened before chdir, so a relative outputFile resolves against the parent's
  // folder, while a relative program is looked up in the new folder.
  const int out = open(command.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (out < 0 || dup2(out, STDOUT_FILENO) < 0 || dup2(out, STDERR_FILENO) < 0) _exit(126);
  if (!command.folder.empty() && chdir(command.folder.c_str()) != 0) _exit(126);
  for (const auto& [name, value] : command.environment) setenv(name.c_str(), value.c_str(), 1);
  execv(command.program.c_str(), argv);
  _exit(127);
}

}  // namespace

ChildRun RunChild(const ChildCommand& command) {
  std::vector<std::string> words{command.program};
  words.insert(words.end(), command.arguments.begin(), command.arguments.end());
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);

  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = fork();
  if (pid < 0) throw std::system_error(errno, std::generic_category(), "fork");
  // argv points into `words`, and the child's copy of memory still holds those strings when it
  // calls execv.
  if (pid == 0) BecomeChild(command, argv.data());
  int status = 0;
  rusage usage{};
  // A wait interrupted by a signal is retried; any other failure throws, and the child's usage
  // record is then lost.
  while (wait4(pid, &status, 0, &usage) < 0) {
    if (errno != EINTR) throw std::system_error(errno, std::generic_category(), "wait4");
  }
  ChildRun run;
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.peakRssKb = usage.ru_maxrss;
  // Seconds and microseconds are summed separately: user 1.6 s plus system 0.5 s gives 1 +
  // 1,100,000 / 1e6 = 2.1.
  run.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  // A death by signal gives -1. A child that could not set itself up exits with 126, and one whose
  // execv failed exits with 127.
  run.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
