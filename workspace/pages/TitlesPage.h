#pragma once

#include "BoundTextBox.h"

#include <QMap>
#include <QVector>
#include <QWidget>

class QLabel;
class QPushButton;

// The "Invoice Titles" page: the current company's fifteen invoice titles,
// each beside its default caption.
class TitlesPage : public QWidget {
    Q_OBJECT
public:
    explicit TitlesPage(RecordAccessObject *Company, QWidget *parent = nullptr);

    static const QStringList DefaultTitles; // default caption of each title index

    QVector<QLabel *> lblTitles;
    QVector<BoundTextBox *> txtTitles;
    QPushButton *cmdSave;                 // the company buttons' TitlesSave: saves as Update does
    QMap<int, QPushButton *> cmdSettings; // 4: Reset to Defaults

    // The page's widgets in the order the eye reads them, Tab's order.
    QList<QWidget *> readingOrder;
};
