#include "DocumentOutput.h"

#include "PagePainter.h"
#include "RecordFileGuard.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace documents {

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

// The program's title and version, as the program has set them: the title is
// the application's "applicationTitle" property, else its display name.
QString programTitle()
{
    QString title = QCoreApplication::instance()->property("applicationTitle").toString();
    if (title.isEmpty())
        title = QGuiApplication::applicationDisplayName();
    return QStringLiteral("%1 %2").arg(title, QCoreApplication::applicationVersion()).trimmed();
}

} // namespace

QString cannotWriteFile(const QString &kind, const QString &path, const QString &reason)
{
    return QStringLiteral("Could not write the %1 file \"%2\": %3").arg(kind, QDir::toNativeSeparators(path), reason);
}

QByteArray documentPdf(const PrintDocument &document, PdfForm form)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        // One device pixel is one twip, so the pages are written at full resolution.
        QPdfWriter writer(&buffer);
        if (form == PdfForm::Archival)
            writer.setPdfVersion(QPagedPaintDevice::PdfVersion_A1b);
        writer.setResolution(1440);
        writer.setPageLayout(document.pageLayout());
        writer.setTitle(document.DocName());
        writer.setCreator(programTitle());
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        for (int i = 0; i < document.pageCount(); ++i) {
            if (i > 0)
                writer.newPage();
            paintPage(painter, document.page(i));
        }
        painter.end();
    }
    return bytes;
}

bool writeWholeFile(const QByteArray &bytes, const QString &path, const QString &kind, QString *error)
{
    if (path.isEmpty())
        return fail(error, QStringLiteral("Could not write the %1 file: no file name was given").arg(kind));
    // A name typed on the command line may be one of the record files in use:
    // renaming over it would put the document where the books were.
    if (const auto refusal = records::refusalToOpenBesideSqlite(QFile::encodeName(path).toStdString()))
        return fail(error, cannotWriteFile(kind, path, QString::fromStdString(*refusal)));

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(error, cannotWriteFile(kind, path, file.errorString()));
    // A write stopped part-way (a full disk) answers only what it wrote; the
    // next one fails with the reason.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = file.errorString();
            file.cancelWriting();
            return fail(error, cannotWriteFile(kind, path, reason));
        }
        written += n;
    }
    if (!file.commit())
        return fail(error, cannotWriteFile(kind, path, file.errorString()));
    return true;
}

bool writePdfFile(const QByteArray &bytes, const QString &path, QString *error)
{
    return writeWholeFile(bytes, path, QStringLiteral("PDF"), error);
}

bool ConvertToPdf(const PrintDocument &document, const QString &path, QString *error)
{
    const QByteArray bytes = documentPdf(document);
    if (bytes.isEmpty())
        return fail(error,
                    cannotWriteFile(QStringLiteral("PDF"), path, QStringLiteral("the PDF writer could not start")));
    return writePdfFile(bytes, path, error);
}

} // namespace documents
