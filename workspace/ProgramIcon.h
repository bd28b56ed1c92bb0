#pragma once

#include <QPixmap>

// The program's icon, painted at the size asked for: a sheet with ruled
// lines and a total bar.
QPixmap programIcon(int size);
