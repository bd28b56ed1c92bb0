/*
 * Keeps the sample buckets of each key in SQLite, where load accepts them only while their stamp
 * equals the records table's last sequence number. save replaces one key's buckets and stamp, and
 * countChange adjusts the counts as records change and then moves the stamp. The statements are
 * prepared once and shared by the methods, so each is reset after its use, before it is bound
 * again.
 */
#include "KeySampleTable.h"

#include <sqlite3.h>

#include <algorithm>

namespace records {

// BLOB bounds compare byte by byte like the encoded key values, and the primary key stores a key's
// buckets in that order.
const char *KeySampleTable::creatingStatements()
{
    return "CREATE TABLE IF NOT EXISTS key_order(key INTEGER NOT NULL, bound BLOB NOT NULL, count INTEGER NOT NULL,"
           " PRIMARY KEY(key, bound)) WITHOUT ROWID;"
           "CREATE TABLE IF NOT EXISTS key_order_stamp(key INTEGER PRIMARY KEY, sequence INTEGER NOT NULL);";
}

bool KeySampleTable::ready()
{
    // The statement prepared last stands for the whole set. While it is not valid each call
    // prepares again, so tables made later are picked up.
    if (m_forgetAllStamps.isValid())
        return true;
    // One statement, one snapshot: the buckets and the stamp they are checked by.
    m_load = {m_db,
              "SELECT bound, count FROM key_order WHERE key = ?1 AND (SELECT sequence FROM key_order_stamp"
              " WHERE key = ?1) = coalesce((SELECT seq FROM sqlite_sequence WHERE name = 'records'), 0)"
              " ORDER BY bound"};
    // Picks the greatest bound not above the value, as KeyOrderSamples::countIn does in memory,
    // and returns the new count for the size check.
    m_count = {m_db,
               "UPDATE key_order SET count = count + ?3 WHERE key = ?1 AND bound = (SELECT max(bound) FROM"
               " key_order WHERE key = ?1 AND bound <= ?2) RETURNING count"};
    m_stamp = {m_db, "UPDATE key_order_stamp SET sequence = ?1 WHERE sequence != ?1"};
    m_addBucket = {m_db, "INSERT INTO key_order VALUES(?1, ?2, ?3)"};
    m_addStamp = {m_db, "INSERT INTO key_order_stamp VALUES(?1, ?2)"};
    m_forgetBuckets = {m_db, "DELETE FROM key_order WHERE key = ?1"};
    m_forgetStamp = {m_db, "DELETE FROM key_order_stamp WHERE key = ?1"};
    m_forgetAllBuckets = {m_db, "DELETE FROM key_order"};
    // Prepared last: its success tells that both tables are there.
    m_forgetAllStamps = {m_db, "DELETE FROM key_order_stamp"};
    return m_forgetAllStamps.isValid();
}

bool KeySampleTable::load(int key, KeyOrderSamples &samples)
{
    if (!ready())
        return false;
    std::vector<std::string> bounds;
    std::vector<std::int64_t> counts;
    m_load.bindInt64(1, key);
    int rc;
    while ((rc = m_load.step()) == SQLITE_ROW) {
        bounds.push_back(m_load.blobColumn(0));
        counts.push_back(m_load.int64Column(1));
    }
    m_load.reset();
    // Kept samples always start at the empty bound, below every value.
    if (rc != SQLITE_DONE || bounds.empty() || !bounds.front().empty())
        return false;
    // This leaves `version` at -1, so the caller has to set it before the samples count as built.
    samples.startFromBuckets(std::move(bounds), std::move(counts));
    return true;
}

namespace {
int stepOnce(SqliteStatement &statement)
{
    const int rc = statement.step();
    statement.reset();
    return rc;
}
} // namespace

// Old buckets go first, since the primary key refuses a bound twice. This does not call ready
// itself: the statements must have been prepared before.
int KeySampleTable::save(int key, const KeyOrderSamples &samples, std::int64_t sequence)
{
    int rc = forget(key);
    for (size_t b = 0; rc == SQLITE_DONE && b < samples.bounds().size(); ++b) {
        m_addBucket.bindInt64(1, key);
        m_addBucket.bindBlob(2, samples.bounds()[b]);
        m_addBucket.bindInt64(3, samples.counts()[b]);
        rc = stepOnce(m_addBucket);
    }
    if (rc != SQLITE_DONE)
        return rc;
    m_addStamp.bindInt64(1, key);
    m_addStamp.bindInt64(2, sequence);
    return stepOnce(m_addStamp);
}

int KeySampleTable::countChange(const std::vector<std::optional<std::string>> &out,
                                const std::vector<std::optional<std::string>> &in, std::int64_t sequence)
{
    if (!ready())
        return SQLITE_DONE; // a file without the tables keeps no samples
    // The lists may differ in length and a missing entry counts as no value, so an added record
    // can come with an empty `out` and a removed one with an empty `in`.
    for (size_t k = 0; k < std::max(out.size(), in.size()); ++k) {
        const std::optional<std::string> none;
        const auto &before = k < out.size() ? out[k] : none;
        const auto &after = k < in.size() ? in[k] : none;
        if (before == after)
            continue; // an unchanged key value keeps its bucket
        int rc = SQLITE_DONE;
        if (before)
            rc = countIn(int(k), *before, -1);
        // If the removal made the key drop its samples, this finds no bucket and still answers
        // SQLITE_DONE.
        if (rc == SQLITE_DONE && after)
            rc = countIn(int(k), *after, +1);
        if (rc != SQLITE_DONE)
            return rc;
    }
    m_stamp.bindInt64(1, sequence);
    return stepOnce(m_stamp);
}

int KeySampleTable::countIn(int key, const std::string &value, int change)
{
    m_count.bindInt64(1, key);
    m_count.bindBlob(2, value);
    m_count.bindInt64(3, change);
    const int rc = m_count.step();
    // The returned count belongs to the current row, so it is read before the reset ends that row.
    const bool holds = rc != SQLITE_ROW || KeyOrderSamples::bucketHolds(m_count.int64Column(0));
    m_count.reset();
    if (rc != SQLITE_ROW)
        return rc; // SQLITE_DONE: the key keeps no samples
    return holds ? SQLITE_DONE : forget(key);
}

// The stamp goes with the buckets, so load finds nothing for this key until the next save.
int KeySampleTable::forget(int key)
{
    m_forgetBuckets.bindInt64(1, key);
    int rc = stepOnce(m_forgetBuckets);
    if (rc == SQLITE_DONE) {
        m_forgetStamp.bindInt64(1, key);
        rc = stepOnce(m_forgetStamp);
    }
    return rc;
}

int KeySampleTable::forgetAll()
{
    if (!ready())
        return SQLITE_DONE;
    const int rc = stepOnce(m_forgetAllBuckets);
    return rc == SQLITE_DONE ? stepOnce(m_forgetAllStamps) : rc;
}

} // namespace records
