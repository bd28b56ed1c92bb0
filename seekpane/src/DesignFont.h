// The control's windows were laid out in twips for 8-point texts. Fonts at
// hand may run wider than the ones the layout was made for: texts then take
// the largest size at which each fits its box, rather than being cut.
#pragma once

#include <QFont>
#include <QString>

#include <utility>
#include <vector>

namespace seekpane {

// The application's font family at the windows' design size.
QFont designFont();

// `font`, made smaller as far as needed for every text to fit its width in pixels.
QFont fittingFont(QFont font, const std::vector<std::pair<QString, int>> &textsAndWidths);

} // namespace seekpane
