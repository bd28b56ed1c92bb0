// One connection to a PostgreSQL server, as a record file on the server uses
// it: statements prepared at their first use and run with binary values,
// notices of other sessions' writes, and a count of round trips.
#pragma once

#include "ConnectionDefaults.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

struct pg_conn;
struct pg_result;

namespace records {

// One value sent with a statement: bytes (a bytea), a number's text, or NULL.
struct PgValue {
    std::optional<std::string> bytes;
    bool binary = true;

    static PgValue blob(const std::string &b) { return {b, true}; }
    static PgValue blob(const std::optional<std::string> &b) { return {b, true}; }
    static PgValue number(std::int64_t n) { return {std::to_string(n), false}; }
};

// The text of a statement, shared by its copies: a copy keeps the text for as
// long as it lives, whatever becomes of the statement it was copied from (a
// record file builds its statements again when it connects again, while a
// read that met the lost connection still holds the one it meant).
class PgStatement {
public:
    PgStatement() = default;
    explicit PgStatement(std::string sql) : m_sql(std::make_shared<const std::string>(std::move(sql))) {}
    const std::string &sql() const { return *m_sql; }

private:
    std::shared_ptr<const std::string> m_sql = std::make_shared<const std::string>();
};

class PgResult {
public:
    PgResult() = default;
    explicit PgResult(pg_result *result) : m_result(result) {}
    ~PgResult();
    PgResult(PgResult &&other) noexcept : m_result(other.m_result) { other.m_result = nullptr; }
    PgResult &operator=(PgResult &&other) noexcept;
    PgResult(const PgResult &) = delete;
    PgResult &operator=(const PgResult &) = delete;

    // The statement ran (and returned rows or none).
    bool ok() const;
    int rows() const;
    bool isNull(int row, int column) const;
    std::string bytes(int row, int column) const;
    void bytes(int row, int column, std::string &into) const;
    // An integer column (binary int2/int4/int8).
    std::int64_t integer(int row, int column) const;
    // The command the server carried out ("COMMIT", or "ROLLBACK" for a failed transaction).
    std::string command() const;
    // Rows an INSERT, UPDATE or DELETE touched.
    std::int64_t rowsChanged() const;
    // The five-character SQLSTATE of a failure; empty when there is none.
    std::string state() const;
    // The server's or libpq's first line on a failure.
    std::string message() const;

private:
    pg_result *m_result = nullptr;
};

class PgConnection {
public:
    PgConnection() = default;
    ~PgConnection();
    PgConnection(const PgConnection &) = delete;
    PgConnection &operator=(const PgConnection &) = delete;

    // Connects to `database` (a postgresql:// address) with the time-outs,
    // keepalives and TLS of connectionDefaults. The password comes from
    // ~/.pgpass (libpq reads it) or `password`, never from the address.
    bool connect(const std::string &database, const std::optional<std::string> &password, std::string &error);
    bool isConnected() const;
    // The connection broke (server stopped, network gone): only a new connect helps.
    bool isBroken() const;
    // The server asked for a password that was not given.
    bool neededPassword() const { return m_neededPassword; }
    void disconnect();
    // A connection setting in force (libpq's keyword: "sslmode"); empty when unset.
    std::string setting(const char *keyword) const;

    // Runs `statement`, prepared at its first use on this connection under a
    // name the connection gives its text: on one session a name stands for
    // one text, and a new session starts with none prepared.
    PgResult run(const PgStatement &statement, const std::vector<PgValue> &values);
    // Runs SQL without values (several statements may be separated by ';').
    PgResult exec(const std::string &sql);

    // Notices that arrived from other sessions' writes since the last call,
    // on channels this connection LISTENs to.
    bool othersWrote();

    // Quotes a name for SQL ("InvHdr.dat").
    std::string identifier(const std::string &name) const;
    std::string literal(const std::string &text) const;

    // Requests sent and answered, over every connection this object made.
    std::uint64_t roundTrips() const { return m_roundTrips; }

private:
    bool attempt(const std::vector<ConnectionKeyword> &before, const std::string &database,
                 const std::vector<ConnectionKeyword> &after);

    pg_conn *m_conn = nullptr;
    bool m_neededPassword = false;
    // The name each text was prepared under on the session of m_conn.
    std::unordered_map<std::string, std::string> m_prepared;
    std::uint64_t m_names = 0; // names given, never one twice
    std::uint64_t m_roundTrips = 0;
};

} // namespace records
