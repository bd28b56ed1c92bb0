/*
 * Gives a file dialog its icons and type names, answering for roots and folders directly and for
 * other files through typeByName.
 */
#include "NameOnlyFileIcons.h"

#include <QFileInfo>
#include <QIcon>

QMimeType NameOnlyFileIcons::typeByName(const QFileInfo &info) const
{
    return m_types.mimeTypeForFile(info, QMimeDatabase::MatchExtension);
}

QIcon NameOnlyFileIcons::icon(const QFileInfo &info) const
{
    // A root is a directory too, so it must be tested first.
    if (info.isRoot())
        return icon(Drive);
    if (info.isDir())
        return icon(Folder);
    const QIcon themed = QIcon::fromTheme(typeByName(info).iconName());
    return themed.isNull() ? icon(File) : themed;
}

QString NameOnlyFileIcons::type(const QFileInfo &info) const
{
    if (info.isRoot())
        return QStringLiteral("Drive");
    if (info.isDir())
        return QStringLiteral("Folder");
    const QMimeType type = typeByName(info);
    return type.comment().isEmpty() ? type.name() : type.comment();
}
