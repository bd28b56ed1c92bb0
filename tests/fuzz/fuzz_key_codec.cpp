// The key codec keeps order: for two records, comparing their encoded key
// values byte by byte gives the order of the values themselves (strings by
// their bytes, numbers as numbers, dates by year, month and day), for every
// key of the five files and for keys of one segment of each type and width.
// The sequence number that follows keeps equal values in entry order.
#include "FuzzSupport.h"

#include "KeyCodec.h"
#include "RecordLayout.h"

#include <cmath>
#include <compare>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using records::FieldType;
using records::KeyDef;
using records::SegmentDef;

struct KeyCase {
    KeyDef key;
    int recordLength;
};

const std::vector<KeyCase> &keyCases()
{
    static const std::vector<KeyCase> cases = [] {
        std::vector<KeyCase> all;
        const SegmentDef single[] = {{0, 1, FieldType::Integer}, {0, 2, FieldType::Integer}, {0, 4, FieldType::Integer},
                                     {0, 8, FieldType::Integer}, {0, 4, FieldType::Float},   {0, 8, FieldType::Float},
                                     {0, 4, FieldType::Date},    {0, 6, FieldType::String}};
        for (const SegmentDef &segment : single)
            all.push_back({KeyDef{{segment}}, segment.length});
        // Two segments: the second decides only between equal first ones.
        all.push_back({KeyDef{{{0, 2, FieldType::Integer}, {2, 4, FieldType::Float}}}, 6});
        for (const records::RecordLayout &layout : records::allLayouts())
            for (const KeyDef &key : layout.keys)
                all.push_back({key, layout.recordLength});
        return all;
    }();
    return cases;
}

std::uint64_t littleEndian(const char *at, int width)
{
    std::uint64_t bits = 0;
    for (int i = width - 1; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(at[i]);
    return bits;
}

std::int64_t signedValue(const char *at, int width)
{
    const int shift = 64 - 8 * width;
    return static_cast<std::int64_t>(littleEndian(at, width) << shift) >> shift;
}

double floatValue(const char *at, int width)
{
    if (width == 4) {
        float value;
        std::memcpy(&value, at, 4);
        return value;
    }
    double value;
    std::memcpy(&value, at, 8);
    return value;
}

// The order of one segment's values; unordered for a NaN, whose place no
// value order gives.
std::partial_ordering compareSegment(const SegmentDef &segment, const char *a, const char *b)
{
    a += segment.offset;
    b += segment.offset;
    switch (segment.type) {
    case FieldType::String:
        return std::memcmp(a, b, size_t(segment.length)) <=> 0;
    case FieldType::Integer:
        return signedValue(a, segment.length) <=> signedValue(b, segment.length);
    case FieldType::Float:
        return floatValue(a, segment.length) <=> floatValue(b, segment.length);
    case FieldType::Date: {
        const auto year = [](const char *at) { return littleEndian(at + 2, 2); };
        const auto byte = [](const char *at, int i) { return static_cast<unsigned char>(at[i]); };
        if (auto c = year(a) <=> year(b); c != 0)
            return c;
        if (auto c = byte(a, 1) <=> byte(b, 1); c != 0)
            return c;
        return byte(a, 0) <=> byte(b, 0);
    }
    }
    return std::partial_ordering::unordered;
}

std::partial_ordering compareValues(const KeyDef &key, const char *a, const char *b)
{
    for (const SegmentDef &segment : key.segments)
        if (auto c = compareSegment(segment, a, b); c != 0)
            return c;
    return std::partial_ordering::equivalent;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Byte 0 picks the key; the rest is two records, the second's bytes
    // starting where the first's end (missing bytes are zero).
    if (size < 1)
        return 0;
    const KeyCase &test = keyCases()[data[0] % keyCases().size()];
    const auto length = size_t(test.recordLength);
    std::string a(length, '\0'), b(length, '\0');
    const char *rest = reinterpret_cast<const char *>(data + 1);
    const size_t restSize = size - 1;
    std::memcpy(a.data(), rest, std::min(length, restSize));
    if (restSize > length)
        std::memcpy(b.data(), rest + length, std::min(length, restSize - length));

    const std::string ea = records::encodeKeyValue(test.key, a.data());
    const std::string eb = records::encodeKeyValue(test.key, b.data());
    FUZZ_CHECK(ea.size() == eb.size());
    const std::partial_ordering values = compareValues(test.key, a.data(), b.data());
    const auto encoded = ea <=> eb;
    if (values != std::partial_ordering::unordered)
        FUZZ_CHECK(encoded == values);

    // Equal values keep entry order; the value decides before the sequence.
    const std::uint64_t first = records::sequenceOf(records::withSequence(ea, 7));
    FUZZ_CHECK(first == 7);
    FUZZ_CHECK(records::withSequence(ea, 7) < records::withSequence(ea, 8));
    if (encoded < 0)
        FUZZ_CHECK(records::withSequence(ea, 9) < records::withSequence(eb, 1));

    // A blank value of a key whose blanks repeat comes before every other.
    const std::string oa = records::orderedKeyValue(test.key, a.data());
    FUZZ_CHECK(oa.empty() == (test.key.blanksRepeat && records::isBlankKeyValue(test.key, a.data())));
    FUZZ_CHECK(oa.empty() || oa == ea);
    return 0;
}
