// What the seller's tax and payment data add to the invoice page: the net
// total and VAT lines under the last line, the seller's and buyer's VAT ids,
// the bank details and the payment QR code in the foot. A seller without a
// scheme adds none of it, and the page stays as it always was; only the
// credit note's title, the due date and the date of supply print whenever
// they are given. The page's own texts follow the invoice language.
#pragma once

#include "InvoiceLayout.h"
#include "PageWording.h"
#include "VatCategory.h"

#include <QStringList>

namespace documents {

class InvoiceTaxLayout {
public:
    explicit InvoiceTaxLayout(const InvoiceData &data);

    bool isCreditNote() const;
    // The large title: "CREDIT NOTE" on a credit note, else the title box's text.
    QString title() const;
    // The total box's heading: "Amount credited" on a credit note of a
    // company with further settings, else the title box's text.
    QString totalHeading() const;
    // How the page words its own texts, numbers and dates.
    const PageWording &wording() const { return m_wording; }
    // Drawn with the form on every page: the corrected invoice (and its
    // date) under the title, the date of supply or the service period under
    // that, the due date in the invoice box (not on a credit note of a company
    // with further settings), the seller's VAT id under the letterhead and the
    // buyer's under the customer block.
    void drawFormParts(PrintDocument &pp1) const;

    // A line's VAT rate, between its quantity and unit, when the seller
    // charges VAT: "19 %", or "0 % AE" for a category other than standard.
    void drawLineRate(PrintDocument &pp1, const InvoiceLineRow &row, int top, int height) const;

    // The twips the summary and the closing messages need below the last
    // line, when they must end inside the line box (the foot below it holds
    // the payment data); 0 when the page keeps the layout without tax data.
    int tailHeight() const;
    // The net total, VAT lines and notes under the last line, moving PrintY
    // as line rows do.
    void drawSummary(PrintDocument &pp1, DocumentState &state) const;
    // The bank details and the payment QR code left of the total box.
    void drawPaymentFoot(PrintDocument &pp1) const;

    double amountDue() const { return m_due; }

    // A printed summary line: a label right-aligned before an amount in the
    // extension column, or a note across the line box when the amount is empty.
    struct SummaryLine {
        QString label, amount;
    };
    const QList<SummaryLine> &summary() const { return m_summary; }

private:
    // "Delivery date: ..." or "Service period: ... - ..."; empty without a date of supply.
    QString supplyText() const;

    const InvoiceData &m_data;
    PageWording m_wording;
    tax::VatScheme m_scheme;
    double m_due = 0;
    QList<SummaryLine> m_summary;
};

} // namespace documents
