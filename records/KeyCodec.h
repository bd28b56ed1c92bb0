// Order-preserving byte form of key values: comparing two encoded values byte
// by byte gives the key's order.
#pragma once

#include "RecordLayout.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace records {

// The key's segments of `record`, encoded so that memcmp order is key order:
// strings as their bytes, integers and floats as numbers, dates by year,
// month, day.
std::string encodeKeyValue(const KeyDef &key, const char *record);

// The value key `key`'s order compares: encodeKeyValue, or empty for a blank
// value of a key whose blanks may repeat, so that blanks come first.
std::string orderedKeyValue(const KeyDef &key, const char *record);

// True when every segment holds its empty value (blanks or NULs for strings,
// zero for numbers and dates).
bool isBlankKeyValue(const KeyDef &key, const char *record);

// Encoded value followed by a big-endian sequence number; sequence numbers
// keep equal values in the order they entered the key.
std::string withSequence(const std::string &encodedValue, std::uint64_t sequence);
std::uint64_t sequenceOf(const std::string &orderedKey);

// Every key's ordered value of `record` (without sequence numbers), and for
// each key that rejects duplicates the value its unique check compares:
// none for a blank value that may repeat.
void recordKeys(const RecordLayout &layout, const std::string &record, std::vector<std::optional<std::string>> &values,
                std::vector<std::optional<std::string>> &unique);

} // namespace records
