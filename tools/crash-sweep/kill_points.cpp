/*
 * Turns the log of one complete run into crash points, each a set of ZEB_CRASH_* variables for the
 * child. ReadTrace strips the time stamps. PlanKillPoints adds points at each event, points some
 * ticks after it, and timed points, in that order. Thin then reduces the plan to an even spread
 * plus every rename event.
 */
#include "kill_points.h"

#include <fstream>
#include <set>

namespace {

// "YYYY-MM-DD HH:MM:SS.mmm " before each event's text.
constexpr size_t kStampLength = 24;

// Counted as the crash point counts: every event whose text contains it.
int Occurrence(const std::vector<TTraceEvent>& trace, size_t index) {
  // Counts itself plus every earlier event whose text contains this one's; after "copy done" and
  // "copy", a third event "copy" gets occurrence 3.
  int occurrence = 1;
  for (size_t i = 0; i < index; ++i) occurrence += trace[i].text.find(trace[index].text) != std::string::npos;
  return occurrence;
}

TKillPoint AtEvent(const std::vector<TTraceEvent>& trace, size_t index, long ticks) {
  TKillPoint point;
  // Zero ticks kills at the event itself; any positive count is inside the work that follows,
  // labelled like "text +40 ticks".
  point.kind = ticks > 0 ? TKillPoint::TKind::inside : TKillPoint::TKind::event;
  point.label = trace[index].text + (ticks > 0 ? " +" + std::to_string(ticks) + " ticks" : "");
  point.crashPoint = {{"ZEB_CRASH_AT", trace[index].text},
                      {"ZEB_CRASH_OCCURRENCE", std::to_string(Occurrence(trace, index))},
                      {"ZEB_CRASH_AFTER", std::to_string(ticks)}};
  return point;
}

// The rows a step reads, for a step that begins at this event; 0 for others.
long RowsOfStep(const std::map<std::string, long>& rowsOfStep, const std::string& text) {
  // The first key, in the map's alphabetical order, that starts the text wins.
  for (const auto& [start, rows] : rowsOfStep) {
    if (text.rfind(start, 0) == 0) return rows;
  }
  return 0;
}

}  // namespace

std::vector<TTraceEvent> ReadTrace(const std::string& logFile) {
  std::ifstream in(logFile);
  std::vector<TTraceEvent> trace;
  for (std::string line; std::getline(in, line);) {
    // Lines no longer than the stamp, blank ones included, add no event.
    if (line.size() > kStampLength) trace.push_back({line.substr(kStampLength)});
  }
  return trace;
}

std::vector<TKillPoint> PlanKillPoints(const std::vector<TTraceEvent>& trace,
                                       const std::map<std::string, long>& rowsOfStep, int timed,
                                       double duration) {
  std::vector<TKillPoint> plan;
  for (size_t i = 0; i < trace.size(); ++i) {
    plan.push_back(AtEvent(trace, i, 0));
    const long rows = RowsOfStep(rowsOfStep, trace[i].text);
    // An event that starts no counted step gets one point a tick later, unless it is the last
    // event; a counted step gets a point halfway and one at its row count instead, e.g. 7 rows
    // give ticks 3 and 7, and 1 row gives only tick 1.
    if (rows == 0 && i + 1 < trace.size()) plan.push_back(AtEvent(trace, i, 1));
    if (rows > 1) plan.push_back(AtEvent(trace, i, rows / 2));
    if (rows > 0) plan.push_back(AtEvent(trace, i, rows));
  }
  for (int k = 1; k <= timed; ++k) {
    TKillPoint point;
    point.kind = TKillPoint::TKind::timed;
    // The instants never fall at 0 or at the full duration: with 4 instants over 10 s they are 2,
    // 4, 6 and 8 s.
    point.seconds = duration * k / (timed + 1);
    point.label = "after " + std::to_string(point.seconds) + " s";
    plan.push_back(point);
  }
  return plan;
}

std::vector<TKillPoint> Thin(const std::vector<TKillPoint>& plan, int count) {
  // A count of 1 or less, or one not below the plan's size, keeps the whole plan.
  if (count <= 1 || static_cast<size_t>(count) >= plan.size()) return plan;
  std::set<size_t> spread;
  // Indexes run from first to last inclusive: 10 points and a count of 4 give 0, 3, 6 and 9; the
  // set drops repeats.
  for (int k = 0; k < count; ++k) spread.insert(k * (plan.size() - 1) / (count - 1));
  std::vector<TKillPoint> chosen;
  for (size_t i = 0; i < plan.size(); ++i) {
    const bool rename =
        plan[i].kind == TKillPoint::TKind::event && plan[i].label.rfind("file renamed: ", 0) == 0;
    // Rename events are kept beyond the spread, so the result can hold more than `count` points.
    if (spread.count(i) > 0 || rename) chosen.push_back(plan[i]);
  }
  return chosen;
}
