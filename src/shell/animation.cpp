#include "shell/animation.h"

#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

QString FramePath(int index) {
  return QStringLiteral(":/animation/copy-%1.png").arg(index + 1, 2, 10, QLatin1Char('0'));
}

// ZEB_FRAME_LOG=FILE: every frame painted while the animation plays, and its
// start and stop, append the steady-clock time in microseconds, one a line,
// so that a benchmark can find the longest pause of the animation during
// long work.
void LogFrame() {
  static std::FILE* const log = [] {
    const char* path = std::getenv("ZEB_FRAME_LOG");
    return path != nullptr && *path != '\0' ? std::fopen(path, "a") : nullptr;
  }();
  if (log == nullptr) return;
  using std::chrono::microseconds;
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  const long long stamp = std::chrono::duration_cast<microseconds>(now).count();
  std::fprintf(log, "%lld\n", stamp);
  std::fflush(log);
}

}  // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent) {
  frames_.reserve(kFrameCount);
  for (int i = 0; i < kFrameCount; ++i) frames_.emplace_back(FramePath(i));
  timer_.setInterval(kFrameMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] { NextFrame(); });
}

void TAnimate::SetActive(bool on) {
  if (on != Active()) LogFrame();
  frame_ = 0;
  if (on) timer_.start();
  else timer_.stop();
  update();
}

// Painted at once: during long work the timer fires inside a keep-alive
// call, and a repaint left for later would wait for the next one.
void TAnimate::NextFrame() {
  frame_ = (frame_ + 1) % kFrameCount;
  repaint();
}

void TAnimate::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, frames_[frame_]);
  if (Active()) LogFrame();
}
