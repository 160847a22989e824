#include <QImage>
#include <QPainter>
#include <cmath>
#include <numbers>

#include "images.h"

namespace {

constexpr int kFrames = 34;
constexpr int kWidth = 272;
constexpr int kHeight = 60;
const QColor kFolderFill(0xF2, 0xCF, 0x5B);
const QColor kFolderBack(0xD9, 0xAE, 0x35);
const QColor kFolderRim(0x7A, 0x5A, 0x10);

// A classic manila folder standing open: the back with its tab, and the
// front drawn later so that the sheet sinks into the folder.
void DrawFolderBack(QPainter& painter, qreal left) {
  painter.setPen(QPen(kFolderRim, 1));
  painter.setBrush(kFolderBack);
  painter.drawPolygon(QPolygonF({{left, 26},
                                 {left + 4, 22},
                                 {left + 20, 22},
                                 {left + 24, 26},
                                 {left + 56, 26},
                                 {left + 56, 56},
                                 {left, 56}}));
}

void DrawFolderFront(QPainter& painter, qreal left) {
  painter.setPen(QPen(kFolderRim, 1));
  painter.setBrush(kFolderFill);
  painter.drawPolygon(QPolygonF({{left - 2, 34}, {left + 54, 34}, {left + 58, 56}, {left + 2, 56}}));
}

// A sheet of paper with a few lines of text, turned by angle degrees.
void DrawSheet(QPainter& painter, QPointF centre, qreal angle) {
  painter.save();
  painter.translate(centre);
  painter.rotate(angle);
  painter.setPen(QPen(QColor(0x40, 0x40, 0x40), 1));
  painter.setBrush(Qt::white);
  painter.drawRect(QRectF(-8, -10, 16, 20));
  painter.setPen(QPen(QColor(0x30, 0x50, 0xA0), 1));
  for (int line = 0; line < 4; ++line)
    painter.drawLine(QPointF(-5, -6 + 4 * line), QPointF(5, -6 + 4 * line));
  painter.restore();
}

// The sheet rises out of the left folder, arcs over and drops into the right.
QImage Frame(int index) {
  QImage frame(kWidth, kHeight, QImage::Format_ARGB32);
  frame.fill(Qt::transparent);
  QPainter painter(&frame);
  painter.setRenderHint(QPainter::Antialiasing);
  const qreal t = static_cast<qreal>(index) / (kFrames - 1);
  const QPointF centre(36 + 200 * t, 36 - 26 * std::sin(std::numbers::pi * t));
  for (const qreal left : {8.0, 208.0}) DrawFolderBack(painter, left);
  DrawSheet(painter, centre, -35 + 70 * t);
  for (const qreal left : {8.0, 208.0}) DrawFolderFront(painter, left);
  return frame;
}

}  // namespace

bool WriteAnimationFrames(const QString& folder) {
  for (int i = 0; i < kFrames; ++i) {
    const QString name = QStringLiteral("%1/copy-%2.png").arg(folder).arg(i + 1, 2, 10, QLatin1Char('0'));
    if (!Frame(i).save(name)) return false;
  }
  return true;
}
