#pragma once

#include <QString>

#include <optional>

// Where the record files live when no folder is given: the program's folder
// under the user's data directory.
QString defaultDataFolderPath();

// The data folder of the settings (DATA_DIR in invoices.conf): a folder, or a
// PostgreSQL database (postgresql://user@host:port/dbname) shared with other
// desktops. The default folder when the setting is missing.
QString configuredDataFolder();

// Files the program keeps beside the record files (mailed PDFs, the address
// book): in the data folder, or in the default folder when the record files
// are on a server.
QString localFolderFor(const QString &dataFolder);
// The folder mailed PDFs are written to, and the address book, for that data folder.
QString mailFolderFor(const QString &dataFolder);
QString addressBookFor(const QString &dataFolder);

// A command that only reads must create nothing: the folder and the record
// files it reads must be there before the window opens them (opening a
// missing record file would create it). The reason when one is missing.
std::optional<QString> missingForReading(const QString &folder);

// What the program says when the data folder is a database on another
// machine whose address lets the connection go unencrypted
// (?sslmode=disable); empty otherwise.
QString unencryptedWarning(const QString &dataFolder);
