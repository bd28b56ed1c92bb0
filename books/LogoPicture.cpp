#include "LogoPicture.h"

#include "RecordFileGuard.h"

#include <QFile>
#include <QImageReader>

LogoReading readLogo(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return {{}, QStringLiteral("File not found")};
    // A company record may name any file as its logo, one of the record
    // files in use too: asked before the picture is opened.
    if (const auto refusal = records::refusalToOpenBesideSqlite(QFile::encodeName(path).toStdString()))
        return {{}, QString::fromStdString(*refusal)};
    // The picture reader names every file it cannot open "not found".
    if (!file.open(QIODevice::ReadOnly))
        return {{}, QStringLiteral("The picture %1 cannot be read: %2").arg(path, file.errorString())};
    QImageReader reader(&file);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > LogoPixelLimit)
        return {{},
                QStringLiteral("The picture %1 is %2 x %3 pixels; a logo may have at most %4 million pixels")
                    .arg(path)
                    .arg(size.width())
                    .arg(size.height())
                    .arg(LogoPixelLimit / 1'000'000)};
    const QImage image = reader.read();
    if (image.isNull())
        return {{}, reader.errorString()};
    return {image, {}};
}
