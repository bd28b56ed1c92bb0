#include "ReportWalk.h"

#include "InvoiceTaxes.h"
#include "Status.h"
#include "StatusText.h"
#include "StoredLines.h"

#include <QDate>

namespace books {

namespace {

const QString DateForm = QStringLiteral("MM-dd-yyyy");
const QString TypedDateForm = QStringLiteral("M-d-yyyy"); // also takes one-digit months and days

} // namespace

std::optional<ReportProblem> walkReport(RecordAccessObject &header, RecordAccessObject &lines, const QString &start,
                                        const QString &stop, documents::ReportData &data)
{
    const char *boxNames[] = {"Start Invoice Date", "Stop Invoice Date"};
    const QString texts[2] = {start, stop};
    QDate dates[2];
    for (int i = 0; i < 2; ++i) {
        dates[i] = QDate::fromString(texts[i].trimmed(), TypedDateForm);
        if (!dates[i].isValid())
            return ReportProblem{QStringLiteral("The %1 \"%2\" is not a date.  Type it as month-day-year "
                                                "(MM-DD-YYYY), for instance %3.")
                                     .arg(boxNames[i], texts[i], QDate::currentDate().toString(DateForm)),
                                 "Error"};
    }
    data.startDate = start;
    data.stopDate = stop;

    // One read of each file for the whole walk, stepping along their keys.
    const auto headerWalk = header.walk();
    const auto linesWalk = lines.walk();
    header.SetKeyNumber(4); // invoice date
    header.SetFieldValue("invdate", dates[0].toString(DateForm));
    header.GetGreaterOrEqual();
    if (header.Status() == records::status::EndOfFile)
        return ReportProblem{"End of file", "End of file", true};
    std::optional<ReportProblem> problem;
    if (header.Status() != records::status::Success)
        problem = ReportProblem{"Error " + statusText(header.Status()), "Error", false, true};

    const bool chargesVat = documents::vatScheme(data.sellerTax) == tax::VatScheme::Charges;
    // Dates compared as dates: listed while at least one day before the stop date.
    while (header.Status() == records::status::Success) {
        const QDate invoiceDate = QDate::fromString(header.FieldValue("invdate"), DateForm);
        if (!invoiceDate.isValid() || invoiceDate.daysTo(dates[1]) <= 0)
            break;
        const QString number = header.FieldValue("InvNumber");
        documents::ReportInvoice listed{header.FieldValue("InvDate"),  number,
                                        header.FieldValue("ShipName"), header.FieldValue("ShipAddr1"),
                                        header.FieldValue("CustName"), header.FieldValue("CustAddr1")};
        if (chargesVat) {
            // The total with tax, as the invoice's page prints it.
            const tax::VatTotals taxes = storedInvoiceTaxes(lines, number, data.sellerTax);
            listed.total = taxes.due;
            listed.net = taxes.net;
            listed.vat = taxes.vat;
        } else {
            listed.total = storedInvoiceTotal(lines, number);
            listed.net = listed.total;
        }
        if (header.FieldValue("DocumentType") == u"381") {
            // A credit note's lines are the amounts it credits: the report counts it against the invoices.
            listed.total = -listed.total;
            listed.net = -listed.net;
            listed.vat = -listed.vat;
        }
        data.invoices.append(listed);
        header.GetNext();
    }
    return problem;
}

} // namespace books
