/*
 * Renders the maker's wordmark in bold, letter-spaced capitals, centred in the upper 54 rows of a
 * white 363x66 image, with a red bar beneath it, and saves it as orvane.png.
 */
#include <QFont>
#include <QImage>
#include <QPainter>

#include "images.h"

bool WriteLogo(const QString& folder) {
  QImage logo(363, 66, QImage::Format_RGB888);
  logo.fill(Qt::white);
  QPainter painter(&logo);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font;
  font.setFamilies({"DejaVu Sans", "Liberation Sans", "Sans Serif"});
  font.setPixelSize(46);
  font.setBold(true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 8);
  painter.setFont(font);
  painter.setPen(QColor(0x1F, 0x3A, 0x68));
  painter.drawText(QRect(0, 0, 363, 54), Qt::AlignCenter, QStringLiteral("ORVANE"));
  // The bar starts 40 pixels in and is 283 wide, leaving 40 on each side of the 363.
  painter.fillRect(QRect(40, 56, 283, 4), QColor(0xB0, 0x18, 0x18));
  painter.end();
  return logo.save(folder + "/orvane.png");
}
