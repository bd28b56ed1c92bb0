/*
 * Builds a page of company settings for VAT, payment and the printed invoice. The controls are
 * bound to two records: the VAT scheme and the nine boxes of txtTax to Company, the legal name,
 * language, paper size and exemption text to CompExt. They are made first, then laid out in three
 * framed groups, given the shared palette and listed in Tab order. Field names, captions and
 * widths are parallel lists, tied together by the index of a box in txtTax.
 */
#include "TaxPaymentPage.h"

#include "BoxGroups.h"
#include "PageLook.h"
#include "workspace/platform/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

// txtTax is made from this list, so its order must agree with Captions, with the widths in the
// constructor and with the index constants such as CountryCode. A name put in the middle shifts
// all those after it.
const QStringList TaxPaymentPage::Fields{"CountryCode", "CurrencyCode", "DefaultVatRate",
                                         "VatId",       "TaxNumber",    "ExemptionReason",
                                         "Iban",        "Bic",          "SellerEmail"};
// In the order of Fields. The texts serve as accessible names too, so they carry no '&' and no
// colon; boxGroup() adds the colon.
const QStringList TaxPaymentPage::Captions{"Country code", "Currency code", "Default VAT rate %",
                                           "VAT ID",       "Tax number",    "Exemption reason",
                                           "IBAN",         "BIC",           "E-mail for invoices"};

namespace {

// A framed group of controls, each on a row after its caption.
QGroupBox *boxGroup(const QString &heading, const QList<QPair<QString, QWidget *>> &rows)
{
    // The frame has no parent until its layout joins the page's; addWidget() moves the controls
    // from the page into the frame.
    auto *frame = new QGroupBox(heading);
    auto *grid = new QGridLayout(frame);
    for (int row = 0; row < rows.size(); ++row) {
        auto *caption = new QLabel(rows[row].first + ":"); // an '&' in the text is the caption's Alt letter
        caption->setBuddy(rows[row].second);               // a screen reader says it with the control
        grid->addWidget(caption, row, 0);
        // Aligned left, a control keeps its own width instead of filling the column.
        grid->addWidget(rows[row].second, row, 1, Qt::AlignLeft);
    }
    // The row below the last one takes spare height: six rows use 0 to 5, and row 6 stretches.
    grid->setRowStretch(int(rows.size()), 1);
    return frame;
}

} // namespace

TaxPaymentPage::TaxPaymentPage(RecordAccessObject *Company, RecordAccessObject *CompExt, QWidget *parent)
    : QWidget(parent)
{
    // Each pair is the text on show and the code it stands for; the empty code belongs to "No VAT
    // on the invoice".
    cboVatScheme = new BoundChoiceBox(
        Company, "VatScheme", {{"No VAT on the invoice", ""}, {"Charges VAT (S)", "S"}, {"Exempt from VAT (E)", "E"}},
        this);
    cboVatScheme->setAccessibleName("VAT scheme");
    cboVatScheme->setToolTip("No VAT on the invoice: invoices print as they always have");
    // Read in view mode as the boxes are: dark text on the window's grey.
    QPalette schemePalette = boxPalette(cboVatScheme->palette());
    // boxPalette() sets the disabled Text colour, but a combo box that cannot be typed in may draw
    // its text with ButtonText, so the colour is copied there.
    schemePalette.setColor(QPalette::Disabled, QPalette::ButtonText,
                           schemePalette.color(QPalette::Disabled, QPalette::Text));
    cboVatScheme->setPalette(schemePalette);
    txtTax = boundBoxes(Company, Fields, this);
    // One width for each entry of Fields, in the same order: entry 3, VatId, gets 3000 twips.
    const int widths[] = {900, 900, 900, 3000, 2700, 5600, 5600, 1800, 5600}; // twips, by Box
    for (int i = 0; i < txtTax.size(); ++i) {
        txtTax[i]->setAccessibleName(Captions[i]);
        txtTax[i]->setMinimumWidth(Twips::toPixels(widths[i]));
    }
    txtTax[CountryCode]->setToolTip("Two letters, such as DE or US; an empty box proposes the code of the company's "
                                    "Country");
    txtTax[CurrencyCode]->setToolTip("Three letters, such as EUR or USD; an empty box proposes the currency of the "
                                     "country");
    txtTax[DefaultVatRate]->setToolTip("The rate of lines and products that name none, such as 19");
    txtTax[ExemptionReason]->setToolTip("Printed when the company is exempt from VAT, such as: VAT exempt as a "
                                        "small business");
    txtTax[Iban]->setToolTip("Blanks between the groups are taken out when the company is saved");
    // From here on the controls belong to the second record, CompExt, and are not part of txtTax.
    txtLegalName = new BoundTextBox(CompExt, "LegalName", this);
    txtLegalName->setAccessibleName("Legal name");
    txtLegalName->setToolTip("The company's full legal name, such as Harbor Supply GmbH; empty: the company name");
    txtLegalName->setMinimumWidth(Twips::toPixels(5600));
    // English has the empty code, the others a two-letter one. The c with cedilla is written as an
    // escape, so it does not depend on the encoding of the source file.
    cboInvoiceLanguage = new BoundChoiceBox(
        CompExt, "InvoiceLanguage",
        {{"English", ""}, {"Deutsch", "de"}, {QStringLiteral("Fran\u00e7ais"), "fr"}, {"Nederlands", "nl"}}, this);
    cboInvoiceLanguage->setAccessibleName("Invoice language");
    cboInvoiceLanguage->setToolTip("The language of the texts printed on the company's invoices");
    cboPaperSize = new BoundChoiceBox(CompExt, "PaperSize", {{"Letter", "Letter"}, {"A4", "A4"}}, this);
    cboPaperSize->setAccessibleName("Paper size");
    cboPaperSize->setToolTip("The paper the invoice is laid out on");
    txtExemptionText = new BoundTextBox(CompExt, "ExemptionText", this);
    txtExemptionText->setAccessibleName("Exemption text");
    txtExemptionText->setToolTip("A longer text printed in place of the exemption reason when given");
    txtExemptionText->setMinimumWidth(Twips::toPixels(9000));
    // The palette made for the VAT scheme is shared, so all three choices look alike in view mode.
    for (BoundChoiceBox *choice : {cboInvoiceLanguage, cboPaperSize})
        choice->setPalette(schemePalette);
    cmdSave = new QPushButton("&Save Record", this);
    lblProposals = new QLabel("The codes in grey come from the company's Country and are stored when you save the "
                              "company.  To store none, enter the box and delete the code.",
                              this);
    lblProposals->setWordWrap(true);
    // A hidden widget takes no room in the layout, so the page closes up around it.
    lblProposals->hide();

    // The VAT scheme has no entry in Captions, because it is a choice and not one of the boxes in
    // txtTax.
    QList<QPair<QString, QWidget *>> taxRows{{"VAT scheme", cboVatScheme}};
    for (int box : {CountryCode, CurrencyCode, DefaultVatRate, VatId, TaxNumber, ExemptionReason})
        taxRows.append({Captions[box], txtTax[box]});
    QList<QPair<QString, QWidget *>> paymentRows;
    // These three and the six above make up all of txtTax. A new field has to join one of the two
    // lists, or its box stays outside the layouts and stands in the page's corner.
    for (int box : {Iban, Bic, SellerEmail})
        paymentRows.append({Captions[box], txtTax[box]});

    auto *columns = new QHBoxLayout;
    // Aligned to the top, the shorter payment frame is not stretched to the height of the tax
    // frame beside it.
    columns->addWidget(boxGroup("Value Added Tax", taxRows), 0, Qt::AlignTop);
    columns->addWidget(boxGroup("Payment", paymentRows), 0, Qt::AlignTop);
    columns->addStretch(1);
    auto *settings = new QHBoxLayout;
    // These captions carry Alt letters, which lead to the control through the buddy set in
    // boxGroup().
    settings->addWidget(boxGroup("On the Invoice",
                                 {{"Le&gal name", txtLegalName},
                                  {"Invoice lang&uage", cboInvoiceLanguage},
                                  {"Paper si&ze", cboPaperSize},
                                  {"E&xemption text", txtExemptionText}}),
                        0, Qt::AlignTop);
    settings->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addStretch();
    auto *page = new QVBoxLayout(this);
    page->addWidget(headingLabel("What your invoices say about VAT, and where your customers pay", false));
    page->addLayout(columns);
    page->addLayout(settings);
    page->addWidget(lblProposals);
    page->addLayout(buttons);
    page->addStretch(1);

    // A list of BoundTextBox pointers does not convert to one of QLineEdit pointers, so it is
    // copied element by element. The choices are left out, as they already have their palette.
    QList<QLineEdit *> boxes(txtTax.begin(), txtTax.end());
    boxes << txtLegalName << txtExemptionText;
    useBoxPalette(boxes);
    QList<QWidget *> chain{cboVatScheme};
    // Follows the page only because Fields names the six tax boxes before the three payment boxes;
    // a change in the grouping has to be made in both places.
    chain += QList<QWidget *>(txtTax.begin(), txtTax.end()); // the tax group, then the payment group
    chain << txtLegalName << cboInvoiceLanguage << cboPaperSize << txtExemptionText; // then the invoice's
    chain.append(cmdSave);
    // Only kept here; the Tab chain itself is not set in this constructor.
    readingOrder = chain;
}
