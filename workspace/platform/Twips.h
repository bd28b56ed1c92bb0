// Window positions and sizes are given in twips (1/1440 inch); this is the
// one place they become pixels, at the screen's logical resolution.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Twips {

int toPixels(int twips);
int fromPixels(int pixels);
inline QPoint point(int x, int y) { return {toPixels(x), toPixels(y)}; }
inline QSize size(int width, int height) { return {toPixels(width), toPixels(height)}; }
inline QRect rect(int x, int y, int width, int height) { return {point(x, y), size(width, height)}; }

} // namespace Twips
