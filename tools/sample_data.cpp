// Fills a new data folder with sample companies, products and invoices, so
// that a first start shows the program at work. Leaves a folder that already
// holds record files alone.
#include "RecordAccessObject.h"
#include "RecordLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Writes the sample records into one folder, one record for each call to insert. main builds lists
// of field names and values, some from the constants below and some from small tables whose
// columns it maps by position, and passes each list here with the name of the record file. Calls
// share nothing but the folder. main joins them with &&, so after the first failure no further
// insert runs, while the records already written stay.
struct Sample {
    explicit Sample(const QString &folder) : m_folder(folder) {}

    // Inserts one record with the given fields; false (with a message) when it fails.
    bool insert(const char *file, const QList<QPair<QString, QString>> &fields)
    {
        // Each record gets an access object of its own, so a value set for one record cannot carry
        // over into the next. The file name must be one that has a layout, since the result of the
        // lookup is dereferenced directly; the same name is then joined to the folder to give the
        // path.
        RecordAccessObject records(*records::layoutForFile(file), m_folder.filePath(file));
        // Setting a field can throw, and returning from the handler keeps a record with only some
        // of its fields set from being inserted. The insert itself stands outside the try because
        // its outcome is read from Status() instead.
        try {
            for (const auto &[name, value] : fields)
                records.SetFieldValue(name, value);
        } catch (const RecordAccessError &error) {
            std::fprintf(stderr, "sample_data: %s\n", qPrintable(error.message()));
            return false;
        }
        records.Insert();
        // Any status but 0 counts as a failure. The message gives the number together with the
        // object's open error, because the insert is the first point here at which a file problem
        // is looked for.
        if (records.Status() != 0) {
            std::fprintf(stderr, "sample_data: %s: status %d %s\n", file, records.Status(),
                         qPrintable(records.openError()));
            return false;
        }
        return true;
    }

    // The only state. A relative folder stays relative, so the record paths built from it depend
    // on the working directory, which this program does not change.
    QDir m_folder;
};

// Draws a disc with the word "Harbor" beside it, saves it as logo.png in the folder and returns
// the path that goes into company 1's ImageFile field. It needs the folder to exist and the
// QGuiApplication to be running, since drawing text uses Qt's fonts.
QString makeLogo(const QDir &folder)
{
    QImage logo(150, 50, QImage::Format_RGB32);
    // A QImage made from a size starts with undefined pixels, so the white background has to be
    // painted before anything else.
    logo.fill(Qt::white);
    QPainter p(&logo);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(30, 80, 150));
    // Without a pen the disc is only filled with the brush and gets no outline.
    p.setPen(Qt::NoPen);
    // The disc covers 6 to 44 in both directions, which leaves 6 pixels above and below it in the
    // 50 pixel height and another 6 before the text area that starts at 50.
    p.drawEllipse(6, 6, 38, 38);
    // Text is drawn with the pen, not the brush, so the pen switched off for the disc must be set
    // again or the word would not appear.
    p.setPen(QColor(30, 80, 150));
    QFont font("DejaVu Sans", 13, QFont::Bold);
    p.setFont(font);
    p.drawText(QRect(50, 0, 100, 50), Qt::AlignVCenter | Qt::AlignLeft, "Harbor");
    // Ends the painting explicitly, so that the painter has let go of the image before it is
    // saved.
    p.end();
    // The program may be started from any folder: it must find the logo by an absolute path.
    const QString path = folder.absoluteFilePath("logo.png");
    logo.save(path);
    return path;
}

// Printed to stdout when help is asked for and to stderr when the arguments are wrong. It
// describes the sample data by number (company 2, invoices 1002, 1003 and 1004), so a change to
// those records has to be made here too.
constexpr const char *Usage = "usage: sample_data [--taxed] FOLDER\n"
                              "Fills FOLDER (made when missing) with sample companies, products and invoices:\n"
                              "company 2 is a German seller with its legal name, invoice language, A4 paper\n"
                              "and exemption text, and invoices 1003 and 1004 name a date of supply and a\n"
                              "service period. The customers are the invoices' buyers, and the register of\n"
                              "issued invoices holds 1002, mailed.\n"
                              "A folder that already holds record files is left alone.\n"
                              "  --taxed  the company charges VAT: German tax and payment data (VAT at 19 %,\n"
                              "           a VAT ID, an IBAN and BIC, an e-mail address for invoices), and the\n"
                              "           buyers' country codes, so its invoices are also e-invoices\n";

// The sample company's tax and payment data with --taxed: a German seller
// that charges VAT, its identifiers well formed (the IBAN's check digits hold).
const QList<QPair<QString, QString>> GermanTaxData{{"VatScheme", "S"},
                                                   {"CountryCode", "DE"},
                                                   {"CurrencyCode", "EUR"},
                                                   {"DefaultVatRate", "19"},
                                                   {"VatId", "DE136695976"},
                                                   {"TaxNumber", "2893081508152"},
                                                   {"Iban", "DE89370400440532013000"},
                                                   {"Bic", "COBADEFFXXX"},
                                                   {"SellerEmail", "invoices@harbor-supply.example"}};

// The second company: a German seller whose further settings (CompExt.dat)
// show on its invoices, with the titles of its pages in German.
const QList<QPair<QString, QString>> GermanCompany{{"CompanyNumber", "2"},
                                                   {"CompanyName", "Hafenkontor Nord"},
                                                   {"CompanyAttn", "Jana Petersen"},
                                                   {"CompanyAddr1", "Am Sandtorkai 12"},
                                                   {"CompanyCityStZip", "20457 Hamburg"},
                                                   {"CompanyPhone", "+49 40 555 0190"},
                                                   {"CompanyCountry", "Deutschland"},
                                                   {"MsgLine1", "Vielen Dank für Ihren Auftrag."},
                                                   {"MsgLine2", "Zahlbar innerhalb von 30 Tagen."},
                                                   {"LBL-InvNo", "Rechnungsnr."},
                                                   {"LBL-Date", "Datum"},
                                                   {"LBL-CustNo", "Kundennr."},
                                                   {"LBL-Invoice", "RECHNUNG"},
                                                   {"LBL-PO", "Bestellnr."},
                                                   {"LBL-ReqBy", "Besteller"},
                                                   {"LBL-Salesp", "Bearbeiter"},
                                                   {"LBL-Terms", "Zahlungsziel"},
                                                   {"LBL-Itemkey", "Artikel"},
                                                   {"LBL-ItemDesc", "Beschreibung"},
                                                   {"LBL-ItemQty", "Menge"},
                                                   {"LBL-ItemUnit", "Einheit"},
                                                   {"LBL-ItemPrice", "Einzelpreis"},
                                                   {"LBL-ItemExt", "Betrag"},
                                                   {"LBL-TTLDue", "Gesamtbetrag"}};
// Belongs to GermanCompany through CompanyNumber 2, which must stay the same in both lists because
// they go into different files. The section signs are not ASCII: QString reads such literals as
// UTF-8, so this source has to stay in that encoding.
const QList<QPair<QString, QString>> GermanSettings{
    {"CompanyNumber", "2"},
    {"LegalName", "Hafenkontor Nord GmbH & Co. KG"},
    {"InvoiceLanguage", "de"},
    {"PaperSize", "A4"},
    {"ExemptionText", "Steuerfreie innergemeinschaftliche Lieferung nach § 4 Nr. 1 Buchst. b i. V. m. § 6a UStG"}};

// The buyers of the sample invoices: those of company 1 in the United States
// (no VAT ID there), those of company 2 German businesses with their VAT IDs.
const QList<QList<QPair<QString, QString>>> Customers{{{"CustNumber", "C-100"},
                                                       {"CustName", "Bayside Marina"},
                                                       {"CustAttn", "Tom Reyes"},
                                                       {"CustAddr1", "1 Pier Road"},
                                                       {"CustCity", "Rockland"},
                                                       {"CustState", "ME"},
                                                       {"CustZip", "04841"},
                                                       {"CustPhone", "207-555-0117"},
                                                       {"CustCountry", "USA"},
                                                       {"CountryCode", "US"},
                                                       {"Email", "accounts@bayside-marina.example"}},
                                                      {{"CustNumber", "C-101"},
                                                       {"CustName", "North Woods Camp"},
                                                       {"CustAttn", "Ava Lind"},
                                                       {"CustAddr1", "88 Lake Trail"},
                                                       {"CustCity", "Greenville"},
                                                       {"CustState", "ME"},
                                                       {"CustZip", "04441"},
                                                       {"CustCountry", "USA"},
                                                       {"CountryCode", "US"},
                                                       {"Email", "office@northwoods-camp.example"}},
                                                      {{"CustNumber", "C-200"},
                                                       {"CustName", "Werft Kröger"},
                                                       {"CustAddr1", "Vorsetzen 50"},
                                                       {"CustCity", "Hamburg"},
                                                       {"CustZip", "20457"},
                                                       {"CustCountry", "Deutschland"},
                                                       {"CountryCode", "DE"},
                                                       {"VatId", "DE263748195"},
                                                       {"Email", "rechnung@werft-kroeger.example"}},
                                                      {{"CustNumber", "C-201"},
                                                       {"CustName", "Segelschule Ostsee"},
                                                       {"CustAddr1", "Düsternbrooker Weg 16"},
                                                       {"CustCity", "Kiel"},
                                                       {"CustZip", "24103"},
                                                       {"CustCountry", "Deutschland"},
                                                       {"CountryCode", "DE"},
                                                       {"VatId", "DE318245960"},
                                                       {"Email", "buero@segelschule-ostsee.example"}}};

// The invoices issued by now: 1002, mailed on its date. 1001, the invoice the
// window shows first, is left open to try editing on, and January's 1003 and
// 1004 are still being written.
const QList<QList<QPair<QString, QString>>> IssuedInvoices{
    {{"InvNo", "1002"}, {"IssuedOn", "12-10-2026"}, {"IssuedAs", "M"}}};

} // namespace

// Checks the arguments, makes the folder, stops if it already holds a record file, and only then
// draws the logo and inserts the records. The exit status is 0 when the folder was filled or left
// alone and after --help, 1 when the folder or a record could not be made, and 2 for wrong
// arguments.
int main(int argc, char *argv[])
{
    // Help is recognised only as the sole argument: "--taxed --help" passes this test by and is
    // then rejected below, because its last argument starts with a dash.
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        std::fputs(Usage, stdout);
        return 0;
    }
    // The option must come first. With "FOLDER --taxed" this is false, and three entries in argv
    // without it lead to the usage text and status 2.
    const bool taxed = argc == 3 && std::strcmp(argv[1], "--taxed") == 0;
    // The folder is the last argument in both accepted forms. When no argument is given this
    // points at the program's own name, but the count test below rejects that case before the text
    // is looked at.
    const char *folderArgument = argv[argc - 1];
    // The dash test also catches "--taxed" given alone, where the option itself stands in the
    // folder's place. A folder whose name really starts with a dash can still be given as
    // "./-name".
    if ((argc != 2 && !taxed)
        || folderArgument[0] == '-') { // an option this tool does not know is never taken for a folder
        std::fputs(Usage, stderr);
        return 2;
    }
    // Must come before the QGuiApplication is constructed, since that is when Qt picks its
    // platform plugin. It replaces any value the variable already has.
    qputenv("QT_QPA_PLATFORM", "offscreen"); // draws the logo; needs no screen
    // Qt may take options of its own out of argc and argv here, which is why the folder and the
    // --taxed option are read beforehand.
    QGuiApplication app(argc, argv);
    // Command line arguments arrive in the locale's encoding, so a folder name with letters beyond
    // ASCII needs this conversion.
    const QDir folder(QString::fromLocal8Bit(folderArgument));
    // mkpath also creates missing parent folders and succeeds when the folder is already there, so
    // an existing folder goes on to the check below.
    if (!QDir().mkpath(folder.path())) {
        std::fprintf(stderr, "sample_data: cannot create the folder %s\n", folderArgument);
        return 1;
    }
    // One file of any layout is enough to stop, even one left by a run that failed partway, so
    // sample records are not added to existing data. The check stands before makeLogo, so a
    // logo.png in such a folder is not overwritten either. Other files in the folder do not count.
    for (const records::RecordLayout &layout : records::allLayouts())
        if (QFileInfo::exists(folder.filePath(QString::fromStdString(layout.fileName))))
            return 0;

    Sample sample(folder.path());
    // Building this list calls makeLogo, so the logo is drawn before the first record is inserted.
    // The list is not const because the tax data may be appended to it.
    QList<QPair<QString, QString>> company{{"CompanyNumber", "1"},
                                           {"CompanyName", "Harbor Street Supply"},
                                           {"CompanyAttn", "Dana Whitfield"},
                                           {"CompanyAddr1", "120 Harbor Street"},
                                           {"CompanyAddr2", "Suite 4"},
                                           {"CompanyCityStZip", "Portland, ME 04101"},
                                           {"CompanyPhone", "207-555-0142"},
                                           {"CompanyCountry", "USA"},
                                           {"ImageFile", makeLogo(folder)},
                                           {"MsgLine1", "Thank you for your business."},
                                           {"MsgLine2", "Payment is due within 30 days."},
                                           {"MsgLine3", "Questions? Call 207-555-0142."},
                                           {"LBL-InvNo", "Invoice No"},
                                           {"LBL-Date", "Date"},
                                           {"LBL-CustNo", "Cust No"},
                                           {"LBL-Invoice", "INVOICE"},
                                           {"LBL-PO", "PO Number"},
                                           {"LBL-ReqBy", "Request By"},
                                           {"LBL-Salesp", "Sales Person"},
                                           {"LBL-Terms", "Payment Terms"},
                                           {"LBL-Itemkey", "Item Key"},
                                           {"LBL-ItemDesc", "Description"},
                                           {"LBL-ItemQty", "Quantity"},
                                           {"LBL-ItemUnit", "Unit"},
                                           {"LBL-ItemPrice", "Unit Price"},
                                           {"LBL-ItemExt", "Extension"},
                                           {"LBL-TTLDue", "Total Due"}};
    // Only company 1 depends on the option; company 2 gets the same tax data in every run. None of
    // the appended fields occurs in the list above, so nothing set there is overridden.
    if (taxed)
        company += GermanTaxData;
    // Starts the chain that runs to the end of main: each later insert is tried only while ok is
    // still true, so a failure produces one message and not one for each remaining record.
    bool ok = sample.insert("Company.dat", company) && sample.insert("Company.dat", GermanCompany + GermanTaxData)
        && sample.insert("CompExt.dat", GermanSettings);
    // The columns are key, description, unit and cost. The invoice lines further down repeat these
    // values by hand instead of looking them up, so a changed price or description has to be
    // changed there as well.
    const QList<QStringList> products{{"BOLT-M8", "Hex bolt M8 x 40, zinc plated", "box", "12.5"},
                                      {"NUT-M8", "Hex nut M8, zinc plated", "box", "6.75"},
                                      {"ROPE-12", "Polyester rope 12 mm", "m", "1.9"},
                                      {"TARP-46", "Tarpaulin 4 x 6 m, heavy duty", "each", "48"}};
    for (const QStringList &p : products)
        ok = ok
            && sample.insert(
                "Product.dat",
                {{"ProductKey", p[0]}, {"ProductDescription", p[1]}, {"ProductUOM", p[2]}, {"ProductCost", p[3]}});
    // The columns are name, contact, street, city, state, zip, invoice number, date and customer
    // number. Dates are written month first, as 01-31-2027 in the later table shows.
    const QList<QStringList> headers{
        {"Bayside Marina", "Tom Reyes", "1 Pier Road", "Rockland", "ME", "04841", "1001", "12-01-2026", "C-100"},
        {"North Woods Camp", "Ava Lind", "88 Lake Trail", "Greenville", "ME", "04441", "1002", "12-10-2026", "C-101"}};
    for (const QStringList &h : headers) {
        // Each address is used twice, as the shipping address and as the customer's. The header
        // carries its own copy of the buyer's data, so these rows must be kept in step with
        // Customers by hand, with CustNumber naming the matching entry.
        QList<QPair<QString, QString>> header{
            {"ShipName", h[0]},  {"ShipAttn", h[1]},  {"ShipAddr1", h[2]}, {"ShipCity", h[3]},  {"ShipState", h[4]},
            {"ShipZip", h[5]},   {"CustName", h[0]},  {"CustAttn", h[1]},  {"CustAddr1", h[2]}, {"CustCity", h[3]},
            {"CustState", h[4]}, {"CustZip", h[5]},   {"InvNumber", h[6]}, {"Terms", "Net 30"}, {"SalesPerson", "Dana"},
            {"InvDate", h[7]},   {"CustNumber", h[8]}};
        // The buyers' country codes, which an e-invoice needs.
        if (taxed)
            header += {{"BuyerCountryCode", "US"}, {"ShipCountryCode", "US"}};
        ok = ok && sample.insert("InvHdr.dat", header);
    }
    // In January, after the invoices of December the tests' reports list: a
    // delivery on a day of its own, and a month of service.
    const QList<QStringList> dated{
        {"Werft Kröger", "Hamburg", "20457", "1003", "01-08-2027", "01-06-2027", "", "Vorsetzen 50", "C-200"},
        {"Segelschule Ostsee", "Kiel", "24103", "1004", "02-01-2027", "01-01-2027", "01-31-2027",
         "Düsternbrooker Weg 16", "C-201"}};
    for (const QStringList &h : dated) {
        // DeliveryDate comes from column 5 and PeriodEnd from column 6. Invoice 1003 has
        // 01-06-2027 and an empty end, so it names a single day; 1004 runs from 01-01-2027 to
        // 01-31-2027. The street sits after the dates, in column 7. Unlike the headers above,
        // these carry their country codes with or without --taxed.
        const QList<QPair<QString, QString>> header{{"ShipName", h[0]},         {"ShipAddr1", h[7]},
                                                    {"CustAddr1", h[7]},        {"ShipCity", h[1]},
                                                    {"ShipZip", h[2]},          {"ShipCountry", "Deutschland"},
                                                    {"CustName", h[0]},         {"CustCity", h[1]},
                                                    {"CustZip", h[2]},          {"CustCountry", "Deutschland"},
                                                    {"InvNumber", h[3]},        {"InvDate", h[4]},
                                                    {"Terms", "30 Tage netto"}, {"SalesPerson", "Jana"},
                                                    {"BuyerCountryCode", "DE"}, {"ShipCountryCode", "DE"},
                                                    {"DeliveryDate", h[5]},     {"PeriodEnd", h[6]},
                                                    {"CustNumber", h[8]}};
        ok = ok && sample.insert("InvHdr.dat", header);
    }
    // The first column must name an invoice inserted above, and line numbers start again at 1 for
    // each invoice. Quantity times price gives 50, 27 and 95 for invoice 1001, 172 in all, then 96
    // for 1002, 380 for 1003 and 240 for 1004, before any VAT. The last line has an empty key
    // because the inspection is a service that is not among the products.
    const QList<QStringList> lines{{"1001", "1", "BOLT-M8", "Hex bolt M8 x 40, zinc plated", "4", "box", "12.5"},
                                   {"1001", "2", "NUT-M8", "Hex nut M8, zinc plated", "4", "box", "6.75"},
                                   {"1001", "3", "ROPE-12", "Polyester rope 12 mm", "50", "m", "1.9"},
                                   {"1002", "1", "TARP-46", "Tarpaulin 4 x 6 m, heavy duty", "2", "each", "48"},
                                   {"1003", "1", "ROPE-12", "Polyester rope 12 mm", "200", "m", "1.9"},
                                   {"1004", "1", "", "Rigging inspection, January", "1", "month", "240"}};
    for (const QStringList &l : lines)
        ok = ok
            && sample.insert("InvLin.dat",
                             {{"InvNo", l[0]},
                              {"ItemLineNum", l[1]},
                              {"ItemKey", l[2]},
                              {"ItemDesc", l[3]},
                              {"ItemQty", l[4]},
                              {"UnitMeasure", l[5]},
                              {"ItemPrice", l[6]}});
    // The customers can come after the invoices because the headers were filled from their own
    // tables and not from these records.
    for (const auto &customer : Customers)
        ok = ok && sample.insert("Customer.dat", customer);
    // InvNo and IssuedOn must agree with the header of the same invoice: 1002 is dated 12-10-2026
    // in both places.
    for (const auto &issued : IssuedInvoices)
        ok = ok && sample.insert("InvNum.dat", issued);
    // ok is true only when every insert succeeded; the reason for a failure has already been
    // printed by insert.
    return ok ? 0 : 1;
}
