/*
 * Builds the form for the company record: address fields on the left, message lines and logo on
 * the right, record buttons along the bottom. The boxes are created first, bound to fields of the
 * record object passed in, and then placed in one grid. The constructor only creates and arranges
 * widgets; no signals are connected here.
 */
#include "CompanyPage.h"

#include "BoxGroups.h"
#include "Twips.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>

CompanyPage::CompanyPage(RecordAccessObject *Company, QWidget *parent) : QWidget(parent)
{
    // The order fixes the indexes used below: 0 to 7 match the address labels one by one, and 8 to
    // 10 are the message lines. A field added in the middle shifts both.
    txtComp = boundBoxes(Company,
                         {"CompanyNumber", "CompanyName", "CompanyAttn", "CompanyAddr1", "CompanyAddr2",
                          "CompanyCityStZip", "CompanyPhone", "CompanyCountry", "MsgLine1", "MsgLine2", "MsgLine3"},
                         this);
    txtImage = new BoundTextBox(Company, "ImageFile", this);
    txtImage->setAccessibleName("Image File");
    cmdGetImage = new QPushButton("?", this);
    cmdGetImage->setFixedWidth(Twips::toPixels(420));
    p1 = new QLabel(this);
    p1->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    auto *grid = new QGridLayout(this);
    const QStringList labels{"Co Number:", "Name:", "Attention:", "Address1:", "Address2:",
                             "City,St,Zip:", "Phone:", "Country:"};
    for (int i = 0; i < labels.size(); ++i) {
        grid->addWidget(new QLabel(labels[i]), i, 0);
        grid->addWidget(txtComp[i], i, 1, Qt::AlignLeft);
        txtComp[i]->setAccessibleName(labels[i]);
        // The number box is narrower than the others; widths are given in twips and converted to
        // pixels.
        txtComp[i]->setMinimumWidth(Twips::toPixels(i == 0 ? 900 : 4200));
    }

    auto *message = new QGroupBox("Enter a message to show after line items print");
    auto *messageGrid = new QGridLayout(message);
    for (int line = 0; line < 3; ++line) {
        messageGrid->addWidget(new QLabel(QStringLiteral("Line %1:").arg(line + 1)), line, 0);
        messageGrid->addWidget(txtComp[8 + line], line, 1);
        txtComp[8 + line]->setAccessibleName(QStringLiteral("Line %1:").arg(line + 1));
        txtComp[8 + line]->setMinimumWidth(Twips::toPixels(7200));
    }
    // The message box takes rows 0 to 3 of column 2 and the image block rows 4 to 8, beside the
    // eight address rows. Row 9 takes the spare height, which keeps the buttons in row 10 at the
    // bottom.
    grid->addWidget(message, 0, 2, 4, 1, Qt::AlignTop);

    auto *image = new QVBoxLayout;
    image->addWidget(headingLabel("Image File", false));
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(cmdGetImage);
    pathRow->addWidget(txtImage, 1);
    image->addLayout(pathRow);
    image->addWidget(p1, 0, Qt::AlignLeft);
    image->addWidget(new QLabel("Logo Image must be presized"));
    image->addStretch();
    grid->addLayout(image, 4, 2, 5, 1);
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(9, 1);
    cmdBtr2 = new RecordButtons(this);
    grid->addWidget(cmdBtr2, 10, 0, 1, 4);
}
