// A real SMTP server for the tests: smtp_server.py (aiosmtpd) on 127.0.0.1 at
// a free port, with STARTTLS on a throw-away certificate and one test user.
#pragma once

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// Runs a Python mail server as a child process and gives tests its port, its certificate and the
// messages it took. start() makes a key and certificate in a temporary folder, launches the script
// and reads the port from its first line of output, so port() and smtpUrl() mean something only
// after it returned true. Messages come back as numbered files in folder(), which received() and
// raw() read afresh on each call.
class SmtpTestServer {
public:
    static inline const QString User = QStringLiteral("clerk");
    static inline const QString Password = QStringLiteral("Pa55-w0rd-only-for-tests");

    // Accepts adds no switch to the script's arguments; each other mode adds the one that start()
    // picks for it.
    enum class Mode { Accepts, RefusesRecipient, ClosesAtData, ClosesInData };

    // Makes the certificate once per server; false (with a QWARN) when a tool is missing.
    bool start(Mode mode = Mode::Accepts)
    {
        const QString cert = m_dir.filePath("cert.pem");
        const QString key = m_dir.filePath("key.pem");
        QProcess openssl;
        openssl.start("openssl",
                      {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", cert, "-days", "1",
                       "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1"});
        // A missing openssl program ends here too, since waitForFinished() returns false for a
        // process that never started.
        if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
            qWarning("openssl could not make a certificate: %s", openssl.readAllStandardError().constData());
            return false;
        }
        QDir().mkpath(folder());
        QStringList arguments{QStringLiteral(SMTP_SERVER_SCRIPT),
                              "--folder",
                              folder(),
                              "--cert",
                              cert,
                              "--key",
                              key,
                              "--user",
                              User,
                              "--password",
                              Password};
        if (mode == Mode::RefusesRecipient)
            arguments << "--refuse-recipient";
        if (mode == Mode::ClosesAtData)
            arguments << "--close-at-data";
        if (mode == Mode::ClosesInData)
            arguments << "--close-in-data";
        m_process.start("/usr/bin/python3", arguments);
        if (!m_process.waitForStarted(10000))
            return false;
        // Output can arrive in pieces, so the loop waits for a whole line; a process that ends
        // early or stays silent for 20 seconds fails the start.
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(20000)) {
                qWarning("the test SMTP server did not start: %s", m_process.readAllStandardError().constData());
                return false;
            }
        }
        const QByteArray line = m_process.readLine().trimmed();
        // The number follows the five characters of "PORT ", so "PORT 40213" gives 40213; text
        // that is no number gives 0, which the next line refuses.
        m_port = line.mid(5).toInt();
        return line.startsWith("PORT ") && m_port > 0;
    }

    ~SmtpTestServer()
    {
        // The process has to end before m_dir, destroyed after this body, removes the files it
        // works with.
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    int port() const { return m_port; }
    QString certificate() const { return m_dir.filePath("cert.pem"); }
    QString folder() const { return m_dir.filePath("received"); }
    QString smtpUrl() const { return QStringLiteral("smtp://%1@127.0.0.1:%2").arg(User).arg(m_port); }

    // The messages taken so far, as smtp_server.py describes them.
    QList<QJsonObject> received() const
    {
        QList<QJsonObject> messages;
        // Counting ends at the first number without a readable file, so a server that took nothing
        // gives an empty list.
        for (int n = 1;; ++n) {
            QFile file(QDir(folder()).filePath(QString::number(n) + ".json"));
            if (!file.open(QIODevice::ReadOnly))
                return messages;
            messages << QJsonDocument::fromJson(file.readAll()).object();
        }
    }

    // The raw text of message n (from 1), as the server received it.
    QByteArray raw(int n) const
    {
        QFile file(QDir(folder()).filePath(QString::number(n) + ".eml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A port on 127.0.0.1 where nothing listens.
    static int closedPort()
    {
        // Port 0 lets the system pick a free port; its number must be read before close(), after
        // which serverPort() returns 0.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        const int port = probe.serverPort();
        probe.close();
        return port;
    }

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    int m_port = 0;
};
