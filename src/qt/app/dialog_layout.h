#pragma once

#include <QFont>
#include <QRect>

#include "core/app/dialog_units.h"

class QWidget;

// The stand-in for the system's "MS Shell Dlg" font: the platform's sans
// font at the template's point size.
[[nodiscard]] QFont DialogFont(int nPointSize);

// Base units of a dialog font, measured as the dialog manager measures them.
[[nodiscard]] gb::DialogBaseUnits MeasureBaseUnits(const QFont& font);

// A template rectangle in dialog units as a widget geometry in pixels.
[[nodiscard]] QRect DluRect(int x, int y, int cx, int cy, const gb::DialogBaseUnits& base);
