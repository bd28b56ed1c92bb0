#include "RecordFile.h"

#include "AllocatingShmVfs.h"
#include "KeyCodec.h"
#include "RecordFileGuard.h"
#include "Status.h"
#include "StoreMessages.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <limits>

namespace records {

namespace {

std::string removedWhileOpen(const std::string &path)
{
    return "The record file " + path + " was removed or replaced while the program ran.  The record was not stored";
}

constexpr int ApplicationId = 0x496E7643; // marks the database as one of our record files
// Format 1 left records with a blank value out of the order of a key whose
// blanks may repeat; format 2 orders them first.
constexpr const char *FormatVersion = "2";
constexpr const char *FirstFormat = "1";
// Page cache of a batch, so that its index pages stay in memory.
constexpr int BatchCacheKiB = 256 * 1024;
// A batch may sort an index it builds on a second thread.
constexpr int BatchSortThreads = 2;
// Pages of new files: a whole record and its keys fit on a page, where at
// 4096 bytes most records spill onto an overflow page of their own.
constexpr int SqlitePageSize = 8192;

// A failure for want of room: the disk full, a quota or a file-size limit
// reached, whichever of SQLite's calls met it. SQLite itself names only a
// partial write so, and often keeps no system error number.
bool lackedRoom(int sqliteCode, int cause)
{
    const int primary = sqliteCode & 0xFF;
    return primary == SQLITE_FULL
        || ((primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN)
            && (cause == ENOSPC || cause == EDQUOT || cause == EFBIG));
}

std::string keyColumn(size_t k) { return std::string("k").append(std::to_string(k)); }
std::string uniqueColumn(size_t k) { return std::string("u").append(std::to_string(k)); }

// The statements that make the records table and its indexes, as SQLite keeps
// them in the schema. Positions are the table's row ids.
std::vector<std::string> recordsTableStatements(const RecordLayout &layout)
{
    std::string table = "CREATE TABLE records(pos INTEGER PRIMARY KEY AUTOINCREMENT, data BLOB NOT NULL";
    std::vector<std::string> indexes;
    for (size_t k = 0; k < layout.keys.size(); ++k) {
        table += ", " + keyColumn(k) + " BLOB";
        indexes.push_back("CREATE INDEX records_" + keyColumn(k) + " ON records(" + keyColumn(k) + ")");
        if (layout.keys[k].duplicates)
            continue;
        table += ", " + uniqueColumn(k) + " BLOB";
        indexes.push_back("CREATE UNIQUE INDEX records_" + uniqueColumn(k) + " ON records(" + uniqueColumn(k) + ")");
    }
    std::vector<std::string> statements{table + ")"};
    statements.insert(statements.end(), indexes.begin(), indexes.end());
    return statements;
}

} // namespace

RecordFile::RecordFile(const RecordLayout &layout, std::string path, const char *vfsName)
    : m_layout(layout), m_path(std::move(path)), m_vfsName(vfsName ? vfsName : allocatingShmVfs())
{}

RecordFile::~RecordFile() { closeDatabase(); }

void RecordFile::closeDatabase()
{
    m_cursor = {};
    m_reading = false; // closing ends the walk's read
    m_keyStatements.clear();
    m_keptSamples = {};
    for (SqliteStatement *s :
         {&m_selectByPosition, &m_insert, &m_update, &m_delete, &m_keysByPosition, &m_lastSequence, &m_setSequence,
          &m_dataVersion, &m_count, &m_anyRecord, &m_countDamaged, &m_begin, &m_beginRead, &m_commit, &m_rollback})
        *s = {};
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    noteReleasedBySqlite(this);
}

namespace {

// Tables and indexes the file holds; -1 when it cannot be read.
int tableCount(sqlite3 *db)
{
    sqlite3_stmt *probe = nullptr;
    int tables = -1;
    if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr) == SQLITE_OK
        && sqlite3_step(probe) == SQLITE_ROW)
        tables = sqlite3_column_int(probe, 0);
    sqlite3_finalize(probe);
    return tables;
}

// Turning a new file to the write-ahead log takes it for this connection
// alone, and SQLite answers busy at once, without its busy handler, while
// another connection reads it: the other program creating the same file this
// moment. That is waited for as any lock is.
int enterWriteAheadLog(sqlite3 *db)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(lockWaitMs());
    int rc;
    while ((rc = sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) == SQLITE_BUSY
           && std::chrono::steady_clock::now() < until)
        sqlite3_sleep(1);
    return rc;
}

} // namespace

int RecordFile::exec(const char *sql) { return sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr); }

int RecordFile::open()
{
    if (m_triedOpen)
        return m_db ? status::Success : status::FileNotOpen;
    m_triedOpen = true;

    // One thread uses a record file at a time, so SQLite need not lock each call.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    if (sqlite3_open_v2(m_path.c_str(), &m_db, flags, m_vfsName) != SQLITE_OK) {
        if (m_db && lackedRoom(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db))) {
            closeDatabase();
            m_triedOpen = false;
            return answerDiskFull();
        }
        m_openError = "The record file " + m_path
            + " cannot be opened: " + (m_db ? cannotOpenReason() : "out of memory") + ".";
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return status::FileNotOpen;
    }
    noteHeldBySqlite(this, m_path); // from here on SQLite holds the file and its locks
    sqlite3_busy_timeout(m_db, lockWaitMs());

    sqlite3_stmt *probe = nullptr;
    int rc = sqlite3_prepare_v2(m_db, "SELECT count(*) FROM sqlite_master", -1, &probe, nullptr);
    int tables = -1;
    if (rc == SQLITE_OK && (rc = sqlite3_step(probe)) == SQLITE_ROW)
        tables = sqlite3_column_int(probe, 0);
    sqlite3_finalize(probe);

    int result;
    if (tables < 0 && lackedRoom(rc, sqlite3_system_errno(m_db))) {
        // Reading a file of write-ahead logging needs its log index made or
        // grown: a full disk says nothing of what the file holds.
        result = answerDiskFull();
    } else if (auto problem = tables < 0 ? std::nullopt : truncationProblem()) {
        m_openError = "The record file " + m_path + " is damaged: " + *problem + ".";
        result = status::FileNotOpen;
    } else if (tables < 0 && (sqlite3_errcode(m_db) == SQLITE_CANTOPEN || sqlite3_errcode(m_db) == SQLITE_READONLY)) {
        // SQLite could not open the file, or not with its log beside it: that says nothing of what it holds.
        m_openError = "The record file " + m_path + " cannot be opened: " + cannotOpenReason() + ".";
        result = status::FileNotOpen;
    } else if (tables < 0) {
        m_openError = (rc & 0xFF) == SQLITE_CORRUPT || sqlite3_errcode(m_db) == SQLITE_CORRUPT
            ? "The record file " + m_path + " is damaged (" + sqlite3_errmsg(m_db) + ")."
            : "The file " + m_path + " is not a record file of this program (" + sqlite3_errmsg(m_db) + ").";
        result = status::FileNotOpen;
    } else if (tables == 0) {
        result = initialise();
    } else {
        result = checkExisting();
    }
    if (result == status::Success) {
        prepareStatements();
        if (!m_insert.isValid()) {
            m_openError = "The record file " + m_path + " does not hold the expected tables.";
            result = status::FileNotOpen;
        }
    }
    if (result != status::Success) {
        // Another program holding the file (a load filling it, say) keeps it
        // only for a while: the next operation tries again.
        const int error = sqlite3_errcode(m_db);
        if (error == SQLITE_BUSY || error == SQLITE_LOCKED) {
            m_openError = inUseByAnotherProgram(m_path, sqlite3_errmsg(m_db));
            m_triedOpen = false;
        } else if (result == status::FileNotOpen
                   && lackedRoom(sqlite3_extended_errcode(m_db), sqlite3_system_errno(m_db))) {
            result = answerDiskFull(); // a check that reads (and so writes the log index) met the full disk
        }
        // A disk without room may have some by the next operation, which tries again.
        if (result == status::DiskFull)
            m_triedOpen = false;
        closeDatabase();
    }
    return result;
}

int RecordFile::initialise()
{
    std::string schema = "CREATE TABLE meta(name TEXT PRIMARY KEY, value TEXT NOT NULL) WITHOUT ROWID;";
    for (const std::string &statement : recordsTableStatements(m_layout))
        schema += statement + ";";
    schema += "INSERT INTO meta VALUES('format', '" + std::string(FormatVersion) + "');";
    schema += "INSERT INTO meta VALUES('file', '" + m_layout.fileName + "');";
    schema += "INSERT INTO meta VALUES('layout', '" + m_layout.signature() + "');";
    schema += KeySampleTable::creatingStatements();
    schema += "PRAGMA application_id=" + std::to_string(ApplicationId) + ";";

    const std::string pageSize = "PRAGMA page_size=" + std::to_string(SqlitePageSize);
    int rc = exec(pageSize.c_str());
    if (rc == SQLITE_OK)
        rc = enterWriteAheadLog(m_db);
    if (rc == SQLITE_OK)
        rc = exec("PRAGMA synchronous=FULL");
    if (rc == SQLITE_OK)
        rc = exec("BEGIN IMMEDIATE");
    // Two programs creating the same file at once take turns: the second
    // finds the first one's tables once it holds the write lock.
    if (rc == SQLITE_OK && tableCount(m_db) != 0) {
        exec("COMMIT");
        return checkExisting();
    }
    std::string why;
    bool noRoom = rc != SQLITE_OK && lackedRoom(rc, sqlite3_system_errno(m_db));
    if (rc == SQLITE_OK && (rc = exec(schema.c_str())) != SQLITE_OK) {
        why = sqlite3_errmsg(m_db); // the rollback would clear it
        noRoom = lackedRoom(rc, sqlite3_system_errno(m_db));
        exec("ROLLBACK");
    } else if (rc == SQLITE_OK && (rc = exec("COMMIT")) != SQLITE_OK) {
        noRoom = lackedRoom(rc, sqlite3_system_errno(m_db));
    }
    if (noRoom) {
        exec("ROLLBACK"); // a commit that failed may leave the transaction open
        return answerDiskFull();
    }
    if (rc != SQLITE_OK) {
        m_openError = "The record file " + m_path
            + " cannot be created: " + (why.empty() ? std::string(sqlite3_errmsg(m_db)) : why) + ".";
        return status::FileNotOpen;
    }
    return status::Success;
}

int RecordFile::checkExisting()
{
    auto single = [this](const char *sql) -> std::optional<std::string> {
        sqlite3_stmt *stmt = nullptr;
        std::optional<std::string> value;
        if (sqlite3_prepare_v2(m_db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
            if (const unsigned char *text = sqlite3_column_text(stmt, 0))
                value = reinterpret_cast<const char *>(text);
        sqlite3_finalize(stmt);
        return value;
    };
    if (single("PRAGMA application_id") != std::to_string(ApplicationId)) {
        m_openError = "The file " + m_path + " is not a record file of this program.";
        return status::FileNotOpen;
    }
    const auto format = single("SELECT value FROM meta WHERE name='format'");
    const auto layout = single("SELECT value FROM meta WHERE name='layout'");
    if (format != FormatVersion && format != FirstFormat) {
        m_openError = "The record file " + m_path + " has format " + format.value_or("(none)")
            + ", which this program does not read.";
        return status::FileNotOpen;
    }
    if (layout != m_layout.signature()) {
        m_openError = "The record file " + m_path + " does not hold " + m_layout.table + " records (its layout is "
            + layout.value_or("(none)") + ").";
        return status::FileNotOpen;
    }
    if (!holdsRecordsTableOfLayout()) {
        m_openError = "The record file " + m_path + " is damaged: its records table or indexes are not the ones "
            + m_layout.table + " records are kept in.";
        return status::FileNotOpen;
    }
    if (single("PRAGMA journal_mode=WAL") != "wal" || exec("PRAGMA synchronous=FULL") != SQLITE_OK) {
        m_openError = "The record file " + m_path + " cannot be opened for safe writing: " + sqlite3_errmsg(m_db) + ".";
        return status::FileNotOpen;
    }
    return format == FirstFormat ? migrateFromFirstFormat() : status::Success;
}

// A table changed by damage could still be read, and answer wrongly: a
// position that is no longer the row id, say, or an index no longer unique.
bool RecordFile::holdsRecordsTableOfLayout()
{
    std::vector<std::string> expected = recordsTableStatements(m_layout), found;
    SqliteStatement schema(m_db, "SELECT sql FROM sqlite_master WHERE tbl_name = 'records' AND sql IS NOT NULL");
    int rc;
    while ((rc = schema.step()) == SQLITE_ROW)
        found.push_back(schema.blobColumn(0));
    std::sort(expected.begin(), expected.end());
    std::sort(found.begin(), found.end());
    return rc == SQLITE_DONE && found == expected;
}

// Why SQLite could not open the file or the log beside it. A file of
// write-ahead logging needs its folder writable to make the log and its index.
std::string RecordFile::cannotOpenReason() const
{
    const std::string folder = std::filesystem::path(m_path).parent_path().string();
    const char *where = folder.empty() ? "." : folder.c_str();
    if (faccessat(AT_FDCWD, where, W_OK, AT_EACCESS) != 0 && (errno == EACCES || errno == EROFS))
        return "its folder cannot be written";
    const int cause = sqlite3_system_errno(m_db);
    return cause ? std::strerror(cause) : sqlite3_errmsg(m_db);
}

// A database whose header says it holds more pages than the file has was cut
// short; SQLite would only notice when it reads the missing pages. While the
// write-ahead log holds pages, the file may rightly be shorter: a checkpoint
// cut off half-way is finished from the log on the next open. The file is
// never opened beside SQLite: closing any descriptor of it would drop the
// locks SQLite holds on it for this process. Sizes come from stat, the
// header's page count through SQLite.
std::optional<std::string> RecordFile::truncationProblem()
{
    std::error_code error;
    const auto logSize = std::filesystem::file_size(m_path + "-wal", error);
    if (!error && logSize > 0)
        return std::nullopt;
    const auto size = std::filesystem::file_size(m_path, error);
    if (error || size == 0)
        return std::nullopt;
    std::int64_t pages = 0, pageSize = 0;
    for (auto [sql, value] : {std::pair{"PRAGMA page_count", &pages}, std::pair{"PRAGMA page_size", &pageSize}}) {
        SqliteStatement statement(m_db, sql);
        if (statement.step() != SQLITE_ROW)
            return std::nullopt; // SQLite reports what is wrong on the next read
        *value = statement.int64Column(0);
    }
    if (pages > 0 && size < std::uint64_t(pages * pageSize))
        return "the file is shorter than the data it records (" + std::to_string(size) + " of "
            + std::to_string(pages * pageSize) + " bytes)";
    return std::nullopt;
}

// The first format kept a blank value of a key whose blanks may repeat out of
// the key's order (a null key column). Such records join the order in front,
// equal values in the order of their positions; all in one transaction.
int RecordFile::migrateFromFirstFormat()
{
    int rc = exec("BEGIN IMMEDIATE");
    for (size_t k = 0; rc == SQLITE_OK && k < m_layout.keys.size(); ++k) {
        if (!m_layout.keys[k].blanksRepeat)
            continue;
        SqliteStatement blanks(m_db, "SELECT pos FROM records WHERE " + keyColumn(k) + " IS NULL");
        SqliteStatement place(m_db, "UPDATE records SET " + keyColumn(k) + " = ?2 WHERE pos = ?1");
        std::vector<std::int64_t> positions;
        while ((rc = blanks.step()) == SQLITE_ROW)
            positions.push_back(blanks.int64Column(0));
        rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
        for (size_t i = 0; rc == SQLITE_OK && i < positions.size(); ++i) {
            place.bindInt64(1, positions[i]);
            place.bindBlob(2, withSequence(std::string(), std::uint64_t(positions[i])));
            rc = place.step() == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(m_db);
            place.reset();
        }
    }
    if (rc == SQLITE_OK)
        rc = exec(("UPDATE meta SET value = '" + std::string(FormatVersion) + "' WHERE name = 'format'").c_str());
    if (rc == SQLITE_OK)
        rc = exec("COMMIT");
    if (rc == SQLITE_OK)
        return status::Success;
    if (lackedRoom(rc, sqlite3_system_errno(m_db))) {
        exec("ROLLBACK");
        return answerDiskFull();
    }
    m_openError = "The record file " + m_path + " cannot be brought to the current format (" + sqlite3_errmsg(m_db)
        + "); it was left as it was.";
    exec("ROLLBACK");
    return status::FileNotOpen;
}

void RecordFile::prepareStatements()
{
    std::string columns = "pos, data";
    for (size_t k = 0; k < m_layout.keys.size(); ++k)
        columns += ", " + keyColumn(k);
    const std::string select = "SELECT " + columns + " FROM records ";

    m_keyStatements.clear();
    m_samples.assign(m_layout.keys.size(), {});
    m_keptSamples = KeySampleTable(m_db);
    for (size_t k = 0; k < m_layout.keys.size(); ++k) {
        const std::string c = keyColumn(k);
        KeyStatements s;
        // Every stored key value is a non-empty blob, so ">= x''" is the whole
        // order without the null values.
        s.first = {m_db, select + "WHERE " + c + " >= x'' ORDER BY " + c + " LIMIT 1"};
        s.last = {m_db, select + "WHERE " + c + " >= x'' ORDER BY " + c + " DESC LIMIT 1"};
        s.next = {m_db, select + "WHERE " + c + " > ?1 ORDER BY " + c + " LIMIT 1"};
        s.previous = {m_db, select + "WHERE " + c + " < ?1 ORDER BY " + c + " DESC LIMIT 1"};
        s.greaterOrEqual = {m_db, select + "WHERE " + c + " >= ?1 ORDER BY " + c + " LIMIT 1"};
        s.nthFrom = {m_db, select + "WHERE " + c + " >= ?1 ORDER BY " + c + " LIMIT 1 OFFSET ?2"};
        s.countBetween = {m_db, "SELECT count(*) FROM records WHERE " + c + " >= ?1 AND " + c + " < ?2"};
        s.allKeys = {m_db, "SELECT " + c + " FROM records WHERE " + c + " >= x'' ORDER BY " + c};
        s.stepAfter = {m_db, select + "WHERE " + c + " > ?1 ORDER BY " + c};
        s.stepBefore = {m_db, select + "WHERE " + c + " < ?1 ORDER BY " + c + " DESC"};
        s.stepFrom = {m_db, select + "WHERE " + c + " >= ?1 ORDER BY " + c};
        m_keyStatements.push_back(std::move(s));
    }

    std::string insertColumns = "pos, data", insertValues = "?1, ?2", updateSet = "data = ?2", keyColumns;
    int parameter = 3;
    for (size_t k = 0; k < m_layout.keys.size(); ++k) {
        std::vector<std::string> names{keyColumn(k)};
        if (!m_layout.keys[k].duplicates)
            names.push_back(uniqueColumn(k));
        for (const std::string &name : names) {
            const std::string p = std::string("?").append(std::to_string(parameter++));
            insertColumns += ", " + name;
            insertValues += ", " + p;
            updateSet += ", " + name + " = " + p;
        }
        keyColumns += (k ? ", " : "") + keyColumn(k);
    }
    m_selectByPosition = {m_db, select + "WHERE pos = ?1"};
    m_keysByPosition = {m_db, "SELECT data, " + keyColumns + " FROM records WHERE pos = ?1"};
    m_update = {m_db, "UPDATE records SET " + updateSet + " WHERE pos = ?1"};
    m_delete = {m_db, "DELETE FROM records WHERE pos = ?1 AND CAST(data AS BLOB) = ?2"};
    m_lastSequence = {m_db, "SELECT seq FROM sqlite_sequence WHERE name = 'records'"};
    m_setSequence = {m_db, "UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'records'"};
    m_dataVersion = {m_db, "PRAGMA data_version"};
    m_count = {m_db, "SELECT count(*) FROM records"};
    m_anyRecord = {m_db, "SELECT EXISTS (SELECT 1 FROM records)"};
    m_countDamaged = {m_db,
                      "SELECT count(*) FROM records WHERE length(CAST(data AS BLOB)) != "
                          + std::to_string(m_layout.recordLength)};
    m_begin = {m_db, "BEGIN IMMEDIATE"};
    m_beginRead = {m_db, "BEGIN"}; // takes no lock until the first read
    m_commit = {m_db, "COMMIT"};
    m_rollback = {m_db, "ROLLBACK"};
    // Prepared last: its success tells that every statement above found its tables.
    m_insert = {m_db, "INSERT INTO records(" + insertColumns + ") VALUES(" + insertValues + ")"};
    for (const KeyStatements &s : m_keyStatements)
        if (!s.allKeys.isValid() || !s.stepFrom.isValid())
            m_insert = {};
}

int RecordFile::validKey(int key) const
{
    if (!m_db)
        return status::FileNotOpen;
    return key >= 0 && size_t(key) < m_layout.keys.size() ? status::Success : status::InvalidKeyNumber;
}

int RecordFile::fail(int sqliteCode)
{
    const int cause = errno; // set by the system call SQLite's failed write made, whatever SQLite keeps of it
    switch (sqliteCode & 0xFF) {
    case SQLITE_CONSTRAINT:
        return status::DuplicateKey;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return status::FileLocked;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
        // The file cannot be trusted any more: stop using it.
        m_openError = "The record file " + m_path + " is damaged or unreadable: " + sqlite3_errmsg(m_db) + ".";
        closeDatabase();
        m_current = {};
        return status::FileNotOpen;
    default:
        break;
    }
    // SQLite's record of the system error serves where errno has moved on since.
    if (lackedRoom(sqliteCode, cause) || lackedRoom(sqliteCode, sqlite3_system_errno(m_db)))
        return answerDiskFull();
    // A failure that may pass (a read or write error, no memory, a file
    // made read-only): the file stays open and the next call may succeed.
    if (sqlite3_extended_errcode(m_db) == SQLITE_READONLY_DBMOVED)
        m_openError = removedWhileOpen(m_path);
    else if ((sqliteCode & 0xFF) == SQLITE_READONLY)
        m_openError = "The record file " + m_path + " is read-only.  The record was not stored";
    else
        m_openError = "The record file " + m_path + " could not be read or written: " + sqlite3_errstr(sqliteCode)
            + ".";
    return status::IoError;
}

int RecordFile::answerDiskFull()
{
    m_openError = diskFull();
    return status::DiskFull;
}

int RecordFile::positionOn(SqliteStatement &statement, std::string &record, bool keepStepping)
{
    const int rc = statement.step();
    if (rc == SQLITE_DONE) {
        statement.reset();
        return status::EndOfFile;
    }
    if (rc != SQLITE_ROW) {
        statement.reset();
        return fail(rc);
    }
    // A record of another length is damage (or another program's write):
    // refused, so that the buffer and the current record stay as they were.
    const int length = sqlite3_column_bytes(statement.get(), 1);
    if (length != m_layout.recordLength) {
        m_openError = "The record file " + m_path + " holds a damaged record at position "
            + std::to_string(statement.int64Column(0)) + ": it is " + std::to_string(length) + " bytes long, "
            + m_layout.table + " records are " + std::to_string(m_layout.recordLength) + ".";
        statement.reset();
        return status::FileNotOpen;
    }
    statement.blobColumn(1, record);
    m_current.data = record;
    m_current.valid = true;
    m_current.positioned = true;
    m_current.position = std::uint32_t(statement.int64Column(0));
    m_currentSeenAt = fileVersion();
    m_current.keys.resize(m_layout.keys.size());
    for (size_t k = 0; k < m_layout.keys.size(); ++k) {
        std::optional<std::string> &key = m_current.keys[k];
        if (!key)
            key.emplace();
        if (!statement.blobColumn(int(k) + 2, *key))
            key.reset();
    }
    if (!keepStepping)
        statement.reset();
    return status::Success;
}

void RecordFile::beginRead() { ++m_walks; }

void RecordFile::endRead()
{
    if (m_walks > 0 && --m_walks == 0)
        endReadTransaction();
}

// The read opens at a walk's first read, not at beginRead: a walk over a file
// that cannot be opened answers as single operations do.
bool RecordFile::inWalk()
{
    if (m_walks == 0 || m_inBatch || !m_db)
        return false;
    if (m_reading)
        return true;
    const int rc = m_beginRead.step();
    m_beginRead.reset();
    m_reading = rc == SQLITE_DONE;
    return m_reading;
}

// A statement left stepping would hold its read (and its old view of the
// file) open after the walk: every cursor is reset before the read ends.
void RecordFile::endReadTransaction()
{
    stopCursor();
    if (!m_reading)
        return;
    m_reading = false;
    const int rc = m_commit.step();
    m_commit.reset();
    if (rc != SQLITE_DONE)
        rollback();
}

void RecordFile::stopCursor()
{
    if (m_cursor.statement)
        m_cursor.statement->reset();
    m_cursor.statement = nullptr;
    m_cursor.key = -1;
}

int RecordFile::startCursor(int key, bool forward, SqliteStatement &statement, const std::string &from,
                            std::string &record)
{
    stopCursor();
    m_cursor.from = from;
    statement.bindStaticBlob(1, m_cursor.from);
    m_cursor.statement = &statement;
    m_cursor.key = key;
    m_cursor.forward = forward;
    const int s = positionOn(statement, record, true);
    if (s != status::Success) {
        stopCursor(); // positionOn reset it, or closed the file with it
        return s;
    }
    m_cursor.position = m_current.position;
    return s;
}

// Within one read and without a write, the row after the cursor's last one
// is the record after that one in the key's order, wherever the walk went
// in between: the cursor serves whenever it stands on the current record.
int RecordFile::walkOn(int key, bool forward, SqliteStatement &step, std::string &record)
{
    const bool standsHere = m_cursor.statement && m_cursor.key == key && m_cursor.forward == forward
        && m_current.position == m_cursor.position;
    if (!standsHere)
        return startCursor(key, forward, step, *m_current.keys[size_t(key)], record);
    const int s = positionOn(*m_cursor.statement, record, true);
    if (s != status::Success) {
        stopCursor();
        return s;
    }
    m_cursor.position = m_current.position;
    return s;
}

int RecordFile::seek(SqliteStatement &statement, const std::optional<std::string> &from, std::string &record)
{
    // A copy of its own: positionOn overwrites the current keys before the reset.
    m_seekFrom = from.value_or(std::string());
    statement.bindStaticBlob(1, m_seekFrom);
    return positionOn(statement, record);
}

int RecordFile::getFirst(int key, std::string &record)
{
    if (int s = open())
        return s;
    if (int s = validKey(key))
        return s;
    inWalk();
    return positionOn(m_keyStatements[size_t(key)].first, record);
}

int RecordFile::getLast(int key, std::string &record)
{
    if (int s = open())
        return s;
    if (int s = validKey(key))
        return s;
    inWalk();
    return positionOn(m_keyStatements[size_t(key)].last, record);
}

int RecordFile::withoutPlace(int key)
{
    // Moving on from no place: an empty order simply has no records.
    SqliteStatement &first = m_keyStatements[size_t(key)].first;
    const int rc = first.step();
    first.reset();
    if (rc == SQLITE_DONE)
        return status::EndOfFile;
    return rc == SQLITE_ROW ? status::NoCurrentRecord : fail(rc);
}

int RecordFile::getNext(int key, std::string &record)
{
    if (int s = open())
        return s;
    if (int s = validKey(key))
        return s;
    if (!m_current.positioned || !m_current.keys[size_t(key)])
        return withoutPlace(key);
    if (inWalk())
        return walkOn(key, true, m_keyStatements[size_t(key)].stepAfter, record);
    return seek(m_keyStatements[size_t(key)].next, m_current.keys[size_t(key)], record);
}

int RecordFile::getPrevious(int key, std::string &record)
{
    if (int s = open())
        return s;
    if (int s = validKey(key))
        return s;
    if (!m_current.positioned || !m_current.keys[size_t(key)])
        return withoutPlace(key);
    if (inWalk())
        return walkOn(key, false, m_keyStatements[size_t(key)].stepBefore, record);
    return seek(m_keyStatements[size_t(key)].previous, m_current.keys[size_t(key)], record);
}

int RecordFile::getGreaterOrEqual(int key, const std::string &keySource, std::string &record)
{
    if (int s = open())
        return s;
    if (int s = validKey(key))
        return s;
    if (keySource.size() != size_t(m_layout.recordLength))
        return status::DataBufferTooShort;
    const std::string from = withSequence(orderedKeyValue(m_layout.keys[size_t(key)], keySource.data()), 0);
    if (inWalk())
        return startCursor(key, true, m_keyStatements[size_t(key)].stepFrom, from, record);
    return seek(m_keyStatements[size_t(key)].greaterOrEqual, from, record);
}

int RecordFile::getDirect(std::uint32_t position, std::string &record)
{
    if (int s = open())
        return s;
    if (position == 0)
        return status::InvalidPosition;
    inWalk();
    m_selectByPosition.bindInt64(1, position);
    const int s = positionOn(m_selectByPosition, record);
    return s == status::EndOfFile ? status::InvalidPosition : s;
}

std::int64_t RecordFile::lastSequence()
{
    const int rc = m_lastSequence.step();
    std::int64_t value = rc == SQLITE_ROW ? m_lastSequence.int64Column(0) : rc == SQLITE_DONE ? 0 : -1;
    m_lastSequence.reset();
    return value;
}

int RecordFile::beginWrite()
{
    endReadTransaction(); // a walk's read would keep the write from starting
    const int rc = m_begin.step();
    m_begin.reset();
    if (rc != SQLITE_DONE)
        return fail(rc);
    // A file removed or replaced since it was opened takes a write and loses
    // it with its last descriptor; SQLite checks that only for files outside
    // write-ahead logging. With the write lock held the answer stays true.
    int moved = 0;
    if (sqlite3_file_control(m_db, "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved) {
        rollback();
        m_openError = removedWhileOpen(m_path);
        return status::IoError;
    }
    return status::Success;
}

void RecordFile::rollback()
{
    m_rollback.step();
    m_rollback.reset();
}

int RecordFile::commitOrRollback(int rc)
{
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
        rc = m_commit.step();
        m_commit.reset();
        if (rc == SQLITE_DONE)
            return status::Success;
    }
    const int cause = errno; // the rollback must not hide why the write failed
    rollback();
    errno = cause;
    return fail(rc);
}

void RecordFile::bindRow(SqliteStatement &statement, std::uint32_t position, const std::string &record,
                         const std::vector<std::optional<std::string>> &keys,
                         const std::vector<std::optional<std::string>> &unique) const
{
    auto bind = [&statement](int parameter, const std::optional<std::string> &value) {
        value ? statement.bindBlob(parameter, *value) : statement.bindNull(parameter);
    };
    statement.bindInt64(1, position);
    statement.bindBlob(2, record);
    int parameter = 3;
    for (size_t k = 0; k < keys.size(); ++k) {
        bind(parameter++, keys[k]);
        if (!m_layout.keys[k].duplicates)
            bind(parameter++, unique[k]);
    }
}

int RecordFile::insert(const std::string &record)
{
    if (int s = open())
        return s;
    if (record.size() != size_t(m_layout.recordLength))
        return status::DataBufferTooShort;

    std::vector<std::optional<std::string>> keys, unique;
    recordKeys(m_layout, record, keys, unique);

    // Inside a batch the batch's transaction holds the insert.
    auto finish = [this](int rc) {
        if (!m_inBatch)
            return commitOrRollback(rc);
        return rc == SQLITE_DONE ? status::Success : fail(rc);
    };
    if (!m_inBatch)
        if (int s = beginWrite())
            return s;
    // A batch holds the write lock throughout: its positions follow on without asking the file.
    const std::int64_t sequence = m_inBatch ? std::int64_t(m_batchNextPosition) - 1 : lastSequence();
    if (sequence < 0)
        return finish(SQLITE_IOERR);
    if (sequence >= std::numeric_limits<std::int32_t>::max())
        return finish(SQLITE_FULL); // every 32-bit position has been used
    const std::uint32_t position = std::uint32_t(sequence + 1);
    for (auto &key : keys)
        if (key)
            key = withSequence(*key, position);

    bindRow(m_insert, position, record, keys, unique);
    int rc = m_insert.step();
    m_insert.reset();
    if (rc == SQLITE_DONE && !m_inBatch)
        rc = countInKeptSamples({}, keys);
    if (int s = finish(rc))
        return s;
    if (m_inBatch)
        ++m_batchNextPosition;
    countKeysIn(m_samples, keys, +1);
    m_current.valid = m_current.positioned = true;
    m_current.position = position;
    m_current.data = record;
    m_current.keys = std::move(keys);
    m_currentSeenAt = fileVersion();
    return status::Success;
}

int RecordFile::update(std::string &record)
{
    if (int s = open())
        return s;
    if (!m_current.valid)
        return status::NoCurrentRecord;
    if (record.size() != size_t(m_layout.recordLength))
        return status::DataBufferTooShort;

    std::vector<std::optional<std::string>> values, unique;
    recordKeys(m_layout, record, values, unique);

    if (m_inBatch)
        return status::InvalidOperation;
    if (int s = beginWrite())
        return s;

    // The stored key values: a value that does not change keeps its place
    // among equal values; a changed one goes to the end of its new group.
    m_keysByPosition.bindInt64(1, m_current.position);
    int rc = m_keysByPosition.step();
    if (rc != SQLITE_ROW || m_keysByPosition.blobColumn(0) != m_current.data) {
        m_keysByPosition.reset();
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            return commitOrRollback(rc);
        return answerChangedRecord(record);
    }
    std::vector<std::optional<std::string>> keys(values.size());
    std::int64_t newSequence = 0;
    for (size_t k = 0; k < values.size(); ++k) {
        if (!values[k])
            continue;
        if (!m_keysByPosition.isNullColumn(int(k) + 1)) {
            std::string stored = m_keysByPosition.blobColumn(int(k) + 1);
            if (stored.size() == values[k]->size() + 8 && stored.compare(0, values[k]->size(), *values[k]) == 0) {
                keys[k] = std::move(stored);
                continue;
            }
        }
        if (newSequence == 0)
            newSequence = lastSequence() + 1;
        keys[k] = withSequence(*values[k], std::uint64_t(newSequence));
    }
    m_keysByPosition.reset();

    bindRow(m_update, m_current.position, record, keys, unique);
    rc = m_update.step();
    m_update.reset();
    if (rc == SQLITE_DONE && newSequence > 0) {
        m_setSequence.bindInt64(1, newSequence);
        rc = m_setSequence.step();
        m_setSequence.reset();
    }
    if (rc == SQLITE_DONE)
        rc = countInKeptSamples(m_current.keys, keys);
    if (int s = commitOrRollback(rc))
        return s;
    countKeysIn(m_samples, m_current.keys, -1);
    countKeysIn(m_samples, keys, +1);
    m_current.keys = std::move(keys);
    m_current.data = record;
    m_currentSeenAt = fileVersion();
    return status::Success;
}

int RecordFile::remove(std::string &record)
{
    if (int s = open())
        return s;
    if (!m_current.valid)
        return status::NoCurrentRecord;
    if (m_inBatch)
        return status::InvalidOperation;
    // Inside a transaction of its own, so that a file removed or replaced
    // since it was opened refuses the delete as it refuses other writes.
    if (int s = beginWrite())
        return s;
    m_delete.bindInt64(1, m_current.position);
    m_delete.bindBlob(2, m_current.data);
    int rc = m_delete.step();
    m_delete.reset();
    if (rc == SQLITE_DONE && sqlite3_changes(m_db) == 0)
        return answerChangedRecord(record);
    if (rc == SQLITE_DONE)
        rc = countInKeptSamples(m_current.keys, {});
    if (int s = commitOrRollback(rc))
        return s;
    countKeysIn(m_samples, m_current.keys, -1);
    // GetNext and GetPrevious still move from where the record stood.
    m_current.valid = false;
    return status::Success;
}

// Called inside the write that found the current record changed or gone, and
// ends it. Only another connection's commit changes a record between its read
// here and a write: without one, the file was damaged where SQLite does not
// look, and is not used any further.
int RecordFile::answerChangedRecord(std::string &record)
{
    const bool anotherWrote = m_currentSeenAt < 0 || fileVersion() != m_currentSeenAt;
    rollback();
    if (anotherWrote)
        return answerConflict(*this, m_current, m_openError, record);
    m_openError = "The record file " + m_path + " is damaged: the record at position "
        + std::to_string(m_current.position) + " is not as it was read, and no other program has written to the file "
        + "since.";
    closeDatabase();
    m_current = {};
    return status::FileNotOpen;
}

// Moves with every commit to the file, this connection's own included, as
// SQLite sees them when it starts a read or a write; -1 when it cannot tell.
// Cheaper than PRAGMA data_version, which runs a statement.
std::int64_t RecordFile::fileVersion()
{
    unsigned version = 0;
    return sqlite3_file_control(m_db, "main", SQLITE_FCNTL_DATA_VERSION, &version) == SQLITE_OK ? std::int64_t(version)
                                                                                                : -1;
}

int RecordFile::count(std::int64_t &result)
{
    inWalk();
    return countWith(m_count, result);
}

int RecordFile::countDamaged(std::int64_t &result)
{
    inWalk();
    return countWith(m_countDamaged, result);
}

int RecordFile::countWith(SqliteStatement &statement, std::int64_t &result)
{
    if (int s = open())
        return s;
    const int rc = statement.step();
    if (rc != SQLITE_ROW) {
        statement.reset();
        return fail(rc);
    }
    result = statement.int64Column(0);
    statement.reset();
    return status::Success;
}

int RecordFile::beginBatch()
{
    if (int s = open())
        return s;
    if (m_inBatch)
        return status::InvalidOperation;
    endReadTransaction(); // the log is left only outside any transaction
    std::int64_t anyRecord = 1;
    m_batchWithoutLog = countWith(m_anyRecord, anyRecord) == status::Success && !anyRecord && leaveWriteAheadLog();
    if (int s = beginWrite()) {
        endBatchSettings();
        return s;
    }
    SqliteStatement cacheSize(m_db, "PRAGMA cache_size");
    m_cacheSizeBefore = cacheSize.step() == SQLITE_ROW ? cacheSize.int64Column(0) : -2000;
    exec(("PRAGMA cache_size=-" + std::to_string(BatchCacheKiB)).c_str());
    exec(("PRAGMA threads=" + std::to_string(BatchSortThreads)).c_str());
    m_batchDuplicate = 0;
    m_batchFirstPosition = m_batchNextPosition = std::uint32_t(lastSequence() + 1);
    // The batch's inserts are not counted into the samples the file keeps.
    const int forgotten = m_keptSamples.forgetAll();
    if (int s = forgotten == SQLITE_DONE ? dropIndexesOfEmptyFile() : fail(forgotten)) {
        rollback();
        endBatchSettings();
        return s;
    }
    m_inBatch = true;
    return status::Success;
}

// An empty file is filled faster without its write-ahead log: the batch
// writes each page once, straight into the file, and the rollback journal
// holds only the few pages the empty file had (the log would take every page,
// then copy it into the file at the checkpoint). Readers wait for the batch
// instead of seeing the empty file. Only possible while no other connection
// has the file open; then the batch keeps the log.
bool RecordFile::leaveWriteAheadLog()
{
    sqlite3_busy_timeout(m_db, 0);
    SqliteStatement mode(m_db, "PRAGMA journal_mode=DELETE");
    const bool left = mode.step() == SQLITE_ROW && mode.blobColumn(0) == "delete";
    sqlite3_busy_timeout(m_db, lockWaitMs());
    return left;
}

// Puts back what a batch changed. A file that cannot take its log back at
// once (a reader holds it) stays as it is; the next open brings the log back.
void RecordFile::endBatchSettings()
{
    if (m_cacheSizeBefore)
        exec(("PRAGMA cache_size=" + std::to_string(m_cacheSizeBefore)).c_str());
    m_cacheSizeBefore = 0;
    exec("PRAGMA threads=0");
    if (m_batchWithoutLog)
        exec("PRAGMA journal_mode=WAL");
    m_batchWithoutLog = false;
}

int RecordFile::commitBatch()
{
    if (!m_inBatch)
        return status::InvalidOperation;
    m_inBatch = false;
    const int built = buildDroppedIndexes();
    const int s = built ? (rollback(), built) : commitOrRollback(SQLITE_OK);
    m_droppedIndexes.clear();
    endBatchSettings();
    if (s) {
        for (KeyOrderSamples &samples : m_samples)
            samples.clear(); // they counted inserts that were rolled back
        m_current = {};
    }
    return s;
}

void RecordFile::rollbackBatch()
{
    if (!m_inBatch)
        return;
    m_inBatch = false;
    m_droppedIndexes.clear();
    rollback();
    endBatchSettings();
    for (KeyOrderSamples &samples : m_samples)
        samples.clear();
    m_current = {};
}

// Filling an empty file, one sorted build of each index at the end is far
// faster than keeping them in order record by record. Dropped inside the
// batch's transaction, so a rollback or a crash brings them back.
int RecordFile::dropIndexesOfEmptyFile()
{
    std::int64_t anyRecord = 0;
    if (int s = countWith(m_anyRecord, anyRecord))
        return s;
    if (anyRecord)
        return status::Success;
    std::vector<std::string> names;
    SqliteStatement indexes(m_db,
                            "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND tbl_name = 'records' "
                            "AND sql IS NOT NULL");
    int rc;
    while ((rc = indexes.step()) == SQLITE_ROW) {
        names.push_back(indexes.blobColumn(0));
        m_droppedIndexes.push_back(indexes.blobColumn(1));
    }
    indexes = {};
    // The prepared statements name the indexes only through the table, so they stay valid.
    for (size_t i = 0; rc == SQLITE_DONE && i < names.size(); ++i)
        if (exec(("DROP INDEX \"" + names[i] + "\"").c_str()) != SQLITE_OK)
            rc = sqlite3_errcode(m_db);
    if (rc != SQLITE_DONE) {
        m_droppedIndexes.clear();
        return fail(rc);
    }
    for (KeyOrderSamples &samples : m_samples)
        samples.clear();
    return status::Success;
}

// Builds the indexes dropped at the start of the batch. A unique one that
// finds a duplicate value answers 5 and names the batch's insert that
// brought it: the second record, in position order, of the earliest pair.
int RecordFile::buildDroppedIndexes()
{
    for (const std::string &sql : m_droppedIndexes) {
        const int rc = exec(sql.c_str());
        if (rc == SQLITE_OK)
            continue;
        if ((rc & 0xFF) != SQLITE_CONSTRAINT)
            return fail(rc);
        for (size_t k = 0; k < m_layout.keys.size(); ++k) {
            if (m_layout.keys[k].duplicates)
                continue;
            const std::string u = uniqueColumn(k);
            SqliteStatement second(m_db,
                                   "SELECT min(pos) FROM (SELECT pos, row_number() OVER (PARTITION BY " + u
                                       + " ORDER BY pos) AS n FROM records WHERE " + u + " IS NOT NULL) WHERE n = 2");
            if (second.step() == SQLITE_ROW && !second.isNullColumn(0)) {
                const std::int64_t at = second.int64Column(0) - m_batchFirstPosition + 1;
                m_batchDuplicate = m_batchDuplicate ? std::min(m_batchDuplicate, at) : at;
            }
        }
        return status::DuplicateKey;
    }
    return status::Success;
}

int RecordFile::ensureSamples(int key, bool countAgain)
{
    KeyOrderSamples &samples = m_samples[size_t(key)];
    int rc = m_dataVersion.step();
    const std::int64_t dataVersion = rc == SQLITE_ROW ? m_dataVersion.int64Column(0) : -1;
    m_dataVersion.reset();
    if (rc != SQLITE_ROW)
        return fail(rc);
    // data_version changes only with another connection's writes; this
    // file's own writes keep the samples current as they go, in memory and
    // in the file, and so do other programs' writes in the file.
    if (samples.version == dataVersion && !countAgain)
        return status::Success;
    if (countAgain || !m_keptSamples.load(key, samples)) {
        // Inside a walk or a batch the file is not written for samples.
        rc = SQLITE_DONE;
        if (m_walks > 0 || m_inBatch || !scanAndKeepOrder(key, rc))
            rc = scanOrder(key);
        if (rc != SQLITE_DONE)
            return fail(rc);
    }
    samples.version = dataVersion;
    return status::Success;
}

int RecordFile::scanOrder(int key)
{
    KeyOrderSamples &samples = m_samples[size_t(key)];
    ++m_orderScans;
    samples.start();
    SqliteStatement &all = m_keyStatements[size_t(key)].allKeys;
    int rc;
    while ((rc = all.step()) == SQLITE_ROW)
        samples.addInOrder(all.blobColumn(0));
    all.reset();
    if (rc != SQLITE_DONE)
        samples.clear();
    return rc;
}

// Keeping the samples is worth no wait: a file another program is writing,
// or one that cannot be written, is scanned without keeping them.
bool RecordFile::scanAndKeepOrder(int key, int &scanned)
{
    endReadTransaction();
    sqlite3_busy_timeout(m_db, 0);
    const int begun = m_begin.step();
    m_begin.reset();
    sqlite3_busy_timeout(m_db, lockWaitMs());
    if (begun != SQLITE_DONE)
        return false;
    const bool seenNow = m_currentSeenAt == fileVersion();
    // With the write lock held, the scan and the samples kept are of the same records.
    if ((scanned = scanOrder(key)) != SQLITE_DONE) {
        rollback();
        return true;
    }
    int rc = exec(KeySampleTable::creatingStatements());
    if (rc == SQLITE_OK && m_keptSamples.ready())
        rc = m_keptSamples.save(key, m_samples[size_t(key)], lastSequence());
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
        rc = m_commit.step();
        m_commit.reset();
    }
    if (rc != SQLITE_DONE)
        rollback(); // the samples in memory stand; the next open scans again
    // This connection's own commit says nothing of the current record.
    if (seenNow)
        m_currentSeenAt = fileVersion();
    return true;
}

int RecordFile::countInKeptSamples(const std::vector<std::optional<std::string>> &out,
                                   const std::vector<std::optional<std::string>> &in)
{
    const std::int64_t sequence = lastSequence();
    return sequence < 0 ? SQLITE_IOERR : m_keptSamples.countChange(out, in, sequence);
}

int RecordFile::percentage(int key, int &result)
{
    result = 0;
    if (int s = open())
        return s;
    if (int s = validKey(key))
        return s;
    if (!m_current.valid || !m_current.keys[size_t(key)])
        return status::NoCurrentRecord;
    inWalk();
    if (int s = ensureSamples(key))
        return s;
    const KeyOrderSamples &samples = m_samples[size_t(key)];
    const std::string &at = *m_current.keys[size_t(key)];
    if (samples.total() <= 1)
        return status::Success;

    const auto bucket = samples.bucketOf(at);
    SqliteStatement &between = m_keyStatements[size_t(key)].countBetween;
    between.bindBlob(1, bucket.bound);
    between.bindBlob(2, at);
    const int rc = between.step();
    const std::int64_t inBucket = rc == SQLITE_ROW ? between.int64Column(0) : 0;
    between.reset();
    if (rc != SQLITE_ROW)
        return fail(rc);
    result = samples.percentageOfRank(bucket.valuesBefore + inBucket);
    return status::Success;
}

int RecordFile::setPercentage(int key, int value, std::string &record)
{
    if (int s = open())
        return s;
    if (int s = validKey(key))
        return s;
    inWalk();
    // Kept samples that still count records an older program deleted (its
    // deletes leave the stamp as it was) place some ranks past the end: the
    // order is then counted again, once.
    int s = status::EndOfFile;
    for (bool countAgain : {false, true}) {
        if (int e = ensureSamples(key, countAgain))
            return e;
        const KeyOrderSamples &samples = m_samples[size_t(key)];
        if (samples.total() == 0)
            return status::EndOfFile;
        const auto place = samples.placeOfRank(samples.rankOfPercentage(value));
        SqliteStatement &nth = m_keyStatements[size_t(key)].nthFrom;
        nth.bindBlob(1, place.bound);
        nth.bindInt64(2, place.offset);
        if ((s = positionOn(nth, record)) != status::EndOfFile)
            break;
    }
    return s;
}

} // namespace records
