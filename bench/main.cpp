// zeb-bench: the update of a large installed database, measured as the user
// runs it, against the engine's own bulk copy and a plain file copy; and the
// program file copies of a new installation against cp.
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_run.h"
#include "engine_floor.h"
#include "frame_log.h"
#include "generated_db.h"
#include "program_copies.h"

namespace fs = std::filesystem;

namespace {

// These defaults apply when no option is given; --operators and --repeat are raised to at least 1,
// while --program-mb may be 0.
struct Options {
  int operators = 1;
  int repeat = 1;
  int programMegabytes = 200;  // 0: no copy measurement
  std::string work;            // empty: a new temporary folder, removed at the end
  bool keep = false;
};

// The whole text must parse as a non-negative int. "12" gives 12. "12x" stops after 2 of its 3
// characters, and "99999999999" makes stoi throw; both end in the bad-value error.
int ToInt(const std::string& text, const std::string& option) {
  std::size_t used = 0;
  int value = 0;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  if (used != text.size() || value < 0) throw std::runtime_error("bad value for " + option + ": " + text);
  return value;
}

Options ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // Each argument is split at its first '='. "--keep" must stand alone, and "--work=" with
    // nothing after it falls through to the usage error.
    const std::size_t equals = argument.find('=');
    const std::string name = argument.substr(0, equals);
    const std::string value = equals == std::string::npos ? "" : argument.substr(equals + 1);
    if (name == "--operators") options.operators = std::max(1, ToInt(value, name));
    else if (name == "--repeat") options.repeat = std::max(1, ToInt(value, name));
    else if (name == "--program-mb") options.programMegabytes = ToInt(value, name);
    else if (name == "--work" && !value.empty()) options.work = value;
    else if (argument == "--keep") options.keep = true;
    else
      throw std::runtime_error(
          "usage: zeb-bench [--operators=N] [--repeat=N] [--program-mb=MB] "
          "[--work=DIR] [--keep]");
  }
  return options;
}

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// This is the CPU time of this whole process, used for the floor copies that run in-process, where
// no child rusage exists.
double ProcessCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Mebibytes: a 3,145,728-byte file gives 3.0.
double Megabytes(const std::string& file) { return static_cast<double>(fs::file_size(file)) / (1 << 20); }

// Sorts its own copy; with an even count it picks the upper middle, so {1, 2, 3, 4} gives 3.
// Callers always pass at least one value, since --repeat is at least 1.
double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The folders of one benchmark run.
struct Workspace {
  std::string root, media, installed, update, floor, plainCopy, copies;

  explicit Workspace(const std::string& folder)
      : root(folder),
        media(folder + "/media"),
        installed(folder + "/installed.mdb"),
        update(folder + "/update"),
        floor(folder + "/floor"),
        plainCopy(folder + "/cp"),
        copies(folder + "/copies") {}
};

std::string MakeWorkFolder(const Options& options) {
  if (!options.work.empty()) {
    fs::create_directories(options.work);
    // Made absolute because the update child runs inside the media folder and receives paths built
    // from this one.
    return fs::absolute(options.work).string();
  }
  std::string pattern = (fs::temp_directory_path() / "zeb-bench-XXXXXX").string();
  // mkdtemp overwrites the XXXXXX inside `pattern`, so the returned string names the folder it
  // created.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create a work folder");
  return pattern;
}

void Require(bool ok, const std::string& what) {
  if (!ok) throw std::runtime_error(what);
}

void WriteMedia(const Workspace& ws) {
  // The program named by ZEB_MAKE_DEMO writes the installation media into ws.media; its output
  // goes to make-demo.txt in the root.
  const ChildRun run = RunChild({ZEB_MAKE_DEMO, {ws.media}, "", {}, ws.root + "/make-demo.txt"});
  Require(run.exitStatus == 0, "zeb-make-demo failed; see " + ws.root + "/make-demo.txt");
}

// (a): the installed database in place, a fresh scratch folder, the
// unattended update from the media folder on the offscreen window.
struct UpdateRun {
  ChildRun child;
  FramePauses frames;
  std::int64_t rows = 0;
};

UpdateRun RunUpdate(const Workspace& ws) {
  // Removing the previous folder gives each repeat the untouched installed database rather than
  // the one the last update changed.
  fs::remove_all(ws.update);
  for (const char* sub : {"/inst", "/tmp", "/sys"}) fs::create_directories(ws.update + sub);
  fs::copy_file(ws.installed, ws.update + "/inst/ZEB.mdb");
  // Flushes the copy's dirty pages so that writing them back does not fall inside the timed
  // update.
  sync();
  const std::string frames = ws.update + "/frames.log";
  UpdateRun run;
  // The child runs in the media folder, with its temporary, system and frame-log paths pointed
  // into the scratch folder and Qt drawing offscreen.
  run.child = RunChild({ZEB_INSTALAZEB,
                        {"--unattended", "--type=update", "--folder=" + ws.update + "/inst",
                         "--log=" + ws.update + "/events.log"},
                        ws.media,
                        {{"TMPDIR", ws.update + "/tmp"},
                         {"ZEB_SYSTEM_DIR", ws.update + "/sys"},
                         {"ZEB_FRAME_LOG", frames},
                         {"QT_QPA_PLATFORM", "offscreen"}},
                        ws.update + "/output.txt"});
  Require(run.child.exitStatus == 0, "the update failed; see " + ws.update + "/output.txt and events.log");
  // A zero exit alone is not accepted; the update must also have left ZEB.BKP beside the database.
  Require(fs::exists(ws.update + "/inst/ZEB.BKP"), "the update left no ZEB.BKP");
  run.frames = ReadFrameLog(frames);
  // Rows are counted after timing has ended, from the updated file.
  run.rows = CountTransferredRows(ws.update + "/inst/ZEB.mdb");
  return run;
}

struct FloorRun {
  double seconds = 0, cpuSeconds = 0;
  std::int64_t rows = 0;
};

// (b) and (b'): the engine copying into a copy of the shipped database.
FloorRun RunFloor(const Workspace& ws, void (*copyTables)(const std::string&, const std::string&)) {
  fs::remove_all(ws.floor);
  fs::create_directories(ws.floor);
  const std::string target = ws.floor + "/ZEB.mdb";
  // Each floor run starts from a fresh copy of the shipped ZEB.md_, so (b) and (b') write into
  // identical files.
  fs::copy_file(ws.media + "/ZEB.md_", target);
  sync();
  FloorRun run;
  // Timing brackets only the table copy; the file copy and the row count stay outside it.
  const double cpuStart = ProcessCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  copyTables(ws.installed, target);
  run.seconds = Seconds(start);
  run.cpuSeconds = ProcessCpuSeconds() - cpuStart;
  run.rows = CountTransferredRows(target);
  return run;
}

// (c): cp of the installed database and of the updated one.
double RunPlainCopy(const Workspace& ws) {
  fs::remove_all(ws.plainCopy);
  fs::create_directories(ws.plainCopy);
  sync();
  const auto start = std::chrono::steady_clock::now();
  // Both files are timed together, including the fork and exec of each cp. The second file exists
  // only after RunUpdate, so this must follow it.
  for (const std::string& file : {ws.installed, ws.update + "/inst/ZEB.mdb"}) {
    const std::string target = ws.plainCopy + "/" + fs::path(file).filename().string();
    Require(RunChild({"/bin/cp", {file, target}, "", {}, ws.plainCopy + "/output.txt"}).exitStatus == 0,
            "cp failed");
  }
  return Seconds(start);
}

// Rows per second only where rows are written (cp writes files).
void PrintRow(const char* name, double seconds, double cpuSeconds, std::int64_t rows) {
  std::printf("%-44s %8.2f %8.2f", name, seconds, cpuSeconds);
  if (rows > 0) {
    // For example, 1,400,000 rows in 7 seconds prints 200000 rows/s.
    std::printf(" %10lld %10.0f\n", static_cast<long long>(rows), static_cast<double>(rows) / seconds);
  } else {
    std::printf(" %10s %10s\n", "-", "-");
  }
}

// Medians of the repeated runs.
struct Figures {
  std::vector<double> seconds, cpuSeconds;
  std::int64_t rows = 0;
  void Add(double wall, double cpu, std::int64_t rowCount) {
    seconds.push_back(wall);
    cpuSeconds.push_back(cpu);
    // `rows` keeps the last run's count, not a median.
    rows = rowCount;
  }
  void Print(const char* name) const { PrintRow(name, Median(seconds), Median(cpuSeconds), rows); }
};

void MeasureUpdate(const Workspace& ws, const Options& options) {
  Figures update, bulk, rowByRow, plainCopy;
  // `worst` starts with longestMs 0 and the test is >=, so the first run always replaces it and a
  // tie goes to the later run.
  UpdateRun worst{};
  long peakRssKb = 0;
  for (int i = 0; i < options.repeat; ++i) {
    const UpdateRun run = RunUpdate(ws);
    update.Add(run.child.seconds, run.child.cpuSeconds, run.rows);
    // Peak memory is the largest value over the runs, not a median.
    peakRssKb = std::max(peakRssKb, run.child.peakRssKb);
    if (run.frames.longestMs >= worst.frames.longestMs) worst = run;
    const FloorRun floor = RunFloor(ws, BulkCopyTables);
    bulk.Add(floor.seconds, floor.cpuSeconds, floor.rows);
    const FloorRun rows = RunFloor(ws, RowByRowCopyTables);
    rowByRow.Add(rows.seconds, rows.cpuSeconds, rows.rows);
    // cp writes no rows, and its CPU time is reported as 0.
    plainCopy.Add(RunPlainCopy(ws), 0, 0);
  }
  std::printf("\n%-44s %8s %8s %10s %10s\n", "", "seconds", "cpu s", "rows", "rows/s");
  update.Print("(a) update, unattended command line");
  bulk.Print("(b) engine bulk copy, ATTACH + INSERT SELECT");
  rowByRow.Print("(b') engine row by row, prepared statements");
  plainCopy.Print("(c) cp of the installed and updated files");
  // For example, a median update of 12 s against a bulk copy of 3 s prints (a)/(b) = 4.00.
  const double a = Median(update.seconds);
  std::printf("\n(a)/(b) = %.2f   (a)/(b') = %.2f   (b')/(b) = %.2f   (a)/(c) = %.1f   median of %d run(s)\n",
              a / Median(bulk.seconds), a / Median(rowByRow.seconds),
              Median(rowByRow.seconds) / Median(bulk.seconds), a / Median(plainCopy.seconds), options.repeat);
  std::printf("peak resident memory of (a): %.1f MB\n", static_cast<double>(peakRssKb) / 1024);
  std::printf("animation during (a): %ld frames, longest pause %.0f ms (%.1f s after the first frame)\n",
              worst.frames.frames, worst.frames.longestMs, worst.frames.longestAtS);
  std::printf("databases: installed %.1f MB, updated %.1f MB\n", Megabytes(ws.installed),
              Megabytes(ws.update + "/inst/ZEB.mdb"));
}

void MeasureCopies(const Workspace& ws, const Options& options) {
  if (options.programMegabytes == 0) return;
  // Runs at least three trials even with --repeat=1, and each figure is the best trial.
  const CopyTimes times = TimeProgramCopies(ws.copies, options.programMegabytes, std::max(3, options.repeat));
  std::printf("\nnew installation, program file of %d MB staged and installed (best of %d):\n",
              options.programMegabytes, std::max(3, options.repeat));
  // A ratio above 1 means CopyFile took longer than that cp variant.
  std::printf("  CopyFile %.3f s   cp %.3f s (ratio %.2f)   cp + sync %.3f s (ratio %.2f)\n",
              times.copyFileSeconds, times.cpSeconds, times.copyFileSeconds / times.cpSeconds,
              times.cpSyncSeconds, times.copyFileSeconds / times.cpSyncSeconds);
}

void Run(const Options& options) {
  const Workspace ws(MakeWorkFolder(options));
  std::printf("zeb-bench: %d operator(s), work folder %s\n", options.operators, ws.root.c_str());
  WriteMedia(ws);
  // The generator needs a path that does not exist, and a reused --work folder may still hold the
  // last run's file.
  fs::remove(ws.installed);
  const auto start = std::chrono::steady_clock::now();
  GenerateInstalledDatabase(ws.installed, options.operators);
  std::printf("installed database generated in %.1f s: %lld rows in the five tables, %.1f MB\n",
              Seconds(start), static_cast<long long>(CountTransferredRows(ws.installed)),
              Megabytes(ws.installed));
  // Flushed so the set-up lines appear before the long measurements when stdout is a pipe or a
  // file.
  std::fflush(stdout);
  MeasureUpdate(ws, options);
  MeasureCopies(ws, options);
  // A folder given with --work is never removed; a temporary one is removed unless --keep was
  // given.
  if (!options.keep && options.work.empty()) fs::remove_all(ws.root);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    Run(ParseOptions(argc, argv));
    return 0;
  } catch (const std::exception& error) {
    // Any error, including a bad option, ends with one line on stderr and exit status 1.
    std::fprintf(stderr, "zeb-bench: %s\n", error.what());
    return 1;
  }
}
