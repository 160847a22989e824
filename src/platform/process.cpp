/*
 * Runs an external program without a window and waits for it. RunHiddenAndWait turns the name into
 * an absolute path with FindProgram, which looks in the work folder first and then on PATH through
 * FindOnPath. It starts the child with Spawn and polls it in WaitForExit, which calls KeepAlive
 * between short sleeps so the window keeps painting. Every outcome is logged: not found, not
 * started, or started and then ended with its code. CommandLine only builds the logged text, and
 * SplitCommandLine is a separate word splitter for command-line text.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

#include "platform/event_log.h"
#include "platform/files.h"
#include "platform/keep_alive.h"

// Handed to posix_spawn so the child inherits this process's environment.
extern char** environ;

namespace platform {
namespace {

// KeepAlive still runs its hook at most every 15 ms, so only some of these polls reach the hook.
constexpr auto kPollInterval = std::chrono::milliseconds(5);

bool IsExecutableFile(const std::string& path) { return FileExists(path) && access(path.c_str(), X_OK) == 0; }

// Falls back to "/usr/bin:/bin" only when PATH is unset, not when it is empty. Returns the first
// resolved candidate that is executable, or an empty string when none is.
std::string FindOnPath(const std::string& program) {
  const char* value = std::getenv("PATH");
  const std::string path = value != nullptr ? value : "/usr/bin:/bin";
  size_t start = 0;
  // The "<=" visits a trailing empty entry. For "/a:", start reaches 3, which equals the size, and
  // yields "", which is skipped; start then becomes 4 and the loop ends.
  while (start <= path.size()) {
    size_t end = path.find(':', start);
    if (end == std::string::npos) end = path.size();
    const std::string folder = path.substr(start, end - start);
    start = end + 1;
    // An empty entry would mean the current folder; the work folder has
    // been searched already.
    if (folder.empty()) continue;
    const std::string candidate = ResolvePath(folder + "/" + program);
    if (IsExecutableFile(candidate)) return candidate;
  }
  return std::string();
}

// The program's path, absolute so that changing the folder in the child
// does not change its meaning; empty when there is no such program.
std::string FindProgram(const std::string& program, const std::string& workDir) {
  if (program.empty()) return std::string();
  std::string found;
  if (program.front() == '/') {
    found = ResolvePath(program);
  } else {
    const std::string inWorkDir = ResolvePath(workDir + "/" + program);
    // A name containing "/" is always taken relative to the work folder, even when no such file
    // exists there; Spawn then fails and the failure is logged. A bare name uses the work folder
    // only if the file exists there, and otherwise searches PATH.
    if (FileExists(inWorkDir) || program.find('/') != std::string::npos) found = inWorkDir;
    else found = FindOnPath(program);
  }
  // A result that is still relative (workDir "." for instance) gets the current folder in front,
  // because the child changes folder before exec.
  if (found.empty() || found.front() == '/') return found;
  return GetCurrentDir() + "/" + found;
}

// Used only for the log. The path is always quoted, and an argument only when it holds a space or
// tab. For example, /bin/x with {"a b", "c"} gives "/bin/x" "a b" c.
std::string CommandLine(const std::string& path, const std::vector<std::string>& args) {
  std::string line = "\"" + path + "\"";
  for (const std::string& arg : args) {
    line += ' ';
    line += arg.find_first_of(" \t") == std::string::npos ? arg : "\"" + arg + "\"";
  }
  return line;
}

// Starts the child in its own session (no terminal), in `workDir`, with
// standard input from /dev/null and its output discarded. Returns 0 or the
// error number of whatever kept it from running, exec included.
int Spawn(const std::string& path, const std::vector<std::string>& argv, const std::string& workDir,
          pid_t& pid) {
  // The pointers point into argv's strings, which outlive the spawn. posix_spawn needs the final
  // null.
  std::vector<char*> pointers;
  for (const std::string& word : argv) pointers.push_back(const_cast<char*>(word.c_str()));
  pointers.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // Runs after stdout has been opened on /dev/null, so stderr is discarded too.
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // The child changes folder before exec, which is why FindProgram returns an absolute path.
  posix_spawn_file_actions_addchdir_np(&actions, workDir.c_str());

  // Signals blocked or ignored here (SIGPIPE, for one) must not be so in
  // the child.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals;
  sigemptyset(&noSignals);
  sigset_t defaults;
  // SIGKILL and SIGSTOP are left out; their handling cannot be changed.
  sigfillset(&defaults);
  sigdelset(&defaults, SIGKILL);
  sigdelset(&defaults, SIGSTOP);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // SETSID gives the child a new session with no controlling terminal. The other two flags make
  // the mask and default set above take effect.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  // posix_spawn returns the error number instead of setting errno. Both attribute objects are
  // destroyed either way.
  const int error = posix_spawn(&pid, path.c_str(), &actions, &attributes, pointers.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  return error;
}

// Waits without blocking the window: the hook runs between short sleeps.
int WaitForExit(pid_t pid) {
  int status = 0;
  for (;;) {
    // With WNOHANG a running child gives 0, and the loop continues. EINTR is retried; any other
    // error ends the wait with -1.
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) return -1;
    KeepAlive();
    std::this_thread::sleep_for(kPollInterval);
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // For example, a child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

}  // namespace

ProcessResult RunHiddenAndWait(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workDir) {
  // An empty workDir means the current folder.
  const std::string folder = workDir.empty() ? "." : workDir;
  const std::string path = FindProgram(program, folder);
  if (path.empty()) {
    LogEvent("program not started: " + program + ": not found");
    return ProcessResult{};
  }
  // argv[0] is the program as given, not the resolved path.
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), args.begin(), args.end());
  const std::string commandLine = CommandLine(path, args);
  pid_t pid = 0;
  const int error = Spawn(path, argv, ResolvePath(folder), pid);
  if (error != 0) {
    LogEvent("program not started: " + commandLine + ": " + std::generic_category().message(error));
    return ProcessResult{};
  }
  LogEvent("program started: " + commandLine);
  // started is true even when WaitForExit returns -1.
  ProcessResult result{true, WaitForExit(pid)};
  LogEvent("program ended: exit code " + std::to_string(result.exitCode));
  return result;
}

// A double quote toggles quoting and is dropped, and it marks a word as begun, so `a "b c" ""`
// gives {"a", "b c", ""}. An unclosed quote runs to the end of the text.
std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  bool quoted = false;
  for (const char c : commandLine) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

}  // namespace platform
