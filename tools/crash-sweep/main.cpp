// zeb-crash-sweep: kills the unattended update of a well-used installation
// with SIGKILL at many points, and checks after each kill that the user's
// database survived (the previous one byte for byte under "ZEB.mdb", or the
// complete new one with the previous as "ZEB.BKP", or the previous as
// "ZEB.BKP" alone for the next run to put back) and that the next run
// completes the update. Prints the number of kill points and violations.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "installer_run.h"
#include "kill_points.h"
#include "sweep_database.h"
#include "sweep_frame.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: zeb-crash-sweep [--operators=N] [--timed=N] [--points=N] [--work=DIR] [--verbose]\n"
    "  --operators=N  operators added to the installed database, 80 readjustments each (25)\n"
    "  --timed=N      kills at instants spread evenly over one run (20)\n"
    "  --points=N     only N points of the plan, spread evenly, and the renames of the swap (all)\n"
    "  --work=DIR     work folder, kept afterwards (default: a temporary one, removed)\n"
    "  --verbose      one line per kill point\n"
    "Exit status 0 when every kill point kept the invariant.\n";

using TOptions = TSweepOptions;

TOptions Defaults() {
  TOptions options;
  options.operators = 25;
  options.timed = 20;
  return options;
}

// Counts every line into `count` and returns the last one without its 24-character stamp, or whole
// when it is that short; an empty file gives 0 and "".
std::string LastLine(const fs::path& file, size_t& count) {
  std::ifstream in(file);
  std::string last;
  count = 0;
  for (std::string line; std::getline(in, line); ++count) last = line;
  return last.size() > 24 ? last.substr(24) : last;
}

// What a kill left in the installation folder.
enum class TState { kept, updated, awaitingRecovery, broken };

const char* StateName(TState state) {
  switch (state) {
    case TState::kept:
      return "previous database in place";
    case TState::updated:
      return "update complete";
    case TState::awaitingRecovery:
      return "previous database as ZEB.BKP, for the next run";
    case TState::broken:
      // A broken state falls through to the "VIOLATION" name.
      break;
  }
  return "VIOLATION";
}

// Prepare builds the grown database and two reference results; then each point of the plan gets a
// fresh installation, a killed run, a check of what it left, and, when that passes, a check of the
// next run.
class TSweep {
 public:
  TSweep(const TOptions& options, const fs::path& work) : options_(options), work_(work) {}

  int Run() {
    Prepare();
    // Needs Prepare first: trace.log and duration_ only exist after the reference run.
    std::vector<TKillPoint> plan =
        PlanKillPoints(ReadTrace(Path("trace.log")), StepRows(), options_.timed, duration_);
    plan = Thin(plan, options_.points);
    for (const TKillPoint& point : plan) RunPoint(point);
    return Report();
  }

 private:
  fs::path Path(const std::string& relative) const { return work_ / relative; }
  fs::path Installed(const std::string& name) const { return Path("run/inst/" + name); }

  TRunSettings Settings(const std::string& logName) const {
    TRunSettings settings;
    settings.installer = ZEB_INSTALLER;
    settings.media = Path("media");
    settings.installFolder = Path("run/inst");
    settings.tempFolder = Path("run/tmp");
    settings.systemFolder = Path("run/sys");
    settings.logFile = Path(logName);
    return settings;
  }

  // The media, the installed database grown by years of use, and two
  // reference runs: one update, and a second update on top of it.
  void Prepare() {
    fs::create_directories(work_);
    const std::string maker = std::string(ZEB_MAKE_DEMO) + " '" + Path("media").string() + "' --old-db='" +
                              Path("template").string() + "' > /dev/null";
    if (std::system(maker.c_str()) != 0) throw std::runtime_error("zeb-make-demo failed");
    // Grown before previous_ is read, so previous_ holds the exact bytes every run starts from.
    AddUsageRows(Path("template/ZEB.mdb"), options_.operators);
    previous_ = ReadBytes(Path("template/ZEB.mdb"));
    ResetRun();
    // Logged under the name the killed runs use, so that its events read
    // as theirs do, word for word.
    fs::remove(Path("kill.log"));
    const TRunResult first = RunUnattendedUpdate(Settings("kill.log"));
    if (first.exitCode != 0) throw std::runtime_error("the reference update failed");
    // The trace keeps the wording the killed runs log, which their crash points match by text and
    // occurrence.
    fs::rename(Path("kill.log"), Path("trace.log"));
    duration_ = first.seconds;
    reference_ = ContentDigest(Installed("ZEB.mdb"));
    fs::remove(Path("again.log"));
    // Runs on the folder the first reference left, so referenceAgain_ is the update of an already
    // updated database.
    if (RunUnattendedUpdate(Settings("again.log")).exitCode != 0) {
      throw std::runtime_error("the second reference update failed");
    }
    referenceAgain_ = ContentDigest(Installed("ZEB.mdb"));
    std::printf("installed database: %ld readjustments, %ld expense items; one update takes %.2f s\n",
                RowCount(Path("template/ZEB.mdb"), "TB_REAJUSTE"),
                RowCount(Path("template/ZEB.mdb"), "TB_ITEM_DESP_REAJUSTE"), duration_);
  }

  // Keys are the event texts RowsOfStep matches by prefix; the counts come from the template each
  // run starts from, and the expense item completion is sized by its readjustments.
  std::map<std::string, long> StepRows() const {
    std::map<std::string, long> rows;
    for (const char* table :
         {"TB_OPERADORA", "TB_PLANO_REAJUSTE", "TB_COMUNICADO", "TB_REAJUSTE", "TB_ITEM_DESP_REAJUSTE"}) {
      rows[std::string("table transfer started: ") + table] = RowCount(Path("template/ZEB.mdb"), table);
    }
    rows["expense items completion started"] = RowCount(Path("template/ZEB.mdb"), "TB_REAJUSTE");
    return rows;
  }

  // The installation before the run: the previous database and an older
  // backup; empty temporary and system folders.
  void ResetRun() {
    fs::remove_all(Path("run"));
    for (const char* folder : {"run/inst", "run/tmp", "run/sys"}) fs::create_directories(Path(folder));
    fs::copy_file(Path("template/ZEB.mdb"), Installed("ZEB.mdb"));
    // This text differs from previous_, so a ZEB.BKP equal to previous_ can only have been written
    // by the killed run.
    std::ofstream(Installed("ZEB.BKP")) << "an older backup\n";
  }

  // Sets `why` for each broken result and leaves it untouched otherwise. Without ZEB.mdb, only
  // ZEB.mdb.novo plus a backup equal to the previous bytes passes; with it, the database check
  // runs first, then an exact byte match means kept, and a backup of the previous bytes beside the
  // reference content means updated.
  TState StateAfterKill(std::string& why) const {
    if (!fs::exists(Installed("ZEB.mdb"))) {
      // The next run restores the backup only beside this mark of a swap.
      if (!fs::exists(Installed("ZEB.mdb.novo"))) {
        why = "no ZEB.mdb, and no ZEB.mdb.novo to mark the interrupted swap";
        return TState::broken;
      }
      if (ReadBytes(Installed("ZEB.BKP")) == previous_) return TState::awaitingRecovery;
      why = "no ZEB.mdb, and ZEB.BKP is not the previous database";
      return TState::broken;
    }
    why = DatabaseProblem(Installed("ZEB.mdb"));
    if (!why.empty()) return TState::broken;
    if (ReadBytes(Installed("ZEB.mdb")) == previous_) return TState::kept;
    if (ReadBytes(Installed("ZEB.BKP")) == previous_ && ContentDigest(Installed("ZEB.mdb")) == reference_) {
      return TState::updated;
    }
    why = "ZEB.mdb is neither the previous database nor the complete update";
    return TState::broken;
  }

  // The next run after a kill: it must complete, and leave the update of
  // the previous database (or, after a completed one, the update of that).
  std::string SecondRunProblem(TState state, const std::string& updatedBytes) {
    // Removed so that the recovery message searched for below can only come from this run.
    fs::remove(Path("second.log"));
    const TRunResult second = RunUnattendedUpdate(Settings("second.log"));
    if (second.exitCode != 0) return "the next run ended with " + std::to_string(second.exitCode);
    const std::string problem = DatabaseProblem(Installed("ZEB.mdb"));
    if (!problem.empty()) return "after the next run: " + problem;
    // After a completed kill the next run updates the updated database, so it must match
    // referenceAgain_ and back up the bytes ZEB.mdb had after the kill.
    const bool again = state == TState::updated;
    if (ContentDigest(Installed("ZEB.mdb")) != (again ? referenceAgain_ : reference_)) {
      return "after the next run ZEB.mdb is not the complete update";
    }
    if (ReadBytes(Installed("ZEB.BKP")) != (again ? updatedBytes : previous_)) {
      return "after the next run ZEB.BKP is not the database it replaced";
    }
    if (fs::exists(Installed("ZEB.mdb.novo"))) return "ZEB.mdb.novo left after the next run";
    // Only a run that found the backup awaiting recovery must log putting it back.
    if (state == TState::awaitingRecovery &&
        ReadBytes(Path("second.log")).find("interrupted update: the previous database") ==
            std::string::npos) {
      return "the next run did not log putting the backup back";
    }
    return "";
  }

  void RunPoint(const TKillPoint& point) {
    ResetRun();
    fs::remove(Path("kill.log"));
    TRunSettings settings = Settings("kill.log");
    settings.crashPoint = point.crashPoint;
    // For event and inside points `seconds` is 0, so only the crash point can kill; timed points
    // are killed from outside after `seconds`.
    settings.killAfterSeconds = point.seconds;
    // A run that completes, or whose crash point text never appears, is counted as not reached and
    // not checked.
    if (!RunUnattendedUpdate(settings).killed) {
      ++notReached_;
      if (options_.verbose) std::printf("not reached: %s\n", point.label.c_str());
      return;
    }
    ++killed_[point.kind];
    size_t lines = 0;
    const std::string last = LastLine(Path("kill.log"), lines);
    // Log lines written before the kill, with "+" when the kill came after the event, e.g. "12"
    // and "12+"; the set counts distinct places.
    places_.insert(std::to_string(lines) + (point.kind == TKillPoint::TKind::event ? "" : "+"));
    std::string why;
    const TState state = StateAfterKill(why);
    ++states_[state];
    if (why.empty() && state != TState::broken)
      why = SecondRunProblem(state, ReadBytes(Installed("ZEB.mdb")));
    if (!why.empty()) {
      ++violations_;
      std::printf("VIOLATION at %s (last event: %s): %s\n", point.label.c_str(), last.c_str(), why.c_str());
    } else if (options_.verbose) {
      std::printf("ok: %s -> %s (last event: %s)\n", point.label.c_str(), StateName(state), last.c_str());
    }
    std::fflush(stdout);
  }

  int Report() const {
    const auto count = [this](TKillPoint::TKind kind) {
      const auto found = killed_.find(kind);
      return found == killed_.end() ? 0 : found->second;
    };
    const int total =
        count(TKillPoint::TKind::event) + count(TKillPoint::TKind::inside) + count(TKillPoint::TKind::timed);
    std::printf(
        "kill points: %d (at logged events %d, inside long steps %d, at timed instants %d), "
        "distinct places %zu; not reached %d\n",
        total, count(TKillPoint::TKind::event), count(TKillPoint::TKind::inside),
        count(TKillPoint::TKind::timed), places_.size(), notReached_);
    // Printed in the enum's order.
    for (const auto& [state, number] : states_) std::printf("  %s: %d\n", StateName(state), number);
    std::printf("violations: %d\n", violations_);
    // Also fails when no point was killed at all, so an empty sweep never reports success.
    return violations_ == 0 && total > 0 ? 0 : 1;
  }

  TOptions options_;
  fs::path work_;
  std::string previous_, reference_, referenceAgain_;
  double duration_ = 0;
  std::map<TKillPoint::TKind, int> killed_;
  std::map<TState, int> states_;
  std::set<std::string> places_;
  int notReached_ = 0, violations_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  return RunSweepProgram(
      "zeb-crash-sweep", kUsage, Defaults(), argc, argv,
      [](const TOptions& options, const fs::path& work) { return TSweep(options, work).Run(); });
}
