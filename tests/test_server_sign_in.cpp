// Signing in to a record server that wants a password: from ~/.pgpass, or
// from the keyring through the program's password source; never asked of the
// address, and never shown when an address holds one anyway. A server on
// another machine is reached over TLS unless the address says otherwise,
// which the program then tells.
#include "DataFolder.h"
#include "LocalPgServer.h"
#include "PasswordStore.h"
#include "RecordStore.h"
#include "ServerPasswords.h"
#include "Status.h"

#include <QtTest>

#include <map>

using namespace records;

namespace {

// The desktop keyring as a test holds it: entries by key.
class KeyringEntries : public mail::PasswordStore {
public:
    std::map<QString, QString> entries;
    QStringList asked;
    std::optional<QString> read(const QString &key) override
    {
        asked << key;
        const auto found = entries.find(key);
        return found == entries.end() ? std::nullopt : std::optional(found->second);
    }
    bool write(const QString &key, const QString &password) override
    {
        entries[key] = password;
        return true;
    }
    void remove(const QString &key) override { entries.erase(key); }
};

} // namespace

class ServerSignInTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void withoutAPasswordTheServerSaysWhatItWants();
    void passwordFromPgpass();
    void passwordFromTheKeyring_data();
    void passwordFromTheKeyring();
    void wrongKeyringPasswordIsRefused();
    void passwordGoesOnlyOverABoundChannel_data();
    void passwordGoesOnlyOverABoundChannel();
    void programShowsNoPasswordOfTheAddress_data();
    void programShowsNoPasswordOfTheAddress();
    void programSaysTheConnectionIsNotEncrypted();

private:
    std::string database() const
    {
        return QString("postgresql://clerk@127.0.0.1:%1/books").arg(m_server.port()).toStdString();
    }
    int openProducts(const std::string &database, std::string &error)
    {
        const auto store = makeRecordStore(*layoutForFile("Product.dat"), recordFileLocation(database, "Product.dat"));
        const int s = store->open();
        error = store->openError();
        return s;
    }

    LocalPgServer m_server;
    QTemporaryDir m_home;
};

void ServerSignInTest::initTestCase()
{
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    QVERIFY2(m_server.addUserWithPassword("clerk", "s3cret word", &error), qPrintable(error));
    QVERIFY2(m_server.addUserWithPassword("teller", "s3cret word", &error, "password"), qPrintable(error));
}

void ServerSignInTest::init()
{
    // No password file of the user running the tests takes part.
    qputenv("PGPASSFILE", QFile::encodeName(m_home.filePath("none")));
}

void ServerSignInTest::withoutAPasswordTheServerSaysWhatItWants()
{
    std::string error;
    // The server reloads its rules on its own time: the answer settles quickly.
    QTRY_COMPARE(openProducts(database(), error), status::FileNotOpen);
    QCOMPARE(QString::fromStdString(error),
             QString("The record server 127.0.0.1:%1/books asks for a password: put it in ~/.pgpass or the keyring.")
                 .arg(m_server.port()));
}

void ServerSignInTest::passwordFromPgpass()
{
    const QString path = m_home.filePath("pgpass");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("127.0.0.1:%1:books:clerk:s3cret word\n").arg(m_server.port()).toUtf8());
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner); // libpq ignores a file others may read
    qputenv("PGPASSFILE", QFile::encodeName(path));
    std::string error;
    QCOMPARE(openProducts(database(), error), status::Success);
}

void ServerSignInTest::passwordFromTheKeyring_data()
{
    QTest::addColumn<QString>("options");
    QTest::newRow("plain address") << QString();
    QTest::newRow("with options") << QString("?sslmode=prefer&connect_timeout=5");
}

void ServerSignInTest::passwordFromTheKeyring()
{
    QFETCH(QString, options);
    KeyringEntries keyring;
    keyring.entries[QString::fromStdString(database())] = "s3cret word";
    ServerPasswords passwords(keyring);
    passwords.install();
    std::string error;
    QCOMPARE(openProducts(database() + options.toStdString(), error), status::Success);
    // The entry belongs to the database, whatever options the address carries.
    QCOMPARE(keyring.asked, QStringList{QString::fromStdString(database())});
}

void ServerSignInTest::wrongKeyringPasswordIsRefused()
{
    KeyringEntries keyring;
    keyring.entries[QString::fromStdString(database())] = "not it";
    ServerPasswords passwords(keyring);
    passwords.install();
    std::string error;
    QCOMPARE(openProducts(database(), error), status::FileNotOpen);
    QVERIFY2(QString::fromStdString(error).contains("refused the connection")
                 && QString::fromStdString(error).contains("password authentication failed"),
             error.c_str());
    QVERIFY(!QString::fromStdString(error).contains("not it")); // never in a message
}

void ServerSignInTest::passwordGoesOnlyOverABoundChannel_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<bool>("signsIn");
    QTest::newRow("SCRAM, bound to the TLS channel") << "clerk" << true;
    QTest::newRow("password asked in clear over TLS") << "teller" << false;
}

// The test server with TLS, through an address of this machine that is not a
// loopback one, stands for a server on another machine whose certificate
// nobody can check: the password from ~/.pgpass goes to it only inside SCRAM
// bound to the TLS channel; a server that asks for the password itself (as
// one in the middle would) does not get it.
void ServerSignInTest::passwordGoesOnlyOverABoundChannel()
{
    QFETCH(QString, user);
    QFETCH(bool, signsIn);
    const QString address = LocalPgServer::nonLoopbackAddress();
    if (address.isEmpty())
        QSKIP("This machine has no address but loopback ones.");
    QString error;
    if (!m_server.enableTls(&error))
        QSKIP(qPrintable("The test server cannot offer TLS: " + error));
    QVERIFY2(m_server.alsoListenOn(address, &error), qPrintable(error));
    const QString path = m_home.filePath("pgpass-" + user);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QString("%1:%2:books:%3:s3cret word\n").arg(address).arg(m_server.port()).arg(user).toUtf8());
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    qputenv("PGPASSFILE", QFile::encodeName(path));

    std::string reason;
    const std::string database =
        QString("postgresql://%1@%2:%3/books").arg(user, address).arg(m_server.port()).toStdString();
    const int s = openProducts(database, reason);
    if (signsIn) {
        QVERIFY2(s == status::Success, reason.c_str());
    } else {
        QCOMPARE(s, status::FileNotOpen);
        QVERIFY2(QString::fromStdString(reason).contains("cannot be reached safely")
                     && QString::fromStdString(reason).contains("channel binding"),
                 reason.c_str());
    }
}

void ServerSignInTest::programShowsNoPasswordOfTheAddress_data()
{
    QTest::addColumn<QString>("dataDir"); // PORT stands for the test server's
    QTest::newRow("user and password") << "postgresql://clerk:s3cret@127.0.0.1:PORT/books";
    QTest::newRow("colon encoded") << "postgresql://clerk%3As3cret@127.0.0.1:PORT/books";
    QTest::newRow("password option") << "postgresql://clerk@127.0.0.1:PORT/books?password=s3cret";
    QTest::newRow("option name encoded") << "postgresql://clerk@127.0.0.1:PORT/books?pass%77ord=s3cret";
    QTest::newRow("question mark in the password") << "postgresql://clerk:s3c?ret@127.0.0.1:PORT/books";
}

// The program given such a data folder on the command line refuses it with a
// message that holds no part of the password.
void ServerSignInTest::programShowsNoPasswordOfTheAddress()
{
    QFETCH(QString, dataDir);
    QTemporaryDir out;
    QProcess program;
    program.start(INVOICES_PATH,
                  {"--data-dir", dataDir.replace("PORT", QString::number(m_server.port())), "--export-invoice", "1",
                   "--company", "1", "--output", out.filePath("1.pdf")});
    QVERIFY(program.waitForFinished(60000));
    const QByteArray err = program.readAllStandardError();
    QCOMPARE(program.exitCode(), 1);
    QVERIFY2(err.contains("must not hold a password"), err.constData());
    QVERIFY2(!err.contains("s3c"), err.constData());
    QVERIFY(!QFile::exists(out.filePath("1.pdf")));
}

// A database on another machine (here the test server through an address of
// this machine that is not a loopback one) whose address lowers the
// protection: the command line says so on standard error, and the window
// gets the same text to show once.
void ServerSignInTest::programSaysTheConnectionIsNotEncrypted()
{
    const QString address = LocalPgServer::nonLoopbackAddress();
    if (address.isEmpty())
        QSKIP("This machine has no address but loopback ones.");
    QString error;
    QVERIFY2(m_server.alsoListenOn(address, &error), qPrintable(error));
    const QString database =
        QString("postgresql://postgres@%1:%2/books?sslmode=disable").arg(address).arg(m_server.port());
    const QString warning = QString("The connection to the record server %1:%2/books is not encrypted "
                                    "(sslmode=disable): the password and the records may cross the network in clear.")
                                .arg(address)
                                .arg(m_server.port());
    QCOMPARE(unencryptedWarning(database), warning);
    QCOMPARE(unencryptedWarning(m_server.uri() + "?sslmode=disable"), QString()); // this machine
    QCOMPARE(unencryptedWarning(m_home.path()), QString());

    QTemporaryDir out;
    QProcess program;
    program.start(
        INVOICES_PATH,
        {"--data-dir", database, "--export-invoice", "1", "--company", "1", "--output", out.filePath("1.pdf")});
    QVERIFY(program.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(program.readAllStandardError()).split('\n');
    QCOMPARE(lines.value(0), "invoices: warning: " + warning);
    QCOMPARE(lines.filter("not encrypted").size(), 1);
}

QTEST_GUILESS_MAIN(ServerSignInTest)
#include "test_server_sign_in.moc"
