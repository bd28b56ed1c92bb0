/*
 * Handles record files kept in a PostgreSQL database, where each is a schema and a staged one has
 * ".copying" after its name. ServerDestination keeps one connection for the whole copy: claim()
 * takes the lock on it and clears leftovers, and placeStaged() renames the staged schemas in one
 * transaction. The free functions open a connection of their own for each call. serverFileExists
 * throws when it cannot tell, while removeEmptyServerFile answers false for whatever goes wrong.
 */
#include "ServerFiles.h"

#include "PgConnection.h"
#include "RecutilSupport.h"
#include "ServerAddress.h"

#include <stdexcept>

namespace recutil {

namespace {

using records::PgConnection;
using records::PgResult;
using records::PgStatement;
using records::PgValue;
using records::ServerAddress;

// Throws std::runtime_error and not Failure, which is why copy() has a handler for std::exception
// around the calls that lead here.
ServerAddress parse(const std::string &location)
{
    std::string problem;
    const auto address = ServerAddress::parse(location, problem);
    if (!address)
        throw std::runtime_error(problem);
    return *address;
}

// The password comes from ~/.pgpass, which libpq reads; recutil has no keyring.
void connect(PgConnection &connection, const ServerAddress &address)
{
    std::string error;
    if (connection.connect(address.database, std::nullopt, error))
        return;
    throw std::runtime_error(address.connectProblem(error, connection.neededPassword(), "~/.pgpass"));
}

// A record file is a schema named after the file.
const PgStatement &schemaExists()
{
    // Built at the first call and used on each connection after that. The name is passed as a
    // parameter, so it needs no quoting.
    static const PgStatement exists("SELECT 1 FROM pg_namespace WHERE nspname = $1");
    return exists;
}

// The copy's lock belongs to the database session, so m_connection has to stay open from claim()
// until the files are placed or discarded; the lock ends with the session.
class ServerDestination final : public CopyDestination {
public:
    // An address without a file name cannot be used, so a known one is added to get it parsed. No
    // connection is made until claim().
    explicit ServerDestination(const std::string &dest)
        : CopyDestination(dest), m_address(parse(records::recordFileLocation(dest, "Product.dat")))
    {}

    void claim() override
    {
        // copy() calls this twice. PostgreSQL counts repeated advisory locks of one session, so a
        // second round would stack another lock and clear the staged files again.
        if (m_connection.isConnected())
            return;
        try {
            connect(m_connection, m_address);
        } catch (const std::runtime_error &error) {
            throw Failure{std::string(error.what()) + " Nothing was copied."};
        }
        // The "try" form answers at once instead of waiting, so a second copy is refused and does
        // not queue behind the first.
        const PgResult lock = m_connection.exec("SELECT pg_try_advisory_lock(hashtext('recutil copy into ' || "
                                                "current_database()))");
        if (!lock.ok())
            throw Failure{shown() + " cannot be locked for the copy: " + lock.message() + "; nothing was copied."};
        // PostgreSQL writes a true boolean as "t" in text form.
        if (lock.bytes(0, 0) != "t")
            throw Failure{"Another copy into " + shown() + " is running; nothing was copied."};
        // Only after the lock is held: before that, the staged schemas could belong to a copy
        // still running.
        discardStaged();
    }

    void placeStaged(const std::vector<std::string> &fileNames) override
    {
        // Keeps the first failure. Once it is set, step() sends nothing more, so the remaining
        // statements, COMMIT included, are skipped without a test after each.
        std::string failed;
        auto step = [&](const std::string &sql, const std::string &what) {
            if (!failed.empty())
                return false;
            const PgResult r = m_connection.exec(sql);
            if (!r.ok())
                failed = what + ": " + r.message();
            return r.ok();
        };
        step("BEGIN", "the transaction cannot start");
        for (const std::string &name : fileNames) {
            stopHereForATest("placing " + name);
            const std::string place = m_connection.identifier(name);
            // Programs creating the missing file take the same lock, and then find this one.
            step("SELECT pg_advisory_xact_lock(hashtext('record file ' || " + m_connection.literal(name) + "))",
                 name + " cannot be locked");
            // The file was missing or empty when the copy began, but that may be long ago, so it
            // is looked at again inside the transaction.
            if (failed.empty() && exists(name)) {
                // Shuts out readers and writers until the transaction ends, so no record can
                // arrive between the look below and the drop.
                step("LOCK TABLE " + place + ".records IN ACCESS EXCLUSIVE MODE", name + " cannot be locked");
                if (failed.empty()) {
                    // One row is enough to know. A query that fails also stops the drop: only a
                    // clear "no rows" lets it go on.
                    const PgResult any = m_connection.exec("SELECT 1 FROM " + place + ".records LIMIT 1");
                    if (!any.ok() || any.rows() > 0)
                        failed = name + " holds records now (another program wrote into it during the copy)";
                }
                step("DROP SCHEMA " + place + " CASCADE", "the empty " + name + " cannot be replaced");
            }
            // Other sessions see no rename before COMMIT, and then all of them at once.
            step("ALTER SCHEMA " + m_connection.identifier(name + ".copying") + " RENAME TO " + place,
                 "the copy of " + name + " cannot be put in its place");
        }
        step("COMMIT", "the transaction cannot be committed");
        if (!failed.empty()) {
            // Undoes the drops and renames done so far, so the empty files that were there come
            // back.
            m_connection.exec("ROLLBACK");
            throw Failure{"The copied files cannot be put in place in " + shown() + ": " + failed
                          + "; nothing was copied."};
        }
    }

    void discardStaged() override
    {
        // IF EXISTS gives a notice for each schema that is not there, and CASCADE one for what it
        // takes along; this level keeps them quiet. All layouts are tried, since how far an
        // earlier copy got is not known here.
        std::string sql = "SET client_min_messages TO warning;";
        for (const records::RecordLayout &layout : records::allLayouts())
            sql += "DROP SCHEMA IF EXISTS " + m_connection.identifier(layout.fileName + ".copying") + " CASCADE;";
        if (const PgResult r = m_connection.exec(sql); !r.ok())
            throw Failure{"The files of an earlier copy cannot be removed from " + shown() + ": " + r.message()
                          + "; nothing was copied."};
    }

private:
    std::string shown() const { return "the database " + m_address.shown; }
    bool exists(const std::string &name)
    {
        const PgResult r = m_connection.run(schemaExists(), {PgValue{name, false}});
        // A failed lookup counts as "not there". The rename that follows then fails as well,
        // because PostgreSQL refuses further commands in a failed transaction.
        return r.ok() && r.rows() > 0;
    }

    ServerAddress m_address;
    PgConnection m_connection;
};

} // namespace

std::unique_ptr<CopyDestination> serverDestination(const std::string &dest)
{
    return std::make_unique<ServerDestination>(dest);
}

bool serverFileExists(const std::string &location)
{
    const ServerAddress address = parse(location);
    PgConnection connection;
    connect(connection, address);
    const PgResult r = connection.run(schemaExists(), {PgValue{address.fileName, false}});
    // Not answered as "missing": the caller could then take a file that holds records for one
    // still to be made.
    if (!r.ok())
        throw std::runtime_error("The record server " + address.shown + " cannot tell whether " + address.fileName
                                 + " exists: " + r.message() + ".");
    return r.rows() > 0;
}

bool removeEmptyServerFile(const std::string &location)
{
    std::string problem;
    const auto address = ServerAddress::parse(location, problem);
    PgConnection connection;
    std::string error;
    // Nothing has been changed yet, so there is nothing to undo.
    if (!address || !connection.connect(address->database, std::nullopt, error))
        return false;
    const std::string schema = connection.identifier(address->fileName);
    // The lock keeps another user from inserting between the look and the removal.
    auto isEmpty = [&] {
        // A look that fails counts as not empty, so the schema stays. It is called only after the
        // table lock is held, as the && chain below stops at its first failure.
        const PgResult any = connection.exec("SELECT 1 FROM " + schema + ".records LIMIT 1");
        return any.ok() && any.rows() == 0;
    };
    // The server's notices (what the drop cascades to) would reach standard error.
    const bool removed = connection.exec("SET client_min_messages TO warning").ok() && connection.exec("BEGIN").ok()
        && connection.exec("LOCK TABLE " + schema + ".records IN ACCESS EXCLUSIVE MODE").ok() && isEmpty()
        && connection.exec("DROP SCHEMA " + schema + " CASCADE").ok() && connection.exec("COMMIT").ok();
    // Covers every point where the chain can stop after BEGIN, and gives the table lock back.
    if (!removed)
        connection.exec("ROLLBACK");
    return removed;
}

} // namespace recutil
