#include "DesktopMailHandOff.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>

namespace mail {

namespace {

// How often the wait for the mail program looks at the cancel flag.
constexpr int CancelCheckMilliseconds = 50;

// Stops xdg-email itself; the mail program it started is a process of its
// own and stays, with the message.
void stopWaitingFor(QProcess &process)
{
    process.kill();
    process.waitForFinished(5000);
}

} // namespace

QStringList handOffArguments(const MailMessage &message)
{
    QStringList arguments{QStringLiteral("--utf8")};
    const QString subject = singleLineSubject(message.subject);
    if (!subject.isEmpty())
        arguments << QStringLiteral("--subject") << subject;
    if (!message.body.isEmpty())
        arguments << QStringLiteral("--body") << message.body;
    if (!message.attachmentPath.isEmpty())
        arguments << QStringLiteral("--attach") << QFileInfo(message.attachmentPath).absoluteFilePath();
    for (const Recipient &r : message.recipients)
        arguments << r.address;
    return arguments;
}

SendResult handToMailProgram(const MailMessage &message, const std::atomic_bool &cancel,
                             std::chrono::milliseconds patience, const QString &program)
{
    if (const auto problem = problemWith(message))
        return {false, false, *problem};
    // The mail program xdg-email starts inherits its output: a file, not a
    // pipe that closes when we stop waiting, which would end the program
    // at its next line of output.
    QTemporaryFile errors;
    if (!errors.open())
        return {false, false,
                QStringLiteral("A temporary file for the mail program cannot be made: %1").arg(errors.errorString())};
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(errors.fileName());
    process.start(program, handOffArguments(message));
    if (!process.waitForStarted(10000))
        return {false, false,
                QStringLiteral("The mail program could not be started (%1): %2").arg(program, process.errorString())};
    const QDeadlineTimer deadline(patience);
    while (process.state() != QProcess::NotRunning && !process.waitForFinished(CancelCheckMilliseconds)) {
        if (cancel.load()) {
            stopWaitingFor(process);
            return {false, true,
                    QStringLiteral("Sending was cancelled, but the mail program may already show the "
                                   "message: send it or discard it there.")};
        }
        if (deadline.hasExpired()) {
            stopWaitingFor(process);
            return {true, false, {}}; // the mail program is open with the message
        }
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        const QString said = QString::fromLocal8Bit(errors.readAll()).trimmed();
        return {false, false,
                QStringLiteral("The mail program refused the message (exit status %1)%2")
                    .arg(process.exitCode())
                    .arg(said.isEmpty() ? QString() : QStringLiteral(": ") + said)};
    }
    return {true, false, {}};
}

} // namespace mail
