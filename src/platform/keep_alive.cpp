#include "platform/keep_alive.h"

#include <chrono>
#include <utility>

#include "platform/crash_hook.h"

namespace platform {
namespace {

constexpr auto kInterval = std::chrono::milliseconds(15);

struct KeepAliveState {
  std::function<void()> hook;
  std::chrono::steady_clock::time_point lastRun{};
  bool running = false;
};

KeepAliveState& State() {
  static KeepAliveState state;
  return state;
}

// Clears the running flag however the hook ends.
class RunningFlag {
 public:
  explicit RunningFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~RunningFlag() { flag_ = false; }
  RunningFlag(const RunningFlag&) = delete;
  RunningFlag& operator=(const RunningFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void SetKeepAliveHook(std::function<void()> hook) { State().hook = std::move(hook); }

void KeepAlive() {
  CrashPointTick();
  KeepAliveState& state = State();
  // The hook processes events, which may lead back here: that nested call
  // does nothing.
  if (!state.hook || state.running) return;
  const auto now = std::chrono::steady_clock::now();
  if (now - state.lastRun < kInterval) return;
  state.lastRun = now;
  RunningFlag flag(state.running);
  state.hook();
}

bool KeepAliveHookRunning() { return State().running; }

}  // namespace platform
