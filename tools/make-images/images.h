#pragma once
// Our own drawings of the wizard's pictures; each writes PNG files into a
// folder and answers false when a file cannot be written.
#include <QString>

// Two 18x18 images side by side: normal and greyed for a disabled button.
bool WriteGlyphs(const QString& folder);
// The maker's wordmark, 363x66, 24-bit, on a white background.
bool WriteLogo(const QString& folder);
// 34 frames of 272x60: a sheet flying from one folder to another.
bool WriteAnimationFrames(const QString& folder);
