#include "shell/animation.h"

#include <QPainter>

namespace {

QString FramePath(int index) {
  return QStringLiteral(":/animation/copy-%1.png").arg(index + 1, 2, 10, QLatin1Char('0'));
}

}  // namespace

TAnimate::TAnimate(QWidget* parent) : QWidget(parent) {
  frames_.reserve(kFrameCount);
  for (int i = 0; i < kFrameCount; ++i) frames_.emplace_back(FramePath(i));
  timer_.setInterval(kFrameMilliseconds);
  connect(&timer_, &QTimer::timeout, this, [this] { NextFrame(); });
}

void TAnimate::SetActive(bool on) {
  frame_ = 0;
  if (on)
    timer_.start();
  else
    timer_.stop();
  update();
}

void TAnimate::NextFrame() {
  frame_ = (frame_ + 1) % kFrameCount;
  update();
}

void TAnimate::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, frames_[frame_]);
}
