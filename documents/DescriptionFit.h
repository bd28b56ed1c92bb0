// How a line's description fits its cell on the invoice: at the document's
// size when it can, else shrunk no further than a readable size, and then
// wrapped onto further lines instead of squeezed.
#pragma once

#include "PrintDocument.h"

#include <QStringList>

namespace documents {

struct FittedText {
    double pointSize = 10;
    QStringList lines; // one at least for a text that is not empty
    int linePitch = 0; // twips from one line's top to the next line's
};

// The smallest size a description is shrunk to before it wraps.
constexpr double SmallestReadableSize = 8;

// Fits `text` into `width` twips in `style`'s face, from its size down to
// SmallestReadableSize in half points, then wrapped at that size (between
// words where it can, anywhere in a word too long for a line). A line break
// in the text counts as the blank it prints as.
FittedText fitIntoWidth(const QString &text, int width, const TextStyle &style);

} // namespace documents
