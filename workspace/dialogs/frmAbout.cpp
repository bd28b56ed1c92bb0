/*
 * Builds the About window: title, version and description beside the icon, a button to close it
 * and one that starts the system-information tool. The constructor does all the layout; afterwards
 * only the buttons' clicks run code, the second using the registry and dialogs passed in.
 */
#include "frmAbout.h"

#include "AppInfo.h"
#include "ProgramIcon.h"
#include "SystemInfo.h"
#include "workspace/platform/Twips.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// Both references are kept for later clicks, so their objects must outlive the window.
frmAbout::frmAbout(const SystemRegistry &registry, Dialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_registry(registry),
      m_dialogs(dialogs)
{
    setWindowTitle(QStringLiteral("About ") + AppInfo::ApplicationTitle);
    setModal(false);

    auto *icon = new QLabel;
    // 720 twips are half an inch, at 1440 to the inch.
    icon->setPixmap(programIcon(Twips::toPixels(720)));
    icon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    lblTitle = new QLabel(AppInfo::ApplicationTitle);
    QFont titleFont = lblTitle->font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblVersion = new QLabel(QStringLiteral("Version ") + AppInfo::versionText());
    lblDescription = new QLabel(QStringLiteral("A utility to create invoices"));
    auto *promotion = new QLabel(tr("Lay out, save and mail invoices, keep your products and "
                                    "clients, and print a report of what you billed."));
    promotion->setWordWrap(true);
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *contact = new QLabel(tr("Varnello Software\nsupport@varnello.example"));

    cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdSysInfo = new QPushButton(QStringLiteral("&System Info..."));
    // Otherwise this button would become the default on getting the focus, and Enter would press
    // it instead of OK.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::close);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { startSystemInfo(m_registry, m_dialogs); });

    auto *grid = new QGridLayout(this);
    grid->addWidget(icon, 0, 0, 4, 1);
    grid->addWidget(lblTitle, 0, 1);
    grid->addWidget(lblVersion, 1, 1);
    grid->addWidget(lblDescription, 2, 1);
    grid->addWidget(promotion, 3, 1);
    grid->addWidget(line, 4, 0, 1, 3);
    // Two rows high, so the contact text stands beside both buttons in column 2.
    grid->addWidget(contact, 5, 0, 2, 2);
    grid->addWidget(cmdOK, 5, 2);
    grid->addWidget(cmdSysInfo, 6, 2);
    grid->setColumnMinimumWidth(1, Twips::toPixels(3600));
    // Holds the window at the size its contents ask for, so the user cannot resize it.
    grid->setSizeConstraint(QLayout::SetFixedSize);
}
