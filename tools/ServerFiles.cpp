#include "ServerFiles.h"

#include "PgConnection.h"
#include "ServerAddress.h"

#include <stdexcept>

namespace recutil {

namespace {

using records::PgConnection;
using records::PgResult;
using records::PgStatement;
using records::PgValue;
using records::ServerAddress;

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

} // namespace

bool serverFileExists(const std::string &location)
{
    const ServerAddress address = parse(location);
    PgConnection connection;
    connect(connection, address);
    // A record file is a schema named after the file.
    const PgResult r = connection.run(PgStatement("SELECT 1 FROM pg_namespace WHERE nspname = $1"),
                                      {PgValue{address.fileName, false}});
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
    if (!address || !connection.connect(address->database, std::nullopt, error))
        return false;
    const std::string schema = connection.identifier(address->fileName);
    // The lock keeps another user from inserting between the look and the removal.
    auto isEmpty = [&] {
        const PgResult any = connection.exec("SELECT 1 FROM " + schema + ".records LIMIT 1");
        return any.ok() && any.rows() == 0;
    };
    // The server's notices (what the drop cascades to) would reach standard error.
    const bool removed = connection.exec("SET client_min_messages TO warning").ok() && connection.exec("BEGIN").ok()
        && connection.exec("LOCK TABLE " + schema + ".records IN ACCESS EXCLUSIVE MODE").ok() && isEmpty()
        && connection.exec("DROP SCHEMA " + schema + " CASCADE").ok() && connection.exec("COMMIT").ok();
    if (!removed)
        connection.exec("ROLLBACK");
    return removed;
}

} // namespace recutil
