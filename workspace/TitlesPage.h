#pragma once

#include "BoundTextBox.h"

#include <QVector>
#include <QWidget>

class QGridLayout;
class QLabel;

// The "Invoice Titles" page: the current company's fifteen invoice titles,
// each beside its default caption.
class TitlesPage : public QWidget {
    Q_OBJECT
public:
    explicit TitlesPage(RecordAccessObject *Company, QWidget *parent = nullptr);

    static const QStringList DefaultTitles; // default caption of each title index

    QVector<QLabel *> lblTitles;
    QVector<BoundTextBox *> txtTitles;

    QGridLayout *grid() const { return m_grid; }

private:
    QGridLayout *m_grid;
};
