/*
 * Answers rank and percentage questions about a key's order from bucket bounds and counts. One of
 * three ways of building fills the buckets, and countIn then adjusts them value by value. Values
 * are placed by binary search, so the bounds must stay sorted with the empty one first. Building
 * leaves `version` at -1, and until the caller sets it countIn does nothing.
 */
#include "KeyOrderSamples.h"

#include <algorithm>

namespace records {

void KeyOrderSamples::start()
{
    clear();
    m_bounds.emplace_back();
    m_counts.push_back(0);
}

void KeyOrderSamples::addInOrder(const std::string &value)
{
    if (m_total > 0 && m_total % SampleEvery == 0) {
        m_bounds.push_back(value);
        m_counts.push_back(0);
    }
    ++m_counts.back();
    ++m_total;
}

void KeyOrderSamples::startFromBounds(std::vector<std::string> bounds, std::int64_t total)
{
    start();
    m_total = total;
    if (bounds.empty() || total <= 0)
        return;
    // The first bound is the smallest value; the empty bound below it stands for it.
    m_bounds.insert(m_bounds.end(), std::make_move_iterator(bounds.begin() + 1), std::make_move_iterator(bounds.end()));
    // Each bucket but the last is full and the last takes the rest: a total of 600 with three
    // bounds gives 256, 256 and 88.
    m_counts.assign(m_bounds.size(), SampleEvery);
    m_counts.back() = std::max<std::int64_t>(0, total - SampleEvery * std::int64_t(m_bounds.size() - 1));
}

void KeyOrderSamples::startFromBuckets(std::vector<std::string> bounds, std::vector<std::int64_t> counts)
{
    clear();
    m_bounds = std::move(bounds);
    m_counts = std::move(counts);
    for (std::int64_t count : m_counts)
        m_total += count;
}

void KeyOrderSamples::countIn(const std::string &value, int change)
{
    if (!built())
        return;
    // The last bound not above the value opens its bucket, so a value equal to a bound counts in
    // the bucket that starts there.
    const auto bucket = size_t(std::upper_bound(m_bounds.begin(), m_bounds.end(), value) - m_bounds.begin() - 1);
    m_counts[bucket] += change;
    m_total += change;
    if (!bucketHolds(m_counts[bucket]))
        clear(); // a new pass at the next call that needs the samples
}

KeyOrderSamples::Bucket KeyOrderSamples::bucketOf(const std::string &value) const
{
    // The first bound is empty, below every value: the bucket always exists.
    const auto bucket = size_t(std::upper_bound(m_bounds.begin(), m_bounds.end(), value) - m_bounds.begin() - 1);
    std::int64_t before = 0;
    for (size_t b = 0; b < bucket; ++b)
        before += m_counts[b];
    return {m_bounds[bucket], before};
}

KeyOrderSamples::Place KeyOrderSamples::placeOfRank(std::int64_t rank) const
{
    size_t bucket = 0;
    // With counts 256, 256 and 88, rank 300 gives the second bound and offset 44. A rank past the
    // end stays in the last bucket.
    while (bucket + 1 < m_counts.size() && rank >= m_counts[bucket])
        rank -= m_counts[bucket++];
    return {m_bounds[bucket], rank};
}

int KeyOrderSamples::percentageOfRank(std::int64_t rank) const
{
    const std::int64_t last = m_total - 1;
    if (last <= 0)
        return 0;
    // Adding half the divisor rounds to the nearest: among 4 values, rank 2 gives (20000 + 1) / 3
    // = 6667, which rankOfPercentage turns back into 2.
    return int(std::clamp<std::int64_t>((rank * 10000 + last / 2) / last, 0, 10000));
}

std::int64_t KeyOrderSamples::rankOfPercentage(int percentage) const
{
    return (std::int64_t(std::clamp(percentage, 0, 10000)) * (m_total - 1) + 5000) / 10000;
}

void countKeysIn(std::vector<KeyOrderSamples> &samples, const std::vector<std::optional<std::string>> &keys, int change)
{
    for (size_t k = 0; k < samples.size() && k < keys.size(); ++k)
        if (keys[k])
            samples[k].countIn(*keys[k], change);
}

} // namespace records
