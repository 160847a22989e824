#pragma once
// The copy animation of page 3: a sheet flying from one folder to another,
// played over and over while active.
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <vector>

class TAnimate : public QWidget {
 public:
  static constexpr int kFrameCount = 34;
  static constexpr int kFrameMilliseconds = 30;

  explicit TAnimate(QWidget* parent = nullptr);

  // Starts at the first frame, or stops; stopping shows the first frame again.
  void SetActive(bool on);
  bool Active() const { return timer_.isActive(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void NextFrame();

  std::vector<QPixmap> frames_;
  QTimer timer_;
  int frame_ = 0;
};
