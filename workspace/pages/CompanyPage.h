#pragma once

#include "BoundTextBox.h"
#include "RecordButtons.h"

#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;
class QPushButton;

// The "Your Company Details" page: the current company profile and its logo.
class CompanyPage : public QWidget {
    Q_OBJECT
public:
    explicit CompanyPage(RecordAccessObject *Company, QWidget *parent = nullptr);

    QVector<BoundTextBox *> txtComp; // 0-7 the company, 8-10 the closing message lines
    BoundTextBox *txtImage;          // full path of the logo picture
    QPushButton *cmdGetImage;
    QLabel *p1;             // the logo; sizes itself to the picture
    RecordButtons *cmdBtr2; // every record button but the titles page's Save (TitlesSave)

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
