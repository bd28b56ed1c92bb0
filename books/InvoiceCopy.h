// A new invoice made from a stored one: its copy, or the credit note that
// corrects it, header and lines written so that a failure part way leaves
// neither.
#pragma once

#include "RecordAccessObject.h"

#include <QDate>
#include <QString>

namespace books {

enum class CopyKind {
    // The same buyer, ship-to, order and tax data and lines, dated `today` and
    // supplied that day: an invoice (type 380) with no preceding invoice.
    Invoice,
    // The same, with DocumentType 381 and PrecedingInvoice the copied
    // invoice's number, keeping its date of supply and service period: the
    // lines (positive) are the amounts credited.
    CreditNote,
};

struct CopyOutcome {
    // Success; 4 when there is no invoice to copy, 5 when the new number is
    // taken, or the status of the write that failed.
    int status = 0;
    // What was made, or why nothing was.
    QString message;
    int linesCopied = 0;
};

// Copies the header numbered `from` in `headers` (InvHdr.dat) and its lines
// in `lines` (InvLin.dat) into a new invoice numbered `as`. The header is
// stored first, which claims the number; its lines then go in one batch. When
// the batch fails the new header is deleted again, so the books hold both or
// neither (only when that delete fails too does a header without lines stay,
// which the message says). Moves both objects and their key numbers.
CopyOutcome copyInvoice(RecordAccessObject &headers, RecordAccessObject &lines, const QString &from, const QString &as,
                        CopyKind kind, const QDate &today);

} // namespace books
