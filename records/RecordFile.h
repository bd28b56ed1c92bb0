// One keyed record file: fixed-length records with their keys, kept in an
// SQLite database file on this machine.
//
// The database file and its -wal and -shm are never opened beside SQLite:
// closing any descriptor of a file drops the process's POSIX locks on it,
// SQLite's included. Every file open here is noted in RecordFileGuard, which
// code outside asks before it opens a path it was handed.
#pragma once

#include "Currency.h"
#include "KeyOrderSamples.h"
#include "KeySampleTable.h"
#include "RecordStore.h"
#include "SqliteStatement.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace records {

class RecordFile final : public RecordStore {
public:
    // `vfsName` chooses an SQLite VFS other than the one record files use
    // (`allocatingShmVfs`); tests use it.
    RecordFile(const RecordLayout &layout, std::string path, const char *vfsName = nullptr);
    ~RecordFile() override;
    RecordFile(const RecordFile &) = delete;
    RecordFile &operator=(const RecordFile &) = delete;

    // Opens the file, creating an empty one when it is missing. Returns 0, or
    // 3 when the file cannot be used; `openError` then tells why. Only the
    // first call tries; later calls return the same answer. A file of the
    // first format is brought to the current one, in one transaction. A disk
    // without room for what opening writes (the log and its index, or a new
    // file) answers 18, and the next call tries again; so do the operations
    // that open the file.
    int open() override;
    bool isOpen() const override { return m_db != nullptr; }
    // Why the file could not be opened, or why the last operation answered
    // 2 (a passing failure: the file stays open) or 3 (a damaged record, or
    // a damaged file, which is then closed).
    const std::string &openError() const override { return m_openError; }
    const RecordLayout &layout() const override { return m_layout; }
    const std::string &path() const override { return m_path; }

    // Positioning. On success `record` receives the record, which becomes current.
    int getFirst(int key, std::string &record) override;
    int getLast(int key, std::string &record) override;
    int getNext(int key, std::string &record) override;
    int getPrevious(int key, std::string &record) override;
    // First record whose key `key` is greater than or equal to the value the
    // key's segments hold in `keySource`.
    int getGreaterOrEqual(int key, const std::string &keySource, std::string &record) override;
    int getDirect(std::uint32_t position, std::string &record) override;

    int insert(const std::string &record) override;
    int update(std::string &record) override;
    int remove(std::string &record) override;

    // Position of the current record; 0 when there is none.
    std::uint32_t position() const override { return m_current.valid ? m_current.position : 0; }

    // Place of the current record in key `key`'s order, 0 to 10000.
    int percentage(int key, int &result) override;
    // Makes the record at that place current.
    int setPercentage(int key, int value, std::string &record) override;
    // How often a key's order was scanned for Percentage: once per key and
    // file (the samples are then kept in the file), and again only after a
    // write of a program that keeps none (or a bucket grown large).
    std::uint64_t orderScans() const { return m_orderScans; }

    int count(std::int64_t &result) override;
    // Records whose stored length is not the layout's record length.
    int countDamaged(std::int64_t &result) override;

    // Inserts between beginBatch and commitBatch are one transaction: all of
    // them are stored, or (after rollbackBatch, a failure or a crash) none.
    // Into an empty file the keys' indexes are built once at commitBatch,
    // which then answers 5 for a duplicate value; batchDuplicate() tells
    // which insert of the batch (counted from 1) brought it. Filling an empty
    // file that no other connection has open, other programs wait for the
    // batch to end instead of reading the empty file.
    int beginBatch() override;
    int commitBatch() override;
    void rollbackBatch() override;
    std::int64_t batchDuplicate() const override { return m_batchDuplicate; }

    // A walk is one SQLite read transaction (on the write-ahead log it never
    // blocks a writer) in which GetNext, GetPrevious and GetGreaterOrEqual
    // keep a statement stepping along the key while the walk goes one way.
    void beginRead() override;
    void endRead() override;

private:
    struct KeyStatements {
        SqliteStatement first, last, next, previous, greaterOrEqual, nthFrom, countBetween, allKeys;
        // Without a limit, for a walk to step on: after, before and from a key value.
        SqliteStatement stepAfter, stepBefore, stepFrom;
    };
    // The statement a walk steps on, and the record it read last.
    struct Cursor {
        SqliteStatement *statement = nullptr;
        int key = -1;
        bool forward = true;
        std::uint32_t position = 0;
        std::string from; // the value bound, kept while the statement steps
    };

    int initialise();
    int checkExisting();
    bool holdsRecordsTableOfLayout();
    std::optional<std::string> truncationProblem();
    std::string cannotOpenReason() const;
    int migrateFromFirstFormat();
    void prepareStatements();
    int validKey(int key) const;
    int withoutPlace(int key);
    int fail(int sqliteCode);
    int answerDiskFull();
    // Reads the statement's next row into the current record; a cursor's
    // statement keeps its place (`keepStepping`), any other is reset.
    int positionOn(SqliteStatement &statement, std::string &record, bool keepStepping = false);
    int seek(SqliteStatement &statement, const std::optional<std::string> &from, std::string &record);
    // Inside a walk: steps on along `key` when the cursor stands on the current
    // record going that way, else starts it there (`step` after or before it).
    int walkOn(int key, bool forward, SqliteStatement &step, std::string &record);
    // Starts the cursor on `statement` bound to `from`, reading its first row.
    int startCursor(int key, bool forward, SqliteStatement &statement, const std::string &from, std::string &record);
    void stopCursor();
    // Opens the walk's read transaction when a walk is on and none is open.
    bool inWalk();
    void endReadTransaction();
    std::int64_t lastSequence();
    // Binds position, record and key columns in the order insert and update name them.
    void bindRow(SqliteStatement &statement, std::uint32_t position, const std::string &record,
                 const std::vector<std::optional<std::string>> &keys,
                 const std::vector<std::optional<std::string>> &unique) const;
    int countWith(SqliteStatement &statement, std::int64_t &result);
    int dropIndexesOfEmptyFile();
    int buildDroppedIndexes();
    // `countAgain` scans the order whatever the samples held.
    int ensureSamples(int key, bool countAgain = false);
    // Both answer SQLite's code of the scan, SQLITE_DONE when it went through.
    int scanOrder(int key);
    // Scans the order inside a write that keeps the samples in the file; false
    // when the file cannot be written at once (another writer, read-only).
    bool scanAndKeepOrder(int key, int &scanned);
    // Counts a write's key values into the samples the file keeps, inside the write.
    int countInKeptSamples(const std::vector<std::optional<std::string>> &out,
                           const std::vector<std::optional<std::string>> &in);
    std::int64_t fileVersion();
    int answerChangedRecord(std::string &record);
    int exec(const char *sql);
    int beginWrite();
    void rollback();
    // Commits after a step that answered `rc`, or rolls back and reports the failure.
    int commitOrRollback(int rc);
    void closeDatabase();
    bool leaveWriteAheadLog();
    void endBatchSettings();

    const RecordLayout &m_layout;
    std::string m_path;
    const char *m_vfsName;
    sqlite3 *m_db = nullptr;
    bool m_triedOpen = false;
    std::string m_openError;

    Currency m_current;
    std::int64_t m_currentSeenAt = -1; // the file's version when the current record was read or written here
    std::vector<KeyStatements> m_keyStatements;
    std::vector<KeyOrderSamples> m_samples;
    KeySampleTable m_keptSamples;
    bool m_inBatch = false;
    std::vector<std::string> m_droppedIndexes; // CREATE statements of indexes a batch builds at its end
    std::uint32_t m_batchFirstPosition = 0;
    std::uint32_t m_batchNextPosition = 0; // the position the batch's next insert takes
    std::int64_t m_batchDuplicate = 0;
    std::int64_t m_cacheSizeBefore = 0; // page cache setting outside a batch (0: not changed)
    bool m_batchWithoutLog = false;     // the batch runs under a rollback journal
    std::uint64_t m_orderScans = 0;
    std::string m_seekFrom; // the key a seek starts from, bound without a copy
    int m_walks = 0;        // walks begun and not ended
    bool m_reading = false; // the walks' read transaction is open
    Cursor m_cursor;
    SqliteStatement m_selectByPosition, m_insert, m_update, m_delete, m_keysByPosition, m_lastSequence, m_setSequence,
        m_dataVersion, m_count, m_anyRecord, m_countDamaged, m_begin, m_beginRead, m_commit, m_rollback;
};

} // namespace records
