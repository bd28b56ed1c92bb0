#include "PgConnection.h"

#include "RecordStore.h"

#include <libpq-fe.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include <poll.h>

namespace records {

namespace {

std::string firstLine(const char *text)
{
    std::string line = text ? text : "";
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == ' ' || line.back() == '.'))
        line.pop_back();
    return line;
}

// A statement that has run this long is ended (status 2): a server that
// stopped answering does not hold the program for longer.
constexpr int StatementTimeoutMs = 60000;

// Something (data, or the server closing the connection) waits to be read.
bool readable(int socket)
{
    pollfd waiting{socket, POLLIN, 0};
    return socket >= 0 && ::poll(&waiting, 1, 0) > 0 && (waiting.revents & (POLLIN | POLLHUP | POLLERR));
}

} // namespace

PgResult::~PgResult() { PQclear(m_result); }

PgResult &PgResult::operator=(PgResult &&other) noexcept
{
    if (this != &other) {
        PQclear(m_result);
        m_result = other.m_result;
        other.m_result = nullptr;
    }
    return *this;
}

bool PgResult::ok() const
{
    const ExecStatusType s = m_result ? PQresultStatus(m_result) : PGRES_FATAL_ERROR;
    return s == PGRES_TUPLES_OK || s == PGRES_COMMAND_OK;
}

int PgResult::rows() const { return m_result ? PQntuples(m_result) : 0; }

bool PgResult::isNull(int row, int column) const { return PQgetisnull(m_result, row, column) != 0; }

std::string PgResult::bytes(int row, int column) const
{
    std::string value;
    bytes(row, column, value);
    return value;
}

void PgResult::bytes(int row, int column, std::string &into) const
{
    into.assign(PQgetvalue(m_result, row, column), size_t(PQgetlength(m_result, row, column)));
}

std::int64_t PgResult::integer(int row, int column) const
{
    const auto *b = reinterpret_cast<const unsigned char *>(PQgetvalue(m_result, row, column));
    const int length = PQgetlength(m_result, row, column);
    std::uint64_t value = length > 0 && (b[0] & 0x80) ? ~std::uint64_t(0) : 0; // sign
    for (int i = 0; i < length; ++i)
        value = (value << 8) | b[i];
    return std::int64_t(value);
}

std::string PgResult::command() const { return m_result ? PQcmdStatus(m_result) : ""; }

std::int64_t PgResult::rowsChanged() const
{
    const char *changed = m_result ? PQcmdTuples(m_result) : "";
    return *changed ? std::stoll(changed) : 0;
}

std::string PgResult::state() const
{
    const char *state = m_result ? PQresultErrorField(m_result, PG_DIAG_SQLSTATE) : nullptr;
    return state ? state : "";
}

std::string PgResult::message() const
{
    if (!m_result)
        return "no answer from the server";
    if (const char *primary = PQresultErrorField(m_result, PG_DIAG_MESSAGE_PRIMARY))
        return firstLine(primary);
    return firstLine(PQresultErrorMessage(m_result));
}

PgConnection::~PgConnection() { disconnect(); }

bool PgConnection::attempt(const std::vector<ConnectionKeyword> &before, const std::string &database,
                           const std::vector<ConnectionKeyword> &after)
{
    // Later values override earlier ones: the address overrides what comes
    // before it, and nothing in it overrides what comes after.
    std::vector<const char *> keys{"application_name"}, values{"invoices"};
    auto add = [&](const std::vector<ConnectionKeyword> &keywords) {
        for (const ConnectionKeyword &keyword : keywords) {
            keys.push_back(keyword.first.c_str());
            values.push_back(keyword.second.c_str());
        }
    };
    add(before);
    keys.push_back("dbname");
    values.push_back(database.c_str());
    add(after);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    PQfinish(m_conn);
    m_prepared.clear(); // they went with the session
    m_conn = PQconnectdbParams(keys.data(), values.data(), 1);
    m_neededPassword = m_conn && PQstatus(m_conn) != CONNECTION_OK && PQconnectionNeedsPassword(m_conn);
    return PQstatus(m_conn) == CONNECTION_OK;
}

bool PgConnection::connect(const std::string &database, const std::optional<std::string> &password, std::string &error)
{
    disconnect();
    const ConnectionDefaults defaults = connectionDefaults(database, ClientSettings::ofThisProcess());
    // A password is sent only over a channel bound to it. So first no
    // password at hand (a password file that cannot exist; libpq would take
    // PGPASSWORD for an empty password, so not while that is set): a server
    // that signs in without one (trust, certificates) is reached without
    // channel binding; only one that asks for a password is asked again, with
    // the password and channel_binding=require.
    const char *passwordVariable = std::getenv("PGPASSWORD");
    const bool passwordAtHand = password || (passwordVariable && *passwordVariable);
    const bool firstWithout = defaults.bindPassword && !passwordAtHand;
    m_neededPassword = false;
    bool connected = firstWithout && attempt(defaults.keywords, database, {{"passfile", "/dev/null/none"}});
    if (!connected && (!firstWithout || m_neededPassword)) {
        std::vector<ConnectionKeyword> after;
        if (defaults.bindPassword)
            after.emplace_back("channel_binding", "require");
        if (password)
            after.emplace_back("password", *password);
        connected = attempt(defaults.keywords, database, after);
    }
    // Waits for another session's lock end as a file's do (answered 85), and a
    // statement ends after a minute at most: the program never waits for ever.
    // Values the user set (options in the address, the role's settings) stay.
    if (connected
        && exec("SELECT set_config('lock_timeout', '" + std::to_string(lockWaitMs())
                + "ms', false) WHERE current_setting('lock_timeout') = '0';"
                  "SELECT set_config('statement_timeout', '"
                + std::to_string(StatementTimeoutMs) + "ms', false) WHERE current_setting('statement_timeout') = '0'")
               .ok())
        return true;
    error = m_conn ? firstLine(PQerrorMessage(m_conn)) : "out of memory";
    disconnect();
    return false;
}

std::string PgConnection::setting(const char *keyword) const
{
    std::string value;
    PQconninfoOption *options = m_conn ? PQconninfo(m_conn) : nullptr;
    for (PQconninfoOption *o = options; o && o->keyword; ++o)
        if (o->val && std::string_view(o->keyword) == keyword)
            value = o->val;
    PQconninfoFree(options);
    return value;
}

bool PgConnection::isConnected() const { return m_conn && PQstatus(m_conn) == CONNECTION_OK; }

bool PgConnection::isBroken() const { return !m_conn || PQstatus(m_conn) == CONNECTION_BAD; }

void PgConnection::disconnect()
{
    PQfinish(m_conn);
    m_conn = nullptr;
    m_prepared.clear();
}

PgResult PgConnection::run(const PgStatement &statement, const std::vector<PgValue> &values)
{
    if (!m_conn)
        return PgResult();
    auto prepared = m_prepared.find(statement.sql());
    if (prepared == m_prepared.end()) {
        // The name is taken even when the server refuses the text: it is never given to another.
        const std::string name = "s" + std::to_string(++m_names);
        ++m_roundTrips;
        PgResult made(PQprepare(m_conn, name.c_str(), statement.sql().c_str(), 0, nullptr));
        if (!made.ok())
            return made;
        prepared = m_prepared.emplace(statement.sql(), name).first;
    }
    std::vector<const char *> data;
    std::vector<int> lengths, formats;
    for (const PgValue &v : values) {
        data.push_back(v.bytes ? v.bytes->data() : nullptr);
        lengths.push_back(v.bytes ? int(v.bytes->size()) : 0);
        formats.push_back(v.binary ? 1 : 0);
    }
    ++m_roundTrips;
    return PgResult(PQexecPrepared(m_conn, prepared->second.c_str(), int(values.size()), data.data(), lengths.data(),
                                   formats.data(), 1));
}

PgResult PgConnection::exec(const std::string &sql)
{
    if (!m_conn)
        return PgResult();
    ++m_roundTrips;
    return PgResult(PQexec(m_conn, sql.c_str()));
}

bool PgConnection::othersWrote()
{
    if (!m_conn)
        return false;
    // A server that ended the connection while it was idle (a restart) sent
    // a last message and closed: reading on while there is something to read
    // meets the close, which marks the connection broken before a statement
    // is sent on it.
    for (int read = 0; read < 4 && PQconsumeInput(m_conn) && readable(PQsocket(m_conn)); ++read) {
    }
    bool others = false;
    while (PGnotify *notice = PQnotifies(m_conn)) {
        others = others || notice->be_pid != PQbackendPID(m_conn);
        PQfreemem(notice);
    }
    return others;
}

std::string PgConnection::identifier(const std::string &name) const
{
    char *quoted = m_conn ? PQescapeIdentifier(m_conn, name.data(), name.size()) : nullptr;
    std::string result = quoted ? quoted : "";
    PQfreemem(quoted);
    return result;
}

std::string PgConnection::literal(const std::string &text) const
{
    char *quoted = m_conn ? PQescapeLiteral(m_conn, text.data(), text.size()) : nullptr;
    std::string result = quoted ? quoted : "";
    PQfreemem(quoted);
    return result;
}

} // namespace records
