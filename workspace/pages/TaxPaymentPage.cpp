#include "TaxPaymentPage.h"

#include "BoxGroups.h"
#include "PageLook.h"
#include "workspace/platform/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

const QStringList TaxPaymentPage::Fields{"CountryCode", "CurrencyCode", "DefaultVatRate",
                                         "VatId",       "TaxNumber",    "ExemptionReason",
                                         "Iban",        "Bic",          "SellerEmail"};
const QStringList TaxPaymentPage::Captions{"Country code", "Currency code", "Default VAT rate %",
                                           "VAT ID",       "Tax number",    "Exemption reason",
                                           "IBAN",         "BIC",           "E-mail for invoices"};

namespace {

// A framed group of controls, each on a row after its caption.
QGroupBox *boxGroup(const QString &heading, const QList<QPair<QString, QWidget *>> &rows)
{
    auto *frame = new QGroupBox(heading);
    auto *grid = new QGridLayout(frame);
    for (int row = 0; row < rows.size(); ++row) {
        auto *caption = new QLabel(rows[row].first + ":");
        caption->setBuddy(rows[row].second); // a screen reader says it with the control
        grid->addWidget(caption, row, 0);
        grid->addWidget(rows[row].second, row, 1, Qt::AlignLeft);
    }
    grid->setRowStretch(int(rows.size()), 1);
    return frame;
}

} // namespace

TaxPaymentPage::TaxPaymentPage(RecordAccessObject *Company, QWidget *parent) : QWidget(parent)
{
    cboVatScheme = new BoundChoiceBox(
        Company, "VatScheme", {{"No VAT on the invoice", ""}, {"Charges VAT (S)", "S"}, {"Exempt from VAT (E)", "E"}},
        this);
    cboVatScheme->setAccessibleName("VAT scheme");
    cboVatScheme->setToolTip("No VAT on the invoice: invoices print as they always have");
    // Read in view mode as the boxes are: dark text on the window's grey.
    QPalette schemePalette = boxPalette(cboVatScheme->palette());
    schemePalette.setColor(QPalette::Disabled, QPalette::ButtonText,
                           schemePalette.color(QPalette::Disabled, QPalette::Text));
    cboVatScheme->setPalette(schemePalette);
    txtTax = boundBoxes(Company, Fields, this);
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
    cmdSave = new QPushButton("&Save Record", this);
    lblProposals = new QLabel("The codes in grey come from the company's Country and are stored when you save the "
                              "company.  To store none, enter the box and delete the code.",
                              this);
    lblProposals->setWordWrap(true);
    lblProposals->hide();

    QList<QPair<QString, QWidget *>> taxRows{{"VAT scheme", cboVatScheme}};
    for (int box : {CountryCode, CurrencyCode, DefaultVatRate, VatId, TaxNumber, ExemptionReason})
        taxRows.append({Captions[box], txtTax[box]});
    QList<QPair<QString, QWidget *>> paymentRows;
    for (int box : {Iban, Bic, SellerEmail})
        paymentRows.append({Captions[box], txtTax[box]});

    auto *columns = new QHBoxLayout;
    columns->addWidget(boxGroup("Value Added Tax", taxRows), 0, Qt::AlignTop);
    columns->addWidget(boxGroup("Payment", paymentRows), 0, Qt::AlignTop);
    columns->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSave);
    buttons->addStretch();
    auto *page = new QVBoxLayout(this);
    page->addWidget(headingLabel("What your invoices say about VAT, and where your customers pay", false));
    page->addLayout(columns);
    page->addWidget(lblProposals);
    page->addLayout(buttons);
    page->addStretch(1);

    useBoxPalette(QList<QLineEdit *>(txtTax.begin(), txtTax.end()));
    QList<QWidget *> chain{cboVatScheme};
    chain += QList<QWidget *>(txtTax.begin(), txtTax.end()); // the tax group, then the payment group
    chain.append(cmdSave);
    readingOrder = chain;
}
