// Small owner of a prepared SQLite statement.
#pragma once

#include <sqlite3.h>

#include <string>
#include <string_view>

namespace records {

class SqliteStatement {
public:
    SqliteStatement() = default;
    SqliteStatement(sqlite3 *db, std::string_view sql);
    ~SqliteStatement();
    SqliteStatement(SqliteStatement &&other) noexcept;
    SqliteStatement &operator=(SqliteStatement &&other) noexcept;
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    bool isValid() const { return m_stmt != nullptr; }
    sqlite3_stmt *get() const { return m_stmt; }

    void bindBlob(int index, const std::string &bytes);
    // Binds without a copy: `bytes` must stay unchanged until the next reset.
    void bindStaticBlob(int index, const std::string &bytes);
    void bindNull(int index);
    void bindInt64(int index, sqlite3_int64 value);
    // Steps once; `reset` makes it ready for the next round of binds.
    int step();
    void reset();

    std::string blobColumn(int column) const;
    // Reuses `into`; false (and `into` empty) for NULL. An empty blob reads
    // as NULL too, which stored keys and records never are.
    bool blobColumn(int column, std::string &into) const;
    bool isNullColumn(int column) const;
    sqlite3_int64 int64Column(int column) const;

private:
    sqlite3_stmt *m_stmt = nullptr;
};

} // namespace records
