/*
 * Converts between twips and pixels, using the vertical logical dpi for both axes.
 */
#include "seekpane/src/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace seekpane::twips {

namespace {

constexpr double TwipsPerInch = 1440.0;

double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a screen 96 dpi is assumed, which makes one pixel 15 twips.
    return screen ? screen->logicalDotsPerInchY() : 96.0;
}

} // namespace

int toPixels(double twips) { return int(std::lround(twips * logicalDpi() / TwipsPerInch)); }

// Left unrounded, so a whole number of pixels turned into twips comes back from toPixels as the
// same number.
double fromPixels(double pixels) { return pixels * TwipsPerInch / logicalDpi(); }

QRect rect(double left, double top, double width, double height)
{
    return {toPixels(left), toPixels(top), toPixels(width), toPixels(height)};
}

QSizeF screenSize()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize pixels = screen ? screen->geometry().size() : QSize(1024, 768);
    return {fromPixels(pixels.width()), fromPixels(pixels.height())};
}

} // namespace seekpane::twips
