#include "DataFolder.h"

#include <QDir>
#include <QStandardPaths>

QString defaultDataFolderPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
}
