#pragma once
// Builds the wizard's plain controls from their layout data.
#include <QFont>

#include "shell/wizard_layout.h"

class QLabel;
class TBitBtn;
class QWidget;

// The old fonts by name first, then look-alikes found on Linux systems.
QFont MakeFont(const wizard_layout::FontSpec& def);

// A label at its place, sized to its text.
QLabel* MakeLabel(QWidget* parent, const wizard_layout::LabelSpec& def);

// A button with its glyph: the sheet's left image normally, the right one
// while the button is disabled.
TBitBtn* MakeButton(QWidget* parent, const wizard_layout::ButtonSpec& def);

// The maker's logo stretched into its box, its background colour (the
// bottom-left pixel) left transparent.
QLabel* MakeLogo(QWidget* parent);

void PlaceAt(QWidget* widget, const wizard_layout::Box& box);
