// A read-only store of named values under a local-machine root, kept in one
// system-wide text file in the familiar registry export form:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Some\Key]
//   "Name"="text"
//   "Count"=dword:0000001f
//
// Key and value names are matched without regard to case.
#pragma once

#include <QString>

#include <optional>

class SystemRegistry {
public:
    explicit SystemRegistry(QString filePath = defaultFilePath());
    static QString defaultFilePath();

    // Opens the key and reads the value into a 1024-character buffer: a text
    // comes back without its terminating NUL, a 32-bit number as decimal text.
    // A missing file, key or value, or a value too long for the buffer, gives
    // nothing.
    std::optional<QString> localMachineValue(const QString &key, const QString &name) const;

private:
    QString m_filePath;
};
