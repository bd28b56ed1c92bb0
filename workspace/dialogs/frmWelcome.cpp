/*
 * Builds a fixed-size, frameless splash window: icon, product title with version, a red loading
 * notice and a publisher block, stacked centred in one column. The constructor creates the widgets
 * first and Form_Load then fills in the title texts.
 */
#include "frmWelcome.h"

#include "AppInfo.h"
#include "ProgramIcon.h"
#include "workspace/platform/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The label is returned without a parent; adding it to the window's layout gives it one, and with
// that an owner that deletes it.
QLabel *label(const QString &text, int points, QColor colour = Qt::black)
{
    auto *l = new QLabel(text);
    QFont font = l->font();
    font.setPointSize(points);
    font.setBold(true);
    l->setFont(font);
    l->setAlignment(Qt::AlignCenter);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    return l;
}

} // namespace

frmWelcome::frmWelcome(QWidget *parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint)
{
    setFixedSize(Twips::size(7485, 6510));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(236, 240, 248));
    setPalette(palette);

    auto *frame = new QFrame(this);
    frame->setFrameShape(QFrame::Box);
    frame->setLineWidth(2);
    // The frame stands outside the layout and takes the window's rectangle once, so the fixed size
    // has to be set before this line.
    frame->setGeometry(rect());

    auto *icon = new QLabel;
    icon->setPixmap(programIcon(Twips::toPixels(720)));
    icon->setAlignment(Qt::AlignCenter);

    lblTitle = label(QString(), 18);
    auto *publisher = new QLabel(tr("Varnello Software\nTools for the small business\nsupport@varnello.example"));
    publisher->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Twips::toPixels(300), Twips::toPixels(300), Twips::toPixels(300), Twips::toPixels(300));
    layout->addWidget(icon);
    layout->addWidget(lblTitle);
    layout->addWidget(label(QStringLiteral("A Utility to Print Invoices"), 12));
    // This stretch and the one after the notice share the spare height equally, which keeps the
    // notice midway between heading and publisher.
    layout->addStretch();
    layout->addWidget(label(QStringLiteral("Loading...."), 18, Qt::red));
    layout->addStretch();
    layout->addWidget(publisher);

    // Writes through lblTitle, so it can run only after that label exists.
    Form_Load();
}

void frmWelcome::Form_Load()
{
    setWindowTitle(AppInfo::ProductTitle);
    lblTitle->setText(AppInfo::ProductTitle + QStringLiteral("  ") + AppInfo::versionText());
}
