/*
 * Builds the company page in its constructor: boxes bound to the fields of one record source, laid
 * out in two columns over a row of record buttons. The boxes are created first in one list, and
 * the layout then picks them by index, so field order, labels and index ranges must agree. At the
 * end the widgets are gathered into the reading order that the page offers to its users.
 */
#include "CompanyPage.h"

#include "BoxGroups.h"
#include "PageLook.h"
#include "workspace/platform/Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

CompanyPage::CompanyPage(RecordAccessObject *Company, QWidget *parent) : QWidget(parent)
{
    // The position of a field here is its index in txtComp: the first eight pair with `labels`
    // below, and the three message lines follow from index 8.
    txtComp = boundBoxes(Company,
                         {"CompanyNumber", "CompanyName", "CompanyAttn", "CompanyAddr1", "CompanyAddr2",
                          "CompanyCityStZip", "CompanyPhone", "CompanyCountry", "MsgLine1", "MsgLine2", "MsgLine3"},
                         this);
    txtImage = new BoundTextBox(Company, "ImageFile", this);
    txtImage->setAccessibleName("Image File");
    cmdGetImage = new QPushButton("?", this);
    cmdGetImage->setAccessibleName("Choose logo picture");
    cmdGetImage->setFixedWidth(Twips::toPixels(420));
    p1 = new QLabel(this);
    p1->setAccessibleName("Company logo");
    // A fixed policy holds the label to its size hint, which follows the picture it shows, so the
    // layout neither stretches nor squeezes the logo.
    p1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    // Two columns read top to bottom: the company, then its closing message
    // and logo; the record buttons below.
    auto *companyColumn = new QWidget;
    auto *grid = new QGridLayout(companyColumn);
    grid->setContentsMargins(0, 0, 0, 0);
    const QStringList labels{
        "Co Number:", "Name:", "Attention:", "Address1:", "Address2:", "City,St,Zip:", "Phone:", "Country:"};
    for (int i = 0; i < labels.size(); ++i) {
        grid->addWidget(new QLabel(labels[i]), i, 0);
        grid->addWidget(txtComp[i], i, 1, Qt::AlignLeft);
        txtComp[i]->setAccessibleName(labels[i]);
        // Only the number box, index 0, gets the smaller minimum width.
        txtComp[i]->setMinimumWidth(Twips::toPixels(i == 0 ? 900 : 4200));
    }
    // The empty row after the last label takes the spare height, which keeps the box rows together
    // at the top.
    grid->setRowStretch(labels.size(), 1);

    auto *messageColumn = new QWidget;
    auto *right = new QVBoxLayout(messageColumn);
    right->setContentsMargins(0, 0, 0, 0);
    auto *message = new QGroupBox("Enter a message to show after line items print");
    auto *messageGrid = new QGridLayout(message);
    for (int line = 0; line < 3; ++line) {
        messageGrid->addWidget(new QLabel(QStringLiteral("Line %1:").arg(line + 1)), line, 0);
        messageGrid->addWidget(txtComp[8 + line], line, 1);
        txtComp[8 + line]->setAccessibleName(QStringLiteral("Line %1:").arg(line + 1));
        txtComp[8 + line]->setMinimumWidth(Twips::toPixels(7200));
    }
    right->addWidget(message);
    right->addWidget(headingLabel("Image File", false));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(cmdGetImage);
    pathRow->addWidget(txtImage, 1);
    right->addLayout(pathRow);
    right->addWidget(p1, 0, Qt::AlignLeft);
    right->addWidget(new QLabel("Logo Image must be presized"));
    right->addStretch();

    auto *columns = new QHBoxLayout;
    columns->addWidget(companyColumn);
    columns->addWidget(messageColumn);
    columns->addStretch(1);
    cmdBtr2 = new RecordButtons(this);
    auto *page = new QVBoxLayout(this);
    // The column widgets were made without a parent; joining the page's own layout makes the page
    // their parent, and so their owner.
    page->addLayout(columns);
    page->addStretch(1);
    page->addWidget(cmdBtr2);

    // Lists of different pointer types do not convert into each other, so the boxes are copied
    // over by iterators.
    QList<QLineEdit *> boxes(txtComp.begin(), txtComp.end());
    boxes.append(txtImage);
    useBoxPalette(boxes);
    QList<QWidget *> chain(txtComp.begin(), txtComp.end());
    // The button comes before the path box, as in their row. A widget added to the page must be
    // added here too, or the reading order lacks it.
    chain += {cmdGetImage, txtImage};
    for (QToolButton *button : cmdBtr2->leftToRight())
        chain.append(button);
    readingOrder = chain;
}
