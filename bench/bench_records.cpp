// Speed of the record store against the same SQLite statements called
// directly. Builds InvHdr files of 900-byte records, runs each operation
// through RecordFile and through a plain sqlite3 connection on the same file,
// and prints per-operation rates and their ratio.
//
//   bench_records [--records N] [--quick] [--dir PATH]

#include "FieldCodec.h"
#include "HeaderMaker.h"
#include "KeyCodec.h"
#include "RecordFile.h"
#include "RecordLayout.h"
#include "SequentialFile.h"
#include "Status.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace fs = std::filesystem;
using records::RecordFile;
using records::RecordLayout;
using Clock = std::chrono::steady_clock;

namespace {

// Every failure ends in this exception. The catch in main prints the message, sets exit code 1 and
// still removes the work directory, so callers needn't delete files first.
[[noreturn]] void die(const std::string &message) { throw std::runtime_error(message); }

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// The values come in by copy, so sorting leaves the caller's order alone. The list must hold at
// least one value. {3, 1, 2} gives 2, and {4, 1, 2, 3} gives (2 + 3) / 2 = 2.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void expectStatus(int got, int expected, const char *what)
{
    if (got != expected)
        die(std::string(what) + " returned status " + std::to_string(got) + ", expected " + std::to_string(expected));
}

// The key values RecordFile stores for a record, before the sequence number
// is appended (empty for a blank value of a key whose blanks repeat).
struct KeyValues {
    // One entry for each key of the layout. They hold the bare value, because the sequence number
    // is known only once the write transaction has begun.
    std::vector<std::optional<std::string>> values;
    std::vector<std::optional<std::string>> unique; // the unique check's value, null for blanks that repeat
    // The vectors are resized and then overwritten entry by entry, so one object can serve a whole
    // run of records without keeping anything from the one before.
    void compute(const RecordLayout &layout, const std::string &record)
    {
        values.resize(layout.keys.size());
        unique.resize(layout.keys.size());
        for (size_t k = 0; k < layout.keys.size(); ++k) {
            const records::KeyDef &key = layout.keys[k];
            values[k] = records::orderedKeyValue(key, record.data());
            // An empty value becomes null here because SQLite treats nulls as distinct in a unique
            // index. Any number of blank records can then coexist, where a second empty blob would
            // count as a duplicate.
            unique[k] = values[k]->empty() ? std::nullopt : values[k];
        }
    }
};

// ---------------------------------------------------------------------------
// The statements RecordFile prepares, written the same way.

std::string keyColumn(size_t k) { return "k" + std::to_string(k); }
// The statements name this column only for keys that forbid duplicates. The k column carries a
// sequence number, so it differs even for equal values and can't show a duplicate by itself.
std::string uniqueColumn(size_t k) { return "u" + std::to_string(k); }

// Parameter numbers are a contract with the code that binds them: ?1 is the position, ?2 the
// record, and the key columns follow from ?3. A key takes one number, or two if it forbids
// duplicates. With keys 0 and 2 allowing duplicates and key 1 not, k0 is ?3, k1 is ?4, u1 is ?5
// and k2 is ?6.
struct StatementText {
    std::string select, insert, update, keysByPosition;
    std::vector<std::string> next, greaterOrEqual, countBelow;

    explicit StatementText(const RecordLayout &layout)
    {
        // The column order matters to Direct::take: pos is column 0, data is column 1, and so key
        // k is found at column k + 2.
        std::string columns = "pos, data";
        for (size_t k = 0; k < layout.keys.size(); ++k)
            columns += ", " + keyColumn(k);
        // For now this is a prefix without a WHERE clause, which the per-key statements below
        // extend. The last line of the constructor completes it into the lookup by position, so
        // that line has to stay last.
        select = "SELECT " + columns + " FROM records ";
        for (size_t k = 0; k < layout.keys.size(); ++k) {
            const std::string c = keyColumn(k);
            // The strict comparison steps past the current entry. It skips no records with an
            // equal value, since their stored keys still differ in the sequence number at the end.
            next.push_back(select + "WHERE " + c + " > ?1 ORDER BY " + c + " LIMIT 1");
            greaterOrEqual.push_back(select + "WHERE " + c + " >= ?1 ORDER BY " + c + " LIMIT 1");
            // x'' is the smallest blob, so the range runs from the first blob key up to but not
            // including ?1. Null keys drop out because a comparison with null is never true.
            countBelow.push_back("SELECT count(*) FROM records WHERE " + c + " >= x'' AND " + c + " < ?1");
        }
        std::string insertColumns = "pos, data", insertValues = "?1, ?2", updateSet = "data = ?2", keyColumns;
        int parameter = 3;
        for (size_t k = 0; k < layout.keys.size(); ++k) {
            std::vector<std::string> names{keyColumn(k)};
            if (!layout.keys[k].duplicates)
                names.push_back(uniqueColumn(k));
            for (const std::string &name : names) {
                // INSERT and UPDATE share this number, which lets Direct::bindKeys serve both
                // statements with the same loop.
                const std::string p = std::string("?").append(std::to_string(parameter++));
                insertColumns += ", " + name;
                insertValues += ", " + p;
                updateSet += ", " + name + " = " + p;
            }
            keyColumns += (k ? ", " : "") + keyColumn(k);
        }
        insert = "INSERT INTO records(" + insertColumns + ") VALUES(" + insertValues + ")";
        update = "UPDATE records SET " + updateSet + " WHERE pos = ?1";
        // Unlike the SELECT above, this one returns nothing but the k columns, so key k sits at
        // column k with no offset.
        keysByPosition = "SELECT " + keyColumns + " FROM records WHERE pos = ?1";
        select += "WHERE pos = ?1";
    }
};

// Sole owner of one prepared statement. It can be moved but not copied, so a handle is finalized
// once. Its connection is not owned and should be closed after the statement is gone.
class Statement {
public:
    Statement() = default;
    Statement(sqlite3 *db, const std::string &sql)
    {
        // The persistent flag tells SQLite that the statement will be kept and run many times. If
        // preparing fails, SQLite leaves the handle null, so throwing from the constructor leaks
        // nothing.
        if (sqlite3_prepare_v3(db, sql.c_str(), -1, SQLITE_PREPARE_PERSISTENT, &m_stmt, nullptr) != SQLITE_OK)
            die("cannot prepare " + sql + ": " + sqlite3_errmsg(db));
    }
    // Finalizing a null handle does nothing, which is why default-made and moved-from objects need
    // no check.
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(Statement &&other) noexcept : m_stmt(std::exchange(other.m_stmt, nullptr)) {}
    // The old handle passes to the other object and is finalized when that one dies. Assigning {}
    // therefore finalizes at once, as the temporary ends with the statement; the destructors of
    // FloorWalk and Direct rely on this.
    Statement &operator=(Statement &&other) noexcept
    {
        std::swap(m_stmt, other.m_stmt);
        return *this;
    }
    operator sqlite3_stmt *() const { return m_stmt; }

    // Binds without a copy: the bytes stay put until the statement is reset.
    void blob(int index, const std::string &bytes)
    {
        // An empty string still has a non-null data pointer, so it is bound as a blob of length
        // zero and not as NULL. A real NULL has to go through blobOrNull.
        sqlite3_bind_blob(m_stmt, index, bytes.data(), int(bytes.size()), SQLITE_STATIC);
    }
    void blobOrNull(int index, const std::optional<std::string> &bytes)
    {
        bytes ? blob(index, *bytes) : void(sqlite3_bind_null(m_stmt, index));
    }
    void int64(int index, std::int64_t value) { sqlite3_bind_int64(m_stmt, index, value); }
    // Must be called while the statement stands on a row: SQLite's pointer is good only until the
    // next step, reset or finalize, so the bytes are copied out here.
    void copyColumn(int column, std::string &into) const
    {
        const void *data = sqlite3_column_blob(m_stmt, column);
        into.assign(static_cast<const char *>(data), size_t(sqlite3_column_bytes(m_stmt, column)));
    }
    // Returns either SQLITE_ROW or SQLITE_DONE and throws on anything else, such as a constraint
    // failure or a lock wait that ran out. It does not reset, so the caller can still read the
    // row's columns and has to reset afterwards.
    int stepOnce()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            die(std::string("step failed: ") + sqlite3_errmsg(sqlite3_db_handle(m_stmt)));
        return rc;
    }
    void reset() { sqlite3_reset(m_stmt); }

private:
    sqlite3_stmt *m_stmt = nullptr;
};

// The caller owns the handle. There is no create flag, so the file must already exist; RecordFile
// makes it, with its tables, before any direct connection is opened.
sqlite3 *openConnection(const std::string &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails, so it has to be closed
        // before the exception leaves.
        sqlite3_close_v2(db);
        die("cannot open " + path);
    }
    // Several connections use the same file in one run. With this setting a blocked call waits up
    // to five seconds for a lock before it fails as busy.
    sqlite3_busy_timeout(db, 5000);
    return db;
}

void execute(sqlite3 *db, const std::string &sql)
{
    char *error = nullptr;
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
        // The text belongs to SQLite, so it is copied before it is freed; die throws, and nothing
        // after it would run.
        const std::string message = error ? error : "?";
        sqlite3_free(error);
        die(sql + ": " + message);
    }
}

// Gives -1 when the query has no row. A missing sequence entry thus also fails buildFile's
// comparison with n.
std::int64_t singleInteger(sqlite3 *db, const std::string &sql)
{
    Statement s(db, sql);
    return s.stepOnce() == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
}

// The floor of a walk: the same rows read by sqlite3 in one read transaction,
// one statement stepping along the key, only the record copied out.
class FloorWalk {
public:
    // The second statement has no LIMIT, so a single run of it yields a whole walk.
    // Direct::getNext, by contrast, searches the index again for each record.
    FloorWalk(const RecordLayout &layout, const std::string &path) : m_db(openConnection(path))
    {
        for (size_t k = 0; k < layout.keys.size(); ++k) {
            const std::string c = "k" + std::to_string(k);
            m_keyAt.emplace_back(m_db, "SELECT " + c + " FROM records WHERE pos = ?1");
            m_after.emplace_back(m_db, "SELECT pos, data FROM records WHERE " + c + " > ?1 ORDER BY " + c);
        }
        m_begin = {m_db, "BEGIN"};
        m_commit = {m_db, "COMMIT"};
    }
    ~FloorWalk()
    {
        // Members are destroyed only after this body ends, so the statements are dropped by hand
        // first. With any of them still alive, sqlite3_close_v2 would merely mark the connection
        // and leave it open.
        m_keyAt.clear();
        m_after.clear();
        m_begin = {};
        m_commit = {};
        sqlite3_close_v2(m_db);
    }
    // Seconds to read the `count` records after the one at `position` in key `key`'s order.
    double walk(int key, std::int64_t position, int count, std::string &record)
    {
        // Finding the starting key happens before the clock starts, so the result covers the
        // transaction and the stepping but not the first lookup.
        Statement &keyAt = m_keyAt[size_t(key)];
        keyAt.int64(1, position);
        if (sqlite3_step(keyAt) != SQLITE_ROW)
            die("floor: no record at the walk's start");
        std::string from;
        keyAt.copyColumn(0, from);
        sqlite3_reset(keyAt);
        const auto t = Clock::now();
        sqlite3_step(m_begin);
        sqlite3_reset(m_begin);
        Statement &after = m_after[size_t(key)];
        // The bytes of `from` are bound without a copy and must outlive the loop; the statement is
        // reset below before the string goes out of scope.
        after.blob(1, from);
        for (int i = 0; i < count; ++i) {
            // The record at `position` itself is not read, so at least `count` records must follow
            // it in this key's order. The caller picks the start with that in mind.
            if (sqlite3_step(after) != SQLITE_ROW)
                die("floor walk ended early");
            after.copyColumn(1, record);
        }
        sqlite3_reset(after);
        sqlite3_step(m_commit);
        sqlite3_reset(m_commit);
        return secondsSince(t);
    }

private:
    sqlite3 *m_db;
    std::vector<Statement> m_keyAt, m_after;
    Statement m_begin, m_commit;
};

// The same work done with sqlite3 directly: prepared statements, blobs bound
// without copies, only the record and the key in use copied out.
class Direct {
public:
    // The layout is kept by reference and must outlive this object. The SQL text may go when the
    // constructor ends, since SQLite keeps what it needs of it.
    Direct(const RecordLayout &layout, const std::string &path) : m_layout(layout), m_db(openConnection(path))
    {
        execute(m_db, "PRAGMA journal_mode=WAL");
        // This setting belongs to the connection and not to the file. In WAL mode FULL syncs the
        // log at each commit, which is what makes the direct writes durable.
        execute(m_db, "PRAGMA synchronous=FULL");
        const StatementText text(layout);
        for (size_t k = 0; k < layout.keys.size(); ++k) {
            m_next.emplace_back(m_db, text.next[k]);
            m_greaterOrEqual.emplace_back(m_db, text.greaterOrEqual[k]);
            m_countBelow.emplace_back(m_db, text.countBelow[k]);
        }
        m_selectByPosition = {m_db, text.select};
        m_keysByPosition = {m_db, text.keysByPosition};
        m_insert = {m_db, text.insert};
        m_update = {m_db, text.update};
        // sqlite_sequence is the table SQLite keeps for AUTOINCREMENT columns. Its entry for
        // records is the highest number handed out so far, and both new positions and changed keys
        // draw from it.
        m_lastSequence = {m_db, "SELECT seq FROM sqlite_sequence WHERE name = 'records'"};
        m_setSequence = {m_db, "UPDATE sqlite_sequence SET seq = ?1 WHERE name = 'records'"};
        // IMMEDIATE takes the write lock at the start. No other connection can then use the same
        // next number between reading the sequence and writing the row.
        m_begin = {m_db, "BEGIN IMMEDIATE"};
        m_commit = {m_db, "COMMIT"};
    }
    ~Direct()
    {
        m_next.clear();
        m_greaterOrEqual.clear();
        m_countBelow.clear();
        // A new Statement member belongs in this list too, or it would outlive the close below and
        // hold the connection open until its own destructor ran.
        for (Statement *s : {&m_selectByPosition, &m_keysByPosition, &m_insert, &m_update, &m_lastSequence,
                             &m_setSequence, &m_begin, &m_commit})
            *s = {};
        sqlite3_close_v2(m_db);
    }

    // `key` does not affect which record is found. It selects the key whose stored value is
    // remembered, so it has to match the key of a following getNext or rank. Returns false if the
    // position is empty.
    bool getDirect(std::int64_t position, int key, std::string &record)
    {
        m_selectByPosition.int64(1, position);
        return take(m_selectByPosition, key, record);
    }
    bool getGreaterOrEqual(int key, const std::string &keySource, std::string &record)
    {
        // Stored sequence numbers start at 1, so a search value ending in 0 sorts before all
        // records with the same key value. The search therefore lands on the first of several
        // duplicates.
        const std::string from = records::withSequence(
            records::encodeKeyValue(m_layout.keys[size_t(key)], keySource.data()), 0);
        m_greaterOrEqual[size_t(key)].blob(1, from);
        return take(m_greaterOrEqual[size_t(key)], key, record);
    }
    // Continues from the key left by the last successful read, which must have used the same
    // `key`. At the end of the order it returns false and the place stays where it was.
    bool getNext(int key, std::string &record)
    {
        m_next[size_t(key)].blob(1, m_currentKey);
        return take(m_next[size_t(key)], key, record);
    }
    // Exact place of the current record in the key's order.
    std::int64_t rank(int key)
    {
        // The result is the number of keys before the current one, so the first record has rank 0.
        // SQLite has to step through all of those index entries, which makes the cost grow with
        // the rank.
        Statement &s = m_countBelow[size_t(key)];
        s.blob(1, m_currentKey);
        s.stepOnce();
        const std::int64_t n = sqlite3_column_int64(s, 0);
        s.reset();
        return n;
    }

    // BEGIN IMMEDIATE, the last sequence number, INSERT, COMMIT.
    void insert(const std::string &record)
    {
        m_values.compute(m_layout, record);
        step(m_begin);
        m_lastSequence.stepOnce();
        // One number serves as both the row's position and the sequence at the end of its keys.
        // With 41 as the last number, the new row gets position 42 and each key value is followed
        // by 42.
        const std::int64_t position = sqlite3_column_int64(m_lastSequence, 0) + 1;
        m_lastSequence.reset();
        m_keys.resize(m_values.values.size());
        for (size_t k = 0; k < m_keys.size(); ++k)
            m_keys[k] = m_values.values[k]
                ? std::optional(records::withSequence(*m_values.values[k], std::uint64_t(position)))
                : std::nullopt;
        // Writing an explicit position above the sequence makes SQLite raise the sequence itself,
        // so unlike update this needs no separate statement for it.
        m_insert.int64(1, position);
        m_insert.blob(2, record);
        bindKeys(m_insert);
        step(m_insert);
        step(m_commit);
    }

    // BEGIN IMMEDIATE, the stored keys, UPDATE (and the sequence number when a
    // key value changes), COMMIT.
    void update(std::int64_t position, const std::string &record)
    {
        m_values.compute(m_layout, record);
        step(m_begin);
        // The row's columns stay readable until the reset after the loop. Both the comparison and
        // the copying of stored keys have to happen before that reset.
        m_keysByPosition.int64(1, position);
        if (m_keysByPosition.stepOnce() != SQLITE_ROW)
            die("record to update is missing");
        m_keys.resize(m_values.values.size());
        // Zero means that no number has been taken yet, which works because real sequence numbers
        // start at 1.
        std::int64_t newSequence = 0;
        for (size_t k = 0; k < m_keys.size(); ++k) {
            const auto &value = m_values.values[k];
            if (!value) {
                m_keys[k].reset();
                continue;
            }
            const auto *stored = static_cast<const char *>(sqlite3_column_blob(m_keysByPosition, int(k)));
            const size_t storedSize = size_t(sqlite3_column_bytes(m_keysByPosition, int(k)));
            // A stored key is the value followed by eight bytes of sequence. A 10-byte value is
            // unchanged if 18 bytes are stored and the first 10 match. The old key is then kept
            // whole, so the record keeps its place among duplicates.
            if (stored && storedSize == value->size() + 8
                && value->compare(0, value->size(), stored, value->size()) == 0) {
                m_keys[k].emplace(stored, storedSize);
                continue;
            }
            // The number is fetched at the first changed key and shared by the others. With 100 as
            // the last number, two changed keys both get 101; an update that changes no key takes
            // none.
            if (newSequence == 0) {
                m_lastSequence.stepOnce();
                newSequence = sqlite3_column_int64(m_lastSequence, 0) + 1;
                m_lastSequence.reset();
            }
            m_keys[k] = records::withSequence(*value, std::uint64_t(newSequence));
        }
        m_keysByPosition.reset();
        m_update.int64(1, position);
        m_update.blob(2, record);
        bindKeys(m_update);
        step(m_update);
        // An UPDATE of the row doesn't touch sqlite_sequence, so the number just used is stored by
        // hand within the same transaction. Without this a later write would use it again.
        if (newSequence > 0) {
            m_setSequence.int64(1, newSequence);
            step(m_setSequence);
        }
        step(m_commit);
    }

private:
    bool take(Statement &s, int key, std::string &record)
    {
        // The key goes to a second buffer: the current one may still be bound.
        const bool found = s.stepOnce() == SQLITE_ROW;
        // On a miss neither the caller's record nor the remembered key changes. A null key is
        // remembered as an empty string, because there are no bytes to copy.
        if (found) {
            s.copyColumn(1, record);
            if (sqlite3_column_type(s, key + 2) == SQLITE_NULL)
                m_foundKey.clear();
            else
                s.copyColumn(key + 2, m_foundKey);
        }
        // The reset comes before the swap, because until then the statement may still be reading
        // the bound bytes of m_currentKey.
        s.reset();
        if (found)
            std::swap(m_currentKey, m_foundKey);
        return found;
    }
    // For statements whose result rows nobody reads. The reset ends the statement so that it
    // doesn't stay active when the transaction commits.
    static void step(Statement &s)
    {
        s.stepOnce();
        s.reset();
    }
    // Has to walk the keys in the order StatementText numbered them, with the u column right after
    // its k column. What is bound lives in m_keys and m_values, so those may not change before the
    // step.
    void bindKeys(Statement &s)
    {
        int parameter = 3;
        for (size_t k = 0; k < m_keys.size(); ++k) {
            s.blobOrNull(parameter++, m_keys[k]);
            if (!m_layout.keys[k].duplicates)
                s.blobOrNull(parameter++, m_values.unique[k]);
        }
    }

    const RecordLayout &m_layout;
    sqlite3 *m_db;
    std::vector<Statement> m_next, m_greaterOrEqual, m_countBelow;
    Statement m_selectByPosition, m_keysByPosition, m_insert, m_update, m_lastSequence, m_setSequence, m_begin,
        m_commit;
    // One current key is shared by all key numbers, not one for each. Reading by another key
    // replaces the place in the order.
    std::string m_currentKey, m_foundKey;
    KeyValues m_values;
    std::vector<std::optional<std::string>> m_keys;
};

// ---------------------------------------------------------------------------
// Building a file

// Creates the file through RecordFile, then fills it over a direct connection
// in one transaction without syncing: the rows RecordFile would have written
// for positions 1..n, indexes rebuilt afterwards from their own definitions.
void buildFile(const RecordLayout &layout, const std::string &path, std::int64_t n)
{
    {
        // RecordFile creates the tables and indexes. The inner scope destroys it before the direct
        // connection opens, so the bulk load does not share the file with it.
        RecordFile file(layout, path);
        expectStatus(file.open(), records::status::Success, "creating the file");
    }
    sqlite3 *db = openConnection(path);
    try {
        // Without a journal nothing can be rolled back, so a failed load leaves an unusable file.
        // That is acceptable because the exception ends the run and main deletes the work
        // directory.
        execute(db, "PRAGMA journal_mode=OFF");
        execute(db, "PRAGMA synchronous=OFF");
        // A negative cache size is counted in KiB, so this allows about 1 GB of pages in memory
        // while the rows and indexes are built.
        execute(db, "PRAGMA cache_size=-1000000");
        execute(db, "BEGIN");
        std::vector<std::string> names, indexes;
        {
            // The condition on sql leaves out the indexes SQLite makes by itself, which have no
            // text and can't be dropped. The scope finalizes this query first, because a reader
            // still open on the schema would block DROP INDEX.
            Statement s(db,
                        "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name='records' "
                        "AND sql IS NOT NULL");
            while (s.stepOnce() == SQLITE_ROW) {
                names.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)));
                indexes.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(s, 1)));
            }
        }
        for (const std::string &name : names)
            execute(db, "DROP INDEX " + name);
        const StatementText text(layout);
        // Declared inside the try block so that it is finalized before either call that closes the
        // connection, on success as well as after an exception.
        Statement insert(db, text.insert);
        // A fixed start value gives the same records on each run with the same library, which
        // keeps runs comparable. The later measurements use other start values.
        bench::HeaderMaker maker(layout, 1);
        KeyValues values;
        std::vector<std::optional<std::string>> keys(layout.keys.size());
        // The invoice number, the row position and the key sequence are all the same number here.
        // Invoice order therefore equals position order, which the walks in runSize depend on when
        // they choose a start.
        for (std::int64_t position = 1; position <= n; ++position) {
            const std::string record = maker.header(std::uint64_t(position));
            values.compute(layout, record);
            insert.int64(1, position);
            insert.blob(2, record);
            int parameter = 3;
            for (size_t k = 0; k < keys.size(); ++k) {
                keys[k] = values.values[k]
                    ? std::optional(records::withSequence(*values.values[k], std::uint64_t(position)))
                    : std::nullopt;
                insert.blobOrNull(parameter++, keys[k]);
                if (!layout.keys[k].duplicates)
                    insert.blobOrNull(parameter++, values.unique[k]);
            }
            insert.stepOnce();
            insert.reset();
        }
        // Building an index over rows that are already there lets SQLite sort the keys once.
        // Keeping the indexes up to date row by row would mean scattered page writes for the
        // random keys.
        for (const std::string &sql : indexes)
            execute(db, sql);
        execute(db, "COMMIT");
        // An explicit position above the sequence moves the sequence up to it.
        if (singleInteger(db, "SELECT seq FROM sqlite_sequence WHERE name='records'") != n)
            die("sequence number not set by the bulk load");
        // The journal mode is stored in the file, so connections opened later find it in WAL mode
        // again.
        execute(db, "PRAGMA journal_mode=WAL");
    } catch (...) {
        sqlite3_close_v2(db);
        throw;
    }
    sqlite3_close_v2(db);
}

// ---------------------------------------------------------------------------
// Bulk load

// What `recutil load` does, against a plain connection inserting the same
// rows: a save file of n records streamed into a new record file in one
// durable transaction. Prints both rates and their ratio.
void compareLoad(const RecordLayout &layout, const fs::path &dir, std::int64_t n)
{
    const std::string save = (dir / "load.sav").string();
    // Allows 2600 bytes a record beyond the record itself, plus 200 MiB. A million 900-byte
    // records need 3.5 GB and about 0.2 GB more. The two databases are never on disk together,
    // since the first is removed before the second is made.
    const std::uintmax_t needed = std::uintmax_t(n) * (std::uintmax_t(layout.recordLength) + 2600) + (200u << 20);
    if (fs::space(dir).available < needed)
        die("not enough free space in " + dir.string() + " for the load of " + std::to_string(n) + " records");
    {
        std::FILE *out = std::fopen(save.c_str(), "wb");
        if (!out)
            die("cannot write " + save);
        bench::HeaderMaker maker(layout, 3);
        for (std::int64_t i = 1; i <= n; ++i) {
            const std::string record = maker.header(std::uint64_t(i));
            // A record is written as its length, a comma, its bytes and a line end, so a 900-byte
            // one starts with "900,". The record may hold zero bytes, hence fwrite and not a
            // string function.
            std::fprintf(out, "%zu,", record.size());
            std::fwrite(record.data(), 1, record.size(), out);
            std::fputs("\r\n", out);
        }
        std::fputc(records::SequentialEndMark, out);
        // The stream is buffered, so a full disk may not show until the remaining data is written
        // out here.
        if (std::fclose(out) != 0)
            die("cannot write " + save);
    }

    // Gives each side an empty file with the full set of tables and indexes. RecordFile is closed
    // again on return, and the call stands outside the timed part, so creating the file is not
    // counted.
    auto fresh = [&](const char *name) {
        const std::string path = (dir / name / "InvHdr.dat").string();
        fs::create_directories(dir / name);
        RecordFile file(layout, path);
        expectStatus(file.open(), records::status::Success, "creating the file");
        return path;
    };
    std::string record;
    size_t length = 0;

    const std::string oursPath = fresh("ours");
    auto start = Clock::now();
    {
        RecordFile ours(layout, oursPath);
        records::SequentialReader reader(save);
        // All inserts belong to this one batch, so the cost of a durable commit is paid once for
        // the load and not once a record.
        expectStatus(ours.beginBatch(), records::status::Success, "beginBatch");
        while (reader.next(record, size_t(layout.recordLength), length))
            expectStatus(ours.insert(record), records::status::Success, "insert");
        expectStatus(ours.commitBatch(), records::status::Success, "commitBatch");
    }
    const double oursSeconds = secondsSince(start);
    // Frees the disk space before the second file is made; the space check above counts on it.
    fs::remove_all(dir / "ours");

    const std::string directPath = fresh("direct");
    start = Clock::now();
    {
        sqlite3 *db = openConnection(directPath);
        execute(db, "PRAGMA synchronous=FULL");
        // This is 262144 KiB, or 256 MiB of page cache.
        execute(db, "PRAGMA cache_size=-262144");
        {
            Statement insert(db, StatementText(layout).insert);
            records::SequentialReader reader(save);
            KeyValues values;
            execute(db, "BEGIN IMMEDIATE");
            for (std::int64_t position = 1; reader.next(record, size_t(layout.recordLength), length); ++position) {
                values.compute(layout, record);
                insert.int64(1, position);
                insert.blob(2, record);
                int parameter = 3;
                for (size_t k = 0; k < layout.keys.size(); ++k) {
                    insert.blob(parameter++, records::withSequence(*values.values[k], std::uint64_t(position)));
                    if (!layout.keys[k].duplicates)
                        insert.blobOrNull(parameter++, values.unique[k]);
                }
                if (insert.stepOnce() != SQLITE_DONE)
                    die("direct insert failed");
                insert.reset();
            }
            execute(db, "COMMIT");
        }
        sqlite3_close_v2(db);
    }
    const double directSeconds = secondsSince(start);
    fs::remove_all(dir / "direct");
    fs::remove(save);

    // With 100000 records in 1.6 s the rate is 62500 and the goal is met. If the direct side took
    // 1.25 s, the ratio is 1.28. A missed goal is printed but doesn't change the exit code.
    const double rate = double(n) / oursSeconds;
    std::printf("\nLoad of a save file, %lld InvHdr records, one durable transaction (what recutil load does)\n"
                "  ours   %10.0f records/s  (%.1f s)   goal >= 50000 records/s: %s\n"
                "  direct %10.0f records/s  (%.1f s)   ratio ours/direct time: %.2f\n",
                static_cast<long long>(n), rate, oursSeconds, rate >= 50000 ? "met" : "NOT MET",
                double(n) / directSeconds, directSeconds, oursSeconds / directSeconds);
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// Results

struct Result {
    std::string operation;
    double oursSeconds = 0;   // per operation
    // Zero marks a result without a direct side; printTable then shows a dash in place of a rate.
    double directSeconds = 0; // per operation
    // Results from compareWrites differ: there it is the quotient of the two trimmed means.
    double ratio = 0;         // median of per-round ours/direct
    double goal = 0;          // largest acceptable ratio
    std::string note = {};
};

// A cost with no ratio, measured in microseconds per call. `met` is looked at only when `goal` has
// text.
struct TimedResult {
    std::string operation;
    double microseconds = 0;
    std::string goal; // empty: shown for comparison only
    bool met = true;
};

struct Sizes {
    // The read and percentage counts apply to one round, writeOps to each side of a write
    // comparison, and rankOps to the whole measurement.
    int readOps, readRounds, writeOps, percentageOps, rankOps;
};

// Runs `ours` and `direct` in alternating rounds, each round timed over the
// same inputs; returns median seconds per operation and median ratio.
Result compare(const std::string &operation, double goal, int rounds, int ops,
               const std::function<void(int round)> &prepare, const std::function<double()> &ours,
               const std::function<double()> &direct)
{
    std::vector<double> oursTimes, directTimes, ratios;
    // Round -1 is the warm-up. -1 % 2 is -1 in C++, so it takes the else branch and runs direct
    // first; round 0 then starts with ours, round 1 with direct, and so on.
    for (int round = -1; round < rounds; ++round) {
        // Both sides return their own measured seconds, so choosing the inputs here costs neither
        // of them anything.
        prepare(round);
        double o, d;
        if (round % 2 == 0) {
            o = ours();
            d = direct();
        } else {
            d = direct();
            o = ours();
        }
        if (round < 0)
            continue; // warm-up
        oursTimes.push_back(o / ops);
        directTimes.push_back(d / ops);
        // The ratio is taken within a round, so a slow spell of the machine hits both halves. Its
        // median can differ from the quotient of the medians: times 2/1, 3/3 and 4/2 give a median
        // ratio of 2, while the medians 3 and 2 give 1.5.
        ratios.push_back(o / d);
    }
    return {operation, median(oursTimes), median(directTimes), median(ratios), goal};
}

double mean(const std::vector<double> &values)
{
    double sum = 0;
    for (double x : values)
        sum += x;
    return sum / double(values.size());
}

// Mean without the slowest 2%: those are mostly WAL checkpoints, which land on
// whichever side's commit crosses the threshold.
double trimmedMean(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    // Integer division sets how many go: 4 of 200, 40 of 2000, and none from fewer than 50 values.
    values.resize(values.size() - values.size() / 50);
    return mean(values);
}

// Durable writes, ours and direct alternating operation by operation after a
// short warm-up, so that both see the same state of the disk.
Result compareWrites(const std::string &operation, int ops, const std::function<double(int)> &ours,
                     const std::function<double(int)> &direct)
{
    std::vector<double> oursTimes, directTimes;
    // The first 20 pairs, with i from -20 to -1, are run in full but not recorded. The callbacks
    // do see these negative numbers. Who goes first changes with each pair.
    for (int i = -20; i < ops; ++i) {
        double o, d;
        if (i % 2 == 0) {
            o = ours(i);
            d = direct(i);
        } else {
            d = direct(i);
            o = ours(i);
        }
        if (i < 0)
            continue;
        oursTimes.push_back(o);
        directTimes.push_back(d);
    }
    Result r{operation, trimmedMean(oursTimes), trimmedMean(directTimes), 0, 1.1};
    r.ratio = r.oursSeconds / r.directSeconds;
    char note[96];
    // The note keeps the untrimmed means in view, so the cost of the slowest operations that the
    // main columns leave out can still be seen.
    std::snprintf(note, sizeof note, "(all: %.0f/s vs %.0f/s, ratio %.2f)", 1 / mean(oursTimes), 1 / mean(directTimes),
                  mean(oursTimes) / mean(directTimes));
    r.note = note;
    return r;
}

void printTable(std::int64_t n, std::uintmax_t fileBytes, const std::vector<Result> &results,
                const std::vector<TimedResult> &timed)
{
    std::printf("\nInvHdr, %lld records of 900 bytes, file %.0f MB, SQLite %s\n", static_cast<long long>(n),
                double(fileBytes) / 1e6, sqlite3_libversion());
    std::printf("%-44s %12s %12s %7s %8s  %s\n", "operation", "ours ops/s", "direct ops/s", "ratio", "goal", "result");
    for (const Result &r : results) {
        const bool twoRates = r.directSeconds > 0;
        char direct[32] = "";
        // The rate or the dash is formatted to the same 12 places first, so one format string fits
        // both kinds of row.
        if (twoRates)
            std::snprintf(direct, sizeof direct, "%12.0f", 1 / r.directSeconds);
        else
            std::snprintf(direct, sizeof direct, "%12s", "-");
        // Seconds per operation are turned into a rate. The goal is cut to four characters: 1.3
        // becomes "1.300000" and is printed as "1.30".
        std::printf("%-44s %12.0f %s %7.2f %8s  %-7s %s\n", r.operation.c_str(), 1 / r.oursSeconds, direct, r.ratio,
                    ("<= " + std::to_string(r.goal).substr(0, 4)).c_str(), r.ratio <= r.goal ? "met" : "NOT MET",
                    r.note.c_str());
    }
    std::printf("%-44s %12s %12s %8s  %s\n", "", "us/call", "", "goal", "result");
    for (const TimedResult &t : timed)
        std::printf("%-44s %12.1f %12s %8s  %s\n", t.operation.c_str(), t.microseconds, "", t.goal.c_str(),
                    t.goal.empty() ? "(for comparison)"
                        : t.met    ? "met"
                                   : "NOT MET");
    std::fflush(stdout);
}

// ---------------------------------------------------------------------------
// One file size

void runSize(const RecordLayout &layout, const fs::path &dir, std::int64_t n, const Sizes &sizes)
{
    const std::string path = (dir / ("InvHdr-" + std::to_string(n) + ".dat")).string();
    // Allows 2500 bytes a record for data and indexes, plus 200 MiB. For 100000 records that is
    // 459715200 bytes, shown as 438 MB in the message.
    const std::uintmax_t needed = std::uintmax_t(n) * 2500 + (200u << 20);
    if (fs::space(dir).available < needed)
        die("not enough free space in " + dir.string() + " for " + std::to_string(n) + " records ("
            + std::to_string(needed >> 20) + " MB needed)");

    std::printf("\nBuilding %lld records in %s ...\n", static_cast<long long>(n), path.c_str());
    std::fflush(stdout);
    auto start = Clock::now();
    buildFile(layout, path, n);
    std::printf("built in %.1f s\n", secondsSince(start));
    std::fflush(stdout);

    std::vector<Result> results;
    std::vector<TimedResult> timed;
    {
        // This and the direct connections live in one block that ends before the file size is
        // read. Closing the last connection moves the log into the main file, so the size then
        // includes it.
        RecordFile ours(layout, path);
        expectStatus(ours.open(), records::status::Success, "RecordFile::open");
        std::int64_t count = 0;
        expectStatus(ours.count(count), records::status::Success, "RecordFile::count");
        if (count != n)
            die("the built file holds " + std::to_string(count) + " records");
        Direct direct(layout, path);
        bench::HeaderMaker maker(layout, 2);
        std::string record;
        const int ops = sizes.readOps;

        // GetDirect at random positions.
        std::vector<std::uint32_t> positions(static_cast<size_t>(ops));
        auto randomPositions = [&](int) {
            // pick(n) gives 0 to n - 1, so adding 1 covers positions 1 to n, all of which the
            // build filled. The positions are drawn before timing and used by both sides.
            for (auto &p : positions)
                p = std::uint32_t(1 + maker.pick(std::uint64_t(n)));
        };
        results.push_back(compare(
            "GetDirect (random positions)", 1.3, sizes.readRounds, ops, randomPositions,
            [&] {
                auto t = Clock::now();
                for (auto p : positions)
                    expectStatus(ours.getDirect(p, record), records::status::Success, "getDirect");
                return secondsSince(t);
            },
            [&] {
                auto t = Clock::now();
                for (auto p : positions)
                    if (!direct.getDirect(p, 0, record))
                        die("direct getDirect found nothing");
                return secondsSince(t);
            }));

        // GetGreaterOrEqual on invoice numbers at random.
        std::vector<std::string> searches(static_cast<size_t>(ops));
        auto randomSearches = [&](int) {
            // The build numbered the invoices 1 to n, so each search value exists and a miss is a
            // real error.
            for (auto &s : searches)
                s = maker.invoiceKey(1 + maker.pick(std::uint64_t(n)));
        };
        results.push_back(compare(
            "GetGreaterOrEqual (key 2 InvNumber, random)", 1.3, sizes.readRounds, ops, randomSearches,
            [&] {
                auto t = Clock::now();
                for (const auto &s : searches)
                    expectStatus(ours.getGreaterOrEqual(2, s, record), records::status::Success, "getGreaterOrEqual");
                return secondsSince(t);
            },
            [&] {
                auto t = Clock::now();
                for (const auto &s : searches)
                    if (!direct.getGreaterOrEqual(2, s, record))
                        die("direct getGreaterOrEqual found nothing");
                return secondsSince(t);
            }));

        // GetNext walks from a random starting record, far enough from the end.
        const int walk = int(std::min<std::int64_t>(ops, n / 4));
        std::uint32_t walkStart = 1;
        std::string shipNameStart;
        auto randomStart = [&](int) {
            // With n = 1000 and a walk of 250, the start lies between 1 and 749, and 749 + 250 =
            // 999 is still inside the file. This holds for keys 2 and 5, whose order follows the
            // position.
            walkStart = std::uint32_t(1 + maker.pick(std::uint64_t(n - walk - 1)));
            // ShipName values are spread evenly: one from the first half.
            shipNameStart = maker.blank();
            // Adding 100000 and dropping the first digit pads to five places: 42 becomes 100042
            // and then "00042", the form HeaderMaker writes. Names run up to 4999, so starting
            // below 2500 leaves about half the file, more than a walk needs.
            maker.set(shipNameStart, "ShipName", "Ship to " + std::to_string(100000 + maker.pick(2500)).substr(1));
        };
        auto oursWalk = [&](int key) {
            // ShipName order has nothing to do with position, so a random position could lie near
            // the end of that key. Key 0 therefore starts from a name and the others from a
            // position. The starting read is not timed.
            expectStatus(key == 0 ? ours.getGreaterOrEqual(0, shipNameStart, record)
                                  : ours.getDirect(walkStart, record),
                         records::status::Success, "walk start");
            auto t = Clock::now();
            for (int i = 0; i < walk; ++i)
                expectStatus(ours.getNext(key, record), records::status::Success, "getNext");
            return secondsSince(t);
        };
        auto directWalk = [&](int key) {
            // Direct remembers a single key, so the one to be walked has to be named in the
            // starting read already.
            key == 0 ? direct.getGreaterOrEqual(0, shipNameStart, record) : direct.getDirect(walkStart, key, record);
            auto t = Clock::now();
            for (int i = 0; i < walk; ++i)
                if (!direct.getNext(key, record))
                    die("direct getNext found nothing");
            return secondsSince(t);
        };
        // The lambdas below copy `key` into a capture of their own, because C++17 does not let a
        // lambda capture a structured binding directly.
        for (auto [key, name] :
             {std::pair{2, "GetNext (key 2 InvNumber, unique)"}, std::pair{5, "GetNext (key 5 JobNumber, all blank)"},
              std::pair{0, "GetNext (key 0 ShipName, random order)"}})
            results.push_back(compare(
                name, 1.3, sizes.readRounds, walk, randomStart, [&, key = key] { return oursWalk(key); },
                [&, key = key] { return directWalk(key); }));
        // A walk (ReadWalk: one read, a cursor stepping) against the floor.
        FloorWalk floor(layout, path);
        auto oursReadWalk = [&](int key) {
            expectStatus(ours.getDirect(walkStart, record), records::status::Success, "walk start");
            auto t = Clock::now();
            // The object has to stay alive through the loop, since the walk lasts as long as it
            // does.
            const records::ReadWalk reading(ours);
            for (int i = 0; i < walk; ++i)
                expectStatus(ours.getNext(key, record), records::status::Success, "getNext");
            return secondsSince(t);
        };
        for (auto [key, name] : {std::pair{2, "GetNext in a walk (key 2) vs floor"},
                                 std::pair{5, "GetNext in a walk (key 5, all blank) vs floor"}})
            results.push_back(compare(
                name, 2.0, sizes.readRounds, walk, randomStart, [&, key = key] { return oursReadWalk(key); },
                [&, key = key] { return floor.walk(key, walkStart, walk, record); }));
        // The all-blank key against the unique one, both through RecordFile,
        // in alternating rounds from the same starting records.
        Result same = compare(
            "GetNext all-blank key 5 vs unique key 2 (ours)", 1.1, sizes.readRounds, walk, randomStart,
            [&] { return oursWalk(5); }, [&] { return oursWalk(2); });
        // Both sides ran through RecordFile, so a rate in the direct column would mislead. The
        // ratio was worked out before this and stays.
        same.directSeconds = 0;
        results.push_back(same);

        // Durable writes: every operation its own transaction, synced. Ours
        // and direct take turns operation by operation.
        const int writes = sizes.writeOps;
        // Both sides insert into the same file, where invoice numbers are unique, so they draw
        // from one counter. With n = 1000, ours takes 1001, direct 1002 and 1003, and ours 1004.
        std::uint64_t nextInvoice = std::uint64_t(n) + 1;
        std::string header;
        results.push_back(compareWrites(
            "Insert (durable)", writes,
            [&](int) {
                // The header is made before the clock starts, so the random draws and field
                // encoding are not counted as insert time.
                header = maker.header(nextInvoice++);
                const auto t = Clock::now();
                expectStatus(ours.insert(header), records::status::Success, "insert");
                return secondsSince(t);
            },
            [&](int) {
                header = maker.header(nextInvoice++);
                const auto t = Clock::now();
                direct.insert(header);
                return secondsSince(t);
            }));

        // Updates of records at random positions: one changing no key value,
        // one changing PONumber (key 3), which takes a new sequence number.
        for (bool changeKey : {false, true}) {
            // ShipAddr2 belongs to no key, so the stored keys can be kept as they are. PONumber is
            // key 3, so changing it makes that index entry move.
            auto modify = [&](std::string &r, int i) {
                if (changeKey)
                    maker.set(r, "PONumber", "PO" + std::to_string(maker.pick(100000000)));
                else
                    maker.set(r, "ShipAddr2", "Dock " + std::to_string(i));
            };
            results.push_back(compareWrites(
                changeKey ? "Update (durable, key 3 changes)" : "Update (durable, no key changes)", writes,
                [&](int i) {
                    expectStatus(ours.getDirect(std::uint32_t(1 + maker.pick(std::uint64_t(n))), record),
                                 records::status::Success, "getDirect");
                    modify(record, i);
                    const auto t = Clock::now();
                    expectStatus(ours.update(record), records::status::Success, "update");
                    return secondsSince(t);
                },
                [&](int i) {
                    const auto position = std::int64_t(1 + maker.pick(std::uint64_t(n)));
                    // The record is read first because the update writes all 900 bytes: modify
                    // changes one field and the others must keep their stored contents. The read
                    // is not timed.
                    direct.getDirect(position, 0, record);
                    modify(record, i);
                    const auto t = Clock::now();
                    direct.update(position, record);
                    return secondsSince(t);
                }));
        }

        // Percentage scans the key once (the direct writes above made any
        // samples stale); the file's own writes then keep them current.
        const int key = 2;
        // The percentage is asked for the current record, so one has to be read before the first
        // call.
        expectStatus(ours.getDirect(1, record), records::status::Success, "getDirect");
        int value = 0;
        start = Clock::now();
        expectStatus(ours.percentage(key, value), records::status::Success, "percentage");
        timed.push_back({"Percentage, first call: one scan of key 2", secondsSince(start) * 1e6, "", true});
        std::vector<double> afterWrite;
        for (std::uint64_t i = 0; i < 20; ++i) {
            // These ten-digit invoice numbers lie far above those used so far, so they don't
            // collide and go to the end of key 2. The insert itself is outside the timing; just
            // the percentage call after it counts.
            expectStatus(ours.insert(maker.header(9000000000ULL + i)), records::status::Success, "insert");
            start = Clock::now();
            expectStatus(ours.percentage(key, value), records::status::Success, "percentage");
            afterWrite.push_back(secondsSince(start));
        }
        const double afterWriteUs = median(afterWrite) * 1e6;
        timed.push_back(
            {"Percentage, first call after an insert (key 2)", afterWriteUs, "< 1000", afterWriteUs < 1000});

        std::vector<std::uint32_t> places(static_cast<size_t>(sizes.percentageOps));
        std::vector<double> readTimes, writeTimes;
        for (int round = 0; round < sizes.readRounds; ++round) {
            for (auto &p : places)
                p = std::uint32_t(1 + maker.pick(std::uint64_t(n)));
            double s = 0;
            for (auto p : places) {
                // Moving to the next record is kept out of the sum, so `s` holds the time of the
                // percentage calls alone.
                expectStatus(ours.getDirect(p, record), records::status::Success, "getDirect");
                auto t = Clock::now();
                expectStatus(ours.percentage(key, value), records::status::Success, "percentage");
                s += secondsSince(t);
            }
            readTimes.push_back(s / double(places.size()));
            auto t = Clock::now();
            for (size_t i = 0; i < places.size(); ++i)
                expectStatus(ours.setPercentage(key, int(maker.pick(10001)), record), records::status::Success,
                             "setPercentage");
            writeTimes.push_back(secondsSince(t) / double(places.size()));
        }
        const double readUs = median(readTimes) * 1e6, writeUs = median(writeTimes) * 1e6;
        timed.push_back({"Percentage read (key 2, warm)", readUs, "< 100", readUs < 100});
        timed.push_back({"Percentage write (key 2, warm)", writeUs, "< 100", writeUs < 100});

        // The exact rank a count would give, for comparison.
        double s = 0;
        for (int i = 0; i < sizes.rankOps; ++i) {
            // Passing `key` makes Direct remember this record's key 2 value, which rank then
            // counts up to.
            direct.getDirect(std::int64_t(1 + maker.pick(std::uint64_t(n))), key, record);
            auto t = Clock::now();
            direct.rank(key);
            s += secondsSince(t);
        }
        timed.push_back({"Exact rank: SELECT count(*) ... k2 < ? (direct)", s / sizes.rankOps * 1e6, "", true});
    }

    std::uintmax_t bytes = fs::file_size(path);
    printTable(n, bytes, results, timed);
    // The empty suffix removes the data file itself. The other two may already be gone, and
    // removing a missing file is no error. This frees the space before the load comparison checks
    // for its own.
    for (const char *suffix : {"", "-wal", "-shm"})
        fs::remove(path + suffix);
    compareLoad(layout, dir, n);
}

} // namespace

int main(int argc, char **argv)
{
    std::vector<std::int64_t> counts;
    bool quick = false;
    fs::path dir;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The option can be given several times, and the sizes run in that order. Without a value
        // after it, it falls through to the usage message.
        if (arg == "--records" && i + 1 < argc) {
            counts.push_back(std::atoll(argv[++i]));
        } else if (arg == "--quick") {
            quick = true;
        } else if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--records N]... [--quick] [--dir PATH]\n", argv[0]);
            return 2;
        }
    }
    if (counts.empty())
        counts = quick ? std::vector<std::int64_t>{20000} : std::vector<std::int64_t>{100000, 1000000};
    // Text that is not a number is read by atoll as 0 and stopped here as well. The limit also
    // keeps the walk length and the range of starting positions in runSize above zero.
    for (std::int64_t n : counts)
        if (n < 1000) {
            std::fprintf(stderr, "--records needs at least 1000\n");
            return 2;
        }
    const Sizes sizes = quick ? Sizes{5000, 3, 200, 500, 20} : Sizes{20000, 5, 2000, 2000, 50};

    const RecordLayout *layout = records::layoutForFile("InvHdr.dat");
    if (!layout) {
        std::fprintf(stderr, "no InvHdr layout\n");
        return 1;
    }
    // The process number keeps runs at the same time apart, and gives main a directory of its own
    // that it can delete whole, even below a path the user chose.
    const fs::path work = (dir.empty() ? fs::temp_directory_path() : dir)
        / ("bench_records-" + std::to_string(::getpid()));
    int result = 0;
    try {
        fs::create_directories(work);
        std::printf("Working in %s; reads: %d rounds of %d, ours and direct alternating; durable writes: %d "
                    "each, alternating one by one\n",
                    work.c_str(), sizes.readRounds, sizes.readOps, sizes.writeOps);
        std::printf("ratio = ours time / direct time per operation: for reads the median over rounds, "
                    "for writes the mean without each side's slowest 2%% (checkpoints)\n");
        // The sizes run one after another, and the first failure skips the rest.
        for (std::int64_t n : counts)
            runSize(*layout, work, n, sizes);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "bench_records: %s\n", e.what());
        result = 1;
    }
    std::error_code ignored;
    // Runs after a failure too. The form with an error code doesn't throw, so trouble while
    // cleaning up can't hide the result.
    fs::remove_all(work, ignored);
    return result;
}
