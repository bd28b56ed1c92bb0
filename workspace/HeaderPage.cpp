#include "HeaderPage.h"

#include "BoxGroups.h"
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
    const int boxOfRow[] = {0, 1, 2, 3, 4, 7, 8};
    for (int row = 0; row < labels.size(); ++row) {
        grid->addWidget(new QLabel(labels[row]), row + 1, column);
        if (row == 4) { // city, state and zip share one row
            auto *line = new QHBoxLayout;
            line->setSpacing(Twips::toPixels(60));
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

    m_grid = new QGridLayout(this);
    m_grid->setHorizontalSpacing(Twips::toPixels(120));
    addAddressGroup(m_grid, 0, "Ship To", "Ship Name", txtShip);
    m_grid->setColumnMinimumWidth(2, Twips::toPixels(600)); // room for the copy button
    addAddressGroup(m_grid, 3, "Customer - Mail Address", "Cust Name:", TxtCust);
    m_grid->setColumnMinimumWidth(5, Twips::toPixels(300));

    const QList<QPair<QString, BoundTextBox *>> order{{"PO#", txtPO},
                                                      {"Invoice Number", txtInvoiceNumber},
                                                      {"Request By", txtReqBy},
                                                      {"Sales Person", txtSalesPerson},
                                                      {"Terms", txtTerms},
                                                      {"Invoice Date", txtInvDate}};
    int row = 1;
    for (const auto &[text, box] : order) {
        m_grid->addWidget(new QLabel(text), row, 6);
        m_grid->addWidget(box, row, 7);
        if (box == txtInvoiceNumber) {
            auto *note = new QLabel("Required for line item entry");
            QFont font = note->font();
            font.setItalic(true);
            note->setFont(font);
            m_grid->addWidget(note, ++row, 7);
        }
        ++row;
    }
    for (int column : {1, 4, 7})
        m_grid->setColumnStretch(column, 1);
    m_grid->setRowStretch(9, 1);
}

QVector<BoundTextBox *> HeaderPage::allBoxes() const
{
    QVector<BoundTextBox *> boxes = txtShip;
    boxes += TxtCust;
    boxes += {txtPO, txtInvoiceNumber, txtReqBy, txtTerms, txtSalesPerson, txtInvDate};
    return boxes;
}
