// Sending through a real SMTP server on loopback: what the server receives,
// and what the sender reports when the server refuses or goes away.
#include "MailSendJob.h"
#include "SmtpSender.h"
#include "SmtpTestServer.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

using namespace mail;

// Sends mail through sendBySmtp to a local test server and compares what the server recorded with
// what the sender reported. initTestCase writes one PDF that the tests share, and accountFor and
// message build a valid account and mail from it. A test then spoils one part of that valid setup,
// so a failure can be traced to that part. The last test runs the send inside a MailSendJob,
// because it has to cancel while the send is still waiting.
class SmtpSendingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void deliversSubjectBodyAndAttachment();
    void refusalsAreReportedWithTheServersReply_data();
    void refusalsAreReportedWithTheServersReply();
    void messagesThatCannotBeSentAreRefusedBeforeConnecting_data();
    void messagesThatCannotBeSentAreRefusedBeforeConnecting();
    void cancelStopsASendThatHangs();

private:
    // Reads the port when called, so start the server first. The server's own certificate goes in
    // as the trusted one; without it the encrypted connection is refused, as the "untrusted" row
    // shows.
    MailAccount accountFor(const SmtpTestServer &server) const
    {
        MailAccount a;
        a.server = "127.0.0.1";
        a.port = server.port();
        a.security = Security::StartTls;
        a.userName = SmtpTestServer::User;
        a.senderName = "Harbor Street Supply";
        a.senderAddress = "billing@harbor.example";
        a.certificateFile = server.certificate();
        return a;
    }
    // The subject and body hold umlauts and a dash outside ASCII, so they arrive intact only if
    // header and text are both encoded properly. The attachment path is empty until initTestCase
    // has run.
    MailMessage message() const
    {
        MailMessage m;
        m.recipients = {{"Bayside Marina", "office@bayside.example"}};
        m.subject = QStringLiteral("Rechnung 1001 – März");
        m.body = QStringLiteral("Grüße aus dem Hafen,\nanbei die Rechnung.\n");
        m.attachmentPath = m_pdf;
        return m;
    }
    // Deletes its folder when the test object goes, so the PDF stays there for every test.
    QTemporaryDir m_dir;
    QString m_pdf;
    QByteArray m_pdfBytes;
};

void SmtpSendingTest::initTestCase()
{
    // Every byte value, so any damage in the encoding shows.
    m_pdfBytes = "%PDF-1.4\n";
    // 40 rounds of 256 values make 10240 bytes, 10249 with the first line. They include NUL,
    // carriage return and line feed, which a transfer treating the file as text would alter.
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b)
            m_pdfBytes += char(b);
    m_pdf = m_dir.filePath("1001.pdf");
    // Closed, and so flushed to disk, when it leaves scope at the end of this function, before a
    // test attaches it.
    QFile f(m_pdf);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(m_pdfBytes);
}

void SmtpSendingTest::deliversSubjectBodyAndAttachment()
{
    SmtpTestServer server;
    QVERIFY(server.start());
    // Stays false, so the send runs to its own end.
    const std::atomic_bool cancel = false;
    const SendResult result = sendBySmtp(accountFor(server), SmtpTestServer::Password, message(), cancel);
    QVERIFY2(result.sent, qPrintable(result.description));

    const QList<QJsonObject> got = server.received();
    QCOMPARE(got.size(), 1);
    const QJsonObject m = got[0];
    QCOMPARE(m["mail_from"].toString(), "billing@harbor.example");
    QCOMPARE(m["rcpt_tos"].toArray().first().toString(), "office@bayside.example");
    // The server's own record shows that the session was encrypted and logged in; a successful
    // result alone would not prove either.
    QVERIFY(m["tls"].toBool());
    QVERIFY(m["authenticated"].toBool());
    const QJsonObject headers = m["headers"].toObject();
    QCOMPARE(headers["Subject"].toString(), QStringLiteral("Rechnung 1001 – März"));
    QCOMPARE(headers["To"].toString(), "Bayside Marina <office@bayside.example>");
    QCOMPARE(headers["From"].toString(), "Harbor Street Supply <billing@harbor.example>");
    QVERIFY(headers.contains("Date"));
    QVERIFY(headers["Message-ID"].toString().endsWith("@harbor.example>"));
    QCOMPARE(m["texts"].toArray().first().toString(), QStringLiteral("Grüße aus dem Hafen,\nanbei die Rechnung.\n"));
    const QJsonArray attachments = m["attachments"].toArray();
    QCOMPARE(attachments.size(), 1);
    QCOMPARE(attachments[0]["filename"].toString(), "1001.pdf");
    QCOMPARE(attachments[0]["type"].toString(), "application/pdf");
    // The record holds the path of a file with the attachment's content, so the bytes are compared
    // from disk and not from the JSON.
    QFile attached(attachments[0]["file"].toString());
    QVERIFY(attached.open(QIODevice::ReadOnly));
    QCOMPARE(attached.readAll(), m_pdfBytes);
    QVERIFY(!server.raw(1).contains(SmtpTestServer::Password.toUtf8()));
}

// The mode travels as an int and is cast back in the test. The last column is a regular
// expression, so brackets meant literally need a backslash or QRegularExpression::escape.
void SmtpSendingTest::refusalsAreReportedWithTheServersReply_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("server");    // "listening", "not listening", or "untrusted" (certificate not trusted)
    QTest::addColumn<QString>("described"); // a pattern for the whole description; %1 the port
    const int accepts = int(SmtpTestServer::Mode::Accepts);
    // The library's own words in the brackets depend on when the connection went.
    const QString closedEarly = QRegularExpression::escape("The mail server closed the connection before it took the "
                                                           "message (")
        + ".+" + QRegularExpression::escape(").  The mail was not sent.");
    QTest::newRow("wrong password") << accepts << "wrong"
                                    << "listening"
                                    << "535 5.7.8 Authentication credentials invalid \\(Login denied\\)";
    QTest::newRow("recipient refused") << int(SmtpTestServer::Mode::RefusesRecipient) << SmtpTestServer::Password
                                       << "listening"
                                       << "550 5.1.1 .*";
    // The elapsed milliseconds and the reason after the colon vary from run to run, so the pattern
    // leaves both open.
    QTest::newRow("nothing listening") << accepts << SmtpTestServer::Password << "not listening"
                                       << "Failed to connect to 127.0.0.1 port %1 after \\d+ ms: .*";
    QTest::newRow("certificate not trusted") << accepts << SmtpTestServer::Password << "untrusted"
                                             << "SSL certificate problem: self-signed certificate";
    // This row and the next break off at different stages but share one pattern: the user must
    // read the same sentence in both cases.
    QTest::newRow("connection dropped at data")
        << int(SmtpTestServer::Mode::ClosesAtData) << SmtpTestServer::Password << "listening" << closedEarly;
    QTest::newRow("connection dropped in the message")
        << int(SmtpTestServer::Mode::ClosesInData) << SmtpTestServer::Password << "listening" << closedEarly;
}

// Starts the server in the row's mode, bends the account where the row asks for it, and expects a
// failure that is not a cancellation, with a description matching the row's pattern.
void SmtpSendingTest::refusalsAreReportedWithTheServersReply()
{
    QFETCH(int, mode);
    QFETCH(QString, password);
    QFETCH(QString, server);
    QFETCH(QString, described);
    SmtpTestServer smtp;
    QVERIFY(smtp.start(SmtpTestServer::Mode(mode)));
    MailAccount account = accountFor(smtp);
    // Only the account is pointed elsewhere. The server keeps running, so its list of received
    // mails can still be checked at the end.
    if (server == "not listening")
        account.port = SmtpTestServer::closedPort();
    if (server == "untrusted")
        account.certificateFile.clear(); // only the system's authorities are trusted
    const std::atomic_bool cancel = false;
    const SendResult result = sendBySmtp(account, password, message(), cancel);
    QVERIFY(!result.sent);
    QVERIFY(!result.cancelled);
    // Takes the port from the account, which may be the closed one, not from the server. replace()
    // leaves patterns without %1 alone, where arg() would log a warning.
    const QString whole = QString(described).replace("%1", QString::number(account.port));
    // Anchored at both ends, so extra words before or after the expected text fail the row.
    const QRegularExpression pattern(QRegularExpression::anchoredPattern(whole));
    QVERIFY2(pattern.match(result.description).hasMatch(), qPrintable(result.description));
    // Looks for the password this row used, which is "wrong" in the first row, so a description
    // quoting a mistyped password fails too.
    QVERIFY(!result.description.contains(password));
    QCOMPARE(smtp.received().size(), 0);
}

// Here the last column is a plain piece of the description, not a pattern. The value for
// "recipients" is unused, since that row empties the list.
void SmtpSendingTest::messagesThatCannotBeSentAreRefusedBeforeConnecting_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("described");
    QTest::newRow("no recipient") << "recipients"
                                  << ""
                                  << "no recipient";
    QTest::newRow("line break in address") << "address"
                                           << "a@b.example\r\nBcc: x@y.example"
                                           << "line break";
    QTest::newRow("line break in name") << "name"
                                        << "Eve\nBcc: x@y.example"
                                        << "line break";
    QTest::newRow("not an address") << "address"
                                    << "bayside marina"
                                    << "is not an e-mail address";
    QTest::newRow("unencrypted to another machine") << "security"
                                                    << "10.1.2.3"
                                                    << "unencrypted";
    QTest::newRow("attachment missing") << "attachment"
                                        << "/nonexistent/1001.pdf"
                                        << "cannot be read";
}

// Begins with an account and a mail that would be delivered, then spoils the one field the row
// names, so the refusal can only come from that field.
void SmtpSendingTest::messagesThatCannotBeSentAreRefusedBeforeConnecting()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, described);
    SmtpTestServer server;
    QVERIFY(server.start());
    MailAccount account = accountFor(server);
    MailMessage m = message();
    if (field == "recipients")
        m.recipients.clear();
    else if (field == "address")
        m.recipients[0].address = value;
    else if (field == "name")
        m.recipients[0].name = value;
    else if (field == "attachment")
        m.attachmentPath = value;
    else {
        // Reached for "security", the one field name not tested above; a new row with an unknown
        // field would land here as well.
        account.security = Security::None;
        account.server = value;
    }
    const std::atomic_bool cancel = false;
    const SendResult result = sendBySmtp(account, SmtpTestServer::Password, m, cancel);
    QVERIFY(!result.sent);
    QVERIFY2(result.description.contains(described), qPrintable(result.description));
    // The server is running and would accept mail, so an empty list shows that none was handed
    // over.
    QCOMPARE(server.received().size(), 0);
}

void SmtpSendingTest::cancelStopsASendThatHangs()
{
    // A server that takes the connection and never greets.
    QTcpServer silent;
    // Port 0 lets the system pick a free one. The system completes incoming connections by itself,
    // so the client connects and then waits for a greeting that nobody sends.
    QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
    MailAccount account;
    account.server = "127.0.0.1";
    account.port = silent.serverPort();
    account.senderAddress = "billing@harbor.example";
    const MailMessage m = message();
    // The lambda holds account and m by reference. Both are declared before the job and so are
    // destroyed after it; keep that order.
    MailSendJob job([&](const std::atomic_bool &cancel) { return sendBySmtp(account, QString(), m, cancel); });
    // Must be attached before start(), or an early finish would go unrecorded.
    QSignalSpy finished(&job, &MailSendJob::finished);
    job.start();
    // Gives the job half a second to connect and begin waiting. The check that it still runs
    // matters: had the send failed by now, cancelling would prove nothing.
    QTest::qWait(500);
    QVERIFY(job.isRunning());
    job.cancel();
    // Runs the event loop until the signal arrives, for at most ten seconds, so a cancel that has
    // no effect fails the test instead of blocking it.
    QVERIFY(finished.wait(10000));
    // Asked twice, so the result must still be there after the first call.
    QVERIFY(job.waitForResult().cancelled);
    QVERIFY(!job.waitForResult().sent);
}

QTEST_GUILESS_MAIN(SmtpSendingTest)
#include "test_smtp_sending.moc"
