// Draws the pages of a print document with QPainter: the one routine behind
// the preview, the PDF file and the printer.
#pragma once

#include "PrintDocument.h"

#include <QFont>
#include <QRectF>

class QPainter;
class QPaintDevice;

namespace documents {

// The face behind a font name. "Curr" is a monospaced face with Courier's
// metrics: Liberation Mono, or another Courier-compatible face when that is missing.
QFont pageFont(const TextStyle &style);

// Where a text item's line stands on the page, in twips: from the left edge of
// its first character to the end of its last as drawn (condensed when the box
// is narrower), from the top of the line to its bottom (ascent and descent).
QRectF textLineRect(const PageItem &item);

// Scales the painter so that one unit is one twip on a device whose origin is
// the page's top-left corner (a full-page printer, the PDF writer).
void scaleToTwips(QPainter &painter, const QPaintDevice &device);

// Draws the page's items in order; the painter works in twips from the page's
// top-left corner. The white page itself is the caller's.
void paintPage(QPainter &painter, const Page &page);

} // namespace documents
