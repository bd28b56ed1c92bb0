#include "DesktopMailHandOff.h"

#include <QFileInfo>
#include <QProcess>

namespace mail {

QStringList handOffArguments(const MailMessage &message)
{
    QStringList arguments{QStringLiteral("--utf8"), QStringLiteral("--subject"), singleLineSubject(message.subject),
                          QStringLiteral("--body"), message.body};
    if (!message.attachmentPath.isEmpty())
        arguments << QStringLiteral("--attach") << QFileInfo(message.attachmentPath).absoluteFilePath();
    for (const Recipient &r : message.recipients)
        arguments << r.address;
    return arguments;
}

SendResult handToMailProgram(const MailMessage &message, const QString &program)
{
    if (const auto problem = problemWith(message))
        return {false, false, *problem};
    QProcess process;
    process.start(program, handOffArguments(message));
    if (!process.waitForStarted(10000))
        return {false, false, QStringLiteral("The mail program could not be started (%1): %2").arg(program, process.errorString())};
    if (!process.waitForFinished(120000)) {
        process.kill();
        return {false, false, QStringLiteral("The mail program did not take the message in time.")};
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        return {false, false, QStringLiteral("The mail program refused the message (exit status %1)%2")
                                  .arg(process.exitCode()).arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said)};
    }
    return {true, false, {}};
}

} // namespace mail
