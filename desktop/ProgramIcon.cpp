#include "ProgramIcon.h"

#include <QDir>

QIcon programIcons()
{
    QIcon icons;
    // One PNG per size; QIcon reads each file's size from the file.
    for (const QString &path : QDir(QStringLiteral(":/program-icon")).entryList(QDir::Files))
        icons.addFile(QStringLiteral(":/program-icon/") + path);
    return icons;
}

QPixmap programIcon(int size) { return programIcons().pixmap(size); }
