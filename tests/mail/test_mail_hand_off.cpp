// Handing the message to the desktop's mail program: xdg-email started with
// one argument per value, never through a shell.
#include "DesktopMailHandOff.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace mail;

class MailHandOffTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { qputenv("PATH", m_path); }
    void argumentsReachTheMailProgramUntouched();
    void failingMailProgramIsReported();
    void missingMailProgramIsReported();

private:
    // A stand-in xdg-email, first on PATH, that writes each argument on a line
    // of its own (NUL-separated) and exits with `status`.
    void standIn(int status)
    {
        QFile script(m_dir->filePath("xdg-email"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$@\" > '%1'\necho 'no mail program configured' >&2\nexit %2\n")
                         .arg(m_dir->filePath("arguments")).arg(status).toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QStringList recordedArguments() const
    {
        QFile f(m_dir->filePath("arguments"));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList args = QString::fromUtf8(f.readAll()).split(QChar(0));
        args.removeLast();
        return args;
    }
    MailMessage message() const
    {
        MailMessage m;
        m.recipients = {{"Bayside Marina", "office@bayside.example"}, {"Ana", "ana@home.example"}};
        m.subject = QStringLiteral("Invoice 1001; $(touch /tmp/x) `id` – März");
        m.body = QStringLiteral("Line one\nLine 'two' \"quoted\" & more");
        m.attachmentPath = m_dir->filePath("1001 copy.pdf");
        return m;
    }
    std::unique_ptr<QTemporaryDir> m_dir;
    QByteArray m_path;
};

void MailHandOffTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = qgetenv("PATH");
    qputenv("PATH", m_dir->path().toLocal8Bit() + ':' + m_path);
    QFile pdf(m_dir->filePath("1001 copy.pdf"));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4\n");
}

void MailHandOffTest::argumentsReachTheMailProgramUntouched()
{
    standIn(0);
    const SendResult result = handToMailProgram(message());
    QVERIFY2(result.sent, qPrintable(result.description));
    const QStringList expected{"--utf8", "--subject", QStringLiteral("Invoice 1001; $(touch /tmp/x) `id` – März"),
                               "--body", "Line one\nLine 'two' \"quoted\" & more",
                               "--attach", m_dir->filePath("1001 copy.pdf"),
                               "office@bayside.example", "ana@home.example"};
    QCOMPARE(recordedArguments(), expected);
}

void MailHandOffTest::failingMailProgramIsReported()
{
    standIn(3);
    const SendResult result = handToMailProgram(message());
    QVERIFY(!result.sent);
    QVERIFY2(result.description.contains("exit status 3") && result.description.contains("no mail program configured"),
             qPrintable(result.description));
}

void MailHandOffTest::missingMailProgramIsReported()
{
    const SendResult result = handToMailProgram(message(), m_dir->filePath("no-such-mail-program"));
    QVERIFY(!result.sent);
    QVERIFY2(result.description.contains("could not be started"), qPrintable(result.description));
}

QTEST_GUILESS_MAIN(MailHandOffTest)
#include "test_mail_hand_off.moc"
