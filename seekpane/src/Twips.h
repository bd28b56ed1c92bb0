// Positions and sizes of the control's windows are given in twips (1/1440
// inch); this is the one place they become pixels, at the primary screen's
// logical resolution.
#pragma once

#include <QRect>
#include <QSizeF>

namespace seekpane::twips {

int toPixels(double twips);
double fromPixels(double pixels);
QRect rect(double left, double top, double width, double height);
// The whole primary screen, in twips.
QSizeF screenSize();

} // namespace seekpane::twips
