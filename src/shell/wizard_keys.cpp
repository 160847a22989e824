// Qt gives default and cancel buttons only inside dialogs: the wizard's
// window answers Enter and Escape itself, for whichever page is showing.
// Keys that a focused control does not use (the folder edit leaves both
// alone) arrive here.
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

#include "shell/bit_btn.h"
#include "shell/frm_instala.h"

QPushButton* TfrmInstala::DefaultButton() const {
  const QWidget* page = pgcInstala->currentWidget();
  if (page == tbsInicio) return BitBtn3;
  if (page == tbsDiretorio) return BitBtn4;
  return BitBtn6;
}

QPushButton* TfrmInstala::CancelButton() const {
  const QWidget* page = pgcInstala->currentWidget();
  if (page == tbsInicio) return BitBtn1;
  if (page == tbsDiretorio) return BitBtn2;
  return BitBtn5;
}

void TfrmInstala::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
      auto* focused = qobject_cast<QPushButton*>(focusWidget());
      const bool focusedUsable = focused != nullptr && focused->isVisible() && focused->isEnabled();
      (focusedUsable ? focused : DefaultButton())->click();
      break;
    }
    case Qt::Key_Escape:
      CancelButton()->click();
      break;
    default:
      QWidget::keyPressEvent(event);
      return;
  }
  event->accept();
}
