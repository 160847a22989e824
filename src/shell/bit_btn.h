#pragma once
// A push button drawn the classic way: the black default frame sits on the
// button that has the focus, or on the page's default button while no
// button has it.
#include <QPushButton>

class TBitBtn : public QPushButton {
 public:
  TBitBtn(const QIcon& glyph, const QString& caption, QWidget* parent);

 protected:
  void initStyleOption(QStyleOptionButton* option) const override;

 private:
  bool ShowsDefaultFrame() const;
};
