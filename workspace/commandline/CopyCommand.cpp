/*
 * Opens the invoice header and line files of a data folder and lets books::copyInvoice do the
 * copying, turning its outcome into an answer.
 */
#include "CopyCommand.h"

#include "BookFiles.h"
#include "DataFolder.h"
#include "InvoiceCopy.h"
#include "Status.h"

#include <QDate>

namespace commandline {

CopyAnswer copyStoredInvoice(const QString &dataFolder, const QString &from, const QString &as, bool creditNote)
{
    if (const auto missing = missingForReading(dataFolder))
        return {false, *missing};
    books::BookFiles files(dataFolder);
    // Stops at the first file that will not open and answers with that file's reason, so the copy
    // runs only with both open.
    for (RecordAccessObject *file : {&files.InvHdr, &files.InvLin})
        if (file->open() != records::status::Success)
            return {false, file->openError()};
    const books::CopyOutcome outcome = books::copyInvoice(
        files.InvHdr, files.InvLin, from, as, creditNote ? books::CopyKind::CreditNote : books::CopyKind::Invoice,
        QDate::currentDate());
    return {outcome.status == records::status::Success, outcome.message};
}

} // namespace commandline
