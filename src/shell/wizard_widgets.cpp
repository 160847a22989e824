/*
 * Turns the layout data into live Qt widgets under a given parent. Each maker builds one control,
 * gives it a font made from a list of fallback families, and places it by its box or, for labels,
 * by its top-left corner. Buttons take a two-frame glyph sheet that is cut into a normal icon and
 * a disabled icon. The logo is masked on one sampled colour.
 */
#include "shell/wizard_widgets.h"

#include <QBitmap>
#include <QIcon>
#include <QLabel>
#include <QPixmap>

#include "shell/bit_btn.h"

using namespace wizard_layout;

namespace {

// Qt tries these families in order and takes the first one installed, so the generic name at the
// end covers systems that have none of the others.
QStringList FamiliesOf(Face face) {
  if (face == Face::Serif) {
    return {"Times New Roman", "Liberation Serif", "Tinos", "Nimbus Roman", "DejaVu Serif", "Serif"};
  }
  return {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo",
          "Nimbus Sans",   "DejaVu Sans",          "Sans Serif"};
}

QIcon GlyphIcon(const char* sheetPath) {
  const QPixmap sheet(QString::fromLatin1(sheetPath));
  QIcon icon;
  // The two frames sit side by side, each kGlyphSize pixels wide: the normal image at x 0, the
  // disabled one at x 18.
  icon.addPixmap(sheet.copy(0, 0, kGlyphSize, kGlyphSize), QIcon::Normal);
  icon.addPixmap(sheet.copy(kGlyphSize, 0, kGlyphSize, kGlyphSize), QIcon::Disabled);
  return icon;
}

QPixmap TransparentLogo() {
  QPixmap logo(QString::fromLatin1(kLogoPicture));
  const QImage image = logo.toImage();
  const QRgb background = image.pixel(0, image.height() - 1);
  logo.setMask(QBitmap::fromImage(image.createMaskFromColor(background, Qt::MaskInColor)));
  return logo;
}

}  // namespace

QFont MakeFont(const FontSpec& def) {
  QFont font;
  font.setFamilies(FamiliesOf(def.face));
  font.setPixelSize(def.pixelHeight);
  font.setBold(def.bold);
  return font;
}

void PlaceAt(QWidget* widget, const Box& box) {
  widget->setGeometry(box.left, box.top, box.width, box.height);
}

QLabel* MakeLabel(QWidget* parent, const LabelSpec& def) {
  auto* label = new QLabel(QString::fromUtf8(def.text), parent);
  label->setFont(MakeFont(def.font));
  label->move(def.left, def.top);
  // The font is set before adjustSize, so the label is measured with the font it will show.
  label->adjustSize();
  return label;
}

TBitBtn* MakeButton(QWidget* parent, const ButtonSpec& def) {
  auto* button = new TBitBtn(GlyphIcon(def.glyph), QString::fromUtf8(def.caption), parent);
  button->setIconSize(QSize(kGlyphSize, kGlyphSize));
  PlaceAt(button, def.box);
  return button;
}

QLabel* MakeLogo(QWidget* parent) {
  auto* image = new QLabel(parent);
  image->setPixmap(TransparentLogo());
  image->setScaledContents(true);
  PlaceAt(image, kLogo);
  return image;
}
