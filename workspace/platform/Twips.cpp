/*
 * Converts between twips and pixels at the primary screen's horizontal logical resolution,
 * rounding to the nearest whole number.
 */
#include "workspace/platform/Twips.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

double logicalDpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // At the fallback of 96, 15 twips make one pixel.
    return screen ? screen->logicalDotsPerInchX() : 96.0;
}

} // namespace

namespace Twips {

int toPixels(int twips) { return int(std::lround(twips * logicalDpi() / 1440.0)); }

int fromPixels(int pixels) { return int(std::lround(pixels * 1440.0 / logicalDpi())); }

} // namespace Twips
