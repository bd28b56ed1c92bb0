/*
 * Builds the invoice header form: ship-to address, customer address and order fields side by side,
 * with a copy button between the addresses and the record buttons below. The constructor creates
 * the boxes bound to the header record, and addAddressGroup places each group of nine in the
 * shared grid. Both groups depend on the same field order. allBoxes hands the whole set to callers
 * as one list.
 */
#include "HeaderPage.h"

#include "BoxGroups.h"
#include "ButtonPictures.h"
#include "Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>

namespace {

// Adds the nine address boxes of one group under its heading, starting at `column`.
void addAddressGroup(QGridLayout *grid, int column, const QString &heading, const QString &firstLabel,
                     const QVector<BoundTextBox *> &boxes)
{
    grid->addWidget(headingLabel(heading, true), 0, column, 1, 2);
    const QStringList labels{firstLabel, "Attention", "Address1", "Address2", "City,St,Zip", "Phone", "Country"};
    // Maps the seven label rows to nine boxes. Row 4 stands for boxes 4, 5 and 6, so the map jumps
    // from 4 to 7: row 5 is the phone in box 7 and row 6 the country in box 8.
    const int boxOfRow[] = {0, 1, 2, 3, 4, 7, 8};
    for (int row = 0; row < labels.size(); ++row) {
        grid->addWidget(new QLabel(labels[row]), row + 1, column);
        boxes[boxOfRow[row]]->setAccessibleName(heading + " " + labels[row]);
        if (row == 4) { // city, state and zip share one row
            auto *line = new QHBoxLayout;
            line->setSpacing(Twips::toPixels(60));
            // The stretch factors share the row's width 3 : 1 : 2 between city, state and zip.
            line->addWidget(boxes[4], 3);
            line->addWidget(boxes[5], 1);
            line->addWidget(boxes[6], 2);
            grid->addLayout(line, row + 1, column + 1);
        } else {
            grid->addWidget(boxes[boxOfRow[row]], row + 1, column + 1);
        }
    }
}

} // namespace

HeaderPage::HeaderPage(RecordAccessObject *InvHdr, QWidget *parent) : QWidget(parent)
{
    // The order must agree with boxOfRow and with the boxes 4 to 6 picked out in addAddressGroup.
    // Each item gives two field names: "Addr1" becomes ShipAddr1 and CustAddr1.
    const QStringList address{"Name", "Attn", "Addr1", "Addr2", "City", "State", "Zip", "Phone", "Country"};
    QStringList shipFields, custFields;
    for (const QString &item : address) {
        shipFields << "Ship" + item;
        custFields << "Cust" + item;
    }
    txtShip = boundBoxes(InvHdr, shipFields, this);
    TxtCust = boundBoxes(InvHdr, custFields, this);
    txtPO = new BoundTextBox(InvHdr, "PONumber", this);
    txtInvoiceNumber = new BoundTextBox(InvHdr, "InvNumber", this);
    txtReqBy = new BoundTextBox(InvHdr, "ReqBy", this);
    txtSalesPerson = new BoundTextBox(InvHdr, "SalesPerson", this);
    txtTerms = new BoundTextBox(InvHdr, "Terms", this);
    txtInvDate = new BoundTextBox(InvHdr, "InvDate", this);

    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(Twips::toPixels(120));
    addAddressGroup(grid, 0, "Ship To", "Ship Name", txtShip);
    cmdButtons[1] = recordButton(QString(), ButtonPictures::copy(), "Copy Shipto fields to Customer fields", this);
    // Column 2 lies between the groups, which use columns 0 and 1 and columns 3 and 4. The button
    // spans rows 1 to 7, so it is centered beside the address boxes.
    grid->addWidget(cmdButtons[1], 1, 2, 7, 1, Qt::AlignCenter);
    addAddressGroup(grid, 3, "Customer - Mail Address", "Cust Name:", TxtCust);
    grid->setColumnMinimumWidth(5, Twips::toPixels(300));

    const QList<QPair<QString, BoundTextBox *>> order{{"PO#", txtPO},
                                                      {"Invoice Number", txtInvoiceNumber},
                                                      {"Request By", txtReqBy},
                                                      {"Sales Person", txtSalesPerson},
                                                      {"Terms", txtTerms},
                                                      {"Invoice Date", txtInvDate}};
    // Row 0 is level with the address headings, so the fields start at 1. The note after the
    // invoice number takes a row of its own: PO# is in row 1, the number in 2, the note in 3, and
    // the rest follow in 4 to 7.
    int row = 1;
    for (const auto &[text, box] : order) {
        grid->addWidget(new QLabel(text), row, 6);
        box->setAccessibleName(text);
        grid->addWidget(box, row, 7);
        if (box == txtInvoiceNumber) {
            auto *note = new QLabel("Required for line item entry");
            QFont font = note->font();
            font.setItalic(true);
            note->setFont(font);
            grid->addWidget(note, ++row, 7);
        }
        ++row;
    }
    // Only the columns that hold boxes grow with the window; the label columns keep their width.
    for (int column : {1, 4, 7})
        grid->setColumnStretch(column, 1);
    // The empty row 9 takes the spare height and keeps the buttons at the bottom.
    grid->setRowStretch(9, 1);
    cmdBtr = new RecordButtons(this);
    grid->addWidget(cmdBtr, 10, 0, 1, 8);
}

// Returns 24 boxes: nine ship-to, nine customer and six order fields. Terms comes before the sales
// person here, unlike on the form, so positions in this list do not follow the screen. The list is
// a copy, but its pointers lead to the page's own boxes.
QVector<BoundTextBox *> HeaderPage::allBoxes() const
{
    QVector<BoundTextBox *> boxes = txtShip;
    boxes += TxtCust;
    boxes += {txtPO, txtInvoiceNumber, txtReqBy, txtTerms, txtSalesPerson, txtInvDate};
    return boxes;
}
