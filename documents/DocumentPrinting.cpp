// The printer half of DocumentOutput.h: kept apart because a printer needs Qt
// Print Support, and with it Qt Widgets, which the PDF writing does not.
#include "DocumentOutput.h"

#include "PagePainter.h"

#include <QPainter>
#include <QPrinter>

namespace documents {

namespace {

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

} // namespace

void preparePrinter(const PrintDocument &document, QPrinter &printer)
{
    printer.setFullPage(true);
    printer.setPageSize(document.pageLayout().pageSize());
    printer.setPageOrientation(document.pageLayout().orientation());
}

bool printDocument(const PrintDocument &document, QPrinter &printer, QString *error)
{
    printer.setFullPage(true); // items are placed from the paper's corner
    printer.setDocName(document.DocName());

    // The print dialog's page range, 1-based; 0 means every page.
    const int first = printer.fromPage() > 0 ? printer.fromPage() - 1 : 0;
    const int last = printer.toPage() > 0 ? qMin(printer.toPage(), document.pageCount()) - 1 : document.pageCount() - 1;
    if (first > last)
        return fail(error, QStringLiteral("The chosen pages are not in the document"));

    QPainter painter;
    if (!painter.begin(&printer))
        return fail(error, QStringLiteral("The printer \"%1\" could not be started").arg(printer.printerName()));
    scaleToTwips(painter, printer);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        paintPage(painter, document.page(i));
    }
    if (!painter.end())
        return fail(error, QStringLiteral("The printer \"%1\" did not finish the job").arg(printer.printerName()));
    return true;
}

} // namespace documents
