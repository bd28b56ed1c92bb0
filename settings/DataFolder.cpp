/*
 * Turns the data folder setting into the places the program reads and writes. The setting is one
 * string holding either a folder path or a server address, and records::isServerLocation tells the
 * two apart. The paths for mail and the address book go through localFolderFor, so a server
 * address is not used as a directory name for them.
 */
#include "DataFolder.h"

#include "RecordStore.h"
#include "ServerAddress.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

QString defaultDataFolderPath() { return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation); }

QString configuredDataFolder()
{
    // Blanks around the setting are cut, so a value of blanks alone counts as missing and gives
    // the default folder.
    const QString configured = QSettings(QStringLiteral("invoices"), QStringLiteral("invoices"))
                                   .value(QStringLiteral("DATA_DIR"))
                                   .toString()
                                   .trimmed();
    return configured.isEmpty() ? defaultDataFolderPath() : configured;
}

QString localFolderFor(const QString &dataFolder)
{
    return records::isServerLocation(dataFolder.toStdString()) ? defaultDataFolderPath() : dataFolder;
}

QString mailFolderFor(const QString &dataFolder)
{
    return QDir(localFolderFor(dataFolder)).absoluteFilePath(QStringLiteral("mail"));
}

QString addressBookFor(const QString &dataFolder)
{
    return QDir(localFolderFor(dataFolder)).absoluteFilePath(QStringLiteral("addresses.vcf"));
}

std::optional<QString> missingForReading(const QString &folder)
{
    // On a server a missing file reads as an empty one; nothing is left behind on this machine.
    if (records::isServerLocation(folder.toStdString()))
        return std::nullopt;
    if (!QFileInfo(folder).isDir())
        return QStringLiteral("The data folder %1 does not exist.").arg(folder);
    // The first missing file ends the check, so the message names one file even when several are
    // gone.
    for (const char *file : {"Company.dat", "InvHdr.dat", "InvLin.dat"}) {
        const QString path = QDir(folder).filePath(QString::fromLatin1(file));
        if (!QFileInfo::exists(path))
            return QStringLiteral("The record file %1 does not exist.").arg(path);
    }
    return std::nullopt;
}

QString unencryptedWarning(const QString &dataFolder)
{
    if (!records::isServerLocation(dataFolder.toStdString()))
        return {};
    std::string problem;
    // The parser is handed the location of one record file; an address it cannot parse gives an
    // empty text.
    const auto address = records::ServerAddress::parse(
        records::recordFileLocation(dataFolder.toStdString(), "Company.dat"), problem);
    return address ? QString::fromStdString(address->unencryptedWarning()) : QString();
}
