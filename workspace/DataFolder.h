#pragma once

#include <QString>

#include <optional>

// Where the record files live when no folder is given: the program's folder
// under the user's data directory.
QString defaultDataFolderPath();

// A command that only reads must create nothing: the folder and the record
// files it reads must be there before the window opens them (opening a
// missing record file would create it). The reason when one is missing.
std::optional<QString> missingForReading(const QString &folder);
