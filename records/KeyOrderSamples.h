// A key's order cut into buckets, so that Percentage needs to count only
// inside one bucket: bucket i holds `counts[i]` values from `bounds[i]` up to
// `bounds[i + 1]`. Built with one pass over the order (a bound every 256
// values, the first bound empty, below every value), then kept current by the
// file's own writes; the storage says when another program's write made it
// stale by changing `version`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace records {

class KeyOrderSamples {
public:
    static constexpr std::int64_t SampleEvery = 256;
    // A bucket grown past this many values is cut up again by a new pass.
    static constexpr std::int64_t LargestBucket = 8 * SampleEvery;
    static bool bucketHolds(std::int64_t count) { return count >= 0 && count <= LargestBucket; }

    // What the storage knew of other programs' writes when the samples were
    // built; -1 while they are not built.
    std::int64_t version = -1;

    bool built() const { return version >= 0; }
    void clear() { *this = {}; }
    std::int64_t total() const { return m_total; }

    // Building in one pass: start, then every value of the order in turn.
    void start();
    void addInOrder(const std::string &value);
    // Building from every 256th value of the order and the number of values.
    void startFromBounds(std::vector<std::string> bounds, std::int64_t total);
    // Building from buckets kept elsewhere: the first bound empty, a count a bound.
    void startFromBuckets(std::vector<std::string> bounds, std::vector<std::int64_t> counts);
    const std::vector<std::string> &bounds() const { return m_bounds; }
    const std::vector<std::int64_t> &counts() const { return m_counts; }

    // Counts a value into (+1) or out of (-1) its bucket. A bucket grown too
    // large, or counted below zero, clears the samples for a new pass.
    void countIn(const std::string &value, int change);

    // The bucket `value` falls in: its lower bound, and how many values come
    // before that bound.
    struct Bucket {
        const std::string &bound;
        std::int64_t valuesBefore;
    };
    Bucket bucketOf(const std::string &value) const;
    // The bucket holding the value of rank `rank` (from 0), and the rank inside it.
    struct Place {
        const std::string &bound;
        std::int64_t offset;
    };
    Place placeOfRank(std::int64_t rank) const;

    // Rank to place in 0..10000 and back, rounding to the nearest.
    int percentageOfRank(std::int64_t rank) const;
    std::int64_t rankOfPercentage(int percentage) const;

private:
    std::int64_t m_total = 0;
    std::vector<std::string> m_bounds;
    std::vector<std::int64_t> m_counts;
};

// Counts a record's ordered key values `keys` (one a key) into (+1) or out of
// (-1) the samples of each key.
void countKeysIn(std::vector<KeyOrderSamples> &samples, const std::vector<std::optional<std::string>> &keys,
                 int change);

} // namespace records
