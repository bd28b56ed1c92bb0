#include "ApplicationSetup.h"

#include "AppInfo.h"
#include "ProgramIcon.h"

#include <QGuiApplication>
#include <QIcon>

void setUpApplication()
{
    // The command line runs under a QGuiApplication: nothing here may take it for a QApplication.
    QGuiApplication::setApplicationName(QStringLiteral("invoices"));
    QGuiApplication::setApplicationVersion(AppInfo::versionText());
    QCoreApplication::instance()->setProperty(ApplicationTitleProperty, AppInfo::ApplicationTitle);
    QGuiApplication::setWindowIcon(programIcons());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnello.invoices")); // the installed desktop entry
}
