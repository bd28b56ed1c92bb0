/*
 * Keeps one register record per invoice number and leaves the first dated issue standing. Both
 * issueOf and recordIssue trim the number and position the register through findRecordOf, then
 * read or write the record in the register's buffer. A record whose date does not parse counts as
 * not issued, so recordIssue fills it in instead of adding a second one.
 */
#include "IssuedInvoices.h"

#include "Status.h"
#include "StatusText.h"

namespace books {

namespace {

const QString DateForm = QStringLiteral("MM-dd-yyyy");

std::optional<IssuedAs> issuedAsFrom(const QString &text)
{
    // The stored byte is the enumerator's own character, so changing an enumerator's value would
    // make existing records unreadable here.
    for (IssuedAs how : {IssuedAs::Pdf, IssuedAs::EInvoice, IssuedAs::Mailed})
        if (text == QChar::fromLatin1(char(how)))
            return how;
    return std::nullopt;
}

} // namespace

// Expects a trimmed number, as it is compared with the trimmed field. The search stops at the
// first key not below `number`: with 1003 and 1005 stored, looking for 1004 lands on 1005, and the
// comparison turns that into false. After false, the register's status still tells a missing
// record from a failed read.
bool IssuedInvoices::findRecordOf(const QString &number)
{
    m_register.SetKeyNumber(0);
    m_register.Clear();
    m_register.SetFieldValue("InvNo", number);
    m_register.GetGreaterOrEqual();
    return m_register.Status() == records::status::Success && m_register.FieldValue("InvNo").trimmed() == number;
}

std::optional<InvoiceIssue> IssuedInvoices::issueOf(const QString &number)
{
    const QString wanted = number.trimmed();
    if (wanted.isEmpty() || !findRecordOf(wanted))
        return std::nullopt;
    const QDate issuedOn = QDate::fromString(m_register.FieldValue("IssuedOn"), DateForm);
    if (!issuedOn.isValid())
        return std::nullopt;
    // A date with an unknown way of issue is still an issue: the date is what counts.
    const IssuedAs how = issuedAsFrom(m_register.FieldValue("IssuedAs").trimmed()).value_or(IssuedAs::Pdf);
    return InvoiceIssue{wanted, issuedOn, how};
}

std::optional<QString> IssuedInvoices::recordIssue(const QString &number, IssuedAs how, const QDate &on)
{
    const QString issued = number.trimmed();
    if (issued.isEmpty())
        return std::nullopt; // an invoice without a number cannot be named in the register
    const auto failure = [&](int status) {
        return QStringLiteral("invoice %1 could not be entered in the register of issued invoices %2: Error %3.")
            .arg(issued, m_register.shownPath(), statusText(status));
    };
    const bool found = findRecordOf(issued);
    // Success here means the search landed on another invoice's record, and EndOfFile that no key
    // is as high; both simply mean not entered yet.
    if (!found && m_register.Status() != records::status::Success && m_register.Status() != records::status::EndOfFile)
        return failure(m_register.Status());
    if (found && QDate::fromString(m_register.FieldValue("IssuedOn"), DateForm).isValid())
        return std::nullopt; // the first issue stays
    if (!found) {
        // The buffer may hold the neighbouring record the search landed on, so it is emptied
        // before the new one is built.
        m_register.Clear();
        m_register.SetFieldValue("InvNo", issued);
    }
    m_register.SetFieldValue("IssuedOn", on.toString(DateForm));
    m_register.SetFieldValue("IssuedAs", QString(QChar::fromLatin1(char(how))));
    // Update rewrites the record findRecordOf positioned on, so no other register call may come
    // between.
    if (found)
        m_register.Update(); // an older program's record without a date: this is its first issue
    else
        m_register.Insert();
    const int status = m_register.Status();
    // Another program that entered it meanwhile issued it first.
    const bool enteredMeanwhile = status == records::status::DuplicateKey && !found;
    if (status != records::status::Success && !enteredMeanwhile)
        return failure(status);
    return std::nullopt;
}

QString changeIssuedInvoiceQuestion(const InvoiceIssue &issue)
{
    return QStringLiteral("Invoice %1 was issued on %2. Corrections are usually made with a credit note. Change it "
                          "anyway?")
        .arg(issue.number, issue.issuedOn.toString(DateForm));
}

} // namespace books
