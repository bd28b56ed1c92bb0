/*
 * Gives the application its name, version, title property and window icon; the QApplication must
 * exist before the call, because qApp is used.
 */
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
    QApplication::setWindowIcon(QIcon(programIcon(64)));
}
