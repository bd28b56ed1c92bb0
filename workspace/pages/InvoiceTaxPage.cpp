/*
 * Lays out boxes bound to fields of one header record in two captioned groups, with a note below.
 * The document type is held twice: a hidden bound box carries the stored code and the combo box
 * shows it as a choice. A text change in the hidden box moves the combo box, and a user's choice
 * is written back into the hidden box. allBoxes() lists the boxes the user types into, and the
 * stored-text filter, the palette and editables() all start from it.
 */
#include "InvoiceTaxPage.h"

#include "BoxGroups.h"
#include "PageLook.h"
#include "StoredTaxValues.h"
#include "workspace/platform/Twips.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {

// The position of "Credit Note" in cboDocumentType. It must follow the order of the addItems()
// call, since both directions of the mapping rely on it.
constexpr int CreditNoteChoice = 1;

// The labelled boxes of one group under its heading; an '&' in a caption is its Alt letter.
QWidget *labelledGroup(const QString &heading, const QList<QPair<QString, QWidget *>> &rows)
{
    // The group starts without a parent and gets the page as its parent when its layout joins the
    // page's. The controls arrive as children of the page, and addWidget() moves them into the
    // group.
    auto *group = new QWidget;
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(headingLabel(heading, true), 0, 0, 1, 2);
    int row = 1;
    for (const auto &[text, control] : rows) {
        auto *caption = new QLabel(text);
        caption->setBuddy(control);
        grid->addWidget(caption, row, 0);
        // A screen reader gets the caption without the Alt marker: "Period E&nd" becomes "Period
        // End".
        control->setAccessibleName(QString(text).remove('&'));
        grid->addWidget(control, row++, 1);
    }
    grid->setColumnStretch(1, 1);
    // After the loop, row is one past the last control (6 for five rows), so this empty row takes
    // the spare height and the boxes stay together at the top.
    grid->setRowStretch(row, 1);
    return group;
}

} // namespace

InvoiceTaxPage::InvoiceTaxPage(RecordAccessObject *InvHdr, QWidget *parent) : QWidget(parent)
{
    txtDueDate = new BoundTextBox(InvHdr, "DueDate", this);
    txtDeliveryDate = new BoundTextBox(InvHdr, "DeliveryDate", this);
    txtDeliveryDate->setToolTip("The date of supply, or the first day of the service period; New puts in the "
                                "invoice date");
    txtPeriodEnd = new BoundTextBox(InvHdr, "PeriodEnd", this);
    txtPeriodEnd->setToolTip("The last day of the service period; empty for a single date of supply");
    txtPrecedingInvoice = new BoundTextBox(InvHdr, "PrecedingInvoice", this);
    txtBuyerReference = new BoundTextBox(InvHdr, "BuyerReference", this);
    txtBuyerVatId = new BoundTextBox(InvHdr, "BuyerVatId", this);
    txtBuyerEmail = new BoundTextBox(InvHdr, "BuyerEmail", this);
    txtBuyerCountryCode = new BoundTextBox(InvHdr, "BuyerCountryCode", this);
    txtShipCountryCode = new BoundTextBox(InvHdr, "ShipCountryCode", this);
    txtDocumentType = new BoundTextBox(InvHdr, "DocumentType", this);
    // This box goes into no layout, so it would otherwise stand in the page's corner.
    txtDocumentType->hide();
    cboDocumentType = new QComboBox(this);
    cboDocumentType->addItems({"Invoice", "Credit Note"});

    // Bytes older programs left in these places show as nothing and stay
    // stored until the user types over them.
    QVector<BoundTextBox *> stored = allBoxes();
    // allBoxes() leaves the hidden box out, but its stored bytes need the same filter.
    stored.append(txtDocumentType);
    for (BoundTextBox *box : std::as_const(stored)) {
        // Captured by value below, because the lambda is used after this pass of the loop has
        // ended.
        const QString field = box->fieldName();
        box->showStoredAs([field](const QString &stored) { return tax::givenText(field, stored); });
    }
    // The choice shows the stored code and writes a code only when the user chooses.
    const auto showChoice = [this](const QString &code) {
        // Every code but "381" shows as the invoice choice, the empty one included.
        cboDocumentType->setCurrentIndex(code == "381" ? CreditNoteChoice : 0);
    };
    // The connection below reports only later changes, so the text already there is shown by hand.
    showChoice(txtDocumentType->text());
    connect(txtDocumentType, &QLineEdit::textChanged, this, showChoice);
    // activated comes only from the user, not from setCurrentIndex(). Showing a record with an
    // empty code therefore leaves it empty, while picking "Invoice" writes "380", even if that was
    // already on show.
    connect(cboDocumentType, &QComboBox::activated, this,
            [this](int choice) { txtDocumentType->setText(choice == CreditNoteChoice ? "381" : "380"); });

    auto *columns = new QHBoxLayout;
    columns->setSpacing(Twips::toPixels(600));
    columns->addWidget(labelledGroup("Document",
                                     {{"Document Type", cboDocumentType},
                                      {"Corrects Invoice", txtPrecedingInvoice},
                                      {"Due Date", txtDueDate},
                                      {"&Delivery Date", txtDeliveryDate},
                                      {"Period E&nd", txtPeriodEnd}}),
                       1);
    columns->addWidget(labelledGroup("Buyer",
                                     {{"Buyer Reference", txtBuyerReference},
                                      {"Buyer VAT ID", txtBuyerVatId},
                                      {"Buyer E-mail", txtBuyerEmail},
                                      {"Buyer Country Code", txtBuyerCountryCode},
                                      {"Ship To Country Code", txtShipCountryCode}}),
                       1);
    auto *note = new QLabel(
        "These fields belong to the invoice header: Edit Record and Save Record (Ctrl+E, Ctrl+S) open and "
        "store them with it.");
    QFont italic = note->font();
    italic.setItalic(true);
    note->setFont(italic);
    auto *page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addWidget(note);
    page->addStretch(1);

    QList<QLineEdit *> boxes;
    for (BoundTextBox *box : allBoxes())
        boxes.append(box);
    useBoxPalette(boxes);
    readingOrder = editables();
}

QVector<BoundTextBox *> InvoiceTaxPage::allBoxes() const
{
    // The order follows the rows of the two groups from top to bottom, because readingOrder is
    // built from it. A box moved on the page has to move here too.
    return {txtPrecedingInvoice, txtDueDate,    txtDeliveryDate,     txtPeriodEnd,      txtBuyerReference,
            txtBuyerVatId,       txtBuyerEmail, txtBuyerCountryCode, txtShipCountryCode};
}

QList<QWidget *> InvoiceTaxPage::editables() const
{
    // The combo box stands in the first row and is no BoundTextBox, so it is put in front here.
    QList<QWidget *> controls{cboDocumentType};
    for (BoundTextBox *box : allBoxes())
        controls.append(box);
    return controls;
}
