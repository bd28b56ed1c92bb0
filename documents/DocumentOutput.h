// Writing a print document out: as a PDF file and on a printer.
#pragma once

#include "PrintDocument.h"

#include <QByteArray>

class QPrinter;

namespace documents {

// The forms a document is written in: Plain as always; Archival is PDF/A-1b as
// Qt writes it (fonts embedded, an sRGB output intent, XMP metadata), which an
// e-invoice then finishes into PDF/A-3b.
enum class PdfForm { Plain, Archival };

// The whole document as the bytes of a PDF file, in memory; empty when the PDF
// writer could not start.
QByteArray documentPdf(const PrintDocument &document, PdfForm form = PdfForm::Plain);

// Writes `bytes` at path through a temporary file renamed into place, so a
// failed write leaves neither a half file nor a damaged previous one. On
// failure returns false and, when error is given, a message naming the file
// as "the `kind` file" ("PDF", "XML") and the reason.
bool writeWholeFile(const QByteArray &bytes, const QString &path, const QString &kind, QString *error = nullptr);
// That message: "Could not write the PDF file "path": reason".
QString cannotWriteFile(const QString &kind, const QString &path, const QString &reason);

// writeWholeFile for a PDF, with the messages ConvertToPdf gives on failure.
bool writePdfFile(const QByteArray &bytes, const QString &path, QString *error = nullptr);

// Writes the whole document as a PDF file at path, replacing any file there.
// The file is written under a temporary name in the same folder and renamed
// into place, so a failed save leaves neither a half file nor a damaged
// previous one. On failure returns false and, when error is given, a message
// naming the file and the reason.
bool ConvertToPdf(const PrintDocument &document, const QString &path, QString *error = nullptr);

// The printer's two below are in target documents_widgets (DocumentPrinting.cpp):
// a printer needs Qt Print Support, and with it Qt Widgets.

// Sets the printer to the document's paper and orientation; call it before
// showing the print dialog, so that the user's choices there win.
void preparePrinter(const PrintDocument &document, QPrinter &printer);

// Prints the document on the printer as it is set up, each item at its place
// from the paper's corner, honouring the print dialog's page range. On
// failure returns false and, when error is given, a message.
bool printDocument(const PrintDocument &document, QPrinter &printer, QString *error = nullptr);

} // namespace documents
