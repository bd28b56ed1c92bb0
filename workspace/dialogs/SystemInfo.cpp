/*
 * Starts the Windows system-information tool from one of two registry values, and shows a message
 * when no process could be started.
 */
#include "SystemInfo.h"

#include "Dialogs.h"
#include "SystemRegistry.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

void startSystemInfo(const SystemRegistry &registry, Dialogs &dialogs)
{
    bool started = false;
    // This value is run as the program itself and wins when present: if it fails to start, the
    // folder value is not tried.
    if (const auto path = registry.localMachineValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                                     QStringLiteral("PATH"))) {
        started = QProcess::startDetached(*path, {});
    } else if (const auto folder = registry.localMachineValue(
                   QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"))) {
        const QString program = QDir(*folder).filePath(QStringLiteral("MSINFO32.EXE"));
        started = QFileInfo(program).isFile() && QProcess::startDetached(program, {});
    }
    if (!started)
        dialogs.message(QStringLiteral("System Information Is Unavailable At This Time"));
}
