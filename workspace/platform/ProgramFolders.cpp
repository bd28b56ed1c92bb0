#include "ProgramFolders.h"

#include <QDir>
#include <QFileInfo>

// The build gives the data folder's place relative to the program's folder,
// as the install rules lay them out.
#ifndef INVOICES_DATA_FROM_PROGRAM
#error "INVOICES_DATA_FROM_PROGRAM must name the data folder relative to the program's folder"
#endif

QString programDataFolder(const QString &programFolder)
{
    const QString installed = QDir::cleanPath(QDir(programFolder).filePath(QStringLiteral(INVOICES_DATA_FROM_PROGRAM)));
    return QFileInfo(installed).isDir() ? installed : QDir::cleanPath(programFolder);
}
