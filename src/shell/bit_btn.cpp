/*
 * Puts the default frame on the focused push button, or on the default button while no visible
 * button has focus. Every button repaints on each focus change so the frame follows the focus.
 */
#include "shell/bit_btn.h"

#include <QApplication>
#include <QStyleOptionButton>

TBitBtn::TBitBtn(const QIcon& glyph, const QString& caption, QWidget* parent)
    : QPushButton(glyph, caption, parent) {
  connect(qApp, &QApplication::focusChanged, this, [this] { update(); });
}

void TBitBtn::initStyleOption(QStyleOptionButton* option) const {
  QPushButton::initStyleOption(option);
  // Leaves room for the frame on every button, as the classic look does.
  option->features |= QStyleOptionButton::AutoDefaultButton;
  option->features.setFlag(QStyleOptionButton::DefaultButton, ShowsDefaultFrame());
}

bool TBitBtn::ShowsDefaultFrame() const {
  const QWidget* focused = window()->focusWidget();
  // The check applies only to a visible QPushButton that has the focus; any other focus widget
  // leaves the frame to isDefault().
  if (qobject_cast<const QPushButton*>(focused) != nullptr && focused->isVisible()) return focused == this;
  return isDefault();
}
