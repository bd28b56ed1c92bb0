// The control's picture: a magnifying glass over a list of records. The
// control shows it on white; the search window uses it as its icon.
#pragma once

#include <QPixmap>

namespace seekpane {

QPixmap controlPicture(int size);

} // namespace seekpane
