/*
 * Builds a small frame on a three-row grid: captions, date boxes, then the two buttons. Nothing is
 * connected here, and the dates are not checked.
 */
#include "ReportFrame.h"

#include "workspace/platform/Twips.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ReportFrame::ReportFrame(QWidget *parent) : QGroupBox("Report Selection", parent)
{
    setAutoFillBackground(true); // it stands over the preview
    auto *grid = new QGridLayout(this);
    grid->setHorizontalSpacing(Twips::toPixels(120));
    const char *captions[] = {"St&art Invoice Date:", "St&op Invoice Date:"};
    const char *names[] = {"Report from date", "Report to date"}; // else both take the frame's title
    // Here i is the grid column as well as the key in txtReportdate.
    for (int i = 0; i < 2; ++i) {
        auto *caption = new QLabel(captions[i]);
        grid->addWidget(caption, 0, i);
        txtReportdate[i] = new QLineEdit;
        caption->setBuddy(txtReportdate[i]); // Alt and the letter go to the box
        txtReportdate[i]->setPlaceholderText("MM-DD-YYYY");
        txtReportdate[i]->setAccessibleName(names[i]);
        txtReportdate[i]->setMinimumWidth(Twips::toPixels(1500));
        grid->addWidget(txtReportdate[i], 1, i);
    }
    // Where the icon theme has no such picture, the button shows its text alone.
    cmdReport = new QPushButton(QIcon::fromTheme("document-print"), "Pri&nt");
    cmdReport->setToolTip("Print Report");
    cmdCloseReport = new QPushButton("&Close");
    grid->addWidget(cmdReport, 2, 0);
    grid->addWidget(cmdCloseReport, 2, 1);
    // Has to come last: the size hint covers only what the grid holds by now, and the size is
    // fixed from here on.
    setFixedSize(sizeHint());
}
