#pragma once
// The wizard's page control: a tab widget whose tabs are all hidden and
// whose pages change only through the wizard's own buttons and keys.
// Qt's tab widget would also switch pages on Ctrl+Tab, Ctrl+Shift+Tab and
// the keys and wheel of its tab bar, skipping the checks that leaving a
// page runs.
#include <QTabWidget>

class TPageControl : public QTabWidget {
 public:
  explicit TPageControl(QWidget* parent = nullptr);

 protected:
  // Leaves every key to the window.
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
