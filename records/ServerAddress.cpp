#include "ServerAddress.h"

namespace records {

namespace {

constexpr std::string_view Schemes[] = {"postgresql://", "postgres://"};

std::string_view schemeOf(const std::string &location)
{
    for (std::string_view scheme : Schemes)
        if (location.compare(0, scheme.size(), scheme) == 0)
            return scheme;
    return {};
}

} // namespace

bool ServerAddress::isServerAddress(const std::string &location) { return !schemeOf(location).empty(); }

std::string ServerAddress::fileInDatabase(const std::string &database, const std::string &fileName)
{
    const size_t query = database.find('?');
    std::string path = database.substr(0, query);
    while (path.size() > schemeOf(path).size() && path.back() == '/')
        path.pop_back();
    path += '/' + fileName;
    if (query != std::string::npos)
        path += database.substr(query);
    return path;
}

std::optional<ServerAddress> ServerAddress::parse(const std::string &location, std::string &problem)
{
    const std::string_view scheme = schemeOf(location);
    const size_t queryAt = location.find('?');
    const std::string path = location.substr(0, queryAt);
    const std::string query = queryAt == std::string::npos ? std::string() : location.substr(queryAt);
    const size_t hostEnd = path.find('/', scheme.size());
    const size_t fileAt = path.rfind('/');
    if (scheme.empty() || hostEnd == std::string::npos || fileAt <= hostEnd || fileAt + 1 == path.size()) {
        problem = "The address " + location
            + " does not name a record file on a server (postgresql://user@host:port/database/FILE).";
        return std::nullopt;
    }
    const std::string authority = path.substr(scheme.size(), hostEnd - scheme.size());
    const size_t at = authority.rfind('@');
    const bool passwordInUser = at != std::string::npos && authority.substr(0, at).find(':') != std::string::npos;
    if (passwordInUser || query.find("password=") != std::string::npos) {
        problem = "The address of the record server must not hold a password: keep it in ~/.pgpass or the keyring.";
        return std::nullopt;
    }
    ServerAddress address;
    address.database = path.substr(0, fileAt) + query;
    address.fileName = path.substr(fileAt + 1);
    address.shown = (at == std::string::npos ? authority : authority.substr(at + 1)) + path.substr(hostEnd, fileAt - hostEnd);
    return address;
}

std::string ServerAddress::connectProblem(const std::string &error, bool neededPassword,
                                          const char *passwordPlaces) const
{
    const std::string server = "The record server " + shown;
    if (neededPassword)
        return server + " asks for a password: put it in " + passwordPlaces + ".";
    if (error.find("authentication") != std::string::npos || error.find("does not exist") != std::string::npos)
        return server + " refused the connection: " + error + ".";
    return server + " cannot be reached: " + error + ".";
}

} // namespace records
