#pragma once
// Where the sweep kills the installer, planned from the event log of one
// complete run.
#include <map>
#include <string>
#include <utility>
#include <vector>

struct TKillPoint {
  enum class TKind { event, inside, timed } kind = TKind::event;
  std::string label;
  std::vector<std::pair<std::string, std::string>> crashPoint;  // ZEB_CRASH_* for the child
  double seconds = 0;                                           // timed: kill after this long
};

struct TTraceEvent {
  std::string text;  // the log line without its time stamp
};

// The events of a complete run, from its --log file.
std::vector<TTraceEvent> ReadTrace(const std::string& logFile);

// At every event; at the first KeepAlive() after every event (inside the
// copy or the work that follows it, if it calls KeepAlive); halfway through
// and near the end of each table transfer and of the expense item
// completion, from the number of rows each of them reads; and `timed`
// instants spread evenly over `duration` seconds.
std::vector<TKillPoint> PlanKillPoints(const std::vector<TTraceEvent>& trace,
                                       const std::map<std::string, long>& rowsOfStep, int timed,
                                       double duration);

// `count` points spread evenly over the plan, and every point at a rename of
// the database swap.
std::vector<TKillPoint> Thin(const std::vector<TKillPoint>& plan, int count);
