/*
 * Works out which libpq keywords to add to a connection attempt from the address and a snapshot of
 * the user's environment. Time-outs and keepalives are settled first and apply to every server.
 * The TLS part follows only when no connection service is named and some host is on another
 * machine, so the order of the early returns decides how much is added. The result is data only;
 * nothing here connects.
 */
#include "ConnectionDefaults.h"

#include <libpq-fe.h>

#include <arpa/inet.h>
#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string_view>

namespace records {

namespace {

// How long a connection attempt may wait for a server that does not answer.
constexpr const char *ConnectTimeoutSeconds = "10";
// A connection whose peer is gone is found dead within seconds: probes after
// 5 idle seconds, every 2 seconds, and sent data unacknowledged for 10 seconds.
const std::vector<ConnectionKeyword> Keepalives{
    {"keepalives_idle", "5"}, {"keepalives_interval", "2"}, {"keepalives_count", "3"}, {"tcp_user_timeout", "10000"}};

// The variables libpq reads that decide what is added here.
constexpr const char *Variables[] = {"PGHOST",       "PGHOSTADDR",       "PGSERVICE",     "PGSSLMODE",
                                     "PGREQUIRESSL", "PGCHANNELBINDING", "PGSSLROOTCERT", "PGCONNECT_TIMEOUT"};

bool isLoopback(const std::string &host)
{
    if (host.empty() || host.front() == '/' || host.front() == '@') // Unix socket (libpq's default)
        return true;
    std::string lower = host;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (lower == "localhost")
        return true;
    unsigned char bytes[16];
    if (inet_pton(AF_INET, host.c_str(), bytes) == 1)
        return bytes[0] == 127;
    if (inet_pton(AF_INET6, host.c_str(), bytes) != 1)
        return false;
    static const unsigned char loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    static const unsigned char mapped[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xff, 0xff};
    return std::equal(bytes, bytes + 16, loopback) || (std::equal(bytes, bytes + 12, mapped) && bytes[12] == 127);
}

// Every host the connection may go to is on this machine.
bool onThisMachine(const std::string &hosts)
{
    // libpq takes a comma-separated list of hosts, and one remote entry is enough for false. An
    // empty list is read as one empty host, the Unix socket, and gives true.
    for (size_t start = 0;;) {
        const size_t comma = hosts.find(',', start);
        if (!isLoopback(hosts.substr(start, comma - start)))
            return false;
        if (comma == std::string::npos)
            return true;
        start = comma + 1;
    }
}

} // namespace

std::map<std::string, std::string> addressKeywords(const std::string &database)
{
    std::map<std::string, std::string> keywords;
    char *error = nullptr;
    PQconninfoOption *options = PQconninfoParse(database.c_str(), &error);
    PQfreemem(error);
    // Options the address does not set have a null val and are left out. After a failed parse
    // options is null and the map stays empty.
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (o->val)
            keywords[o->keyword] = o->val;
    PQconninfoFree(options);
    return keywords;
}

ClientSettings ClientSettings::ofThisProcess()
{
    ClientSettings settings;
    for (const char *name : Variables)
        if (const char *value = std::getenv(name); value && *value)
            settings.environment[name] = value;
    std::string home;
    if (const char *variable = std::getenv("HOME"); variable && *variable)
        home = variable;
    else if (const passwd *user = ::getpwuid(::geteuid()))
        home = user->pw_dir;
    // With the error code, a directory that cannot be searched counts as having no certificate
    // instead of throwing.
    std::error_code error;
    settings.rootCertificate = !home.empty()
        && std::filesystem::exists(std::filesystem::path(home) / ".postgresql" / "root.crt", error);
    return settings;
}

ConnectionDefaults connectionDefaults(const std::string &database, const ClientSettings &settings)
{
    const std::map<std::string, std::string> address = addressKeywords(database);
    // The address wins over the environment; none means the user chose nothing in either.
    auto chosen = [&](const char *keyword, const char *variable) -> std::optional<std::string> {
        if (const auto set = address.find(keyword); set != address.end())
            return set->second;
        if (const auto set = settings.environment.find(variable); set != settings.environment.end())
            return set->second;
        return std::nullopt;
    };
    ConnectionDefaults defaults;
    if (!chosen("connect_timeout", "PGCONNECT_TIMEOUT"))
        defaults.keywords.emplace_back("connect_timeout", ConnectTimeoutSeconds);
    // Each keepalive is tested by itself: an address with keepalives_idle=30 keeps its 30 and
    // still gets the other three. libpq has no environment variables for these.
    for (const ConnectionKeyword &keepalive : Keepalives)
        if (!address.count(keepalive.first))
            defaults.keywords.push_back(keepalive);

    // A connection service's file holds the user's own settings.
    if (chosen("service", "PGSERVICE"))
        return defaults;
    // libpq connects to hostaddr when both are given, so that one decides where the server is.
    const auto hosts = chosen("hostaddr", "PGHOSTADDR") ? chosen("hostaddr", "PGHOSTADDR") : chosen("host", "PGHOST");
    if (onThisMachine(hosts.value_or("")))
        return defaults;
    std::optional<std::string> sslmode = chosen("sslmode", "PGSSLMODE");
    if (!sslmode)
        if (const auto required = chosen("requiressl", "PGREQUIRESSL"))
            sslmode = *required == "1" ? "require" : "prefer";
    // An empty optional equals none of these strings, so a mode nobody chose goes on to the
    // defaults below.
    if (sslmode == "disable" || sslmode == "allow" || sslmode == "prefer") {
        defaults.unencryptedBy = *sslmode;
        return defaults;
    }
    if (!sslmode) {
        // A root certificate proves the server: full checks, the password may follow.
        if (chosen("sslrootcert", "PGSSLROOTCERT") || settings.rootCertificate) {
            defaults.keywords.emplace_back("sslmode", "verify-full");
            return defaults;
        }
        defaults.keywords.emplace_back("sslmode", "require");
        sslmode = "require";
    }
    // The mode require encrypts but does not prove the server, so the password is bound to the
    // channel. For host=db with nothing else set, the result is the time-outs, sslmode=require and
    // bindPassword true.
    defaults.bindPassword = sslmode == "require" && !chosen("channel_binding", "PGCHANNELBINDING");
    return defaults;
}

} // namespace records
