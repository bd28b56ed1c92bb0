// The record manager as its users see it: one keyed record file holding
// fixed-length records, one current record, status codes for answers. Two
// storages implement it: a file on this machine (RecordFile, on SQLite) and a
// table set in a PostgreSQL database shared by several desktops
// (ServerRecordFile). They hold the same bytes in the same key order.
#pragma once

#include "RecordLayout.h"

#include <cstdint>
#include <memory>
#include <string>

namespace records {

class RecordStore;

// The records of another file that belong to one record: those of `store`
// whose key `key` begins with the first `segments` segments of `keySource`, a
// record of that file (an invoice's lines: key 0 of the lines led by InvNo).
struct Dependents {
    RecordStore &store;
    int key = 0;
    int segments = 1;
    std::string keySource;
};

class RecordStore {
public:
    virtual ~RecordStore() = default;

    // Opens the file, creating an empty one when it is missing. Returns 0, or
    // 3 when the file cannot be used (18 when a file on this machine cannot
    // be opened for want of room on the disk); `openError` then tells why.
    virtual int open() = 0;
    virtual bool isOpen() const = 0;
    // Why the file could not be opened, or why the last operation failed.
    virtual const std::string &openError() const = 0;
    virtual const RecordLayout &layout() const = 0;
    // Where the file is: a path, or a server address followed by the file's name.
    virtual const std::string &path() const = 0;

    // Positioning. On success `record` receives the record, which becomes current.
    virtual int getFirst(int key, std::string &record) = 0;
    virtual int getLast(int key, std::string &record) = 0;
    virtual int getNext(int key, std::string &record) = 0;
    virtual int getPrevious(int key, std::string &record) = 0;
    // First record whose key `key` is greater than or equal to the value the
    // key's segments hold in `keySource`.
    virtual int getGreaterOrEqual(int key, const std::string &keySource, std::string &record) = 0;
    virtual int getDirect(std::uint32_t position, std::string &record) = 0;

    virtual int insert(const std::string &record) = 0;
    // Update and Delete never overwrite a record another user changed or
    // deleted since it was read here: they answer 80 and leave it as it is.
    // `record` then receives the record as it is stored now, which becomes
    // current; when it was deleted, `record` is left alone.
    virtual int update(std::string &record) = 0;
    virtual int remove(std::string &record) = 0;
    // Deletes the current record as remove does and then, only once it is
    // gone, its dependents; answers the record's status, and
    // `dependentsStatus` receives the first failure among the dependents (0
    // when all went). A record never loses its dependents while it stays:
    // where both files are in one database the two deletes are one
    // transaction; elsewhere a failure part way leaves dependents without
    // their record, which deleting that record's value again clears.
    virtual int removeWithDependents(std::string &record, const Dependents &dependents, int &dependentsStatus);

    // Position of the current record; 0 when there is none.
    virtual std::uint32_t position() const = 0;

    // Place of the current record in key `key`'s order, 0 to 10000.
    virtual int percentage(int key, int &result) = 0;
    // Makes the record at that place current.
    virtual int setPercentage(int key, int value, std::string &record) = 0;

    virtual int count(std::int64_t &result) = 0;
    // Records whose stored length is not the layout's record length.
    virtual int countDamaged(std::int64_t &result) = 0;

    // Inserts between beginBatch and commitBatch are one transaction: all of
    // them are stored, or (after rollbackBatch, a failure or a crash) none.
    // A duplicate value may be found only at commitBatch, which then answers
    // 5; batchDuplicate() tells which insert of the batch (counted from 1)
    // brought it.
    virtual int beginBatch() = 0;
    virtual int commitBatch() = 0;
    virtual void rollbackBatch() = 0;
    virtual std::int64_t batchDuplicate() const = 0;

    // Reading many records in a row (a report, a dump, a page of a search):
    // between beginRead and endRead the reads see one state of the file, and
    // a walk along a key steps on from the record it read last instead of
    // seeking anew. Walks nest; the outermost endRead ends the read, so the
    // next operation sees what other programs wrote meanwhile. A walk never
    // holds a write lock: a write inside it ends the read, and the walk's
    // next read starts a new one. Use ReadWalk, which ends the read however
    // the walk ends.
    virtual void beginRead() = 0;
    virtual void endRead() = 0;
};

// One walk over a store: the read begun while it lives, ended with it.
class ReadWalk {
public:
    explicit ReadWalk(RecordStore &store) : m_store(store) { m_store.beginRead(); }
    ~ReadWalk() { m_store.endRead(); }
    ReadWalk(const ReadWalk &) = delete;
    ReadWalk &operator=(const ReadWalk &) = delete;

private:
    RecordStore &m_store;
};

// The dependents' key cut to the segments that name the record they belong to.
KeyDef leadingSegments(const Dependents &dependents);

// How long an operation waits for what another program holds (a lock on the
// file, a table or a record) before it answers 85, on either storage: 5 s
// unless set otherwise. A store takes the wait in force when it opens its file
// or connects. Tests that prove the wait ends set a short one.
constexpr int DefaultLockWaitMs = 5000;
int lockWaitMs();
void setLockWaitMs(int milliseconds);

// True when `location` names a record file on a database server
// (postgresql://[user@]host[:port]/database/FILE).
bool isServerLocation(const std::string &location);

// The record file at `location`, on a server or on this machine; not opened yet.
std::unique_ptr<RecordStore> makeRecordStore(const RecordLayout &layout, const std::string &location);

// Where the record file `fileName` of a data folder is: the folder's path, or
// a server address (whose options, after "?", stay at the end).
std::string recordFileLocation(const std::string &dataFolder, const std::string &fileName);

} // namespace records
