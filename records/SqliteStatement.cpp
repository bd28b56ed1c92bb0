/*
 * Holds one prepared SQLite statement and passes binds, steps and column reads straight to the
 * library. The handle has a single owner: a move hands it on, and the destructor finalizes it. A
 * round of use binds the parameters, steps, reads the columns while the row is current, then
 * resets before the next binds.
 */
#include "SqliteStatement.h"

#include <utility>

namespace records {

SqliteStatement::SqliteStatement(sqlite3 *db, std::string_view sql)
{
    // A statement that cannot be prepared leaves m_stmt null: isValid() says so.
    sqlite3_prepare_v3(db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr);
}

SqliteStatement::~SqliteStatement() { sqlite3_finalize(m_stmt); }

SqliteStatement::SqliteStatement(SqliteStatement &&other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}

SqliteStatement &SqliteStatement::operator=(SqliteStatement &&other) noexcept
{
    // Nothing is finalized here: the statement held before goes to `other` and ends with it.
    // Assigning an object to itself changes nothing.
    std::swap(m_stmt, other.m_stmt);
    return *this;
}

void SqliteStatement::bindBlob(int index, const std::string &bytes)
{
    sqlite3_bind_blob(m_stmt, index, bytes.data(), int(bytes.size()), SQLITE_TRANSIENT);
}

void SqliteStatement::bindNull(int index) { sqlite3_bind_null(m_stmt, index); }

void SqliteStatement::bindInt64(int index, sqlite3_int64 value) { sqlite3_bind_int64(m_stmt, index, value); }

int SqliteStatement::step() { return sqlite3_step(m_stmt); }

void SqliteStatement::reset() { sqlite3_reset(m_stmt); } // every use binds all parameters anew

std::string SqliteStatement::blobColumn(int column) const
{
    std::string value;
    blobColumn(column, value);
    return value;
}

bool SqliteStatement::blobColumn(int column, std::string &into) const
{
    const void *data = sqlite3_column_blob(m_stmt, column);
    if (!data) {
        into.clear();
        return false;
    }
    // The length is asked after the pointer, as fetching the blob may convert the column's value.
    // The bytes are copied because SQLite's pointer ends with the next step or reset.
    into.assign(static_cast<const char *>(data), size_t(sqlite3_column_bytes(m_stmt, column)));
    return true;
}

void SqliteStatement::bindStaticBlob(int index, const std::string &bytes)
{
    sqlite3_bind_blob(m_stmt, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
}

bool SqliteStatement::isNullColumn(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

sqlite3_int64 SqliteStatement::int64Column(int column) const { return sqlite3_column_int64(m_stmt, column); }

} // namespace records
