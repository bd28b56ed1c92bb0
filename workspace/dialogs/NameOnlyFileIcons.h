// Icons and type names for a file dialog from each file's name alone.
//
// Qt's own icon provider tells a file's type from its first bytes when the
// name does not settle it (*.dat, -wal, -shm), opening and closing every file
// a dialog lists. Closing a descriptor drops the process's POSIX locks on the
// file, SQLite's on the record files included, so our dialogs list with this
// provider instead, which only looks at names and what stat() tells.
#pragma once

#include <QAbstractFileIconProvider>
#include <QMimeDatabase>

class NameOnlyFileIcons : public QAbstractFileIconProvider {
public:
    using QAbstractFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

private:
    QMimeType typeByName(const QFileInfo &info) const;

    QMimeDatabase m_types;
};
