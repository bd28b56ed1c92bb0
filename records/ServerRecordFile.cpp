#include "ServerRecordFile.h"

#include "KeyCodec.h"
#include "Status.h"
#include "StoreMessages.h"

#include <limits>

namespace records {

namespace {

constexpr const char *FormatVersion = "2";
// Percentage and SetPercentage count again after a write of another user's
// announced meanwhile; under a stream of such writes they answer after this many.
constexpr int MostPlaceAttempts = 3;
// The state of a statement that waited for a lock longer than lock_timeout.
const std::string LockTimeout = "55P03";

ServerRecordFile::PasswordSource &passwordSource()
{
    static ServerRecordFile::PasswordSource source;
    return source;
}

std::string keyColumn(size_t k) { return "k" + std::to_string(k); }
std::string uniqueColumn(size_t k) { return "u" + std::to_string(k); }
std::string parameter(int n) { return "$" + std::to_string(n) + "::bytea"; }

// Two programs creating the same file take turns under this lock.
const PgStatement &fileLock()
{
    static const PgStatement lock("SELECT pg_advisory_xact_lock(hashtext('record file ' || $1))");
    return lock;
}

const PgStatement &fileExists()
{
    static const PgStatement exists("SELECT 1 FROM pg_namespace WHERE nspname = $1");
    return exists;
}

} // namespace

void ServerRecordFile::setPasswordSource(PasswordSource source) { passwordSource() = std::move(source); }

ServerRecordFile::ServerRecordFile(const RecordLayout &layout, std::string location)
    : m_layout(layout), m_location(std::move(location))
{}

std::string ServerRecordFile::fileShown() const { return m_address->fileName + " on the server " + m_address->shown; }

std::string ServerRecordFile::where() const { return "The record file " + fileShown(); }

int ServerRecordFile::open()
{
    if (m_ready && m_connection.isConnected())
        return status::Success;
    if (m_refused)
        return status::FileNotOpen;
    if (!m_address) {
        m_address = ServerAddress::parse(m_location, m_openError);
        if (!m_address) {
            m_refused = true;
            return status::FileNotOpen;
        }
    }
    if (int s = connect())
        return s;
    if (int s = createOrCheckTables()) {
        m_connection.disconnect();
        return s;
    }
    // Other users' writes are announced on the file's channel (announceWrite):
    // Percentage counts again after them.
    if (const PgResult listen = m_connection.exec("LISTEN " + m_schema); !listen.ok()) {
        m_openError = where() + " cannot be followed: " + listen.message() + ".";
        m_connection.disconnect();
        return status::FileNotOpen;
    }
    for (KeyOrderSamples &samples : m_samples)
        samples.clear();
    m_ready = m_everConnected = true;
    return status::Success;
}

int ServerRecordFile::connect()
{
    std::string error;
    if (m_connection.connect(m_address->database, std::nullopt, error))
        return status::Success;
    if (m_connection.neededPassword() && passwordSource())
        if (const auto password = passwordSource()(m_address->database))
            if (m_connection.connect(m_address->database, password, error))
                return status::Success;
    m_openError = m_address->connectProblem(error, m_connection.neededPassword(), "~/.pgpass or the keyring");
    if (m_everConnected && m_openError.find("cannot be reached") != std::string::npos)
        m_openError = "The connection to the record server " + m_address->shown
            + " was lost and cannot be made again now: " + error + ".  Please try again";
    return status::FileNotOpen;
}

int ServerRecordFile::ready()
{
    if (m_ready && m_connection.isConnected()) {
        // A connection the server closed while it was idle (a restart) is
        // noticed here, before a statement is sent on it.
        othersWroteMeanwhile();
        if (m_connection.isConnected())
            return status::Success;
    }
    if (m_ready) {
        loseBatch("the server closed the connection");
        m_connection.disconnect();
    }
    return reconnect();
}

std::string ServerRecordFile::tableSetSql() const
{
    const std::string &s = m_schema;
    std::string columns = "pos integer PRIMARY KEY, data bytea NOT NULL";
    std::string indexes;
    for (size_t k = 0; k < m_layout.keys.size(); ++k) {
        columns += ", " + keyColumn(k) + " bytea";
        indexes += "CREATE INDEX ON " + s + ".records(" + keyColumn(k) + ");";
        if (!m_layout.keys[k].duplicates) {
            columns += ", " + uniqueColumn(k) + " bytea";
            indexes += "CREATE UNIQUE INDEX ON " + s + ".records(" + uniqueColumn(k) + ");";
        }
    }
    return "CREATE SCHEMA " + s + ";" + "CREATE TABLE " + s + ".meta(name text PRIMARY KEY, value text NOT NULL);"
        + "CREATE SEQUENCE " + s + ".positions AS integer;" + "CREATE TABLE " + s + ".records(" + columns + ");"
        + indexes + "INSERT INTO " + s + ".meta VALUES ('format', '" + FormatVersion + "'), ('file', "
        + m_connection.literal(m_layout.fileName) + "), ('layout', " + m_connection.literal(m_layout.signature())
        + ");";
}

// A missing file is created empty, as on disk. Two programs creating the same
// file at once take turns: the second finds the first one's tables.
int ServerRecordFile::createOrCheckTables()
{
    m_schema = m_connection.identifier(m_address->fileName);
    buildSql();
    PgResult r;
    auto refuse = [this, &r](const std::string &why) {
        m_openError = r.state() == LockTimeout ? inUseByAnotherProgram(fileShown(), r.message()) : why;
        m_connection.exec("ROLLBACK");
        return status::FileNotOpen;
    };
    const PgValue name{m_address->fileName, false};
    r = m_connection.exec("BEGIN");
    if (r.ok())
        r = m_connection.run(fileLock(), {name});
    if (!r.ok())
        return refuse(where() + " cannot be opened: " + r.message() + ".");
    r = m_connection.run(fileExists(), {name});
    if (r.ok() && r.rows() == 0 && !(r = m_connection.exec(tableSetSql())).ok())
        return refuse(where() + " cannot be created: " + r.message() + ".");
    if (!r.ok() || !(r = m_connection.exec("COMMIT")).ok())
        return refuse(where() + " cannot be opened: " + r.message() + ".");

    const PgResult meta = m_connection.exec("SELECT name, value FROM " + m_schema + ".meta");
    if (!meta.ok()) {
        m_refused = meta.state() == "42P01";
        m_openError = m_refused
            ? "The schema " + m_address->fileName + " in " + m_address->shown + " is not a record file of this program."
            : where() + " cannot be read: " + meta.message() + ".";
        return status::FileNotOpen;
    }
    std::optional<std::string> format, layout;
    for (int row = 0; row < meta.rows(); ++row) {
        const std::string key = meta.bytes(row, 0);
        if (key == "format")
            format = meta.bytes(row, 1);
        else if (key == "layout")
            layout = meta.bytes(row, 1);
    }
    m_refused = true; // what follows does not pass with time
    if (format != FormatVersion) {
        m_openError = where() + " has format " + format.value_or("(none)") + ", which this program does not read.";
        return status::FileNotOpen;
    }
    if (layout != m_layout.signature()) {
        m_openError = where() + " does not hold " + m_layout.table + " records (its layout is "
            + layout.value_or("(none)") + ").";
        return status::FileNotOpen;
    }
    m_refused = false;
    return status::Success;
}

void ServerRecordFile::buildSql()
{
    const std::string records = m_schema + ".records";
    const std::string positions = m_connection.literal(m_schema + ".positions");
    std::string columns = "pos, data";
    for (size_t k = 0; k < m_layout.keys.size(); ++k)
        columns += ", " + keyColumn(k);
    const std::string select = "SELECT " + columns + " FROM " + records + " ";

    m_sql = {};
    m_samples.assign(m_layout.keys.size(), {});
    for (size_t k = 0; k < m_layout.keys.size(); ++k) {
        const std::string c = keyColumn(k);
        m_sql.first.emplace_back(select + "WHERE " + c + " IS NOT NULL ORDER BY " + c + " LIMIT 1");
        m_sql.last.emplace_back(select + "WHERE " + c + " IS NOT NULL ORDER BY " + c + " DESC LIMIT 1");
        m_sql.next.emplace_back(select + "WHERE " + c + " > $1 ORDER BY " + c + " LIMIT 1");
        m_sql.previous.emplace_back(select + "WHERE " + c + " < $1 ORDER BY " + c + " DESC LIMIT 1");
        m_sql.greaterOrEqual.emplace_back(select + "WHERE " + c + " >= $1 ORDER BY " + c + " LIMIT 1");
        m_sql.nthFrom.emplace_back(select + "WHERE " + c + " >= $1 ORDER BY " + c + " LIMIT 1 OFFSET $2");
        m_sql.pageAfter.emplace_back(select + "WHERE " + c + " > $1 ORDER BY " + c + " LIMIT $2");
        m_sql.pageBefore.emplace_back(select + "WHERE " + c + " < $1 ORDER BY " + c + " DESC LIMIT $2");
        m_sql.pageFrom.emplace_back(select + "WHERE " + c + " >= $1 ORDER BY " + c + " LIMIT $2");
        m_sql.countBetween.emplace_back("SELECT count(*) FROM " + records + " WHERE " + c + " >= $1 AND " + c
                                        + " < $2");
        // Every 256th value of the order, and the last one, which tells how many there are.
        m_sql.bounds.emplace_back("SELECT v, n FROM (SELECT " + c + " AS v, row_number() OVER (ORDER BY " + c
                                  + ") - 1 AS n, lead(" + c + ") OVER (ORDER BY " + c + ") IS NULL AS last FROM "
                                  + records + " WHERE " + c + " IS NOT NULL) o WHERE n % "
                                  + std::to_string(KeyOrderSamples::SampleEvery) + " = 0 OR last ORDER BY n");
    }

    // Insert: the position comes from the file's sequence and follows each
    // key value, keeping equal values in the order they came.
    std::string insertColumns = "pos, data", insertValues = "p, $1::bytea";
    // Update: a key value that does not change keeps its place among equal
    // values; a changed one takes a new number and goes to the end of its group.
    std::string updateSet = "data = $2::bytea", returning;
    int insertParameter = 2, updateParameter = 3;
    for (size_t k = 0; k < m_layout.keys.size(); ++k) {
        const std::string c = keyColumn(k);
        const std::string iv = parameter(insertParameter++), uv = parameter(updateParameter++);
        insertColumns += ", " + c;
        insertValues += ", " + iv + " || int8send(p)";
        updateSet += ", " + c + " = CASE WHEN " + uv + " IS NULL THEN NULL WHEN length(" + c + ") = length(" + uv
            + ") + 8 AND substring(" + c + " FROM 1 FOR length(" + uv + ")) = " + uv + " THEN " + c + " ELSE " + uv
            + " || int8send(nextval(" + positions + ")) END";
        returning += (k ? ", " : "") + c;
        if (!m_layout.keys[k].duplicates) {
            insertColumns += ", " + uniqueColumn(k);
            insertValues += ", " + parameter(insertParameter++);
            updateSet += ", " + uniqueColumn(k) + " = " + parameter(updateParameter++);
        }
    }
    m_sql.insert = PgStatement("INSERT INTO " + records + "(" + insertColumns + ") SELECT " + insertValues
                               + " FROM (SELECT nextval(" + positions + ") AS p) s RETURNING pos");
    m_sql.update = PgStatement("UPDATE " + records + " SET " + updateSet + " WHERE pos = $1 AND data = "
                               + parameter(updateParameter) + " RETURNING " + returning);
    m_sql.remove = PgStatement("DELETE FROM " + records + " WHERE pos = $1 AND data = $2::bytea");
    m_sql.byPosition = PgStatement(select + "WHERE pos = $1");
    m_sql.count = PgStatement("SELECT count(*) FROM " + records);
    m_sql.countDamaged = PgStatement("SELECT count(*) FROM " + records + " WHERE length(data) <> "
                                     + std::to_string(m_layout.recordLength));
}

int ServerRecordFile::validKey(int key)
{
    if (int s = ready())
        return s;
    return key >= 0 && size_t(key) < m_layout.keys.size() ? status::Success : status::InvalidKeyNumber;
}

int ServerRecordFile::fail(const PgResult &result, bool writing)
{
    // A failed statement spoils the walk's transaction: the next read starts another.
    if (m_walkOpen && !m_connection.isBroken()) {
        m_walkOpen = false;
        m_connection.exec("ROLLBACK");
    }
    if (m_connection.isBroken()) {
        m_openError = "The connection to the record server " + m_address->shown + " was lost (" + result.message()
            + ")." + (writing ? "  The change may not have been stored: read the record again to see." : "")
            + "  The program connects again at the next operation";
        m_connection.disconnect();
        m_ready = false;
        if (m_inBatch) {
            loseBatch(result.message());
            m_openError = m_batchLostWhy;
        }
        return status::IoError;
    }
    const std::string state = result.state();
    if (state == "23505")
        return status::DuplicateKey;
    if (state == "2200H" || state == "53100")
        return status::DiskFull; // every position has been used, or the server's disk is full
    // Another session held a lock longer than the connection waits, or the
    // server undid a statement that met another's (serialization, deadlock).
    if (state == LockTimeout || state == "40001" || state == "40P01") {
        m_openError = inUseByAnotherProgram(fileShown(), result.message());
        return status::FileLocked;
    }
    if (state == "42P01" || state == "3F000") {
        m_openError = where() + " was removed while the program ran (" + result.message() + ").";
        m_refused = true;
        m_ready = false;
        m_connection.disconnect();
        m_current = {};
        return status::FileNotOpen;
    }
    m_openError = where() + " could not be read or written: " + result.message() + ".";
    return status::IoError;
}

int ServerRecordFile::positionOn(const PgResult &result, std::string &record, int row)
{
    if (!result.ok())
        return fail(result, false);
    if (result.rows() <= row)
        return status::EndOfFile;
    // A record of another length is damage: refused, so that the buffer and
    // the current record stay as they were.
    const std::string data = result.bytes(row, 1);
    if (data.size() != size_t(m_layout.recordLength)) {
        m_openError = where() + " holds a damaged record at position " + std::to_string(result.integer(row, 0))
            + ": it is " + std::to_string(data.size()) + " bytes long, " + m_layout.table + " records are "
            + std::to_string(m_layout.recordLength) + ".";
        return status::FileNotOpen;
    }
    record = data;
    m_current.data = data;
    m_current.valid = m_current.positioned = true;
    m_current.position = std::uint32_t(result.integer(row, 0));
    m_current.keys.assign(m_layout.keys.size(), std::nullopt);
    for (size_t k = 0; k < m_layout.keys.size(); ++k)
        if (!result.isNull(row, int(k) + 2))
            m_current.keys[k] = result.bytes(row, int(k) + 2);
    return status::Success;
}

namespace {

// A walk's first page is small (an invoice's few lines); each next one twice
// the last, up to the largest.
constexpr int FirstPageSize = 8;
constexpr int LargestPageSize = 512;

} // namespace

void ServerRecordFile::endRead()
{
    if (m_walks > 0 && --m_walks == 0)
        endWalkTransaction();
}

void ServerRecordFile::joinWalk()
{
    if (m_walks == 0 || m_walkOpen || m_inBatch || !m_connection.isConnected())
        return;
    m_walkOpen = m_connection.exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY").ok();
}

void ServerRecordFile::endWalkTransaction()
{
    m_page = {};
    if (!m_walkOpen)
        return;
    m_walkOpen = false;
    if (m_connection.isConnected())
        m_connection.exec("COMMIT");
}

int ServerRecordFile::readPage(int key, bool forward, const PgStatement &statement, const std::string &from, int size,
                               std::string &record)
{
    m_page = {};
    PgResult rows;
    if (int s = runRead(statement, {PgValue::blob(from), PgValue::number(size)}, rows))
        return s;
    if (const int s = positionOn(rows, record))
        return s;
    m_page = {std::move(rows), key, forward, 0, size};
    return status::Success;
}

int ServerRecordFile::walkOn(int key, bool forward, std::string &record)
{
    const std::string &from = *m_current.keys[size_t(key)];
    const auto &pages = forward ? m_sql.pageAfter : m_sql.pageBefore;
    const bool standsHere = m_page.key == key && m_page.forward == forward && m_page.at >= 0
        && m_current.position == std::uint32_t(m_page.rows.integer(m_page.at, 0));
    if (!standsHere)
        return readPage(key, forward, pages[size_t(key)], from, FirstPageSize, record);
    if (m_page.at + 1 < m_page.rows.rows()) {
        const int s = positionOn(m_page.rows, record, m_page.at + 1);
        if (s == status::Success)
            ++m_page.at;
        return s;
    }
    // A page shorter than asked ended the order when it was read.
    if (m_page.rows.rows() < m_page.size)
        return status::EndOfFile;
    return readPage(key, forward, pages[size_t(key)], from, std::min(m_page.size * 2, LargestPageSize), record);
}

int ServerRecordFile::reconnect()
{
    m_ready = false;
    m_walkOpen = false; // the transaction went with the connection
    const int s = open();
    return s && m_everConnected && !m_refused ? status::IoError : s;
}

int ServerRecordFile::runRead(PgStatement statement, const std::vector<PgValue> &values, PgResult &result)
{
    joinWalk();
    result = m_connection.run(statement, values);
    // A connection the server closed while it was idle (a restart) shows only
    // when it is used: a read, which changes nothing, is tried once more on a
    // new one; not inside a batch, whose transaction went with the connection.
    if (!result.ok() && m_connection.isBroken() && !m_inBatch) {
        if (int s = reconnect())
            return s;
        joinWalk(); // the walk goes on in a new transaction of the new connection
        result = m_connection.run(statement, values);
    }
    return status::Success;
}

int ServerRecordFile::read(PgStatement statement, const std::vector<PgValue> &values, std::string &record)
{
    PgResult result;
    if (int s = runRead(std::move(statement), values, result))
        return s;
    return positionOn(result, record);
}

int ServerRecordFile::getFirst(int key, std::string &record)
{
    if (int s = validKey(key))
        return s;
    return read(m_sql.first[size_t(key)], {}, record);
}

int ServerRecordFile::getLast(int key, std::string &record)
{
    if (int s = validKey(key))
        return s;
    return read(m_sql.last[size_t(key)], {}, record);
}

int ServerRecordFile::withoutPlace(int key)
{
    // Moving on from no place: an empty order simply has no records.
    PgResult r;
    if (int s = runRead(m_sql.first[size_t(key)], {}, r))
        return s;
    if (!r.ok())
        return fail(r, false);
    return r.rows() == 0 ? status::EndOfFile : status::NoCurrentRecord;
}

int ServerRecordFile::getNext(int key, std::string &record)
{
    if (int s = validKey(key))
        return s;
    if (!m_current.positioned || !m_current.keys[size_t(key)])
        return withoutPlace(key);
    if (m_walks > 0 && !m_inBatch)
        return walkOn(key, true, record);
    return read(m_sql.next[size_t(key)], {PgValue::blob(m_current.keys[size_t(key)])}, record);
}

int ServerRecordFile::getPrevious(int key, std::string &record)
{
    if (int s = validKey(key))
        return s;
    if (!m_current.positioned || !m_current.keys[size_t(key)])
        return withoutPlace(key);
    if (m_walks > 0 && !m_inBatch)
        return walkOn(key, false, record);
    return read(m_sql.previous[size_t(key)], {PgValue::blob(m_current.keys[size_t(key)])}, record);
}

int ServerRecordFile::getGreaterOrEqual(int key, const std::string &keySource, std::string &record)
{
    if (int s = validKey(key))
        return s;
    if (keySource.size() != size_t(m_layout.recordLength))
        return status::DataBufferTooShort;
    const std::string from = withSequence(orderedKeyValue(m_layout.keys[size_t(key)], keySource.data()), 0);
    if (m_walks > 0 && !m_inBatch)
        return readPage(key, true, m_sql.pageFrom[size_t(key)], from, FirstPageSize, record);
    return read(m_sql.greaterOrEqual[size_t(key)], {PgValue::blob(from)}, record);
}

int ServerRecordFile::getDirect(std::uint32_t position, std::string &record)
{
    if (int s = ready())
        return s;
    // Positions are the table's integer column: a larger one names no record
    // (and sent to the server it would be an error, not an answer).
    if (position == 0 || position > std::uint32_t(std::numeric_limits<std::int32_t>::max()))
        return status::InvalidPosition;
    const int s = read(m_sql.byPosition, {PgValue::number(position)}, record);
    return s == status::EndOfFile ? status::InvalidPosition : s;
}

int ServerRecordFile::insert(const std::string &record)
{
    if (int s = readyToWrite())
        return s;
    if (record.size() != size_t(m_layout.recordLength))
        return status::DataBufferTooShort;
    std::vector<std::optional<std::string>> keys, unique;
    recordKeys(m_layout, record, keys, unique);
    std::vector<PgValue> values{PgValue::blob(record)};
    for (size_t k = 0; k < keys.size(); ++k) {
        values.push_back(PgValue::blob(keys[k]));
        if (!m_layout.keys[k].duplicates)
            values.push_back(PgValue::blob(unique[k]));
    }
    const PgResult r = m_connection.run(m_sql.insert, values);
    if (!r.ok())
        return fail(r, true);
    const auto position = std::uint32_t(r.integer(0, 0));
    if (!m_inBatch)
        announceWrite();
    for (auto &key : keys)
        if (key)
            key = withSequence(*key, position);
    countKeysIn(m_samples, keys, +1);
    m_current.valid = m_current.positioned = true;
    m_current.position = position;
    m_current.data = record;
    m_current.keys = std::move(keys);
    return status::Success;
}

int ServerRecordFile::update(std::string &record)
{
    if (int s = readyToWrite())
        return s;
    if (!m_current.valid)
        return status::NoCurrentRecord;
    if (record.size() != size_t(m_layout.recordLength))
        return status::DataBufferTooShort;
    if (m_inBatch)
        return status::InvalidOperation;
    std::vector<std::optional<std::string>> keys, unique;
    recordKeys(m_layout, record, keys, unique);
    std::vector<PgValue> values{PgValue::number(m_current.position), PgValue::blob(record)};
    for (size_t k = 0; k < keys.size(); ++k) {
        values.push_back(PgValue::blob(keys[k]));
        if (!m_layout.keys[k].duplicates)
            values.push_back(PgValue::blob(unique[k]));
    }
    values.push_back(PgValue::blob(m_current.data));
    const PgResult r = m_connection.run(m_sql.update, values);
    if (!r.ok())
        return fail(r, true);
    if (r.rows() == 0)
        return answerConflict(*this, m_current, m_openError, record);
    announceWrite();
    for (size_t k = 0; k < keys.size(); ++k)
        keys[k] = r.isNull(0, int(k)) ? std::nullopt : std::optional(r.bytes(0, int(k)));
    countKeysIn(m_samples, m_current.keys, -1);
    countKeysIn(m_samples, keys, +1);
    m_current.keys = std::move(keys);
    m_current.data = record;
    return status::Success;
}

int ServerRecordFile::remove(std::string &record)
{
    if (int s = readyToWrite())
        return s;
    if (!m_current.valid)
        return status::NoCurrentRecord;
    if (m_inBatch)
        return status::InvalidOperation;
    const PgResult r = m_connection.run(m_sql.remove,
                                        {PgValue::number(m_current.position), PgValue::blob(m_current.data)});
    if (!r.ok())
        return fail(r, true);
    if (r.rowsChanged() == 0)
        return answerConflict(*this, m_current, m_openError, record);
    announceWrite();
    countKeysIn(m_samples, m_current.keys, -1);
    // GetNext and GetPrevious still move from where the record stood.
    m_current.valid = false;
    return status::Success;
}

int ServerRecordFile::removeWithDependents(std::string &record, const Dependents &dependents, int &dependentsStatus)
{
    dependentsStatus = status::Success;
    auto *other = dynamic_cast<ServerRecordFile *>(&dependents.store);
    if (int s = readyToWrite())
        return s;
    if (!other || other == this || !other->m_address || other->m_address->database != m_address->database)
        return RecordStore::removeWithDependents(record, dependents, dependentsStatus);
    if (!m_current.valid)
        return status::NoCurrentRecord;
    if (m_inBatch)
        return status::InvalidOperation;
    // The dependents' file must be there (and checked) before the record may go.
    if (int s = other->ready()) {
        m_openError = other->m_openError;
        return s;
    }
    // The dependents are the range of their key that starts with the record's
    // value: any stored key value beginning with it (a value of the key's
    // length and its 8-byte sequence) is below the value followed by more
    // 0xFF bytes than such a value has after it.
    const KeyDef &key = other->m_layout.keys.at(size_t(dependents.key));
    const std::string from = encodeKeyValue(leadingSegments(dependents), dependents.keySource.data());
    const size_t storedLength = encodeKeyValue(key, dependents.keySource.data()).size() + 8;
    const std::string below = from + std::string(storedLength - from.size() + 1, '\xFF');
    const std::string c = keyColumn(size_t(dependents.key));
    const std::string sql = "WITH record AS (DELETE FROM " + m_schema
        + ".records WHERE pos = $1 AND data = $2::bytea RETURNING pos), dependents AS (DELETE FROM " + other->m_schema
        + ".records WHERE " + c + " >= $3::bytea AND " + c
        + " < $4::bytea AND EXISTS (SELECT 1 FROM record) RETURNING pos) "
          "SELECT (SELECT count(*) FROM record), (SELECT count(*) FROM dependents)";
    const PgResult r = m_connection.run(PgStatement(sql),
                                        {PgValue::number(m_current.position), PgValue::blob(m_current.data),
                                         PgValue::blob(from), PgValue::blob(below)});
    if (!r.ok())
        return fail(r, true);
    if (r.integer(0, 0) == 0)
        return answerConflict(*this, m_current, m_openError, record);
    announceWrite();
    if (r.integer(0, 1) > 0)
        announceWrite(other->m_address->fileName);
    countKeysIn(m_samples, m_current.keys, -1);
    m_current.valid = false;
    return status::Success;
}

int ServerRecordFile::count(std::int64_t &result)
{
    if (int s = ready())
        return s;
    PgResult r;
    if (int s = runRead(m_sql.count, {}, r))
        return s;
    if (!r.ok())
        return fail(r, false);
    result = r.integer(0, 0);
    return status::Success;
}

int ServerRecordFile::countDamaged(std::int64_t &result)
{
    if (int s = ready())
        return s;
    PgResult r;
    if (int s = runRead(m_sql.countDamaged, {}, r))
        return s;
    if (!r.ok())
        return fail(r, false);
    result = r.integer(0, 0);
    return status::Success;
}

int ServerRecordFile::ensureSamples(int key)
{
    KeyOrderSamples &samples = m_samples[size_t(key)];
    // This file's own writes keep the samples current as they go; another
    // user's write, announced by the server, makes them stale.
    othersWroteMeanwhile();
    if (samples.version == m_othersWrites)
        return status::Success;
    const PgResult r = m_connection.run(m_sql.bounds[size_t(key)], {});
    if (!r.ok())
        return fail(r, false);
    std::vector<std::string> bounds;
    for (int row = 0; row < r.rows(); ++row)
        if (r.integer(row, 1) % KeyOrderSamples::SampleEvery == 0)
            bounds.push_back(r.bytes(row, 0));
    samples.startFromBounds(std::move(bounds), r.rows() ? r.integer(r.rows() - 1, 1) + 1 : 0);
    samples.version = m_othersWrites;
    return status::Success;
}

int ServerRecordFile::percentage(int key, int &result)
{
    result = 0;
    if (int s = validKey(key))
        return s;
    if (!m_current.valid || !m_current.keys[size_t(key)])
        return status::NoCurrentRecord;
    for (int attempt = 1;; ++attempt) {
        if (int s = ensureSamples(key))
            return s;
        const KeyOrderSamples &samples = m_samples[size_t(key)];
        const std::string &at = *m_current.keys[size_t(key)];
        result = 0;
        if (samples.total() > 1) {
            const auto bucket = samples.bucketOf(at);
            const PgResult r = m_connection.run(m_sql.countBetween[size_t(key)],
                                                {PgValue::blob(bucket.bound), PgValue::blob(at)});
            if (!r.ok())
                return fail(r, false);
            result = samples.percentageOfRank(bucket.valuesBefore + r.integer(0, 0));
        }
        if (attempt == MostPlaceAttempts || !othersWroteMeanwhile())
            return status::Success;
    }
}

// A write another user committed just before a count may be announced only
// with the count's answer: the samples it makes stale are then read again and
// the place found again.
bool ServerRecordFile::othersWroteMeanwhile()
{
    if (!m_connection.othersWrote())
        return false;
    ++m_othersWrites;
    return true;
}

int ServerRecordFile::setPercentage(int key, int value, std::string &record)
{
    if (int s = validKey(key))
        return s;
    for (int attempt = 1;; ++attempt) {
        if (int s = ensureSamples(key))
            return s;
        const KeyOrderSamples &samples = m_samples[size_t(key)];
        int s = status::EndOfFile;
        if (samples.total() > 0) {
            const auto place = samples.placeOfRank(samples.rankOfPercentage(value));
            s = read(m_sql.nthFrom[size_t(key)], {PgValue::blob(place.bound), PgValue::number(place.offset)}, record);
        }
        // A read tried again on a new connection cleared the samples: others'
        // writes announced meanwhile went with the old one, so the place is
        // found again too.
        const bool newConnection = !m_samples[size_t(key)].built();
        if ((s != status::Success && s != status::EndOfFile) || attempt == MostPlaceAttempts
            || (!newConnection && !othersWroteMeanwhile()))
            return s;
    }
}

// Tells the programs that have the file open that it changed, so that their
// Percentage counts again. Sent after the write committed, in a transaction
// of its own: a notice inside the write would make the server commit writes
// one at a time (it holds a lock over every database until such a commit is
// on disk), and would be announced before the write could be seen. The write
// stands whatever becomes of the notice; a connection lost meanwhile shows at
// the next operation.
void ServerRecordFile::announceWrite() { announceWrite(m_address->fileName); }

void ServerRecordFile::announceWrite(const std::string &fileName)
{
    static const PgStatement notice("SELECT pg_notify($1, '')");
    m_connection.run(notice, {PgValue{fileName, false}});
}

// The server rolled back the batch's transaction with the connection. The
// batch stays lost until commitBatch or rollbackBatch ends it: a later insert
// must not be stored on its own on a new connection.
void ServerRecordFile::loseBatch(const std::string &reason)
{
    if (!m_inBatch)
        return;
    m_inBatch = false;
    m_batchLost = true;
    m_batchLostWhy = "The connection to the record server " + m_address->shown + " was lost during a batch (" + reason
        + "): nothing of the batch was stored.";
    forgetBatch();
}

// The samples counted the batch's inserts, and the current record is one of them.
void ServerRecordFile::forgetBatch()
{
    for (KeyOrderSamples &samples : m_samples)
        samples.clear();
    m_current = {};
}

int ServerRecordFile::readyToWrite()
{
    endWalkTransaction();  // the walk reads on in a new one, which holds the write
    const int s = ready(); // may find the batch's connection gone
    if (m_batchLost) {
        m_openError = m_batchLostWhy;
        return status::IoError;
    }
    return s;
}

int ServerRecordFile::beginBatch()
{
    if (m_inBatch || m_batchLost)
        return status::InvalidOperation;
    if (int s = ready())
        return s;
    endWalkTransaction();
    const PgResult r = m_connection.exec("BEGIN");
    if (!r.ok())
        return fail(r, false);
    m_inBatch = true;
    m_batchLost = false;
    return status::Success;
}

int ServerRecordFile::commitBatch()
{
    if (m_batchLost) {
        m_batchLost = false;
        m_openError = m_batchLostWhy;
        return status::IoError;
    }
    if (!m_inBatch)
        return status::InvalidOperation;
    m_inBatch = false;
    // A transaction in which a statement failed ends in a rollback, even when asked to commit.
    const PgResult r = m_connection.exec("COMMIT");
    if (r.ok() && r.command() == "COMMIT") {
        announceWrite();
        return status::Success;
    }
    forgetBatch();
    if (r.ok()) {
        m_openError = where() + ": a failed insert undid the whole batch.";
        return status::IoError;
    }
    return fail(r, true);
}

void ServerRecordFile::rollbackBatch()
{
    m_batchLost = false;
    if (!m_inBatch)
        return;
    m_inBatch = false;
    m_connection.exec("ROLLBACK");
    forgetBatch();
}

} // namespace records
