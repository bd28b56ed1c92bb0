// A page's text as a reader takes it in: what a screen reader is given for a
// page of the preview, built from the items placed, not from the pixels drawn.
#pragma once

#include "PrintDocument.h"

#include <QString>

namespace documents {

// The page's texts in reading order: lines from top to bottom, the texts of
// one line from left to right separated by a tab, lines by a newline. Texts
// whose drawn lines overlap in height stand on one line, so a row of boxes
// reads as one row however its cells are aligned. Pictures and boxes say nothing.
QString pageReadingText(const Page &page);

} // namespace documents
