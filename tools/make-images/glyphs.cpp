/*
 * Draws four 18-pixel shapes as painter paths (two arrows, a cross and a check) and writes each as
 * a PNG sheet holding its normal and its disabled look side by side. The cross and the check start
 * as lines and are turned into filled outlines, so every shape is filled and rimmed the same way.
 * WriteGlyphs stops at the first file that fails to save.
 */
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include "images.h"

namespace {

constexpr int kSize = 18;

QPainterPath ArrowRight() {
  QPainterPath path;
  path.addPolygon(QPolygonF({{2, 7}, {9, 7}, {9, 3}, {16, 9}, {9, 15}, {9, 11}, {2, 11}, {2, 7}}));
  return path;
}

// The matrix maps x to 18 − x, mirroring about the glyph's centre: the tip at (16, 9) lands on (2,
// 9).
QPainterPath ArrowLeft() { return QTransform(-1, 0, 0, 1, kSize, 0).map(ArrowRight()); }

QPainterPath Stroked(const QPainterPath& line, qreal width) {
  QPainterPathStroker stroker;
  stroker.setWidth(width);
  stroker.setCapStyle(Qt::SquareCap);
  stroker.setJoinStyle(Qt::MiterJoin);
  // simplified merges the overlapping strokes into one outline, so the cross shows no inner rim
  // where its lines meet.
  return stroker.createStroke(line).simplified();
}

QPainterPath Cross() {
  QPainterPath lines;
  lines.moveTo(5, 5);
  lines.lineTo(13, 13);
  lines.moveTo(13, 5);
  lines.lineTo(5, 13);
  return Stroked(lines, 3.2);
}

QPainterPath Check() {
  QPainterPath line;
  line.moveTo(3.5, 9.5);
  line.lineTo(7, 13.5);
  line.lineTo(14.5, 4);
  return Stroked(line, 3.2);
}

// Left: red with a dark rim. Right: the greyed, embossed look of a
// disabled classic button (a white copy one pixel down and right).
QImage GlyphSheet(const QPainterPath& shape) {
  QImage sheet(2 * kSize, kSize, QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  QPainter painter(&sheet);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(0x80, 0x00, 0x00), 1));
  painter.setBrush(QColor(0xE0, 0x10, 0x10));
  painter.drawPath(shape);
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::white);
  // The white copy goes first, so the grey shape drawn over it leaves only a white edge one pixel
  // to the lower right.
  painter.drawPath(shape.translated(kSize + 1, 1));
  painter.setBrush(QColor(0x80, 0x80, 0x80));
  painter.drawPath(shape.translated(kSize, 0));
  return sheet;
}

}  // namespace

bool WriteGlyphs(const QString& folder) {
  return GlyphSheet(ArrowRight()).save(folder + "/arrow-right.png") &&
         GlyphSheet(ArrowLeft()).save(folder + "/arrow-left.png") &&
         GlyphSheet(Cross()).save(folder + "/cross.png") && GlyphSheet(Check()).save(folder + "/check.png");
}
