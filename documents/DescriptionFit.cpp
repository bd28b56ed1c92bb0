/*
 * Chooses a print size and line breaks for a text in a cell. fitIntoWidth steps down from the
 * style's size and stops at the first one where the text fits on a single line; if none does,
 * wrapped breaks it at the last size tried.
 */
#include "DescriptionFit.h"

#include "PagePainter.h"
#include "PrintedText.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <cmath>

namespace documents {

namespace {

QFont fontAt(const TextStyle &style, double points)
{
    TextStyle sized = style;
    sized.fontSize = points;
    return pageFont(sized);
}

QStringList wrapped(const QString &text, int width, const QFont &font)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    // Each line needs its width set before its text length can be read. An invalid line marks the
    // end of the text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    lines.removeAll(QString());
    return lines;
}

} // namespace

FittedText fitIntoWidth(const QString &stored, int width, const TextStyle &style)
{
    const QString text = asOneLine(stored); // measured and wrapped as it prints
    FittedText fitted;
    for (double points = style.fontSize; points >= SmallestReadableSize; points -= 0.5) {
        const QFont font = fontAt(style, points);
        // Recorded before the test, so that after a loop without a fit the size and pitch belong
        // to the last attempt: from 10 points, that is 8.
        fitted.pointSize = points;
        fitted.linePitch = int(std::ceil(QFontMetricsF(font).height()));
        if (QFontMetricsF(font).horizontalAdvance(text) <= width) {
            fitted.lines = QStringList{text};
            return fitted;
        }
    }
    fitted.lines = wrapped(text, width, fontAt(style, fitted.pointSize));
    return fitted;
}

} // namespace documents
