// The fields the codec targets try: every field of the five files, and one
// field of each type and width the codec knows, so that no kind is left out.
#pragma once

#include "RecordLayout.h"

#include <vector>

namespace fuzz {

inline const std::vector<records::FieldDef> &allFields()
{
    static const std::vector<records::FieldDef> fields = [] {
        using T = records::FieldType;
        std::vector<records::FieldDef> all = {
            {"Byte", 0, 1, T::Integer}, {"Short", 0, 2, T::Integer}, {"Long", 0, 4, T::Integer},
            {"Huge", 0, 8, T::Integer}, {"Single", 0, 4, T::Float},  {"Double", 0, 8, T::Float},
            {"Day", 0, 4, T::Date},     {"Letter", 0, 1, T::String}, {"Words", 0, 40, T::String},
        };
        for (const records::RecordLayout &layout : records::allLayouts())
            for (records::FieldDef field : layout.fields) {
                field.offset = 0; // the targets give each field a record of its own
                all.push_back(field);
            }
        return all;
    }();
    return fields;
}

} // namespace fuzz
