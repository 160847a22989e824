// zeb-concurrency-sweep: at many instants of the unattended update of a
// well-used installation, while the update owns the installed database,
//   - the application (another process with the application's shared lock)
//     saves rows, alongside the running update or while it is frozen;
//   - a second installer with another temporary folder starts, alongside
//     the first or while the first is frozen (SIGSTOP).
// After each run it checks that every row the application saved is in
// ZEB.mdb, that exactly one installer completed and the other was refused
// with a message (or, when they did not overlap at all, that the second
// kept the first's backup as a repeated update does), and that the backup
// is the installed database as it was before, byte for byte.
#include <signal.h>

#include <chrono>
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
#include <thread>
#include <vector>

#include "child_processes.h"
#include "dbupdate/ado_connection.h"
#include "dbupdate/ado_query.h"
#include "dbupdate/app_db.h"
#include "kill_points.h"
#include "sweep_database.h"
#include "sweep_frame.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "usage: zeb-concurrency-sweep [--operators=N] [--timed=N] [--points=N] [--work=DIR] [--verbose]\n"
    "  --operators=N  operators added to the installed database, 80 readjustments each (10)\n"
    "  --timed=N      instants spread evenly over the time the update owns the database (50)\n"
    "  --points=N     only N points of the plan, spread evenly, and the renames of the swap (all)\n"
    "  --work=DIR     work folder, kept afterwards (default: a temporary one, removed)\n"
    "  --verbose      one line per run\n"
    "Each point is run four times: the application or a second installer, alongside the\n"
    "update or while it is frozen. Exit status 0 when every run kept the invariants.\n";

constexpr const char* kHeld = "installed database held";
constexpr const char* kInstallationRunning = "Já existe uma instalação do ZEB em andamento";

using TOptions = TSweepOptions;

TOptions Defaults() {
  TOptions options;
  options.operators = 10;
  options.timed = 50;
  return options;
}

// The time stamp of the first log line that contains the text, or of the
// last line when the text is empty; empty when there is none.
std::string StampOf(const fs::path& log, const std::string& text) {
  std::ifstream in(log);
  std::string found;
  for (std::string line; std::getline(in, line);) {
    if (text.empty() || line.find(text) != std::string::npos) {
      found = line.substr(0, 23);
      if (!text.empty()) break;
    }
  }
  return found;
}

// The operators the application saved ("8nnnnn") that a database holds.
std::set<std::string> SavedRowsIn(const std::string& database) {
  TADOConnection connection;
  connection.LoginPrompt = false;
  connection.ConnectionString = AppDbFileConnectionString(database);
  connection.Open();
  TADOQuery query(&connection);
  query.SQL.Add("SELECT NR_REGS_OPER FROM TB_OPERADORA WHERE NR_REGS_OPER LIKE '8%'");
  query.Open();
  std::set<std::string> rows;
  for (; !query.Eof(); query.Next()) rows.insert(query.FieldByName("NR_REGS_OPER").AsString());
  return rows;
}

enum class TCompany { application, secondInstaller };

struct TScenario {
  TCompany company;
  bool frozen;
};

constexpr TScenario kScenarios[] = {{TCompany::application, false},
                                    {TCompany::application, true},
                                    {TCompany::secondInstaller, false},
                                    {TCompany::secondInstaller, true}};

std::string ScenarioName(const TScenario& scenario) {
  return std::string(scenario.company == TCompany::application ? "application" : "second installer") +
         (scenario.frozen ? ", first installer frozen" : ", alongside");
}

// What the runs of one scenario came to.
struct TTally {
  int runs = 0;
  int saved = 0, refused = 0;                // application
  int secondRefused = 0, oneAfterOther = 0;  // second installer
};

class TSweep {
 public:
  TSweep(const TOptions& options, const fs::path& work) : options_(options), work_(work) {}

  int Run() {
    Prepare();
    const std::vector<TKillPoint> plan = Thin(PlanPoints(), options_.points);
    for (const TKillPoint& point : plan) {
      for (const TScenario& scenario : kScenarios) RunPoint(point, scenario);
    }
    return Report(plan);
  }

 private:
  fs::path Path(const std::string& relative) const { return work_ / relative; }
  fs::path Installed(const std::string& name) const { return Path("run/inst/" + name); }

  TInstallerSettings Settings(const std::string& tempFolder, const std::string& name) const {
    TInstallerSettings settings;
    settings.installer = ZEB_INSTALLER;
    settings.media = Path("media");
    settings.installFolder = Path("run/inst");
    settings.tempFolder = Path(tempFolder);
    settings.systemFolder = Path("run/sys");
    settings.logFile = Path("run/" + name + ".log");
    settings.errFile = Path("run/" + name + ".err");
    return settings;
  }

  // The media, the installed database grown by years of use, and
  // reference updates, each frozen once where it takes the database to
  // time that instant.
  void Prepare() {
    fs::create_directories(work_);
    const std::string maker = std::string(ZEB_MAKE_DEMO) + " '" + Path("media").string() + "' --old-db='" +
                              Path("template").string() + "' > /dev/null";
    if (std::system(maker.c_str()) != 0) throw std::runtime_error("zeb-make-demo failed");
    AddUsageRows(Path("template/ZEB.mdb"), options_.operators);
    previous_ = ReadBytes(Path("template/ZEB.mdb"));
    // The fastest of three runs, so that the timed instants land within
    // the runs of the sweep.
    for (int run = 0; run < 3; ++run) TimeReferenceRun();
    fs::copy_file(Path("run/first.log"), Path("trace.log"), fs::copy_options::overwrite_existing);
    reference_ = ContentDigest(Installed("ZEB.mdb"));
    std::printf(
        "installed database: %ld readjustments, %ld expense items; one update takes %.2f s, "
        "the database held from %.2f s\n",
        RowCount(Path("template/ZEB.mdb"), "TB_REAJUSTE"),
        RowCount(Path("template/ZEB.mdb"), "TB_ITEM_DESP_REAJUSTE"), duration_, held_);
  }

  // An update left alone but for a pause where it takes the database.
  void TimeReferenceRun() {
    ResetRun();
    TInstallerSettings settings = Settings("run/tmp", "first");
    settings.crashPoint = {{"ZEB_CRASH_AT", kHeld}, {"ZEB_CRASH_SIGNAL", "STOP"}};
    const auto start = std::chrono::steady_clock::now();
    const pid_t reference = StartUnattendedUpdate(settings);
    if (!WaitStopped(reference)) throw std::runtime_error("the reference update did not reach its hold");
    const double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    kill(reference, SIGCONT);
    if (WaitExit(reference, 300) != 0) throw std::runtime_error("the reference update failed");
    const double duration = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (duration_ == 0 || duration < duration_) {
      held_ = held;
      duration_ = duration;
    }
  }

  std::map<std::string, long> StepRows() const {
    std::map<std::string, long> rows;
    for (const char* table :
         {"TB_OPERADORA", "TB_PLANO_REAJUSTE", "TB_COMUNICADO", "TB_REAJUSTE", "TB_ITEM_DESP_REAJUSTE"}) {
      rows[std::string("table transfer started: ") + table] = RowCount(Path("template/ZEB.mdb"), table);
    }
    rows["expense items completion started"] = RowCount(Path("template/ZEB.mdb"), "TB_REAJUSTE");
    return rows;
  }

  // The crash sweep's points from the update's hold on: at each event,
  // inside the step after it, within the long steps; and timed instants
  // over the time the update holds the database.
  std::vector<TKillPoint> PlanPoints() const {
    std::vector<TKillPoint> plan;
    bool held = false;
    for (TKillPoint& point : PlanKillPoints(ReadTrace(Path("trace.log").string()), StepRows(), 0, 0)) {
      held = held || point.label.rfind(kHeld, 0) == 0;
      if (held) plan.push_back(point);
    }
    for (int k = 1; k <= options_.timed; ++k) {
      TKillPoint point;
      point.kind = TKillPoint::TKind::timed;
      point.seconds = held_ + (duration_ - held_) * k / (options_.timed + 1);
      point.label = "after " + std::to_string(point.seconds) + " s";
      plan.push_back(point);
    }
    return plan;
  }

  void ResetRun() {
    fs::remove_all(Path("run"));
    for (const char* folder : {"run/inst", "run/tmp", "run/tmp2", "run/sys"})
      fs::create_directories(Path(folder));
    fs::copy_file(Path("template/ZEB.mdb"), Installed("ZEB.mdb"));
    std::ofstream(Installed("ZEB.BKP")) << "an older backup\n";
  }

  // Starts the first installer and stops it at the point. False when the
  // run ended first, or stopped before it held the database.
  bool StartFrozen(const TKillPoint& point, pid_t& first) {
    TInstallerSettings settings = Settings("run/tmp", "first");
    settings.crashPoint = point.crashPoint;
    if (point.kind != TKillPoint::TKind::timed) settings.crashPoint.push_back({"ZEB_CRASH_SIGNAL", "STOP"});
    first = StartUnattendedUpdate(settings);
    if (point.kind == TKillPoint::TKind::timed) {
      std::this_thread::sleep_for(std::chrono::duration<double>(point.seconds));
      kill(first, SIGSTOP);
    }
    if (!WaitStopped(first)) return false;
    if (StampOf(Path("run/first.log"), kHeld).empty()) {
      kill(first, SIGCONT);
      WaitExit(first, 300);
      return false;
    }
    return true;
  }

  std::string NextKey() { return std::to_string(800000 + ++keys_); }

  bool Save(std::vector<std::string>& saved, TTally& tally) {
    const std::string key = NextKey();
    const bool done = ApplicationSaves(Installed("ZEB.mdb").string(),
                                       "INSERT INTO TB_OPERADORA (NR_REGS_OPER, DE_RAZAO_SOCIAL) VALUES ('" +
                                           key + "', 'Salva pela aplicação')");
    if (done) saved.push_back(key);
    ++(done ? tally.saved : tally.refused);
    return done;
  }

  // The application tries to save while the update runs (or is frozen,
  // then runs), and once more after it has ended, when it must succeed.
  std::string WithApplication(pid_t first, bool frozen, TTally& tally) {
    std::vector<std::string> saved;
    if (frozen) {
      for (int attempt = 0; attempt < 3; ++attempt) Save(saved, tally);
    }
    kill(first, SIGCONT);
    int status = -1;
    while (!Ended(first, status)) Save(saved, tally);
    if (!Save(saved, tally)) return "the application cannot save after the update ended";
    if (status != 0) return "the update ended with " + std::to_string(status);
    std::string problem = CommonProblem();
    if (!problem.empty()) return problem;
    const std::set<std::string> inDatabase = SavedRowsIn(Installed("ZEB.mdb").string());
    for (const std::string& key : saved) {
      if (inDatabase.count(key) == 0) return "the row " + key + " the application saved is not in ZEB.mdb";
    }
    return "";
  }

  bool RefusedWithMessage(const std::string& name, int status) const {
    return status == 1 &&
           ReadBytes(Path("run/" + name + ".err")).find(kInstallationRunning) != std::string::npos;
  }

  // A second installer, another temporary folder, the same installation.
  std::string WithSecondInstaller(pid_t first, bool frozen, TTally& tally) {
    int firstStatus = -1, secondStatus = -1;
    if (frozen) {
      const pid_t second = StartUnattendedUpdate(Settings("run/tmp2", "second"));
      secondStatus = WaitExit(second, 60);
      if (secondStatus < 0) return "the second installer waited for the first";
      kill(first, SIGCONT);
      firstStatus = WaitExit(first, 300);
    } else {
      kill(first, SIGCONT);
      const pid_t second = StartUnattendedUpdate(Settings("run/tmp2", "second"));
      secondStatus = WaitExit(second, 300);
      firstStatus = WaitExit(first, 300);
    }
    std::string problem = CommonProblem();
    if (!problem.empty()) return problem;
    if (firstStatus == 0 && secondStatus == 0) return OneAfterTheOther(tally);
    const bool firstCompleted = firstStatus == 0;
    if (!(firstCompleted ? RefusedWithMessage("second", secondStatus)
                         : RefusedWithMessage("first", firstStatus))) {
      return "exit statuses " + std::to_string(firstStatus) + " and " + std::to_string(secondStatus) +
             ": not one completed and the other refused with a message";
    }
    if (fs::exists(Path(firstCompleted ? "run/tmp2/InstZEB" : "run/tmp/InstZEB"))) {
      return "the refused installer staged files";
    }
    ++tally.secondRefused;
    if (ReadBytes(Installed("ZEB.BKP")) != previous_) return "ZEB.BKP is not the previous database";
    if (ContentDigest(Installed("ZEB.mdb")) != reference_) return "ZEB.mdb is not the complete update";
    return "";
  }

  // Both completed: only right if the second took the folder after the
  // first had ended, as a repeated update, keeping the first backup.
  std::string OneAfterTheOther(TTally& tally) {
    const std::string firstEnd = StampOf(Path("run/first.log"), "");
    const std::string secondStart = StampOf(Path("run/second.log"), "installation folder locked");
    if (secondStart.empty() || secondStart < firstEnd) return "both installers updated the folder at once";
    if (ReadBytes(Installed("ZEB-3.0.0.BKP")) != previous_) {
      return "after two updates ZEB-3.0.0.BKP is not the previous database";
    }
    ++tally.oneAfterOther;
    return "";
  }

  std::string CommonProblem() const {
    const std::string problem = DatabaseProblem(Installed("ZEB.mdb"));
    if (!problem.empty()) return "ZEB.mdb: " + problem;
    if (fs::exists(Installed("ZEB.mdb.novo"))) return "ZEB.mdb.novo left behind";
    return "";
  }

  void RunPoint(const TKillPoint& point, const TScenario& scenario) {
    ResetRun();
    pid_t first = 0;
    if (!StartFrozen(point, first)) {
      ++notReached_;
      if (options_.verbose) std::printf("not reached: %s\n", point.label.c_str());
      return;
    }
    TTally& tally = tallies_[ScenarioName(scenario)];
    ++tally.runs;
    reachedPoints_.insert(point.label);
    ++reached_[point.kind];
    const std::string why = scenario.company == TCompany::application
                                ? WithApplication(first, scenario.frozen, tally)
                                : WithSecondInstaller(first, scenario.frozen, tally);
    if (!why.empty()) {
      ++violations_;
      std::printf("VIOLATION at %s (%s): %s\n", point.label.c_str(), ScenarioName(scenario).c_str(),
                  why.c_str());
    } else if (options_.verbose) {
      std::printf("ok: %s (%s)\n", point.label.c_str(), ScenarioName(scenario).c_str());
    }
    std::fflush(stdout);
  }

  int Report(const std::vector<TKillPoint>& plan) const {
    std::map<TKillPoint::TKind, int> planned;
    for (const TKillPoint& point : plan) ++planned[point.kind];
    std::printf(
        "instants: %zu (at logged events %d, inside steps %d, timed %d), reached %zu; runs: %d; "
        "not reached %d\n",
        plan.size(), planned[TKillPoint::TKind::event], planned[TKillPoint::TKind::inside],
        planned[TKillPoint::TKind::timed], reachedPoints_.size(), RunsReached(), notReached_);
    for (const auto& [name, tally] : tallies_) {
      if (name.rfind("application", 0) == 0) {
        std::printf("  %s: %d runs, rows saved %d, saves refused %d\n", name.c_str(), tally.runs, tally.saved,
                    tally.refused);
      } else {
        std::printf("  %s: %d runs, one refused with the message %d, one after the other %d\n", name.c_str(),
                    tally.runs, tally.secondRefused, tally.oneAfterOther);
      }
    }
    std::printf("violations: %d\n", violations_);
    return violations_ == 0 && RunsReached() > 0 ? 0 : 1;
  }

  int RunsReached() const {
    int runs = 0;
    for (const auto& [kind, number] : reached_) runs += number;
    return runs;
  }

  TOptions options_;
  fs::path work_;
  std::string previous_, reference_;
  double held_ = 0, duration_ = 0;
  int keys_ = 0, notReached_ = 0, violations_ = 0;
  std::map<std::string, TTally> tallies_;
  std::map<TKillPoint::TKind, int> reached_;
  std::set<std::string> reachedPoints_;
};

}  // namespace

int main(int argc, char** argv) {
  return RunSweepProgram(
      "zeb-concurrency-sweep", kUsage, Defaults(), argc, argv,
      [](const TOptions& options, const fs::path& work) { return TSweep(options, work).Run(); });
}
