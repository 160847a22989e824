/*
 * Builds a group box with one radio button per item, placed on a grid filled column by column, and
 * reads or sets the selection by index.
 */
#include "shell/radio_group.h"

#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(const QString& caption, const QStringList& items, int columns, QWidget* parent)
    : QGroupBox(caption, parent) {
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(8, 4, 8, 4);
  for (int column = 0; column < columns; ++column) grid->setColumnStretch(column, 1);
  // Rows are the item count divided by the columns, rounded up: 5 items in 2 columns give 3 rows,
  // and the wizard's 2 items in 2 columns give 1 row.
  const int rows = (static_cast<int>(items.size()) + columns - 1) / columns;
  for (int i = 0; i < items.size(); ++i) {
    auto* button = new QRadioButton(items[i], this);
    button->setFocusPolicy(Qt::ClickFocus);
    // One stop for the Tab key, the selected item; arrows move between items.
    connect(button, &QRadioButton::toggled, button,
            [button](bool checked) { button->setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus); });
    // Fills down each column first: with 5 items and 3 rows, items 0 to 2 go in column 0 and items
    // 3 and 4 in column 1.
    grid->addWidget(button, i % rows, i / rows);
    buttons_.push_back(button);
  }
}

int TRadioGroup::ItemIndex() const {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i]->isChecked()) return static_cast<int>(i);
  }
  return -1;
}

// Item uses at(), so an index out of range throws std::out_of_range.
void TRadioGroup::SetItemIndex(int index) { Item(index)->setChecked(true); }
