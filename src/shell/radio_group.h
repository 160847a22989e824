#pragma once
// A captioned box of radio buttons of which exactly one is selected, laid
// out in columns; the selection is read as an item index.
#include <QGroupBox>
#include <vector>

class QRadioButton;

class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent = nullptr);

  // -1 when nothing is selected.
  int ItemIndex() const;
  void SetItemIndex(int index);
  QRadioButton* Item(int index) const { return buttons_.at(static_cast<size_t>(index)); }
  int Count() const { return static_cast<int>(buttons_.size()); }

 private:
  std::vector<QRadioButton*> buttons_;
};
