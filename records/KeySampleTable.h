// The samples of a record file's key orders (KeyOrderSamples), kept in the
// file beside its records, so that the first Percentage after opening reads
// them instead of scanning the key. Table `key_order(key, bound, count)` holds
// a key's buckets; `key_order_stamp(key, sequence)` the file's last position
// when they were last counted. Every write of this program counts its key
// values in, inside the write's own transaction, and moves the stamp with the
// position; a program that keeps no samples (an older one) moves the position
// alone, and the samples of every key are scanned again. Older programs check
// only the records table, so they open a file holding these tables as before.
#pragma once

#include "KeyOrderSamples.h"
#include "SqliteStatement.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace records {

class KeySampleTable {
public:
    KeySampleTable() = default;
    explicit KeySampleTable(sqlite3 *db) : m_db(db) {}

    // Makes the tables where they are missing (a new file, or one of an older program).
    static const char *creatingStatements();

    // Prepares the statements; false while the file holds no tables for them.
    bool ready();
    // Reads key `key`'s samples into `samples` when the file holds current
    // ones; false (samples untouched) otherwise or when they cannot be read.
    bool load(int key, KeyOrderSamples &samples);

    // Inside a write transaction; each answers SQLite's code, SQLITE_DONE when done.
    // Keeps `samples` as key `key`'s, stamped with the file's last position `sequence`.
    int save(int key, const KeyOrderSamples &samples, std::int64_t sequence);
    // Counts a record's ordered key values out of (`out`) and into (`in`) the
    // kept samples, then stamps them with `sequence`. A bucket grown too large
    // or counted below zero drops that key's samples for a new scan.
    int countChange(const std::vector<std::optional<std::string>> &out,
                    const std::vector<std::optional<std::string>> &in, std::int64_t sequence);
    // Drops every key's samples (a batch, which counts none).
    int forgetAll();

private:
    int countIn(int key, const std::string &value, int change);
    int forget(int key);

    sqlite3 *m_db = nullptr;
    SqliteStatement m_load, m_count, m_stamp, m_addBucket, m_addStamp, m_forgetBuckets, m_forgetStamp,
        m_forgetAllBuckets, m_forgetAllStamps;
};

} // namespace records
