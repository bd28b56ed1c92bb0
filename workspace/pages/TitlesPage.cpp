/*
 * Builds a form of title boxes bound to the company's record, each beside its default caption, in
 * four framed groups with two buttons below. One index ties it together: the captions, the labels,
 * the boxes and the field names given to boundBoxes stand in the same order, and each group is a
 * range of that index. The constructor makes the boxes and labels first, then deals them out to
 * the frames, and connects no signals itself.
 */
#include "TitlesPage.h"

#include "BoxGroups.h"
#include "PageLook.h"
#include "workspace/platform/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

const QStringList TitlesPage::DefaultTitles{"Invoice No", "Date",         "Cust No",       "INVOICE",   "PO Number",
                                            "Request By", "Sales Person", "Payment Terms", "Item Key",  "Description",
                                            "Quantity",   "Unit",         "Unit Price",    "Extension", "Total Due"};

TitlesPage::TitlesPage(RecordAccessObject *Company, QWidget *parent) : QWidget(parent)
{
    txtTitles = boundBoxes(Company,
                           {"LBL-InvNo", "LBL-Date", "LBL-CustNo", "LBL-Invoice", "LBL-PO", "LBL-ReqBy", "LBL-Salesp",
                            "LBL-Terms", "LBL-Itemkey", "LBL-ItemDesc", "LBL-ItemQty", "LBL-ItemUnit", "LBL-ItemPrice",
                            "LBL-ItemExt", "LBL-TTLDue"},
                           this);
    for (const QString &caption : DefaultTitles)
        lblTitles.append(new QLabel(caption, this));

    auto *grid = new QGridLayout(this);
    grid->addWidget(headingLabel("Each company you set up can have it's own unique titles for the invoices", false), 0,
                    0, 1, 2);
    struct Group {
        const char *heading;
        int first, last, row, column;
    };
    // Both first and last belong to the group. Together the ranges must cover 0 to 14 once each,
    // since a box outside them gets no place in a frame.
    const Group groups[] = {{"Top of Invoice", 0, 3, 1, 0},
                            {"Middle of Invoice", 4, 7, 1, 1},
                            {"Line Item Titles", 8, 13, 2, 0},
                            {"Bottom of Invoice", 14, 14, 2, 1}};
    for (const Group &g : groups) {
        auto *frame = new QGroupBox(g.heading);
        auto *layout = new QGridLayout(frame);
        layout->addWidget(headingLabel("Default", true), 0, 0);
        layout->addWidget(headingLabel("New Title", true), 0, 1);
        // Row 0 holds the headings, so in Line Item Titles index 8 lands in row 1 and index 13 in
        // row 6, with the stretch on the empty row 7.
        for (int i = g.first; i <= g.last; ++i) {
            layout->addWidget(lblTitles[i], i - g.first + 1, 0);
            layout->addWidget(txtTitles[i], i - g.first + 1, 1);
            txtTitles[i]->setAccessibleName(DefaultTitles[i]);
            txtTitles[i]->setMinimumWidth(Twips::toPixels(2700));
        }
        layout->setRowStretch(g.last - g.first + 2, 1);
        grid->addWidget(frame, g.row, g.column);
    }
    cmdSettings[4] = new QPushButton("Reset to &Defaults", this);
    cmdSave = new QPushButton("&Save Record", this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdSettings[4]);
    buttons->addWidget(cmdSave);
    buttons->addStretch();
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Column 2 and row 4 hold nothing and take the spare space, which keeps the groups together at
    // the top left.
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(4, 1);

    useBoxPalette(QList<QLineEdit *>(txtTitles.begin(), txtTitles.end()));
    QList<QWidget *> chain(txtTitles.begin(), txtTitles.end()); // the invoice's own order, group by group
    chain += {cmdSettings[4], cmdSave};
    readingOrder = chain;
}
