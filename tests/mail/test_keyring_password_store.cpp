// The password kept in a real desktop keyring (gnome-keyring over the
// session bus), and nowhere in a file as plain text.
#include "PasswordStore.h"

#include <QDirIterator>
#include <QtTest>

using namespace mail;

// Writes passwords through KeyringPasswordStore, reads them back by account key, and looks through
// the readable files under the folder named by KEYRING_HOME for the plain text. Both tests build
// their keys with keyringAccount and need a working keyring, since a failed write ends the test at
// once.
class KeyringPasswordStoreTest : public QObject {
    Q_OBJECT
private slots:
    void keepsReadsAndRemovesThePassword();
    void accountsAreKeptApart();
};

void KeyringPasswordStoreTest::keepsReadsAndRemovesThePassword()
{
    // The key is user, "@" and server; the server's capitals and trailing blank go, so both
    // spellings lead to one entry.
    const QString account = keyringAccount("clerk", "SMTP.Harbor.example ");
    QCOMPARE(account, QString("clerk@smtp.harbor.example"));
    KeyringPasswordStore store;
    QVERIFY(store.write(account, "Pa55-kept-in-the-keyring"));
    QCOMPARE(store.read(account), std::optional<QString>("Pa55-kept-in-the-keyring"));

    // The keyring's own files hold it encrypted only.
    QDirIterator it(qEnvironmentVariable("KEYRING_HOME"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadOnly))
            QVERIFY2(!f.readAll().contains("Pa55-kept-in-the-keyring"), qPrintable(f.fileName()));
    }

    store.remove(account);
    QCOMPARE(store.read(account), std::nullopt);
}

void KeyringPasswordStoreTest::accountsAreKeptApart()
{
    KeyringPasswordStore store;
    QVERIFY(store.write(keyringAccount("clerk", "a.example"), "first"));
    QVERIFY(store.write(keyringAccount("clerk", "b.example"), "second"));
    QCOMPARE(store.read(keyringAccount("clerk", "a.example")), std::optional<QString>("first"));
    QCOMPARE(store.read(keyringAccount("clerk", "b.example")), std::optional<QString>("second"));
    // "clerk" has an entry on a.example but "other" has none: the user counts as well as the
    // server.
    QCOMPARE(store.read(keyringAccount("other", "a.example")), std::nullopt);
}

QTEST_GUILESS_MAIN(KeyringPasswordStoreTest)
#include "test_keyring_password_store.moc"
