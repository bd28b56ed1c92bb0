// Byte layouts and key definitions of the keyed record files.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace records {

// Data type codes as the record manager numbers them.
enum class FieldType { String = 0, Integer = 1, Float = 2, Date = 3 };

const char *fieldTypeName(FieldType type);

struct FieldDef {
    std::string name;
    int offset;
    int width;
    FieldType type;
};

struct SegmentDef {
    int offset; // 0-based; files show it 1-based
    int length;
    FieldType type;
};

struct KeyDef {
    std::vector<SegmentDef> segments;
    bool duplicates = true;
    bool modifiable = true;
    // Records may share an all-blank value although the key rejects
    // duplicates; blank values come first in the key's order.
    bool blanksRepeat = false;
};

struct RecordLayout {
    std::string fileName; // bare name, e.g. "Product.dat"
    std::string table;
    int recordLength = 0;
    int pageSize = 0; // declared page size of the file
    std::vector<FieldDef> fields;
    std::vector<KeyDef> keys;

    // Field number for a name matched without regard to case, or -1.
    int fieldIndex(std::string_view name) const;
    // Names of the fields a key's segments start at, joined by " + ".
    std::string keyDescription(int key) const;
    // Canonical text of record length, page size, keys and segments; a file
    // stores it and is only opened when it matches.
    std::string signature() const;
};

const std::vector<RecordLayout> &allLayouts();
// The layout whose file name equals the bare name of `path` (any letter case).
const RecordLayout *layoutForFile(std::string_view path);

} // namespace records
