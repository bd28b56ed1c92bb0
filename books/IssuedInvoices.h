// The register of issued invoices (InvNum.dat): each invoice number with the
// date it was first issued and how. An invoice is issued once it left the
// program as a document the buyer may hold: a PDF saved, an e-invoice
// written, a mail sent. The first issue is kept; later ones change nothing.
#pragma once

#include "RecordAccessObject.h"

#include <QDate>
#include <QString>

#include <optional>

namespace books {

// How an invoice was first issued, as the register's IssuedAs byte keeps it.
enum class IssuedAs : char {
    Pdf = 'P',      // a plain PDF saved
    EInvoice = 'E', // an e-invoice: its XML alone, or a PDF with it inside
    Mailed = 'M',   // a PDF mailed, from the window or the command line
};

struct InvoiceIssue {
    QString number;
    QDate issuedOn;
    IssuedAs issuedAs = IssuedAs::Pdf;
};

class IssuedInvoices {
public:
    // `invNum` is the record-access object over InvNum.dat; it is moved by
    // every call.
    explicit IssuedInvoices(RecordAccessObject &invNum) : m_register(invNum) {}

    // The first issue of invoice `number`; none when the register holds no
    // dated record of it (an older program left the date blank: that is no
    // issue), or cannot be read.
    std::optional<InvoiceIssue> issueOf(const QString &number);

    // Records invoice `number` as issued `on` as `how`, unless a dated record
    // of it is there already (another program's included), which stays as it
    // is. When the register could not be written, why, as the end of a sentence
    // ("The PDF was saved, but " + why).
    std::optional<QString> recordIssue(const QString &number, IssuedAs how, const QDate &on = QDate::currentDate());

private:
    // Positions the register on the record of `number`; false when it has none.
    bool findRecordOf(const QString &number);

    RecordAccessObject &m_register;
};

// The question asked before an issued invoice is changed, deleted or renumbered.
QString changeIssuedInvoiceQuestion(const InvoiceIssue &issue);

} // namespace books
