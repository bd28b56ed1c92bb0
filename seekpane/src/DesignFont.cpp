/*
 * Supplies the windows' 8-point font and shrinks a font step by step until the given texts fit
 * their widths.
 */
#include "DesignFont.h"

#include <QApplication>
#include <QFontMetrics>

#include <algorithm>

namespace seekpane {

namespace {

constexpr double DesignPointSize = 8;
constexpr double SmallestPointSize = 6;
constexpr double Step = 0.25;

} // namespace

QFont designFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(DesignPointSize);
    return font;
}

QFont fittingFont(QFont font, const std::vector<std::pair<QString, int>> &textsAndWidths)
{
    const auto fits = [&] {
        const QFontMetrics metrics(font);
        return std::all_of(textsAndWidths.begin(), textsAndWidths.end(),
                           [&](const auto &text) { return metrics.horizontalAdvance(text.first) <= text.second; });
    };
    // From 8 points the size falls to 6 in at most eight steps; at that floor the font is returned
    // even if a text is still too wide.
    while (!fits() && font.pointSizeF() - Step >= SmallestPointSize)
        font.setPointSizeF(font.pointSizeF() - Step);
    return font;
}

} // namespace seekpane
