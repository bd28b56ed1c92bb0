#include "InvoiceTaxLayout.h"

#include "InvoiceDrawing.h"
#include "InvoiceTaxes.h"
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

QString vatLineLabel(const tax::VatGroup &group)
{
    QString label = QStringLiteral("VAT %1 %").arg(tax::rateText(group.rate));
    if (group.category != u"S")
        label += QStringLiteral(" (%1)").arg(tax::vatCategoryName(group.category));
    return label + QStringLiteral(" of %1:").arg(amount(group.net));
}

// The QR symbol scaled without smoothing, stating the resolution that prints
// it at its size.
QImage qrPicture(const QImage &symbol)
{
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

InvoiceTaxLayout::InvoiceTaxLayout(const InvoiceData &data)
    : m_data(data), m_scheme(vatScheme(data.sellerTax)), m_due(documents::amountDue(data))
{
    const QString &reason = data.sellerTax.exemptionReason;
    if (m_scheme == tax::VatScheme::Exempt && !reason.isEmpty())
        m_summary.append({reason, {}});
    if (m_scheme != tax::VatScheme::Charges)
        return;

    const tax::VatTotals totals = invoiceTaxes(data);
    m_summary.append({QStringLiteral("Net total:"), amount(totals.net)});
    QStringList notes;
    for (const tax::VatGroup &group : totals.groups) {
        m_summary.append({vatLineLabel(group), amount(group.vat)});
        const QString note = vatCategoryNote(group.category, data.sellerTax);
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
        return QStringLiteral("CREDIT NOTE");
    return m_data.txtTitles[TitleInvoice];
}

void InvoiceTaxLayout::drawFormParts(PrintDocument &pp1) const
{
    const InvoiceTaxData &invoice = m_data.invoiceTax;
    pp1.TextAlignment(TextAlign::LeftTop);
    if (isCreditNote() && !invoice.precedingInvoice.isEmpty())
        pp1.PrintInBox(QStringLiteral("Corrects invoice %1").arg(invoice.precedingInvoice), 7700, 1900, 4100, 250);
    if (!invoice.dueDate.isEmpty())
        pp1.PrintInBox(QStringLiteral("Due date: %1").arg(invoice.dueDate), 8000, 1050, 3700, 250);
    if (m_scheme == tax::VatScheme::None)
        return;

    const SellerTaxData &seller = m_data.sellerTax;
    const QString sellerId = !seller.vatId.isEmpty() ? QStringLiteral("VAT ID: %1").arg(seller.vatId)
        : !seller.taxNumber.isEmpty()                ? QStringLiteral("Tax number: %1").arg(seller.taxNumber)
                                                     : QString();
    pp1.PrintInBox(sellerId, 2600, 1650, 4800, 250); // under the letterhead, left of the invoice box
    if (!invoice.buyerVatId.isEmpty())
        pp1.PrintInBox(QStringLiteral("VAT ID: %1").arg(invoice.buyerVatId), 700, 3750, 6600, 250);
}

void InvoiceTaxLayout::drawLineRate(PrintDocument &pp1, const InvoiceLineRow &row, int top, int height) const
{
    if (m_scheme != tax::VatScheme::Charges)
        return;
    const tax::LineTax settled = lineTax(row.vat, m_data.sellerTax);
    QString text = QStringLiteral("%1 %").arg(tax::rateText(settled.rate));
    if (settled.category != u"S")
        text += QLatin1Char(' ') + settled.category;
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
    const int lines = int(m_summary.size());
    return (lines > 0 ? FirstSummaryGap + (lines - 1) * LineStep : 0) + MessagesHeight;
}

void InvoiceTaxLayout::drawSummary(PrintDocument &pp1, DocumentState &state) const
{
    for (int i = 0; i < m_summary.size(); ++i) {
        const SummaryLine &line = m_summary.at(i);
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

    int bankRight = QrRight - 100;
    // A credit note is paid by the seller: there is nothing for the buyer to scan.
    if (seller.currencyCode == u"EUR" && !seller.iban.isEmpty() && m_due > 0 && !isCreditNote()) {
        const auto payload = tax::epcPayload(
            {seller.bic, m_data.seller.name, seller.iban, m_due, m_data.txtInvoiceNumber});
        const QImage symbol = payload ? tax::qrSymbol(*payload) : QImage();
        if (!symbol.isNull()) {
            const QImage picture = qrPicture(symbol);
            const int side = qRound(picture.width() * 1440 / (picture.dotsPerMeterX() * 0.0254));
            const int left = QrRight - side, top = QrBottom - side;
            pp1.DrawImage(picture, left, top);
            const int border = side * QrQuietModules / symbol.width();
            pp1.FontSize(8);
            pp1.TextAlignment(TextAlign::RightMiddle);
            pp1.PrintInBox(QStringLiteral("Scan to pay"), left - 1700, QrBottom - border - 250, 1700, 250);
            pp1.FontSize(10);
            bankRight = left - 100;
        }
    }

    pp1.TextAlignment(TextAlign::LeftMiddle);
    int y = BankFirstY;
    if (!seller.iban.isEmpty()) {
        pp1.PrintInBox(QStringLiteral("IBAN: %1").arg(tax::groupedIban(seller.iban)), FootLeft, y, bankRight - FootLeft,
                       250);
        y += 250;
    }
    if (!seller.bic.isEmpty())
        pp1.PrintInBox(QStringLiteral("BIC: %1").arg(seller.bic), FootLeft, y, bankRight - FootLeft, 250);
}

} // namespace documents
