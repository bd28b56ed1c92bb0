#include "ServerAddress.h"

#include "ConnectionDefaults.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace records {

namespace {

constexpr std::string_view Schemes[] = {"postgresql://", "postgres://"};
constexpr const char *Mask = "*****";
constexpr const char *NoPasswordInAddress =
    "The address of the record server must not hold a password: keep it in ~/.pgpass or the keyring.";

std::string_view schemeOf(const std::string &location)
{
    for (std::string_view scheme : Schemes)
        if (location.compare(0, scheme.size(), scheme) == 0)
            return scheme;
    return {};
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// %XX sequences as the bytes they stand for; a '%' not followed by two hex
// digits stays as it is.
std::string percentDecoded(std::string_view text)
{
    std::string decoded;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            decoded += char(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// A stretch of the address: [begin, end).
struct Span {
    size_t begin, end;
};

// The '@' that ends the user-info part, npos when there is none: where libpq
// ends it (the first '@' before any '/'), or the last '@' before the options
// when that is further (a password holding '/' or '@' as they are), so that
// whatever a person may have meant as a password is in it.
size_t userInfoEnd(const std::string &location)
{
    const size_t start = schemeOf(location).size();
    if (start == 0)
        return std::string::npos;
    const size_t optionsAt = std::min(location.find('?', start), location.size());
    size_t infoEnd = std::string::npos;
    if (const size_t lastAt = location.rfind('@', optionsAt - 1); lastAt != std::string::npos && lastAt >= start)
        infoEnd = lastAt;
    if (const size_t stop = location.find_first_of("@/", start); stop != std::string::npos && location[stop] == '@')
        infoEnd = infoEnd == std::string::npos ? stop : std::max(infoEnd, stop);
    return infoEnd;
}

// Where the options begin ('?'), after the user-info part; npos when there are none.
size_t optionsStart(const std::string &location)
{
    const size_t infoEnd = userInfoEnd(location);
    return location.find('?', infoEnd == std::string::npos ? schemeOf(location).size() : infoEnd + 1);
}

// Where the passwords of an address are: after the user name, and the values
// of the options libpq reads as passwords once percent-decoded.
std::vector<Span> passwordSpans(const std::string &location)
{
    std::vector<Span> spans;
    const size_t start = schemeOf(location).size();
    if (start == 0)
        return spans;
    const size_t infoEnd = userInfoEnd(location);
    if (infoEnd != std::string::npos) {
        const std::string_view info = std::string_view(location).substr(start, infoEnd - start);
        size_t colon = info.find(':'), colonLength = 1;
        for (size_t at = info.find('%'); at != std::string_view::npos && at < colon; at = info.find('%', at + 1))
            if (percentDecoded(info.substr(at, 3)) == ":") {
                colon = at;
                colonLength = 3;
            }
        if (colon != std::string_view::npos && colon < info.find('@'))
            spans.push_back({start + colon + colonLength, infoEnd});
    }
    const size_t query = optionsStart(location);
    if (query == std::string::npos)
        return spans;
    for (size_t pair = query + 1; pair <= location.size();) {
        const size_t end = std::min(location.find('&', pair), location.size());
        const size_t equals = location.find('=', pair);
        if (equals != std::string::npos && equals < end) {
            const std::string key = percentDecoded(std::string_view(location).substr(pair, equals - pair));
            if (key == "password" || key == "sslpassword")
                spans.push_back({equals + 1, end});
        }
        pair = end + 1;
    }
    return spans;
}

} // namespace

bool ServerAddress::isServerAddress(const std::string &location) { return !schemeOf(location).empty(); }

bool ServerAddress::holdsPassword(const std::string &location) { return !passwordSpans(location).empty(); }

std::string ServerAddress::withoutPassword(const std::string &location)
{
    std::string masked = location;
    const std::vector<Span> spans = passwordSpans(location);
    for (auto span = spans.rbegin(); span != spans.rend(); ++span)
        masked.replace(span->begin, span->end - span->begin, Mask);
    return masked;
}

std::string ServerAddress::fileInDatabase(const std::string &database, const std::string &fileName)
{
    const size_t query = optionsStart(database);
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
    // Checked first: no other message may show the password.
    if (holdsPassword(location)) {
        problem = NoPasswordInAddress;
        return std::nullopt;
    }
    const std::string_view scheme = schemeOf(location);
    const size_t queryAt = optionsStart(location);
    const std::string path = location.substr(0, queryAt);
    const std::string query = queryAt == std::string::npos ? std::string() : location.substr(queryAt);
    const size_t hostEnd = path.find('/', scheme.size());
    const size_t fileAt = path.rfind('/');
    if (scheme.empty() || hostEnd == std::string::npos || fileAt <= hostEnd || fileAt + 1 == path.size()) {
        problem = "The address " + withoutPassword(location)
            + " does not name a record file on a server (postgresql://user@host:port/database/FILE).";
        return std::nullopt;
    }
    const std::string authority = path.substr(scheme.size(), hostEnd - scheme.size());
    const size_t at = authority.rfind('@');
    ServerAddress address;
    address.database = path.substr(0, fileAt) + query;
    // libpq's own reading of the address, should it find what the rules above do not.
    const auto keywords = addressKeywords(address.database);
    if (keywords.count("password") || keywords.count("sslpassword")) {
        problem = NoPasswordInAddress;
        return std::nullopt;
    }
    address.fileName = path.substr(fileAt + 1);
    address.shown = (at == std::string::npos ? authority : authority.substr(at + 1))
        + path.substr(hostEnd, fileAt - hostEnd);
    return address;
}

std::string ServerAddress::unencryptedWarning() const
{
    const std::string by = connectionDefaults(database, ClientSettings::ofThisProcess()).unencryptedBy;
    if (by.empty())
        return {};
    return "The connection to the record server " + shown + " is not encrypted (sslmode=" + by
        + "): the password and the records may cross the network in clear.";
}

std::string ServerAddress::connectProblem(const std::string &error, bool neededPassword,
                                          const char *passwordPlaces) const
{
    const std::string server = "The record server " + shown;
    if (neededPassword)
        return server + " asks for a password: put it in " + passwordPlaces + ".";
    // TLS or channel binding that a server on another machine must offer.
    for (const char *protection : {"SSL", "channel binding", "certificate"})
        if (error.find(protection) != std::string::npos)
            return server + " cannot be reached safely: " + error + ".";
    if (error.find("authentication") != std::string::npos || error.find("does not exist") != std::string::npos)
        return server + " refused the connection: " + error + ".";
    return server + " cannot be reached: " + error + ".";
}

} // namespace records
