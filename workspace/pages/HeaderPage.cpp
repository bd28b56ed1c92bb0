/*
 * Builds the invoice header page: ship-to and customer addresses, the order boxes and the record
 * buttons, with the boxes bound to fields of one record source. Two helpers lay out the address
 * groups and the customer column from boxes that the constructor has already made. Both address
 * lists keep the same field order, and the layout helper relies on it because it finds boxes by
 * position. The constructor ends by handing the boxes to the shared palette and listing the
 * widgets in reading order.
 */
#include "HeaderPage.h"

#include "BoxGroups.h"
#include "ButtonPictures.h"
#include "PageLook.h"
#include "workspace/platform/Twips.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

namespace {

// The nine address boxes of one group under its heading, in a column of their
// own. State and zip stand unlabelled beside the city: `owner` names them.
QWidget *addressGroup(const QString &heading, const QString &owner, const QString &firstLabel,
                      const QVector<BoundTextBox *> &boxes)
{
    auto *group = new QWidget;
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(headingLabel(heading, true), 0, 0, 1, 2);
    const QStringList labels{firstLabel, "Attention", "Address1", "Address2", "City,St,Zip", "Phone", "Country"};
    // Seven rows hold nine boxes, so row and box numbers part after the city: row 4 shows box 4
    // with 5 and 6 beside it, and row 5 continues with box 7, the phone. `boxes` must hold all
    // nine in the order of the constructor's `address` list.
    const int boxOfRow[] = {0, 1, 2, 3, 4, 7, 8};
    for (int row = 0; row < labels.size(); ++row) {
        grid->addWidget(new QLabel(labels[row]), row + 1, 0);
        // The heading goes into the spoken name because both groups use the same labels: "Ship To
        // Attention" differs from "Customer - Mail Address Attention".
        boxes[boxOfRow[row]]->setAccessibleName(heading + " " + labels[row]);
        if (row == 4) { // city, state and zip share one row
            boxes[5]->setAccessibleName(owner + " State");
            boxes[6]->setAccessibleName(owner + " Zip");
            auto *line = new QHBoxLayout;
            line->setSpacing(Twips::toPixels(60));
            // The stretch factors share the width 3:1:2, so the city gets about half the line, as
            // far as the boxes' minimum sizes allow.
            line->addWidget(boxes[4], 3);
            line->addWidget(boxes[5], 1);
            line->addWidget(boxes[6], 2);
            grid->addLayout(line, row + 1, 1);
        } else {
            grid->addWidget(boxes[boxOfRow[row]], row + 1, 1);
        }
    }
    grid->setColumnStretch(1, 1);
    // Rows 1 to 7 are filled below the heading; the empty row 8 takes the spare height and keeps
    // them together.
    grid->setRowStretch(labels.size() + 1, 1);
    return group;
}

// The customer's address group, then its number, which the address comes
// with from Customer.dat, and the buttons that choose and save a customer.
QWidget *customerColumn(QWidget *address, BoundTextBox *number, const QList<QPushButton *> &buttons)
{
    // The group has no parent yet; it gets one when the layout that receives it is joined to the
    // page's own. The address group passed in becomes its child through `column`.
    auto *group = new QWidget;
    auto *column = new QVBoxLayout(group);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(address);
    auto *numberRow = new QHBoxLayout;
    auto *caption = new QLabel("Cust &No");
    caption->setBuddy(number); // Alt+N goes to the box
    number->setAccessibleName("Cust No");
    numberRow->addWidget(caption);
    numberRow->addWidget(number, 1);
    column->addLayout(numberRow);
    auto *buttonRow = new QHBoxLayout;
    for (QPushButton *button : buttons)
        buttonRow->addWidget(button);
    // The stretch takes the spare width, so the buttons stay at the left in their natural size.
    buttonRow->addStretch(1);
    column->addLayout(buttonRow);
    column->addStretch(1);
    return group;
}

} // namespace

HeaderPage::HeaderPage(RecordAccessObject *InvHdr, QWidget *parent) : QWidget(parent)
{
    // One list feeds both groups: "Attn" becomes ShipAttn and CustAttn. Box i of txtShip therefore
    // stands for the same item as box i of TxtCust.
    const QStringList address{"Name", "Attn", "Addr1", "Addr2", "City", "State", "Zip", "Phone", "Country"};
    QStringList shipFields, custFields;
    for (const QString &item : address) {
        shipFields << "Ship" + item;
        custFields << "Cust" + item;
    }
    txtShip = boundBoxes(InvHdr, shipFields, this);
    TxtCust = boundBoxes(InvHdr, custFields, this);
    // These boxes exist before any layout is built, since the layout code below and allBoxes() use
    // the pointers.
    txtPO = new BoundTextBox(InvHdr, "PONumber", this);
    txtInvoiceNumber = new BoundTextBox(InvHdr, "InvNumber", this);
    txtReqBy = new BoundTextBox(InvHdr, "ReqBy", this);
    txtSalesPerson = new BoundTextBox(InvHdr, "SalesPerson", this);
    txtTerms = new BoundTextBox(InvHdr, "Terms", this);
    txtInvDate = new BoundTextBox(InvHdr, "InvDate", this);
    txtCustNumber = new BoundTextBox(InvHdr, "CustNumber", this);
    cmdChooseCustomer = new QPushButton("Choose C&ustomer...", this);
    cmdChooseCustomer->setToolTip("Fill the customer boxes from a saved customer (F4)");
    cmdSaveAsCustomer = new QPushButton("S&ave as Customer", this);
    cmdSaveAsCustomer->setToolTip("Save the customer boxes as a customer, under its Cust No");
    cmdButtons[1] = recordButton(QString(), ButtonPictures::copy(), "Copy Ship To to Customer",
                                 "Copy Shipto fields to Customer fields", this);

    // Three columns read top to bottom, left to right: ship-to, the copy
    // button, customer, then the order boxes; the record buttons below.
    auto *columns = new QHBoxLayout;
    columns->setSpacing(Twips::toPixels(120));
    // The three address and order columns each get stretch 1 and share the spare width, while the
    // copy button between the first two keeps its own size.
    columns->addWidget(addressGroup("Ship To", "Ship To", "Ship Name", txtShip), 1);
    columns->addWidget(cmdButtons[1], 0, Qt::AlignCenter);
    columns->addWidget(customerColumn(addressGroup("Customer - Mail Address", "Customer", "Cust Name:", TxtCust),
                                      txtCustNumber, {cmdChooseCustomer, cmdSaveAsCustomer}),
                       1);
    columns->addSpacing(Twips::toPixels(300));

    auto *orderColumn = new QWidget;
    auto *grid = new QGridLayout(orderColumn);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *above = headingLabel(" ", false); // keeps the rows level with the address rows
    grid->addWidget(above, 0, 0);
    // The order here is the order on the page, and each text serves as both the label and the
    // spoken name.
    const QList<QPair<QString, BoundTextBox *>> order{{"PO#", txtPO},           {"Invoice Number", txtInvoiceNumber},
                                                      {"Request By", txtReqBy}, {"Sales Person", txtSalesPerson},
                                                      {"Terms", txtTerms},      {"Invoice Date", txtInvDate}};
    int row = 1;
    for (const auto &[text, box] : order) {
        grid->addWidget(new QLabel(text), row, 0);
        box->setAccessibleName(text);
        grid->addWidget(box, row, 1);
        if (box == txtInvoiceNumber) {
            auto *note = new QLabel("Required for line item entry");
            QFont font = note->font();
            font.setItalic(true);
            note->setFont(font);
            // The note takes a grid row of its own under the invoice number: the box is in row 2,
            // the note in row 3, and Request By follows in row 4. With it the order boxes fill
            // rows 1 to 7, as many as the address groups.
            grid->addWidget(note, ++row, 1);
        }
        ++row;
    }
    grid->setColumnStretch(1, 1);
    // `row` is now 8, the first unused row, which takes the spare height.
    grid->setRowStretch(row, 1);
    columns->addWidget(orderColumn, 1);

    cmdBtr = new RecordButtons(this);
    auto *page = new QVBoxLayout(this);
    page->addLayout(columns);
    page->addStretch(1);
    page->addWidget(cmdBtr);

    QList<QLineEdit *> boxes;
    // allBoxes() reads the member pointers, so this must come after the last box is created.
    for (BoundTextBox *box : allBoxes())
        boxes.append(box);
    useBoxPalette(boxes);
    QList<QWidget *> chain;
    // Reading order is spelled out separately because allBoxes() has another one: there the terms
    // come before the sales person and the customer number comes last. A new widget has to be
    // added here by hand, and a new box in allBoxes() as well.
    chain += QList<QWidget *>(txtShip.begin(), txtShip.end());
    chain.append(cmdButtons[1]);
    chain += QList<QWidget *>(TxtCust.begin(), TxtCust.end());
    chain += {txtCustNumber, cmdChooseCustomer, cmdSaveAsCustomer};
    chain += {txtPO, txtInvoiceNumber, txtReqBy, txtSalesPerson, txtTerms, txtInvDate};
    for (QToolButton *button : cmdBtr->leftToRight())
        chain.append(button);
    readingOrder = chain;
}

QVector<BoundTextBox *> HeaderPage::allBoxes() const
{
    // Starts from a copy of the ship-to list, so appending leaves txtShip unchanged. The result
    // holds 25 boxes: nine, nine and the seven single ones.
    QVector<BoundTextBox *> boxes = txtShip;
    boxes += TxtCust;
    boxes += {txtPO, txtInvoiceNumber, txtReqBy, txtTerms, txtSalesPerson, txtInvDate, txtCustNumber};
    return boxes;
}
