// A private PostgreSQL server for the tests and the benchmark: a cluster of its
// own in a temporary folder, listening on a free loopback port and on a socket
// folder of its own, with trust authentication for the user postgres.
#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class LocalPgServer {
public:
    LocalPgServer();
    // Stops the server at once (no checkpoint) and removes its folder.
    ~LocalPgServer();
    LocalPgServer(const LocalPgServer &) = delete;
    LocalPgServer &operator=(const LocalPgServer &) = delete;

    // Creates the cluster and the database `books` at the first call, then
    // starts the server; after stop() starts it again on the same data.
    // Returns false with the reason (and the server's log) in `error`.
    bool start(QString *error);
    // A fast shutdown: open connections are ended, committed work is kept.
    bool stop(QString *error);
    // Asks pg_ctl, so a server that died or was killed answers false.
    bool isRunning() const;

    // Known after the first successful start(); kept by later starts unless
    // another program took the port while the server was stopped.
    int port() const { return m_port; }
    QString socketFolder() const;
    QString uri(const QString &database = QStringLiteral("books")) const;
    QString logText() const;

    bool createDatabase(const QString &name, QString *error);
    // Drops every schema of `database` but public and the system's: the
    // record files on the server go, for a test that starts without any.
    bool dropSchemas(QString *error, const QString &database = QStringLiteral("books"));
    // A user `role` who signs in over TCP with `password` only (SCRAM, or
    // the authentication `method` given: "password" asks it in clear), and
    // may create record files in `books`. The other users keep trust.
    bool addUserWithPassword(const QString &role, const QString &password, QString *error,
                             const QString &method = QStringLiteral("scram-sha-256"));
    // A loopback port nobody listens on now; 0 with the reason when there is none.
    static int unusedPort(QString *error);
    // An IPv4 address of this machine that is not a loopback one; empty when it has none.
    static QString nonLoopbackAddress();
    // Listens on `address` too (this machine's), letting every user in from
    // it without a password; a running server is restarted for it.
    bool alsoListenOn(const QString &address, QString *error);
    // Offers TLS with a certificate of its own, made by openssl; a running
    // server is restarted for it. False with the reason when it cannot.
    bool enableTls(QString *error);
    // Runs statements through psql on the socket, stopping at the first error,
    // each statement in its own transaction.
    bool runSql(const QString &sql, QString *error, const QString &database = QStringLiteral("books"));

private:
    struct Result {
        bool ok = false;
        QString output;
    };
    bool prepare(QString *error);
    bool startOnPort(QString *error, bool *portTaken);
    Result runServerProgram(const QString &program, const QStringList &arguments) const;
    Result run(const QString &program, const QStringList &arguments, const QByteArray &input = {}) const;
    QString dataFolder() const;
    QString logFile() const;

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_binFolder;
    int m_port = 0;
    bool m_madeBooks = false;
    QString m_listenAddresses = QStringLiteral("127.0.0.1");
};
