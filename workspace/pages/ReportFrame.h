#pragma once

#include <QGroupBox>
#include <QMap>

class QLineEdit;
class QPushButton;

// The "Report Selection" frame over the preview page: two date boxes, the
// report button and Close. It holds only its controls; the window acts on them.
class ReportFrame : public QGroupBox {
    Q_OBJECT
public:
    explicit ReportFrame(QWidget *parent = nullptr);

    QMap<int, QLineEdit *> txtReportdate; // 0 start date, 1 stop date
    QPushButton *cmdReport;               // makes the report
    QPushButton *cmdCloseReport;          // hides the frame
};
