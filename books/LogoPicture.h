// Reads the company's logo picture, or says why there is none in words a
// person can act on.
#pragma once

#include <QImage>
#include <QString>

struct LogoReading {
    QImage image;    // null when the picture could not be read
    QString problem; // why not; empty when read
};

// A logo stated larger than this many pixels is refused before its pixels are
// read: a logo is small, and a huge one would take the machine's memory.
constexpr qint64 LogoPixelLimit = 25'000'000;

LogoReading readLogo(const QString &path);
