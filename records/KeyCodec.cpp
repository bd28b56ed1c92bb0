/*
 * Turns the key segments of a raw record into byte strings whose unsigned byte comparison gives
 * the key's order. Numbers are read as little-endian bits, changed so that their unsigned order
 * matches their numeric order, and written with the highest byte first. orderedKeyValue replaces a
 * repeatable blank by the empty string, and recordKeys applies it to each key of a layout.
 * withSequence and sequenceOf add an eight-byte tail to such a value and read it back.
 */
#include "KeyCodec.h"

#include <cstring>

namespace records {

namespace {

std::uint64_t littleEndianBits(const char *at, int width)
{
    std::uint64_t bits = 0;
    for (int i = width - 1; i >= 0; --i)
        bits = (bits << 8) | static_cast<unsigned char>(at[i]);
    return bits;
}

void appendBigEndian(std::string &out, std::uint64_t bits, int width)
{
    for (int i = width - 1; i >= 0; --i)
        out += char((bits >> (8 * i)) & 0xFF);
}

// Writes a fixed number of bytes for each segment, string padding included, so in two values of
// one key a segment starts at the same byte and earlier segments decide first.
void appendSegment(std::string &out, const SegmentDef &segment, const char *record)
{
    const char *at = record + segment.offset;
    const int width = segment.length;
    switch (segment.type) {
    case FieldType::String:
        out.append(at, size_t(width));
        return;
    case FieldType::Integer: {
        // Flipping the sign bit puts negative numbers before positive ones.
        const std::uint64_t signBit = std::uint64_t(1) << (8 * width - 1);
        // In two bytes, -1 goes from FFFF to 7FFF, 0 to 8000 and 1 to 8001.
        appendBigEndian(out, littleEndianBits(at, width) ^ signBit, width);
        return;
    }
    case FieldType::Float: {
        std::uint64_t bits = littleEndianBits(at, width);
        const std::uint64_t signBit = std::uint64_t(1) << (8 * width - 1);
        if ((bits & ~signBit) == 0)
            bits = 0; // negative zero equals zero
        const std::uint64_t mask = width == 8 ? ~std::uint64_t(0) : (signBit << 1) - 1;
        // A negative float's bits grow as its value falls, so flipping them all reverses that
        // order; setting the sign bit lifts the others above them. In four bytes -2 becomes
        // 3FFFFFFF, -1 becomes 407FFFFF and 1 becomes BF800000.
        bits = (bits & signBit) ? (~bits & mask) : (bits | signBit);
        appendBigEndian(out, bits, width);
        return;
    }
    case FieldType::Date:
        appendBigEndian(out, littleEndianBits(at + 2, 2), 2); // year
        out += at[1];                                         // month
        out += at[0];                                         // day
        return;
    }
}

} // namespace

std::string encodeKeyValue(const KeyDef &key, const char *record)
{
    std::string out;
    for (const SegmentDef &segment : key.segments)
        appendSegment(out, segment, record);
    return out;
}

std::string orderedKeyValue(const KeyDef &key, const char *record)
{
    if (key.blanksRepeat && isBlankKeyValue(key, record))
        return {};
    return encodeKeyValue(key, record);
}

bool isBlankKeyValue(const KeyDef &key, const char *record)
{
    for (const SegmentDef &segment : key.segments) {
        for (int i = 0; i < segment.length; ++i) {
            const char c = record[segment.offset + i];
            if (c != 0 && !(segment.type == FieldType::String && c == ' '))
                return false;
        }
    }
    return true;
}

std::string withSequence(const std::string &encodedValue, std::uint64_t sequence)
{
    std::string out = encodedValue;
    appendBigEndian(out, sequence, 8);
    return out;
}

std::uint64_t sequenceOf(const std::string &orderedKey)
{
    std::uint64_t sequence = 0;
    // Needs the eight bytes of the tail: with fewer, the unsigned start index wraps round, the
    // loop does not run and the result is 0.
    for (size_t i = orderedKey.size() - 8; i < orderedKey.size(); ++i)
        sequence = (sequence << 8) | static_cast<unsigned char>(orderedKey[i]);
    return sequence;
}

void recordKeys(const RecordLayout &layout, const std::string &record, std::vector<std::optional<std::string>> &values,
                std::vector<std::optional<std::string>> &unique)
{
    values.resize(layout.keys.size());
    unique.resize(layout.keys.size());
    for (size_t k = 0; k < layout.keys.size(); ++k) {
        const KeyDef &key = layout.keys[k];
        values[k] = orderedKeyValue(key, record.data());
        // Blank values that may repeat stay out of the unique check.
        const bool checked = !key.duplicates && !(key.blanksRepeat && values[k]->empty());
        unique[k] = checked ? values[k] : std::nullopt;
    }
}

} // namespace records
