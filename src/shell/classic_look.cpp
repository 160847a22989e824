#include "shell/classic_look.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

void UseClassicLook() {
  if (QStyle* style = QStyleFactory::create(QStringLiteral("Windows"))) QApplication::setStyle(style);
}
