// Server addresses as the record store reads them: a password written into
// one is found however it is spelled and never shown, and the settings a
// connection adds (TLS for a server on another machine, keepalives and
// time-outs) follow the address and what the user set elsewhere.
#include "ConnectionDefaults.h"
#include "ServerAddress.h"

#include <QtTest>

using namespace records;

class ServerAddressTest : public QObject {
    Q_OBJECT
private slots:
    void passwordsAreFoundAndNeverShown_data();
    void passwordsAreFoundAndNeverShown();
    void addressWithoutFileIsShownWithoutPassword();
    void connectionProtection_data();
    void connectionProtection();
    void keepalivesAndTimeOutsTheUserSetStay_data();
    void keepalivesAndTimeOutsTheUserSetStay();
};

void ServerAddressTest::passwordsAreFoundAndNeverShown_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("masked"); // empty: the address holds no password
    const QString file = "/books/Product.dat";
    QTest::newRow("user and password") << "postgresql://ann:secret@db.example" + file
                                       << "postgresql://ann:*****@db.example" + file;
    QTest::newRow("empty password") << "postgresql://ann:@db.example" + file
                                    << "postgresql://ann:*****@db.example" + file;
    QTest::newRow("colon encoded in the user")
        << "postgresql://ann%3Asecret@db.example" + file << "postgresql://ann%3A*****@db.example" + file;
    QTest::newRow("slash in the password")
        << "postgresql://ann:sec/ret@db.example" + file << "postgresql://ann:*****@db.example" + file;
    QTest::newRow("at sign in the password")
        << "postgresql://ann:se@cret@db.example" + file << "postgresql://ann:*****@db.example" + file;
    QTest::newRow("question mark in the password")
        << "postgresql://ann:sec?ret@db.example" + file << "postgresql://ann:*****@db.example" + file;
    QTest::newRow("password option") << "postgresql://ann@db.example" + file + "?password=secret"
                                     << "postgresql://ann@db.example" + file + "?password=*****";
    QTest::newRow("percent-encoded option name")
        << "postgres://db.example" + file + "?sslmode=require&pass%77ord=secret"
        << "postgres://db.example" + file + "?sslmode=require&pass%77ord=*****";
    QTest::newRow("whole name encoded") << "postgresql://db.example" + file + "?%70%61%73%73%77%6F%72%64=secret"
                                        << "postgresql://db.example" + file + "?%70%61%73%73%77%6F%72%64=*****";
    QTest::newRow("key password") << "postgresql://db.example" + file + "?sslpassword=secret"
                                  << "postgresql://db.example" + file + "?sslpassword=*****";
    QTest::newRow("both") << "postgresql://ann:secret@db.example" + file + "?password=secret"
                          << "postgresql://ann:*****@db.example" + file + "?password=*****";
    QTest::newRow("plain user") << "postgresql://ann@db.example:5432" + file << QString();
    QTest::newRow("at sign in an option")
        << "postgresql://db.example:5432" + file + "?application_name=a@b" << QString();
    QTest::newRow("at sign in the database") << "postgresql://ann@db.example:5432/my@books/Product.dat" << QString();
    QTest::newRow("password file option")
        << "postgresql://ann@db.example" + file + "?passfile=/home/ann/pw" << QString();
}

// An address holding a password is refused before anything is sent, with a
// message that shows no part of it; shown anywhere, it is masked.
void ServerAddressTest::passwordsAreFoundAndNeverShown()
{
    QFETCH(QString, address);
    QFETCH(QString, masked);
    const std::string location = address.toStdString();
    std::string problem;
    const auto parsed = ServerAddress::parse(location, problem);
    if (masked.isEmpty()) {
        QVERIFY2(parsed, problem.c_str());
        QCOMPARE(ServerAddress::withoutPassword(location), location);
        return;
    }
    QVERIFY(!parsed);
    QCOMPARE(problem,
             std::string("The address of the record server must not hold a password: keep it in ~/.pgpass "
                         "or the keyring."));
    QCOMPARE(QString::fromStdString(ServerAddress::withoutPassword(location)), masked);
    QVERIFY(!masked.contains("secret") && !masked.contains("ret"));
}

// An address naming no record file is shown back in the message, never
// with the password it holds.
void ServerAddressTest::addressWithoutFileIsShownWithoutPassword()
{
    std::string problem;
    QVERIFY(!ServerAddress::parse("postgresql://ann@db.example", problem));
    QCOMPARE(problem,
             std::string("The address postgresql://ann@db.example does not name a record file on a server "
                         "(postgresql://user@host:port/database/FILE)."));
    QVERIFY(!ServerAddress::parse("postgresql://ann:secret@db.example", problem));
    QVERIFY2(problem.find("secret") == std::string::npos, problem.c_str());
}

void ServerAddressTest::connectionProtection_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("environment"); // NAME=value
    QTest::addColumn<bool>("rootCertificate");    // ~/.postgresql/root.crt is there
    QTest::addColumn<QString>("keywords");        // the TLS keywords added
    QTest::addColumn<bool>("bindPassword");
    QTest::addColumn<QString>("unencryptedBy");
    const QStringList none;
    // On this machine: as libpq has it.
    QTest::newRow("127.0.0.1") << "postgresql://ann@127.0.0.1:5432/books" << none << false << "" << false << "";
    QTest::newRow("127.8.9.10") << "postgresql://ann@127.8.9.10/books" << none << false << "" << false << "";
    QTest::newRow("localhost") << "postgresql://ann@LocalHost/books" << none << false << "" << false << "";
    QTest::newRow("::1") << "postgresql://ann@[::1]:5432/books" << none << false << "" << false << "";
    QTest::newRow("Unix socket") << "postgresql:///books" << none << false << "" << false << "";
    QTest::newRow("socket folder") << "postgresql://%2Fvar%2Frun%2Fpostgresql/books" << none << false << "" << false
                                   << "";
    QTest::newRow("socket as option") << "postgresql:///books?host=/tmp" << none << false << "" << false << "";
    QTest::newRow("loopback, disabled") << "postgresql://ann@127.0.0.1/books?sslmode=disable" << none << false << ""
                                        << false << "";
    // On another machine: TLS, and a password only over a channel bound to it.
    QTest::newRow("host name") << "postgresql://ann@books.example:5432/books" << none << false << "sslmode=require"
                               << true << "";
    QTest::newRow("address") << "postgresql://ann@192.0.2.7/books" << none << false << "sslmode=require" << true << "";
    QTest::newRow("IPv6") << "postgresql://ann@[2001:db8::7]/books" << none << false << "sslmode=require" << true << "";
    QTest::newRow("one of two hosts remote")
        << "postgresql://127.0.0.1,books.example/books" << none << false << "sslmode=require" << true << "";
    QTest::newRow("loopback name, remote hostaddr")
        << "postgresql://localhost/books?hostaddr=192.0.2.7" << none << false << "sslmode=require" << true << "";
    QTest::newRow("no host, remote PGHOST")
        << "postgresql:///books" << QStringList{"PGHOST=books.example"} << false << "sslmode=require" << true << "";
    QTest::newRow("root certificate") << "postgresql://ann@books.example/books" << none << true << "sslmode=verify-full"
                                      << false << "";
    QTest::newRow("PGSSLROOTCERT") << "postgresql://ann@books.example/books"
                                   << QStringList{"PGSSLROOTCERT=/etc/books/ca.pem"} << false << "sslmode=verify-full"
                                   << false << "";
    QTest::newRow("sslrootcert option") << "postgresql://ann@books.example/books?sslrootcert=/etc/ca.pem" << none
                                        << false << "sslmode=verify-full" << false << "";
    // What the user chose stays.
    QTest::newRow("require chosen") << "postgresql://ann@books.example/books?sslmode=require" << none << false << ""
                                    << true << "";
    QTest::newRow("verify-full chosen") << "postgresql://ann@books.example/books?sslmode=verify-full" << none << false
                                        << "" << false << "";
    QTest::newRow("channel binding chosen") << "postgresql://ann@books.example/books?channel_binding=disable" << none
                                            << false << "sslmode=require" << false << "";
    QTest::newRow("PGCHANNELBINDING") << "postgresql://ann@books.example/books"
                                      << QStringList{"PGCHANNELBINDING=prefer"} << false << "sslmode=require" << false
                                      << "";
    QTest::newRow("service") << "postgresql://books.example/books?service=books" << none << false << "" << false << "";
    // Lowered on purpose: left as chosen, and said.
    QTest::newRow("disabled") << "postgresql://ann@books.example/books?sslmode=disable" << none << false << "" << false
                              << "disable";
    QTest::newRow("prefer") << "postgresql://ann@books.example/books?sslmode=prefer" << none << true << "" << false
                            << "prefer";
    QTest::newRow("allow, encoded") << "postgresql://ann@books.example/books?ssl%6Dode=allow" << none << false << ""
                                    << false << "allow";
    QTest::newRow("requiressl=0") << "postgresql://ann@books.example/books?requiressl=0" << none << false << "" << false
                                  << "prefer";
    QTest::newRow("PGSSLMODE") << "postgresql://ann@books.example/books" << QStringList{"PGSSLMODE=disable"} << false
                               << "" << false << "disable";
    QTest::newRow("address wins over PGSSLMODE") << "postgresql://ann@books.example/books?sslmode=verify-full"
                                                 << QStringList{"PGSSLMODE=disable"} << false << "" << false << "";
}

void ServerAddressTest::connectionProtection()
{
    QFETCH(QString, address);
    QFETCH(QStringList, environment);
    QFETCH(bool, rootCertificate);
    QFETCH(QString, keywords);
    QFETCH(bool, bindPassword);
    QFETCH(QString, unencryptedBy);
    ClientSettings settings;
    settings.rootCertificate = rootCertificate;
    for (const QString &variable : environment)
        settings.environment[variable.section('=', 0, 0).toStdString()] = variable.section('=', 1).toStdString();
    const ConnectionDefaults defaults = connectionDefaults(address.toStdString(), settings);
    QStringList tls;
    for (const auto &[name, value] : defaults.keywords)
        if (name.rfind("ssl", 0) == 0 || name == "channel_binding")
            tls << QString::fromStdString(name + "=" + value);
    QCOMPARE(tls.join(' '), keywords);
    QCOMPARE(defaults.bindPassword, bindPassword);
    QCOMPARE(QString::fromStdString(defaults.unencryptedBy), unencryptedBy);
}

void ServerAddressTest::keepalivesAndTimeOutsTheUserSetStay_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<QString>("keywords");
    const QString all = "connect_timeout=10 keepalives_idle=5 keepalives_interval=2 keepalives_count=3 "
                        "tcp_user_timeout=10000";
    QTest::newRow("none set") << "postgresql://127.0.0.1/books" << QStringList() << all;
    QTest::newRow("remote, none set") << "postgresql://books.example/books?sslmode=verify-full" << QStringList() << all;
    QTest::newRow("set in the address")
        << "postgresql://127.0.0.1/books?connect_timeout=3&keepalives_idle=60&tcp_user_timeout=0" << QStringList()
        << "keepalives_interval=2 keepalives_count=3";
    QTest::newRow("PGCONNECT_TIMEOUT") << "postgresql://127.0.0.1/books" << QStringList{"PGCONNECT_TIMEOUT=4"}
                                       << "keepalives_idle=5 keepalives_interval=2 keepalives_count=3 "
                                          "tcp_user_timeout=10000";
}

// A connection whose server vanished from the network is found dead within
// seconds, unless the user set these otherwise.
void ServerAddressTest::keepalivesAndTimeOutsTheUserSetStay()
{
    QFETCH(QString, address);
    QFETCH(QStringList, environment);
    QFETCH(QString, keywords);
    ClientSettings settings;
    for (const QString &variable : environment)
        settings.environment[variable.section('=', 0, 0).toStdString()] = variable.section('=', 1).toStdString();
    QStringList added;
    for (const auto &[name, value] : connectionDefaults(address.toStdString(), settings).keywords)
        if (name.rfind("ssl", 0) != 0)
            added << QString::fromStdString(name + "=" + value);
    QCOMPARE(added.join(' '), keywords);
}

QTEST_GUILESS_MAIN(ServerAddressTest)
#include "test_server_address.moc"
