/*
 * Shows an HTML guide from disk in a text browser window. showHelp loads the page first and shows
 * the window only once load has succeeded; otherwise the reason load left in `problem` goes into a
 * message box.
 */
#include "HelpWindow.h"

#include "AppInfo.h"
#include "Dialogs.h"
#include "ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTextBrowser>
#include <QUrl>

HelpWindow::HelpWindow(QWidget *parent) : QMainWindow(parent), m_browser(new QTextBrowser)
{
    // The window deletes itself when closed, so the pointer showHelp returns is no longer valid
    // after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(AppInfo::ApplicationTitle + QStringLiteral(" Help"));
    m_browser->setOpenExternalLinks(true);
    setCentralWidget(m_browser);
}

bool HelpWindow::load(const QString &helpFile, QString &problem)
{
    QFile file(helpFile);
    if (!file.open(QIODevice::ReadOnly)) {
        problem = file.errorString();
        return false;
    }
    // Lets relative links and pictures resolve against the page's own folder, as setHtml is given
    // only text.
    m_browser->setSearchPaths({QFileInfo(helpFile).absolutePath()});
    m_browser->setHtml(QString::fromUtf8(file.readAll()));
    return true;
}

QString defaultHelpFile()
{
    return QDir(programDataFolder(QCoreApplication::applicationDirPath())).filePath(QStringLiteral("Invoices.html"));
}

HelpWindow *showHelp(const QString &helpFile, Dialogs &dialogs, QWidget *parent)
{
    auto *window = new HelpWindow(parent);
    QString problem;
    if (!window->load(helpFile, problem)) {
        // Never shown, so never closed: WA_DeleteOnClose would not free it.
        delete window;
        dialogs.message(
            QStringLiteral("The help file %1 cannot be shown: %2.").arg(QDir::toNativeSeparators(helpFile), problem),
            QStringLiteral("Error"), Dialogs::Buttons::Ok, Dialogs::Icon::Warning);
        return nullptr;
    }
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry()); // also without a window manager
    window->showMaximized();
    window->activateWindow();
    return window;
}
