// The private PostgreSQL server the server storage's tests stand on: it
// answers on its URI, refuses when stopped, and keeps its data across a restart.
#include "LocalPgServer.h"

#include <QTest>

#include <libpq-fe.h>

#include <memory>

namespace {

// A failed connection attempt still hands back an object that needs PQfinish, so the deleter
// covers refused connections as well as working ones.
struct PgConnDeleter {
    void operator()(PGconn *c) const { PQfinish(c); }
};
using Connection = std::unique_ptr<PGconn, PgConnDeleter>;

// The result is a connection object even when the server refuses, so callers must check PQstatus
// before using it.
Connection connectTo(const QString &uri) { return Connection(PQconnectdb(uri.toUtf8().constData())); }

// The first column of the first row of `sql`, or the server's message.
QString firstValue(PGconn *connection, const char *sql)
{
    PGresult *result = PQexec(connection, sql);
    const QString value = PQresultStatus(result) == PGRES_TUPLES_OK && PQntuples(result) > 0
        ? QString::fromUtf8(PQgetvalue(result, 0, 0))
        : QString::fromUtf8(PQerrorMessage(connection));
    // PQgetvalue points into the result, so the text is copied into `value` before the result is
    // freed.
    PQclear(result);
    return value;
}

} // namespace

class TestLocalPgServer : public QObject {
    Q_OBJECT
private slots:
    void answersUntilStoppedAndKeepsDataAcrossARestart()
    {
        LocalPgServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QVERIFY(server.isRunning());
        QCOMPARE(server.uri(), QString("postgresql://postgres@127.0.0.1:%1/books").arg(server.port()));
        {
            // The block closes this connection before the server is stopped below.
            Connection connection = connectTo(server.uri());
            QVERIFY2(PQstatus(connection.get()) == CONNECTION_OK, PQerrorMessage(connection.get()));
            QCOMPARE(firstValue(connection.get(), "SELECT 1"), QString("1"));
        }
        QVERIFY2(server.runSql("CREATE TABLE kept (word text); INSERT INTO kept VALUES ('still here');", &error),
                 qPrintable(error));

        QVERIFY2(server.stop(&error), qPrintable(error));
        QVERIFY(!server.isRunning());
        // The temporary Connection lives until the whole expression ends, so PQstatus reads it
        // before PQfinish runs.
        QVERIFY(PQstatus(connectTo(server.uri()).get()) != CONNECTION_OK);

        QVERIFY2(server.start(&error), qPrintable(error));
        Connection again = connectTo(server.uri());
        QVERIFY2(PQstatus(again.get()) == CONNECTION_OK, qPrintable(server.logText()));
        QCOMPARE(firstValue(again.get(), "SELECT word FROM kept"), QString("still here"));
    }

    void runSqlStopsAtTheFirstErrorAndSaysWhy()
    {
        LocalPgServer server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        // The failing statement comes first, so the table after it can exist only if the script
        // ran on past the error.
        QVERIFY(!server.runSql("SELECT * FROM no_such_table; CREATE TABLE after_the_error (a int);", &error));
        QVERIFY2(error.contains("no_such_table"), qPrintable(error));

        Connection connection = connectTo(server.uri());
        // If this query itself failed, firstValue would return the error text, which is not "0",
        // so the check cannot pass by accident.
        QCOMPARE(firstValue(connection.get(), "SELECT count(*) FROM pg_tables WHERE tablename = 'after_the_error'"),
                 QString("0"));
    }
};

// No widgets are used here, so the test runs on a core application and needs no display.
QTEST_GUILESS_MAIN(TestLocalPgServer)
#include "test_local_pg_server.moc"
