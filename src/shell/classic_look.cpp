#include "shell/classic_look.h"

#include <QApplication>
#include <QPalette>
#include <QStyle>
#include <QStyleFactory>

#include "shell/wizard_widgets.h"

void UseClassicLook() {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
  // The classic button face and font for the dialogs; the wizard sets its
  // own colour.
  QApplication::setPalette(QPalette(QColor(0xD4, 0xD0, 0xC8)));
  QApplication::setFont(MakeFont(wizard_layout::kFormFont));
}
