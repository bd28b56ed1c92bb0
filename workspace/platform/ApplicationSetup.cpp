#include "ApplicationSetup.h"

#include "AppInfo.h"
#include "ProgramIcon.h"

#include <QApplication>
#include <QIcon>

void setUpApplication()
{
    QApplication::setApplicationName(QStringLiteral("invoices"));
    QApplication::setApplicationVersion(AppInfo::versionText());
    qApp->setProperty(ApplicationTitleProperty, AppInfo::ApplicationTitle);
    QApplication::setWindowIcon(programIcons());
    QGuiApplication::setDesktopFileName(QStringLiteral("org.varnello.invoices")); // the installed desktop entry
}
