/*
 * Works out what the seller's tax settings add to the invoice page and draws it in pieces. The
 * constructor settles the scheme, the amount due and the list of summary lines once; the other
 * methods are const and read these, so repeating the form on further pages gives the same result.
 * tailHeight measures the same list that drawSummary prints, so the room can be known before
 * anything is drawn. drawSummary moves the shared PrintY, while the other drawing methods use
 * fixed places or the top they are given. Positions and sizes are in twips, 1440 to the inch.
 */
#include "InvoiceTaxLayout.h"

#include "InvoiceDrawing.h"
#include "InvoiceTaxes.h"
#include "PageWording.h"
#include "PaymentCode.h"
#include "TaxCodes.h"

#include <cmath>

namespace documents {

namespace {

using namespace invoicedrawing;

const QString CreditNoteType = QStringLiteral("381");

constexpr int LineStep = 300;                      // as the line rows
constexpr int FirstSummaryGap = 400;               // from the last line to the net total
constexpr int MessagesHeight = 1250;               // the three closing messages, their gaps and the last one's height
constexpr int LabelLeft = 1000, LabelWidth = 8900; // labels end just before the extension column
constexpr int AmountLeft = 10000, AmountWidth = 1500;
// From 1000 this ends at 11500, the right edge of the amount column (10000 + 1500), so a note
// spans labels and amounts.
constexpr int NoteWidth = 10500;
constexpr int RateLeft = 7400, RateWidth = 550; // between the quantity's right edge and the unit

// The foot left of the total box, below the line box.
constexpr int FootLeft = 700;
constexpr int BankFirstY = 13800;
constexpr int QrRight = 7400;        // the total box starts at 7500
constexpr int QrBottom = 15240;      // inside the bottom margin
constexpr int QrQuietModules = 4;    // the white border the symbol comes with
constexpr int QrSymbolWidth = 1200;  // the modules without the border: more than 2 cm
constexpr int QrPixelsPerModule = 8; // sharp module edges wherever the picture is scaled

// A standard line names its rate and net; any other category adds its name, because groups of
// different categories can have the same rate and would look alike.
QString vatLineLabel(const tax::VatGroup &group, const PageWording &wording)
{
    const QString rate = wording.number(tax::rateText(group.rate));
    const QString net = wording.number(amount(group.net));
    if (group.category == u"S")
        return wording.text(PageText::VatLine).arg(rate, net);
    return wording.text(PageText::VatLineOfCategory).arg(rate, wording.categoryName(group.category), net);
}

// The QR symbol scaled without smoothing, stating the resolution that prints
// it at its size.
QImage qrPicture(const QImage &symbol)
{
    // The width includes the border on both sides, so the module size is taken from the inner
    // modules. With 45 modules, 37 are inner: 1200 / 37 rounds up to 33 twips, which keeps the
    // code at least QrSymbolWidth wide. The picture is then 360 pixels wide, and 8 pixels on 33
    // twips come to 13744 dots per meter.
    const int modules = symbol.width();
    const int moduleTwips = int(std::ceil(double(QrSymbolWidth) / (modules - 2 * QrQuietModules)));
    const int pixels = modules * QrPixelsPerModule;
    QImage picture = symbol.convertToFormat(QImage::Format_RGB32)
                         .scaled(pixels, pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int dotsPerMeter = qRound(QrPixelsPerModule * 1440.0 / moduleTwips / 0.0254);
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    return picture;
}

} // namespace

// Holds data by reference, so the invoice data must outlive this object, and a later change to it
// would not reach the summary or the amount due. The total is called as documents::amountDue
// because the member of the same name would otherwise be found first.
InvoiceTaxLayout::InvoiceTaxLayout(const InvoiceData &data)
    : m_data(data), m_wording(data), m_scheme(vatScheme(data.sellerTax)), m_due(documents::amountDue(data))
{
    // A company without further settings prints the reason exactly as typed, as it always has.
    const QString reason = m_wording.followsSettings()
        ? vatCategoryNote(QStringLiteral("E"), data.sellerTax, data.sellerSettings)
        : data.sellerTax.exemptionReason;
    // An exempt seller gets no net or VAT lines, just this note. The empty amount is what tells
    // drawSummary to print a line as a note.
    if (m_scheme == tax::VatScheme::Exempt && !reason.isEmpty())
        m_summary.append({reason, {}});
    if (m_scheme != tax::VatScheme::Charges)
        return;

    const tax::VatTotals totals = invoiceTaxes(data);
    m_summary.append({m_wording.text(PageText::NetTotal), m_wording.money(amount(totals.net))});
    // Notes are held back until the VAT line of every group is listed, and the same text is kept
    // once, so two groups of one category share a note.
    QStringList notes;
    for (const tax::VatGroup &group : totals.groups) {
        m_summary.append({vatLineLabel(group, m_wording), m_wording.money(amount(group.vat))});
        const QString note = vatCategoryNote(group.category, data.sellerTax, data.sellerSettings);
        if (!note.isEmpty() && !notes.contains(note))
            notes.append(note);
    }
    for (const QString &note : notes)
        m_summary.append({note, {}});
}

bool InvoiceTaxLayout::isCreditNote() const { return m_data.invoiceTax.documentType == CreditNoteType; }

QString InvoiceTaxLayout::title() const
{
    if (isCreditNote())
        return m_wording.text(PageText::CreditNoteTitle);
    return m_data.txtTitles[TitleInvoice];
}

QString InvoiceTaxLayout::totalHeading() const
{
    if (isCreditNote() && m_wording.followsSettings())
        return m_wording.text(PageText::AmountCredited);
    return m_data.txtTitles[TitleTTLDue];
}

void InvoiceTaxLayout::drawFormParts(PrintDocument &pp1) const
{
    const InvoiceTaxData &invoice = m_data.invoiceTax;
    pp1.TextAlignment(TextAlign::LeftTop);
    if (isCreditNote() && !invoice.precedingInvoice.isEmpty()) {
        // Passing both values in one arg call fills the placeholders in a single pass, so a
        // percent sign and digit inside a typed invoice number are not taken for a placeholder.
        const QString corrects = invoice.precedingInvoiceDate.isEmpty()
            ? m_wording.text(PageText::CorrectsInvoice).arg(invoice.precedingInvoice)
            : m_wording.text(PageText::CorrectsInvoiceOfDate)
                  .arg(invoice.precedingInvoice, m_wording.date(invoice.precedingInvoiceDate));
        pp1.PrintInBox(corrects, 7700, 1900, 4100, 250);
    }
    const QString supplied = supplyText();
    if (!supplied.isEmpty())
        pp1.PrintInBox(supplied, 7700, 2150, 4100, 250); // under the credit note's line, above the ship-to address
    // A credit note the seller pays has nothing falling due; a page without
    // the company's settings keeps the date it always printed.
    if (!invoice.dueDate.isEmpty() && !(isCreditNote() && m_wording.followsSettings()))
        pp1.PrintInBox(m_wording.text(PageText::DueDate).arg(m_wording.date(invoice.dueDate)), 8000, 1050, 3700, 250);
    if (m_scheme == tax::VatScheme::None)
        return;

    const SellerTaxData &seller = m_data.sellerTax;
    // The VAT id goes before the tax number when both are given; with neither, the text is empty.
    const QString sellerId = !seller.vatId.isEmpty() ? m_wording.text(PageText::SellerVatId).arg(seller.vatId)
        : !seller.taxNumber.isEmpty()                ? m_wording.text(PageText::SellerTaxNumber).arg(seller.taxNumber)
                                                     : QString();
    pp1.PrintInBox(sellerId, 2600, 1650, 4800, 250); // under the letterhead, left of the invoice box
    if (!invoice.buyerVatId.isEmpty())
        pp1.PrintInBox(m_wording.text(PageText::BuyerVatId).arg(invoice.buyerVatId), 700, 3750, 6600, 250);
}

QString InvoiceTaxLayout::supplyText() const
{
    const InvoiceTaxData &invoice = m_data.invoiceTax;
    // The first day decides: a period end without a delivery date prints nothing.
    if (invoice.deliveryDate.isEmpty())
        return {};
    if (invoice.periodEnd.isEmpty())
        return m_wording.text(PageText::DeliveryDate).arg(m_wording.date(invoice.deliveryDate));
    return m_wording.text(PageText::ServicePeriod)
        .arg(m_wording.date(invoice.deliveryDate), m_wording.date(invoice.periodEnd));
}

void InvoiceTaxLayout::drawLineRate(PrintDocument &pp1, const InvoiceLineRow &row, int top, int height) const
{
    if (m_scheme != tax::VatScheme::Charges)
        return;
    const tax::LineTax settled = lineTax(row.vat, m_data.sellerTax);
    QString text = QStringLiteral("%1 %").arg(m_wording.number(tax::rateText(settled.rate)));
    if (settled.category != u"S")
        text += QLatin1Char(' ') + settled.category;
    // The column is 550 twips, or 27.5 points, so the rate is set smaller than the document's
    // text. The old size is read first and put back at the end; the alignment stays LeftMiddle.
    const double documentSize = pp1.FontSize();
    pp1.FontSize(8);
    pp1.TextAlignment(TextAlign::LeftMiddle);
    pp1.PrintInBox(text, RateLeft, top, RateWidth, height);
    pp1.FontSize(documentSize);
}

int InvoiceTaxLayout::tailHeight() const
{
    if (m_scheme == tax::VatScheme::None)
        return 0;
    // Must follow the steps of drawSummary. A net total and one VAT line take 400 + 300, and the
    // messages bring that to 1950 twips. With an empty summary, as for an exempt seller without a
    // reason, the messages' 1250 remain.
    const int lines = int(m_summary.size());
    return (lines > 0 ? FirstSummaryGap + (lines - 1) * LineStep : 0) + MessagesHeight;
}

void InvoiceTaxLayout::drawSummary(PrintDocument &pp1, DocumentState &state) const
{
    for (int i = 0; i < m_summary.size(); ++i) {
        const SummaryLine &line = m_summary.at(i);
        // PrintY is moved before drawing, so after the loop it is the top of the last summary
        // line, from which MessagesHeight is counted. An empty summary leaves it unchanged.
        state.PrintY = qint16(state.PrintY + (i == 0 ? FirstSummaryGap : LineStep));
        if (line.amount.isEmpty()) {
            pp1.TextAlignment(TextAlign::LeftMiddle);
            pp1.PrintInBox(line.label, LabelLeft, state.PrintY, NoteWidth, LineStep);
            continue;
        }
        pp1.TextAlignment(TextAlign::RightMiddle);
        pp1.PrintInBox(line.label, LabelLeft, state.PrintY, LabelWidth, LineStep);
        pp1.PrintInBox(line.amount, AmountLeft, state.PrintY, AmountWidth, LineStep);
    }
}

void InvoiceTaxLayout::drawPaymentFoot(PrintDocument &pp1) const
{
    if (m_scheme == tax::VatScheme::None)
        return;
    const SellerTaxData &seller = m_data.sellerTax;

    // The bank lines may run up to here; a printed QR code moves this limit to its own left side.
    int bankRight = QrRight - 100;
    // A credit note is paid by the seller: there is nothing for the buyer to scan.
    if (seller.currencyCode == u"EUR" && !seller.iban.isEmpty() && m_due > 0 && !isCreditNote()) {
        const auto payload = tax::epcPayload(
            {seller.bic, m_data.seller.name, seller.iban, m_due, m_data.txtInvoiceNumber});
        // Without a payload the symbol stays null, and the foot shows the bank lines at full
        // width.
        const QImage symbol = payload ? tax::qrSymbol(*payload) : QImage();
        if (!symbol.isNull()) {
            const QImage picture = qrPicture(symbol);
            // Turns the picture's stated resolution back into twips: 360 pixels at 13744 dots per
            // meter give 1485, which is 45 modules of 33 twips. The left edge is then 5915 and the
            // top 13755.
            const int side = qRound(picture.width() * 1440 / (picture.dotsPerMeterX() * 0.0254));
            const int left = QrRight - side, top = QrBottom - side;
            pp1.DrawImage(picture, left, top);
            // The white border's share of the side, 1485 * 4 / 45 = 132 twips. Lifting the caption
            // by it lines its box up with the lowest dark modules, not with the picture's
            // invisible edge.
            const int border = side * QrQuietModules / symbol.width();
            pp1.FontSize(8);
            pp1.TextAlignment(TextAlign::RightMiddle);
            pp1.PrintInBox(m_wording.text(PageText::ScanToPay), left - 1700, QrBottom - border - 250, 1700, 250);
            pp1.FontSize(10);
            bankRight = left - 100;
        }
    }

    pp1.TextAlignment(TextAlign::LeftMiddle);
    int y = BankFirstY;
    if (!seller.iban.isEmpty()) {
        pp1.PrintInBox(QStringLiteral("IBAN: %1").arg(tax::groupedIban(seller.iban)), FootLeft, y, bankRight - FootLeft,
                       250);
        // The step is taken just when an IBAN was printed, so a BIC alone moves up to the first
        // line.
        y += 250;
    }
    if (!seller.bic.isEmpty())
        pp1.PrintInBox(QStringLiteral("BIC: %1").arg(seller.bic), FootLeft, y, bankRight - FootLeft, 250);
}

} // namespace documents
