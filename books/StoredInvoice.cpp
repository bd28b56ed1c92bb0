/*
 * Copies one invoice, with its company and tax data, out of the record files into the value its
 * page is drawn from. readStoredInvoice positions the header and company readers through
 * findInvoice and findCompany, and gatherStoredInvoice then reads fields from wherever those two
 * readers stand, so the finds have to succeed first. A lookup changes its reader: it sets the key
 * number, puts the sought key into the buffer and reads the first record at or after it, so a
 * match must still be confirmed by comparing the field. The two finds and readStoredInvoice answer
 * a problem's text, and an empty optional means success.
 */
#include "StoredInvoice.h"

#include "LogoPicture.h"
#include "Status.h"
#include "StoredLines.h"
#include "StoredTaxValues.h"

#include <QPixmap>

namespace books {

namespace {

// The order is that of data.txtTitles, which readFields fills by position: a name moved here puts
// its title in another place, and a name added needs one more element in that array.
const QStringList TitleFields{"LBL-InvNo",   "LBL-Date",     "LBL-CustNo",    "LBL-Invoice", "LBL-PO",
                              "LBL-ReqBy",   "LBL-Salesp",   "LBL-Terms",     "LBL-Itemkey", "LBL-ItemDesc",
                              "LBL-ItemQty", "LBL-ItemUnit", "LBL-ItemPrice", "LBL-ItemExt", "LBL-TTLDue"};

// The stored value of a tax or payment field when it is given.
QString given(const RecordAccessObject &record, const QString &field)
{
    return tax::givenText(field, record.FieldValue(field));
}

template <size_t N>
void readFields(const RecordAccessObject &record, const QStringList &fields, std::array<QString, N> &texts)
{
    // Checked in debug builds only. Fewer names than N would make the loop index past the end of
    // the list; more would leave the extra ones unread.
    Q_ASSERT(fields.size() == qsizetype(N));
    for (size_t i = 0; i < N; ++i)
        texts[i] = record.FieldValue(fields[qsizetype(i)]);
}

// A header's address group, its fields named "Ship..." or "Cust...".
documents::InvoiceParty storedParty(const RecordAccessObject &header, const QString &prefix)
{
    // The prefix and the short name make the stored field's name: "Ship" and "Addr1" read
    // ShipAddr1, so both groups must use the same endings.
    const auto field = [&](const char *name) { return header.FieldValue(prefix + name); };
    return {field("Name"),
            {field("Attn"), field("Phone")},
            {field("Addr1"), field("Addr2"), field("City"), field("State"), field("Zip"), field("Country")}};
}

documents::Seller storedSeller(const RecordAccessObject &company)
{
    const auto field = [&company](const char *name) { return company.FieldValue(name); };
    documents::Seller seller;
    seller.companyNumber = field("CompanyNumber");
    seller.name = field("CompanyName");
    seller.contact = {field("CompanyAttn"), field("CompanyPhone")};
    // City, state and zip stay empty because the company record holds them as one text, which goes
    // to cityStateZip instead.
    seller.address = {field("CompanyAddr1"), field("CompanyAddr2"), {}, {}, {}, field("CompanyCountry")};
    seller.cityStateZip = field("CompanyCityStZip");
    seller.closingLines = {field("MsgLine1"), field("MsgLine2"), field("MsgLine3")};
    return seller;
}

// Tells three outcomes apart: the field refused the text (isNumber false), no record has the
// number (isNumber alone), or the file stands on the record (both true). findCompany words a
// different message for each failure.
struct CompanyRecord {
    bool isNumber = false, found = false;
    QString number; // as the field holds it
};

// Positions `file`, whose key 0 is CompanyNumber (Company.dat, CompExt.dat),
// on the record of the company numbered `companyNumber`.
CompanyRecord seekCompany(RecordAccessObject &file, const QString &companyNumber)
{
    file.SetKeyNumber(0);
    file.Clear();
    // A text the field cannot take is reported by an exception. It ends here as a result with
    // isNumber false, before any record is read.
    try {
        file.SetFieldValue("CompanyNumber", companyNumber);
    } catch (const RecordAccessError &) {
        return {};
    }
    // Read back before the search, since the record found replaces the buffer. Both sides of the
    // comparison below then have the field's own form, however the number was typed.
    CompanyRecord record{true, false, file.FieldValue("CompanyNumber")};
    file.GetGreaterOrEqual();
    // Success alone does not mean a match: with companies 3 and 8 stored, a search for 5 succeeds
    // on 8, and only the comparison shows that 5 is missing.
    record.found = file.Status() == records::status::Success && file.FieldValue("CompanyNumber") == record.number;
    return record;
}

} // namespace

std::optional<QString> findInvoice(RecordAccessObject &header, const QString &invoiceNumber)
{
    header.SetKeyNumber(2); // invoice number
    header.Clear();
    header.SetFieldValue("InvNumber", invoiceNumber);
    header.GetGreaterOrEqual();
    // The read also succeeds on the next higher number, hence the comparison. The typed number is
    // trimmed for it because a stored text never ends in blanks.
    if (header.Status() != records::status::Success || header.FieldValue("InvNumber") != invoiceNumber.trimmed())
        return QStringLiteral("There is no invoice numbered \"%1\" in %2.").arg(invoiceNumber, header.shownPath());
    return std::nullopt;
}

std::optional<QString> findCompany(RecordAccessObject &company, const QString &companyNumber)
{
    const CompanyRecord found = seekCompany(company, companyNumber);
    if (!found.isNumber)
        return QStringLiteral("\"%1\" is not a company number.").arg(companyNumber);
    if (!found.found)
        return QStringLiteral("There is no company numbered %1 in %2.").arg(found.number, company.shownPath());
    return std::nullopt;
}

documents::SellerTaxData storedSellerTax(const RecordAccessObject &company)
{
    // Values reach the struct's members by position, so this order must follow the declaration; a
    // swap would still compile, as each value is a QString.
    return {given(company, "VatScheme"),      given(company, "CountryCode"), given(company, "CurrencyCode"),
            given(company, "DefaultVatRate"), given(company, "VatId"),       given(company, "TaxNumber"),
            given(company, "Iban"),           given(company, "Bic"),         given(company, "SellerEmail"),
            given(company, "ExemptionReason")};
}

documents::InvoiceTaxData storedInvoiceTax(const RecordAccessObject &header)
{
    // Filled by position too. The preceding invoice's date is not among these values, as it comes
    // from another header record; gatherStoredInvoice sets it afterwards.
    return {given(header, "DueDate"),         given(header, "DocumentType"),     given(header, "BuyerReference"),
            given(header, "BuyerVatId"),      given(header, "BuyerEmail"),       given(header, "BuyerCountryCode"),
            given(header, "ShipCountryCode"), given(header, "PrecedingInvoice"), given(header, "DeliveryDate"),
            given(header, "PeriodEnd")};
}

documents::SellerSettings storedSellerSettings(RecordAccessObject &settings, const QString &companyNumber)
{
    // A refused number and a company without a record here give the same empty settings, so this
    // is no reason to stop an invoice.
    if (!seekCompany(settings, companyNumber).found)
        return {};
    return {settings.FieldValue("LegalName"), settings.FieldValue("InvoiceLanguage"), settings.FieldValue("PaperSize"),
            settings.FieldValue("ExemptionText")};
}

QString storedInvoiceDate(RecordAccessObject &headers, const QString &invoiceNumber)
{
    // A blank number is settled before the search, so the reader does not move for it. findInvoice
    // answers a value when it fails, so a true result here means there is no such invoice.
    if (invoiceNumber.trimmed().isEmpty() || findInvoice(headers, invoiceNumber))
        return {};
    return headers.FieldValue("InvDate");
}

StoredInvoice gatherStoredInvoice(BookFiles &files)
{
    StoredInvoice invoice;
    documents::InvoiceData &data = invoice.data;
    const RecordAccessObject &header = files.InvHdr;
    data.txtInvoiceNumber = header.FieldValue("InvNumber");
    data.txtInvDate = header.FieldValue("InvDate");
    data.txtPO = header.FieldValue("PONumber");
    data.txtCustNumber = header.FieldValue("CustNumber");
    data.txtReqBy = header.FieldValue("ReqBy");
    data.txtSalesPerson = header.FieldValue("SalesPerson");
    data.txtTerms = header.FieldValue("Terms");
    data.shipTo = storedParty(header, "Ship");
    data.buyer = storedParty(header, "Cust");
    data.seller = storedSeller(files.Company);
    readFields(files.Company, TitleFields, data.txtTitles);
    data.sellerTax = storedSellerTax(files.Company);
    data.invoiceTax = storedInvoiceTax(header);
    if (files.hasCompanySettings())
        data.sellerSettings = storedSellerSettings(files.CompExt, data.seller.companyNumber);
    // Looked up through a second header reader, so that InvHdr stays on the invoice being gathered
    // instead of moving to the one it corrects.
    data.invoiceTax.precedingInvoiceDate = storedInvoiceDate(files.OtherInvHdr, data.invoiceTax.precedingInvoice);

    // A logo that cannot be read does not stop the invoice: the picture stays unset and the reason
    // travels in logoProblem.
    const QString logoPath = files.Company.FieldValue("ImageFile");
    if (!logoPath.isEmpty()) {
        const LogoReading logo = readLogo(logoPath);
        // The window holds the logo as a pixmap: the same round trip gives the
        // picture the same pixel format, and the PDF the same image bytes.
        if (!logo.image.isNull())
            data.p1 = QPixmap::fromImage(logo.image).toImage();
        else
            invoice.logoProblem = "Error " + logo.problem;
    }
    // Uses the number as the header holds it, not as it was typed. When that is empty, the result
    // is just the blank closing row.
    data.grdLines = invoiceLineRows(files.InvLin, data.txtInvoiceNumber);
    return invoice;
}

std::optional<QString> readStoredInvoice(BookFiles &files, const QString &invoiceNumber, const QString &companyNumber,
                                         StoredInvoice &invoice)
{
    // Both finds come before the gathering, so on a failure the caller's invoice is left
    // untouched, though the header reader may already have moved.
    if (const auto problem = findInvoice(files.InvHdr, invoiceNumber))
        return problem;
    if (const auto problem = findCompany(files.Company, companyNumber))
        return problem;
    invoice = gatherStoredInvoice(files);
    return std::nullopt;
}

} // namespace books
