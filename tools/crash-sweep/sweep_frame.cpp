/*
 * Supplies the shared main of the sweep programs and the child-side half of running the installer.
 * RunSweepProgram parses the command line over the given defaults, picks or creates the work
 * folder, calls the sweep and then removes the folder if it created it. Redirect and ExecInstaller
 * are meant for a forked child: they rewire its standard streams, set its environment and working
 * folder, and replace the process with the unattended update.
 */
#include "sweep_frame.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// Options arrive by value, so the caller's defaults stay untouched; a later repeat of an option
// overrides an earlier one, and std::stoi throws on a non-numeric value, which the caller reports
// as a usage error.
TSweepOptions ParseOptions(TSweepOptions options, int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    const auto value = [&](const std::string& name) { return argument.substr(name.size()); };
    if (argument.rfind("--operators=", 0) == 0) options.operators = std::stoi(value("--operators="));
    else if (argument.rfind("--timed=", 0) == 0) options.timed = std::stoi(value("--timed="));
    else if (argument.rfind("--points=", 0) == 0) options.points = std::stoi(value("--points="));
    else if (argument.rfind("--work=", 0) == 0) options.work = value("--work=");
    else if (argument == "--verbose") options.verbose = true;
    else throw std::invalid_argument("unknown option: " + argument);
  }
  return options;
}

fs::path WorkFolder(const char* name, const TSweepOptions& options, bool& temporary) {
  temporary = options.work.empty();
  if (!temporary) return fs::absolute(options.work);
  // mkdtemp replaces the trailing XXXXXX of the buffer in place, so pattern becomes the path of
  // the folder it created.
  std::string pattern = (fs::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a work folder");
  return pattern;
}

}  // namespace

int RunSweepProgram(const char* name, const char* usage, const TSweepOptions& defaults, int argc, char** argv,
                    const TSweepRun& run) {
  TSweepOptions options;
  try {
    options = ParseOptions(defaults, argc, argv);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n%s", name, error.what(), usage);
    return 2;
  }
  bool temporary = false;
  fs::path work;
  // Status stays 1 when creating the work folder or the sweep itself throws.
  int status = 1;
  try {
    work = WorkFolder(name, options, temporary);
    status = run(options, work);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s: %s\n", name, error.what());
  }
  // work is still empty when WorkFolder threw, so nothing is removed then; a temporary folder is
  // removed after a failing sweep too.
  if (temporary && !work.empty()) fs::remove_all(work);
  return status;
}

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Redirect(int target, const std::string& file) {
  const int fd =
      file.empty() ? open("/dev/null", O_RDWR) : open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  dup2(fd, target);
}

void ExecInstaller(const TInstallerSettings& settings) {
  Redirect(STDIN_FILENO, "");
  Redirect(STDOUT_FILENO, "");
  Redirect(STDERR_FILENO, settings.errFile);
  setenv("TMPDIR", settings.tempFolder.c_str(), 1);
  setenv("ZEB_SYSTEM_DIR", settings.systemFolder.c_str(), 1);
  for (const auto& [name, value] : settings.crashPoint) setenv(name.c_str(), value.c_str(), 1);
  // _exit rather than exit keeps the child from flushing stdio buffers copied from the parent; 126
  // and 127 let the parent tell a bad media folder from a failed exec.
  if (chdir(settings.media.c_str()) != 0) _exit(126);
  const std::string folder = "--folder=" + settings.installFolder;
  const std::string log = "--log=" + settings.logFile;
  execl(settings.installer.c_str(), settings.installer.c_str(), "--unattended", "--type=update",
        folder.c_str(), log.c_str(), static_cast<char*>(nullptr));
  _exit(127);
}
