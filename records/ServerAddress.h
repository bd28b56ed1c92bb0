// Where a record file on a PostgreSQL server is:
// postgresql://[user@]host[:port]/database/FILE[?options]. The part without
// the file's name is the database, in the form libpq reads; options such as
// sslmode stay with it.
#pragma once

#include <optional>
#include <string>

namespace records {

struct ServerAddress {
    std::string database; // postgresql://user@host:port/database?options
    std::string fileName; // InvHdr.dat
    std::string shown;    // how messages name the server: host:port/database

    static bool isServerAddress(const std::string &location);
    // The address of file `fileName` in the database `database`.
    static std::string fileInDatabase(const std::string &database, const std::string &fileName);
    // The address split up, or why it cannot be used (no file name, a
    // password written into it).
    static std::optional<ServerAddress> parse(const std::string &location, std::string &problem);

    // True when the address holds a password, as libpq reads it or as a
    // person may have meant it: after the user name (also as %3A), or as a
    // password or sslpassword option (also with percent-encoded letters).
    static bool holdsPassword(const std::string &location);
    // The address as messages may show it: every password in it replaced by
    // "*****". Anything else is returned as it is.
    static std::string withoutPassword(const std::string &location);

    // What the program says when the address lets the connection to a
    // server on another machine go unencrypted (sslmode=disable, say); empty
    // when it does not.
    std::string unencryptedWarning() const;

    // Why a connection to this server was not made, for the user: libpq's
    // `error`, and whether the server wanted a password nobody gave.
    std::string connectProblem(const std::string &error, bool neededPassword, const char *passwordPlaces) const;
};

} // namespace records
