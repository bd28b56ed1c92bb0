// One keyed record file kept in a PostgreSQL database, shared by several
// desktops. The file is a schema named after it holding `records` (position,
// record bytes, the ordered key values as the file on disk keeps them),
// `meta` and the sequence `positions`. Every read is one statement, every
// write one statement that commits on its own, then a notice on the channel
// of the file's name to the other programs; Update and Delete name the record
// as it was read, so another user's change is never overwritten.
#pragma once

#include "Currency.h"
#include "KeyOrderSamples.h"
#include "PgConnection.h"
#include "RecordStore.h"
#include "ServerAddress.h"

#include <functional>
#include <optional>
#include <vector>

namespace records {

class ServerRecordFile final : public RecordStore {
public:
    // Where the server's password comes from when ~/.pgpass has none: the
    // program's keyring, say. Asked with the database's address.
    using PasswordSource = std::function<std::optional<std::string>(const std::string &database)>;
    static void setPasswordSource(PasswordSource source);

    ServerRecordFile(const RecordLayout &layout, std::string location);

    // Connects and checks (or creates) the file's tables. Success, or
    // FileNotOpen with the reason; a server that cannot be reached is tried
    // again at the next call.
    int open() override;
    bool isOpen() const override { return m_ready && m_connection.isConnected(); }
    const std::string &openError() const override { return m_openError; }
    const RecordLayout &layout() const override { return m_layout; }
    const std::string &path() const override { return m_location; }

    int getFirst(int key, std::string &record) override;
    int getLast(int key, std::string &record) override;
    int getNext(int key, std::string &record) override;
    int getPrevious(int key, std::string &record) override;
    int getGreaterOrEqual(int key, const std::string &keySource, std::string &record) override;
    int getDirect(std::uint32_t position, std::string &record) override;

    int insert(const std::string &record) override;
    int update(std::string &record) override;
    int remove(std::string &record) override;
    // With the dependents in a file of the same database, one statement
    // deletes both, or neither.
    int removeWithDependents(std::string &record, const Dependents &dependents, int &dependentsStatus) override;

    std::uint32_t position() const override { return m_current.valid ? m_current.position : 0; }
    int percentage(int key, int &result) override;
    int setPercentage(int key, int value, std::string &record) override;
    int count(std::int64_t &result) override;
    int countDamaged(std::int64_t &result) override;

    int beginBatch() override;
    int commitBatch() override;
    void rollbackBatch() override;
    std::int64_t batchDuplicate() const override { return 0; } // a duplicate answers its insert

    // A walk is one read-only transaction of repeatable read (one state of
    // the file, no lock a writer waits for) reading pages of records along
    // the key, one statement a page, and answers GetNext (or GetPrevious) from
    // the page while it goes that way; the pages grow as the walk goes on. A
    // write, or the walk's end, ends the transaction and drops the page.
    void beginRead() override { ++m_walks; }
    void endRead() override;

    // Requests this file sent to the server and had answered.
    std::uint64_t roundTrips() const { return m_connection.roundTrips(); }

private:
    struct Sql {
        std::vector<PgStatement> first, last, next, previous, greaterOrEqual, nthFrom, countBetween, bounds;
        // A walk's pages: the records after, before or from a key value, up to a number.
        std::vector<PgStatement> pageAfter, pageBefore, pageFrom;
        PgStatement byPosition, insert, update, remove, count, countDamaged;
    };

    // 0 when connected and checked; otherwise the status to answer.
    int ready();
    int connect();
    int createOrCheckTables();
    std::string tableSetSql() const;
    void buildSql();
    int validKey(int key);
    // Makes the result's row `row` current.
    int positionOn(const PgResult &result, std::string &record, int row = 0);
    // Inside a walk: the next record of the page when the walk stands on the
    // current record of it going that way, else a new page from there.
    int walkOn(int key, bool forward, std::string &record);
    // Opens the walk's transaction when a walk is on and none is open.
    void joinWalk();
    void endWalkTransaction();
    int readPage(int key, bool forward, const PgStatement &statement, const std::string &from, int size,
                 std::string &record);
    // Connects again after the connection was lost: 0, or the status to answer.
    int reconnect();
    // Runs a statement that changes nothing, once more on a new connection
    // when the server closed this one. `statement` is held by value: the new
    // connection builds the file's statements again. Answers the status when
    // connecting again failed (the reason in openError).
    int runRead(PgStatement statement, const std::vector<PgValue> &values, PgResult &result);
    int read(PgStatement statement, const std::vector<PgValue> &values, std::string &record);
    int withoutPlace(int key);
    int ensureSamples(int key);
    // Notices of other users' writes that arrived since the last look.
    bool othersWroteMeanwhile();
    // The status for a statement that failed; `writing` says whether a change may have been lost.
    int fail(const PgResult &result, bool writing);
    std::string fileShown() const; // InvHdr.dat on the server host:port/database
    std::string where() const;
    void loseBatch(const std::string &reason);
    void forgetBatch();
    // ready(), and for a write while a lost batch is not ended yet, its failure.
    int readyToWrite();
    void announceWrite();
    // The same for another file of this database, written here.
    void announceWrite(const std::string &fileName);

    const RecordLayout &m_layout;
    std::string m_location;
    std::optional<ServerAddress> m_address;
    PgConnection m_connection;
    bool m_ready = false;         // connected, tables checked
    bool m_everConnected = false; // a later failure to connect is a lost connection
    bool m_refused = false;       // the file cannot be used at all: no new attempts
    std::string m_openError;
    std::string m_schema; // the quoted schema name
    Sql m_sql;
    Currency m_current;
    std::vector<KeyOrderSamples> m_samples;
    std::int64_t m_othersWrites = 0; // notices of other users' writes seen
    bool m_inBatch = false;
    bool m_batchLost = false; // the connection went with the batch's transaction
    std::string m_batchLostWhy;
    // The page a walk answers from: its rows, the one current, how many were asked.
    struct Page {
        PgResult rows;
        int key = -1;
        bool forward = true;
        int at = -1;
        int size = 0;
    };
    int m_walks = 0;
    bool m_walkOpen = false; // the walks' transaction is open on this connection
    Page m_page;
};

} // namespace records
