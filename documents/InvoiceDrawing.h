// What the invoice page's parts share to place their texts.
#pragma once

#include "PrintDocument.h"

#include "NumberPattern.h"

namespace documents::invoicedrawing {

inline QString format(double value, const char *pattern)
{
    return QString::fromStdString(records::formatWithPattern(value, pattern));
}

// An amount as the invoice prints amounts ("######.00").
inline QString amount(double value) { return format(value, "######.00"); }

// A text at (x, y): the cursor set, then one line printed there.
inline void printAt(PrintDocument &pp1, int x, int y, const QString &text)
{
    pp1.CursorX(x);
    pp1.CursorY(y);
    pp1.PrintAtCursor(text);
}

} // namespace documents::invoicedrawing
