/*
 * Reads the crash plan from the environment once, on first use, into a static that both hooks
 * share. Each matching event counts the occurrence down, and the chosen one either strikes at once
 * or starts the tick countdown.
 */
#include "platform/crash_hook.h"

#include <signal.h>

#include <cstdlib>

namespace platform {
namespace {

struct CrashPlan {
  bool armed = false;
  std::string text;
  long occurrence = 1;
  long ticksAfter = 0;
  bool freeze = false;  // SIGSTOP instead of SIGKILL, once
  bool eventSeen = false;
};

long NumberFromEnvironment(const char* name, long fallback) {
  const char* value = std::getenv(name);
  // A value strtol cannot read gives 0.
  return value != nullptr && *value != '\0' ? std::strtol(value, nullptr, 10) : fallback;
}

CrashPlan& Plan() {
  static CrashPlan plan = [] {
    CrashPlan read;
    const char* text = std::getenv("ZEB_CRASH_AT");
    if (text == nullptr || *text == '\0') return read;
    read.armed = true;
    read.text = text;
    read.occurrence = NumberFromEnvironment("ZEB_CRASH_OCCURRENCE", 1);
    read.ticksAfter = NumberFromEnvironment("ZEB_CRASH_AFTER", 0);
    const char* signal = std::getenv("ZEB_CRASH_SIGNAL");
    read.freeze = signal != nullptr && std::string(signal) == "STOP";
    return read;
  }();
  return plan;
}

// A freeze disarms the plan, so after SIGCONT nothing strikes again; abort runs only if raise
// returns.
void Strike(CrashPlan& plan) {
  if (plan.freeze) {
    plan.armed = false;
    plan.eventSeen = false;
    raise(SIGSTOP);
    return;
  }
  raise(SIGKILL);
  std::abort();
}

}  // namespace

void CrashPointEvent(const std::string& text) {
  CrashPlan& plan = Plan();
  if (!plan.armed || plan.eventSeen || text.find(plan.text) == std::string::npos) return;
  // With occurrence 3, the first two matches only count down to 2 and 1, and the third goes on.
  if (--plan.occurrence > 0) return;
  plan.eventSeen = true;
  if (plan.ticksAfter <= 0) Strike(plan);
}

void CrashPointTick() {
  CrashPlan& plan = Plan();
  if (plan.eventSeen && --plan.ticksAfter <= 0) Strike(plan);
}

}  // namespace platform
