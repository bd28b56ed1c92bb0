/*
 * Builds a new invoice or credit note out of a stored invoice by rewriting a few fields in copies
 * of its raw records. copyInvoice does its checks and reads first, then inserts the header, then
 * the lines in a batch, and deletes the header if the lines fail. Both record objects have one
 * buffer that each search or read replaces, so the bytes to be copied are held in strings between
 * the steps.
 */
#include "InvoiceCopy.h"

#include "Status.h"
#include "StatusText.h"
#include "StoredInvoice.h"
#include "StoredLines.h"

#include <string>
#include <vector>

namespace books {

namespace {

constexpr auto DateForm = "MM-dd-yyyy";

QString dateText(const QDate &date) { return date.toString(QLatin1String(DateForm)); }

// True when `headers` found the header numbered `number` (key 2).
bool invoiceIsStored(RecordAccessObject &headers, const QString &number)
{
    // findInvoice gives a message when it finds no invoice and an empty optional when it does,
    // hence the negation. The search moves `headers`, so its buffer no longer holds what it held
    // before.
    return !findInvoice(headers, number).has_value();
}

// The new header in `headers`' buffer, made from the copied header's bytes.
void makeHeader(RecordAccessObject &headers, const QString &from, const QString &as, CopyKind kind, const QDate &today)
{
    // Both old dates are read before the first SetFieldValue overwrites InvDate. Invoiced
    // 01-10-2027 and due 02-09-2027 is 30 days, so a copy made on 03-01-2027 falls due 03-31-2027.
    // If either date does not parse, the due date is left blank.
    const QDate invoiced = QDate::fromString(headers.FieldValue("InvDate"), QLatin1String(DateForm));
    const QDate due = QDate::fromString(headers.FieldValue("DueDate"), QLatin1String(DateForm));
    headers.SetFieldValue("InvNumber", as);
    headers.SetFieldValue("InvDate", dateText(today));
    // The terms stay: the new invoice falls due as many days after its date.
    headers.SetFieldValue("DueDate",
                          invoiced.isValid() && due.isValid() ? dateText(today.addDays(invoiced.daysTo(due))) : "");
    if (kind == CopyKind::Invoice) {
        headers.SetFieldValue("DocumentType", "380");
        headers.SetFieldValue("PrecedingInvoice", "");
        headers.SetFieldValue("DeliveryDate", dateText(today)); // supplied that day unless changed
        headers.SetFieldValue("PeriodEnd", "");
    } else { // what is credited was supplied when the invoice said
        headers.SetFieldValue("DocumentType", "381");
        headers.SetFieldValue("PrecedingInvoice", from);
    }
}

std::vector<std::string> storedLines(RecordAccessObject &lines, const QString &invoice)
{
    std::vector<std::string> records;
    // Each record is copied out, because the buffer is reused for the next line.
    forEachLineOf(lines, invoice, [&] { records.push_back(lines.buffer()); });
    return records;
}

// Stores `records` as the lines of `as` in one batch; Success or the status that failed.
int insertLines(RecordAccessObject &lines, const std::vector<std::string> &records, const QString &as)
{
    if (const int s = lines.BeginBatch())
        return s;
    for (const std::string &record : records) {
        lines.SetBuffer(record);
        // Just the invoice number changes; the other bytes of the line go in as they were read.
        lines.SetFieldValue("InvNo", as);
        lines.Insert();
        if (const int s = lines.Status()) {
            // `s` already holds the insert's status, so the rollback cannot replace the reason
            // reported. The rollback drops the lines inserted earlier in this batch.
            lines.RollbackBatch();
            return s;
        }
    }
    return lines.CommitBatch();
}

QString madeMessage(CopyKind kind, const QString &from, const QString &as, int lineCount)
{
    const QString what = kind == CopyKind::Invoice ? QStringLiteral("Invoice %1 made as a copy of invoice %2")
                                                   : QStringLiteral("Credit note %1 made for invoice %2");
    // Both numbers are filled in by one arg call, so a "%1" inside an invoice number is not taken
    // for a placeholder. A count of 1 ends in "1 line item.", 0 or 3 in "line items."
    return what.arg(as, from) + QStringLiteral(" with %1 line item%2.").arg(lineCount).arg(lineCount == 1 ? "" : "s");
}

} // namespace

CopyOutcome copyInvoice(RecordAccessObject &headers, RecordAccessObject &lines, const QString &from, const QString &as,
                        CopyKind kind, const QDate &today)
{
    const QString number = as.trimmed();
    if (number.isEmpty())
        return {records::status::InvalidOperation, QStringLiteral("The new invoice needs a number; nothing was made.")};
    if (const auto missing = findInvoice(headers, from))
        return {records::status::KeyNotFound, *missing + QStringLiteral("  Nothing was made.")};
    // Saved now, since the lookup of the new number reuses this buffer.
    const std::string copied = headers.buffer();
    if (invoiceIsStored(headers, number))
        return {records::status::DuplicateKey,
                QStringLiteral("Invoice number %1 is taken (status 5); nothing was made.").arg(number)};
    // Reading the source lines before anything is written leaves nothing to undo if a later check
    // refuses.
    const std::vector<std::string> records = storedLines(lines, from.trimmed());
    // Lines left under the number by a header deleted before them would join the copy.
    if (!storedLines(lines, number).empty())
        return {records::status::DuplicateKey,
                QStringLiteral("Line items numbered %1 are left from a deleted invoice (status 5); delete that "
                               "number's lines first.  Nothing was made.")
                    .arg(number)};

    headers.SetBuffer(copied);
    makeHeader(headers, from.trimmed(), number, kind, today);
    headers.Insert(); // the unique number is claimed before any line joins it
    if (const int s = headers.Status())
        return {
            s,
            QStringLiteral("Error%1 storing the header of invoice %2; nothing was made.").arg(statusText(s), number)};
    if (const int s = insertLines(lines, records, number)) {
        // The header object has not moved since its insert, as insertLines works on `lines` alone,
        // so this deletes the new header.
        headers.Delete();
        const QString said =
            QStringLiteral("Error%1 storing the line items of invoice %2; ").arg(statusText(s), number);
        // `s` stays the status returned, being the cause; the failed delete's own status appears
        // just in the message.
        if (headers.Status() != records::status::Success)
            return {s,
                    said
                        + QStringLiteral("its header could not be taken back (status %1): delete invoice %2.")
                              .arg(headers.Status())
                              .arg(number)};
        return {s, said + QStringLiteral("nothing was made.")};
    }
    return {records::status::Success, madeMessage(kind, from.trimmed(), number, int(records.size())),
            int(records.size())};
}

} // namespace books
