/*
 * Finds the default data folder and checks, without opening or creating anything, that a folder
 * holds the files needed for reading.
 */
#include "DataFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

QString defaultDataFolderPath()
{
    // Qt builds this path from the application name, so the name must be set before.
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}

std::optional<QString> missingForReading(const QString &folder)
{
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The data folder %1 does not exist.").arg(folder);
    for (const char *file : {"Company.dat", "InvHdr.dat", "InvLin.dat"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(file));
        if (!QFileInfo::exists(path))
            return QStringLiteral("The record file %1 does not exist.").arg(path);
    }
    return std::nullopt;
}
