#include "shell/page_control.h"

#include <QEvent>
#include <QKeyEvent>
#include <QTabBar>

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
  tabBar()->setFocusPolicy(Qt::NoFocus);
  tabBar()->installEventFilter(this);
}

void TPageControl::keyPressEvent(QKeyEvent* event) { event->ignore(); }

// The tab bar turns pages on arrow keys and the mouse wheel.
bool TPageControl::eventFilter(QObject* watched, QEvent* event) {
  const bool turnsPages = event->type() == QEvent::KeyPress || event->type() == QEvent::Wheel;
  if (watched == tabBar() && turnsPages) {
    event->ignore();
    return true;
  }
  return QTabWidget::eventFilter(watched, event);
}
