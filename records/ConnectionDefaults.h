// What a connection to a record server adds to the settings of its address:
// time-outs and keepalives that notice a server gone from the network within
// seconds, and for a server on another machine TLS that sends a password
// neither in clear nor to a server that cannot prove it is the one addressed.
// Only what the user set nowhere: the address, a connection service and the
// PG* variables win. A server on this machine (loopback, Unix socket) keeps
// libpq's own defaults.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace records {

using ConnectionKeyword = std::pair<std::string, std::string>;

// What the user set outside the address.
struct ClientSettings {
    std::map<std::string, std::string> environment; // PGSSLMODE, PGHOST, ... that are set
    bool rootCertificate = false;                   // ~/.postgresql/root.crt is there
    static ClientSettings ofThisProcess();
};

struct ConnectionDefaults {
    std::vector<ConnectionKeyword> keywords; // added to every attempt
    // A password goes only over a channel bound to it: the connection is made
    // first with no password at hand, and only when the server asks for one
    // again with channel_binding=require (SCRAM over this very TLS channel).
    bool bindPassword = false;
    // The sslmode the user chose for a server on another machine when it lets
    // the connection go unencrypted (disable, allow, prefer); else empty.
    std::string unencryptedBy;
};

ConnectionDefaults connectionDefaults(const std::string &database, const ClientSettings &settings);

// The keywords a database's address sets, as libpq reads them (percent-decoded).
// An address libpq cannot read gives none: the connection then says why.
std::map<std::string, std::string> addressKeywords(const std::string &database);

} // namespace records
