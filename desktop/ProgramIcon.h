#pragma once

#include <QIcon>
#include <QPixmap>

// The program's icon: the PNG sizes the build makes from the icon installed
// into the desktop's icon theme, so windows, the task bar and the
// application menu show the same picture.
QIcon programIcons();

// The icon at the size asked for (splash and About windows).
QPixmap programIcon(int size);
