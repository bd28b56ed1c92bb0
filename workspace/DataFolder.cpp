#include "DataFolder.h"

#include <QDir>
#include <QStandardPaths>

QString defaultDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    QDir().mkpath(folder);
    return folder;
}
