#include "ReportWalk.h"

#include "InvoiceTaxes.h"
#include "Status.h"
#include "StatusText.h"
#include "StoredLines.h"

#include <QDate>
#include <QSignalBlocker>

namespace books {

namespace {

const QString DateForm = QStringLiteral("MM-dd-yyyy");
const QString TypedDateForm = QStringLiteral("M-d-yyyy"); // also takes one-digit months and days

// The header's fields the report reads, by number: their names looked up once a walk.
struct ListedFields {
    explicit ListedFields(RecordAccessObject &header)
        : date(header.fieldNumberOf("InvDate")),
          number(header.fieldNumberOf("InvNumber")),
          shipName(header.fieldNumberOf("ShipName")),
          shipAddress(header.fieldNumberOf("ShipAddr1")),
          customer(header.fieldNumberOf("CustName")),
          customerAddress(header.fieldNumberOf("CustAddr1")),
          documentType(header.fieldNumberOf("DocumentType")),
          creditNote(header.buffer())
    {
        const records::FieldDef &type = header.layout().fields[size_t(documentType)];
        records::clearField(type, creditNote.data());
        records::writeField(type, creditNote.data(), "381"); // a credit note's document type
    }
    int date, number, shipName, shipAddress, customer, customerAddress, documentType;
    std::string creditNote; // a record whose DocumentType is a credit note's
};

// Lists the headers dated from `from` to the day before `stop`, as walkReport
// says; `moved` tells whether `header` read a record.
std::optional<ReportProblem> listInvoices(RecordAccessObject &header, RecordAccessObject &lines, const QDate &from,
                                          const QDate &stop, documents::ReportData &data, bool &moved)
{
    // One read of each file for the whole walk, stepping along their keys.
    const auto headerWalk = header.walk();
    const auto linesWalk = lines.walk();
    header.SetKeyNumber(4); // invoice date
    header.SetFieldValue("invdate", from.toString(DateForm));
    header.GetGreaterOrEqual();
    moved = header.Status() == records::status::Success; // the last header read stays in the buffer
    if (header.Status() == records::status::EndOfFile)
        return ReportProblem{"End of file", "End of file", true};
    std::optional<ReportProblem> problem;
    if (header.Status() != records::status::Success)
        problem = ReportProblem{"Error " + statusText(header.Status()), "Error", false, true};

    const bool chargesVat = documents::vatScheme(data.sellerTax) == tax::VatScheme::Charges;
    const ListedFields fields(header);
    const records::Date stopDay{stop.day(), stop.month(), stop.year()};
    // Dates compared as dates, on the stored bytes: listed while before the stop date.
    while (header.Status() == records::status::Success) {
        const std::optional<records::Date> invoiceDate = header.dateValue(fields.date);
        if (!invoiceDate || !records::earlier(*invoiceDate, stopDay))
            break;
        const QString number = header.FieldValue(fields.number);
        documents::ReportInvoice listed{header.FieldValue(fields.date),     number,
                                        header.FieldValue(fields.shipName), header.FieldValue(fields.shipAddress),
                                        header.FieldValue(fields.customer), header.FieldValue(fields.customerAddress)};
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
        if (header.sameFieldText(fields.documentType, fields.creditNote)) {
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

    // The boxes that show the header follow it once, to where the walk leaves
    // it, rather than being drawn again at every header it passes.
    std::optional<ReportProblem> problem;
    bool moved = false;
    {
        const QSignalBlocker quiet(header);
        problem = listInvoices(header, lines, dates[0], dates[1], data, moved);
    }
    if (moved)
        header.Refresh();
    return problem;
}

} // namespace books
