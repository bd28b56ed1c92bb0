/*
 * Runs a private PostgreSQL cluster in a temporary folder for tests. The first start() has
 * prepare() find the programs, run initdb and choose a port; startOnPort() then launches the
 * server, on another port if that one is taken, and the database books is made once. Server
 * programs go through runServerProgram(), which switches user when root, and SQL goes through psql
 * on the Unix socket; both end in run(). A set m_dir means a prepared cluster, so failed
 * preparation clears it and the next start() begins afresh. Failures return false with the reason
 * in `error`.
 */
#include "LocalPgServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QVersionNumber>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

const QStringList serverPrograms{"initdb", "pg_ctl", "postgres"};

bool holdsServerPrograms(const QString &folder)
{
    // An empty path must be turned away first, because QDir takes it as the current folder.
    return !folder.isEmpty() && std::all_of(serverPrograms.begin(), serverPrograms.end(), [&](const QString &p) {
        return QFileInfo(QDir(folder).filePath(p)).isExecutable();
    });
}

// pg_config may come from the client library's package alone, so its folder
// counts only when the server programs are really there.
QString findBinFolder()
{
    // The folder pg_config names comes first, then the versioned folders from newest to oldest,
    // then the folder of an initdb on the PATH. A candidate that lacks a server program is passed
    // over.
    const QString pgConfig = QStandardPaths::findExecutable("pg_config");
    if (!pgConfig.isEmpty()) {
        QProcess config;
        config.start(pgConfig, {"--bindir"});
        if (config.waitForFinished(10000)) {
            const QString folder = QString::fromLocal8Bit(config.readAllStandardOutput()).trimmed();
            if (holdsServerPrograms(folder))
                return folder;
        }
    }
    QStringList versions = QDir("/usr/lib/postgresql").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // Compared as version numbers, 16 comes before 9.6; as text, 9.6 would come first.
    std::sort(versions.begin(), versions.end(), [](const QString &a, const QString &b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString &version : versions) {
        const QString folder = "/usr/lib/postgresql/" + version + "/bin";
        if (holdsServerPrograms(folder))
            return folder;
    }
    const QString initdb = QStandardPaths::findExecutable("initdb");
    // absolutePath() does not follow a link, so a linked initdb counts only if the other programs
    // lie beside the link.
    const QString folder = initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
    return holdsServerPrograms(folder) ? folder : QString();
}

// A port nobody listens on now. Another program may take it before the server
// does; start() then picks another.
int freeLoopbackPort(QString *error)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    // The port in `address` is still 0, which makes bind choose a free one; getsockname then reads
    // back which.
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0
        && ::getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    else
        *error = "No free TCP port on 127.0.0.1: " + QString::fromLocal8Bit(strerror(errno));
    // The socket must be closed before the server can bind the same port.
    if (fd >= 0)
        ::close(fd);
    // 0 tells the caller that no port was found and that `error` is filled.
    return port;
}

// PostgreSQL refuses to run as root, so as root the cluster belongs to the
// user postgres and the server programs run as that user.
bool runningAsRoot() { return ::geteuid() == 0; }

// Changes the owner of the folder itself, not of what it holds, so it must run while the folder is
// still empty.
bool giveToPostgres(const QString &folder, QString *error)
{
    const passwd *user = ::getpwnam("postgres");
    if (!user) {
        *error = "Running as root, the test server needs the user postgres, which does not exist; "
                 "scripts/setup installs the postgresql package, which makes it.";
        return false;
    }
    if (::chown(QFile::encodeName(folder).constData(), user->pw_uid, user->pw_gid) != 0) {
        *error = "Cannot give " + folder + " to the user postgres: " + QString::fromLocal8Bit(strerror(errno));
        return false;
    }
    return true;
}

// A quote inside the name is doubled: a"b becomes "a""b".
QString quotedIdentifier(QString name) { return '"' + name.replace('"', "\"\"") + '"'; }

} // namespace

LocalPgServer::LocalPgServer() = default;

LocalPgServer::~LocalPgServer()
{
    // The server has to stop before m_dir deletes its files. Immediate mode skips the closing
    // checkpoint, which is no loss for data about to be deleted.
    if (m_dir && isRunning())
        runServerProgram("pg_ctl", {"stop", "-D", dataFolder(), "-m", "immediate", "-w"});
}

// Needs a prepared cluster, as logFile() does: both use m_dir unchecked, while socketFolder()
// returns an empty string without one.
QString LocalPgServer::dataFolder() const { return m_dir->filePath("data"); }
QString LocalPgServer::socketFolder() const { return m_dir ? m_dir->filePath("run") : QString(); }
QString LocalPgServer::logFile() const { return m_dir->filePath("run/server.log"); }

QString LocalPgServer::uri(const QString &database) const
{
    // No password is needed, since initdb sets up trust. A restart can change the port, so ask for
    // the address again after one.
    return QString("postgresql://postgres@127.0.0.1:%1/%2").arg(m_port).arg(database);
}

QString LocalPgServer::logText() const
{
    if (!m_dir)
        return {};
    QFile log(logFile());
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

// pg_ctl looks at the real server process, so a crashed server counts as stopped; each call starts
// a program.
bool LocalPgServer::isRunning() const { return m_dir && runServerProgram("pg_ctl", {"status", "-D", dataFolder()}).ok; }

bool LocalPgServer::start(QString *error)
{
    // After a stop() the cluster, its data and its port are kept, and only the launch is repeated.
    if (!m_dir && !prepare(error))
        return false;
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool portTaken = false;
        // The database outlives a restart, so it is created after the first successful launch
        // only. If creating it fails, start() fails though the server runs, and a later call can
        // try again.
        if (startOnPort(error, &portTaken))
            return m_madeBooks || (m_madeBooks = createDatabase("books", error));
        // Another port helps only when the port was the trouble; other failures end the attempts
        // at once.
        if (!portTaken)
            return false;
        if ((m_port = freeLoopbackPort(error)) == 0)
            return false;
    }
    // After five taken ports, `error` still holds the last launch's message and log.
    return false;
}

// The folder, the cluster in it and a first port.
bool LocalPgServer::prepare(QString *error)
{
    m_binFolder = findBinFolder();
    if (m_binFolder.isEmpty()) {
        *error = "PostgreSQL server programs not found; scripts/setup installs the postgresql package";
        return false;
    }
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) {
        *error = "Cannot make a temporary folder: " + dir->errorString();
        return false;
    }
    // Handed over only once valid; from here on each failure resets m_dir, or start() would take a
    // half-made cluster for a finished one.
    m_dir = std::move(dir);
    // QTemporaryDir makes a folder only its owner may enter; the user postgres
    // must reach the cluster inside it.
    QFile::setPermissions(m_dir->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                              | QFile::ReadOther | QFile::ExeOther);
    QDir root(m_dir->path());
    if (!root.mkdir("data") || !root.mkdir("run")) {
        *error = "Cannot make the cluster's folders in " + m_dir->path();
        m_dir.reset();
        return false;
    }
    // initdb wants the data folder readable by its owner alone.
    QFile::setPermissions(dataFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The user postgres needs `data` for initdb and `run` to create the socket and the log in.
    if (runningAsRoot() && !(giveToPostgres(dataFolder(), error) && giveToPostgres(socketFolder(), error))) {
        m_dir.reset();
        return false;
    }
    // Trust lets psql and the tests connect without a password. --no-sync only spares initdb its
    // own flushing and leaves the server's fsync alone.
    const Result init = runServerProgram(
        "initdb", {"-D", dataFolder(), "-U", "postgres", "--auth=trust", "-E", "UTF8", "--locale=C", "--no-sync"});
    if (!init.ok) {
        *error = "initdb failed:\n" + init.output;
        m_dir.reset();
        return false;
    }
    m_port = freeLoopbackPort(error);
    if (m_port == 0)
        m_dir.reset();
    return m_port != 0;
}

bool LocalPgServer::startOnPort(QString *error, bool *portTaken)
{
    // pg_ctl appends to the log, so its old length is noted (0 if there is none yet); otherwise a
    // "could not bind" from an earlier attempt would count again.
    const qint64 logBefore = QFileInfo(logFile()).size();
    // fsync stays on: the storage's durability is under test.
    const QString options = QString("-c listen_addresses=%1 -p %2 -k '%3' -c fsync=on -c max_connections=200")
                                .arg(m_listenAddresses)
                                .arg(m_port)
                                .arg(socketFolder());
    // With -w pg_ctl returns once the server is ready, or gives up after 120 seconds, before run()
    // would kill it at 180.
    const Result started = runServerProgram(
        "pg_ctl", {"start", "-D", dataFolder(), "-w", "-t", "120", "-l", logFile(), "-o", options});
    if (started.ok)
        return true;
    // The texts searched for are English, which the cluster's C locale ensures.
    const QString log = logText().mid(int(logBefore));
    *portTaken = log.contains("could not bind") || log.contains("could not create any TCP/IP sockets");
    *error = "The PostgreSQL server did not start:\n" + started.output + "\nServer log:\n" + log;
    return false;
}

bool LocalPgServer::stop(QString *error)
{
    if (!m_dir) {
        *error = "The PostgreSQL server was never started.";
        return false;
    }
    // Fast mode ends open sessions instead of waiting for them, and still shuts down in order, so
    // the next start needs no recovery.
    const Result stopped = runServerProgram("pg_ctl", {"stop", "-D", dataFolder(), "-m", "fast", "-w", "-t", "120"});
    if (!stopped.ok)
        *error = "The PostgreSQL server did not stop:\n" + stopped.output;
    return stopped.ok;
}

bool LocalPgServer::createDatabase(const QString &name, QString *error)
{
    // Connects to the database postgres, which initdb always makes, because books may not exist
    // yet.
    return runSql("CREATE DATABASE " + quotedIdentifier(name), error, "postgres");
}

bool LocalPgServer::addUserWithPassword(const QString &role, const QString &password, QString *error,
                                        const QString &method)
{
    // Role and password are inserted as they stand, so the password must hold no single quote and
    // the role must be a plain lower-case name: SQL would fold Anna to anna, while the rule below
    // would still say Anna.
    if (!runSql(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2';\nGRANT CREATE ON DATABASE books TO %1;")
                    .arg(role, password),
                error))
        return false;
    // The first matching line decides: the user's own goes in front of trust.
    QFile rules(QDir(dataFolder()).filePath("pg_hba.conf"));
    if (!rules.open(QIODevice::ReadWrite)) {
        *error = "pg_hba.conf cannot be changed: " + rules.errorString();
        return false;
    }
    const QByteArray before = rules.readAll();
    // The old rules are read before the file is emptied, and the seek puts the new text at its
    // start. Rewriting in place keeps the file's owner, so the server can still read it when the
    // tests run as root.
    rules.resize(0);
    rules.seek(0);
    // A "host" rule covers TCP only, so runSql(), which uses the socket, is not affected.
    rules.write(QStringLiteral("host all %1 all %2\n").arg(role, method).toUtf8() + before);
    rules.close();
    // The file is closed by now, so the reload reads the complete rules; no restart is needed.
    return runSql("SELECT pg_reload_conf();", error);
}

bool LocalPgServer::dropSchemas(QString *error, const QString &database)
{
    // The escaped underscore is literal: pg_toast is spared, but a schema named pgdata would be
    // dropped. The block is one statement, so if one drop fails, none takes effect.
    return runSql("DO $$DECLARE s name; BEGIN FOR s IN SELECT nspname FROM pg_namespace "
                  "WHERE nspname NOT LIKE 'pg\\_%' AND nspname NOT IN ('public', 'information_schema') "
                  "LOOP EXECUTE format('DROP SCHEMA %I CASCADE', s); END LOOP; END$$",
                  error, database);
}

int LocalPgServer::unusedPort(QString *error) { return freeLoopbackPort(error); }

QString LocalPgServer::nonLoopbackAddress()
{
    ifaddrs *interfaces = nullptr;
    if (::getifaddrs(&interfaces) != 0)
        return {};
    QString found;
    // Takes the first IPv4 address of an interface that is up. An interface may have no address at
    // all, hence the null check; the result stays empty if none fits.
    for (const ifaddrs *i = interfaces; i && found.isEmpty(); i = i->ifa_next)
        if (i->ifa_addr && i->ifa_addr->sa_family == AF_INET && !(i->ifa_flags & IFF_LOOPBACK)
            && (i->ifa_flags & IFF_UP)) {
            char text[INET_ADDRSTRLEN] = {};
            const auto *address = reinterpret_cast<const sockaddr_in *>(i->ifa_addr);
            if (::inet_ntop(AF_INET, &address->sin_addr, text, sizeof text))
                found = QString::fromLatin1(text);
        }
    ::freeifaddrs(interfaces);
    return found;
}

bool LocalPgServer::alsoListenOn(const QString &address, QString *error)
{
    if (!m_dir) {
        *error = "The PostgreSQL server was never started.";
        return false;
    }
    QFile rules(QDir(dataFolder()).filePath("pg_hba.conf"));
    if (!rules.open(QIODevice::Append)) {
        *error = "pg_hba.conf cannot be changed: " + rules.errorString();
        return false;
    }
    // An address already listed needs neither a second rule nor a restart.
    if (m_listenAddresses.split(',').contains(address))
        return true;
    // The /32 admits that single address, which suffices because a machine connecting to its own
    // address also has it as the source.
    rules.write(QStringLiteral("host all all %1/32 trust\n").arg(address).toUtf8());
    rules.close();
    m_listenAddresses += ',' + address;
    // Listen addresses take effect only at a server start; a stopped server gets them from
    // startOnPort() at its next one.
    return !isRunning() || (stop(error) && start(error));
}

bool LocalPgServer::enableTls(QString *error)
{
    if (!m_dir) {
        *error = "The PostgreSQL server was never started.";
        return false;
    }
    const QString key = QDir(dataFolder()).filePath("server.key");
    const QString certificate = QDir(dataFolder()).filePath("server.crt");
    // The certificate also marks TLS as set up, so the settings below are not appended a second
    // time.
    if (QFile::exists(certificate))
        return true;
    const QString openssl = QStandardPaths::findExecutable("openssl");
    if (openssl.isEmpty()) {
        *error = "openssl not found";
        return false;
    }
    // Made by the cluster's owner, which alone may read the key.
    const QStringList arguments{"req",     "-new", "-x509", "-days",    "2", "-nodes", "-subj", "/CN=invoices-test",
                                "-keyout", key,    "-out",  certificate};
    const Result made = runningAsRoot() ? run("runuser", QStringList{"-u", "postgres", "--", openssl} + arguments)
                                        : run(openssl, arguments);
    // PostgreSQL refuses a private key that others can read. It has no passphrase (-nodes), so the
    // server can start unattended.
    QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner);
    QFile configuration(QDir(dataFolder()).filePath("postgresql.conf"));
    if (!made.ok || !configuration.open(QIODevice::Append)) {
        *error = "The server's certificate cannot be made: " + made.output + configuration.errorString();
        return false;
    }
    // Where a setting occurs twice in postgresql.conf the last one counts, so appending is enough.
    configuration.write(
        QStringLiteral("ssl = on\nssl_cert_file = '%1'\nssl_key_file = '%2'\n").arg(certificate, key).toUtf8());
    configuration.close();
    return !isRunning() || (stop(error) && start(error));
}

// ON_ERROR_STOP makes psql stop at the first failed statement and exit with an error, where it
// would otherwise carry on and exit 0. Statements before the failed one stay committed. -X keeps
// the user's psqlrc out of it.
bool LocalPgServer::runSql(const QString &sql, QString *error, const QString &database)
{
    if (!m_dir) {
        *error = "The PostgreSQL server was never started.";
        return false;
    }
    // psql may come from the client package outside the server's folder.
    QString psql = QDir(m_binFolder).filePath("psql");
    if (!QFileInfo(psql).isExecutable())
        psql = QStandardPaths::findExecutable("psql");
    if (psql.isEmpty()) {
        *error = "psql not found; scripts/setup installs the postgresql package";
        return false;
    }
    // Statements come on standard input so that each runs in its own
    // transaction, as CREATE DATABASE and friends require.
    const Result result = run(psql,
                              {"-X", "-q", "-v", "ON_ERROR_STOP=1", "-h", socketFolder(), "-p", QString::number(m_port),
                               "-U", "postgres", "-d", database, "-f", "-"},
                              sql.toUtf8());
    if (!result.ok)
        *error = "psql failed on:\n" + sql + "\n" + result.output;
    return result.ok;
}

LocalPgServer::Result LocalPgServer::runServerProgram(const QString &program, const QStringList &arguments) const
{
    const QString path = QDir(m_binFolder).filePath(program);
    // The "--" ends runuser's own options, so -D and the rest reach the server program.
    if (runningAsRoot())
        return run("runuser", QStringList{"-u", "postgres", "--", path} + arguments);
    return run(path, arguments);
}

LocalPgServer::Result LocalPgServer::run(const QString &program, const QStringList &arguments,
                                         const QByteArray &input) const
{
    QProcess process;
    // The PG* variables of the caller's shell would point psql and pg_ctl elsewhere.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // keys() returns a copy of the names, so removing variables during the loop is fine.
    for (const QString &name : environment.keys())
        if (name.startsWith("PG"))
            environment.remove(name);
    process.setProcessEnvironment(environment);
    // The user postgres may not enter the caller's folder (root's home).
    process.setWorkingDirectory(m_dir->path());
    // Error output joins standard output, so a failed Result carries the program's own message.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted())
        return {false, program + ": " + process.errorString()};
    process.write(input);
    // End of input is what lets psql finish; without it, psql would wait for more statements until
    // the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(180000)) {
        process.kill();
        // Waits for the killed process to end before QProcess is destroyed and its remaining
        // output is read.
        process.waitForFinished();
        return {false, program + " did not finish in three minutes:\n" + QString::fromLocal8Bit(process.readAll())};
    }
    const QString output = QString::fromLocal8Bit(process.readAll());
    // The exit code means nothing after a crash, so the exit status is checked first.
    return {process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, output};
}
