// Signing in to a record server that wants a password: from ~/.pgpass, or
// from the keyring through the program's password source; never asked of the
// address.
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

private:
    std::string database() const { return QString("postgresql://clerk@127.0.0.1:%1/books").arg(m_server.port()).toStdString(); }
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

QTEST_GUILESS_MAIN(ServerSignInTest)
#include "test_server_sign_in.moc"
