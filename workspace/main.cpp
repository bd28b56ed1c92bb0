// The invoices program: splash, then the main window over the record files
// of the data folder.
#include "AppInfo.h"
#include "DataFolder.h"
#include "Dialogs.h"
#include "HelpWindow.h"
#include "ProgramIcon.h"
#include "SystemRegistry.h"
#include "frmInvoices.h"
#include "frmWelcome.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QIcon>
#include <QScreen>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("invoices"));
    QApplication::setApplicationDisplayName(AppInfo::ApplicationTitle);
    // Set before the parser runs, because --version prints it.
    QApplication::setApplicationVersion(AppInfo::versionText());
    QApplication::setWindowIcon(QIcon(programIcon(64)));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A utility to create invoices"));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption dataDir(QStringLiteral("data-dir"),
                                     QStringLiteral("Folder holding the record files (default: %1).")
                                         .arg(defaultDataFolderPath()),
                                     QStringLiteral("DIR"));
    parser.addOption(dataDir);
    // For --help, --version or an unknown option this call ends the program, so it stands before
    // any window is made.
    parser.process(app);

    frmWelcome splash;
    // move() places the top left corner, so half the splash's size is taken off the screen's
    // centre point.
    splash.move(QGuiApplication::primaryScreen()->availableGeometry().center() - splash.rect().center());
    splash.show();
    splash.repaint();
    QApplication::processEvents(); // painted before the main window loads

    // Made before the window that is handed it, and so destroyed after it; its parent can be set
    // only once the window exists.
    QtDialogs dialogs;
    const WorkspaceSettings settings{parser.isSet(dataDir) ? parser.value(dataDir) : defaultDataFolderPath(),
                                     SystemRegistry::defaultFilePath(), defaultHelpFile()};
    frmInvoices window(settings, dialogs);
    dialogs.setParent(&window);
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry()); // also without a window manager
    window.showMaximized();
    // Closed only after the main window is shown, so the screen is not left empty between the two.
    splash.close();
    return app.exec();
}
