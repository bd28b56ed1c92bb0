// Numbers and dates as the bound boxes and grid cells read them: whatever a
// person types is stored in a number or date field or refused with a
// message; what is stored reads back as a text that stores the same value;
// and the document's reading of a cell agrees with the field's.
#include "FuzzSupport.h"

#include "FieldCodec.h"
#include "NumberReading.h"
#include "RecordLayout.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <string>

namespace {

using records::FieldDef;
using records::FieldType;

// The number and date fields of the five files, each at offset 0.
const std::vector<FieldDef> &typedFields()
{
    static const std::vector<FieldDef> fields = [] {
        std::vector<FieldDef> all;
        for (const records::RecordLayout &layout : records::allLayouts())
            for (FieldDef field : layout.fields)
                if (field.type != FieldType::String) {
                    field.offset = 0;
                    all.push_back(field);
                }
        return all;
    }();
    return fields;
}

void checkField(const FieldDef &field, const std::string &text)
{
    std::string bytes(size_t(field.width), '\x5a');
    const std::string before = bytes;
    const auto problem = records::writeField(field, bytes.data(), text);
    FUZZ_CHECK(records::textFitsField(field, text) == !problem);
    if (problem) {
        FUZZ_CHECK(bytes == before);
        return;
    }
    const std::string shown = records::readField(field, bytes.data());
    std::string again(size_t(field.width), '\0');
    FUZZ_CHECK(!records::writeField(field, again.data(), shown));
    FUZZ_CHECK(again == bytes || (field.type == FieldType::Float && std::stod(shown) == 0));
    if (field.type == FieldType::Date && !shown.empty())
        FUZZ_CHECK(records::parseDate(text).has_value());
    else if (field.type != FieldType::Date)
        FUZZ_CHECK(records::parseDecimal(text).has_value());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    const std::string text(reinterpret_cast<const char *>(data), size);
    for (const FieldDef &field : typedFields())
        checkField(field, text);

    // A cell's text as the invoice reads it: the same number the field takes.
    const QString typed = QString::fromUtf8(text);
    const double read = documents::readNumber(typed);
    FUZZ_CHECK(std::isfinite(read));
    if (const auto value = records::parseDecimal(typed.toStdString()); value && !typed.trimmed().isEmpty())
        FUZZ_CHECK(read == *value);

    if (const auto date = records::parseDate(text)) {
        FUZZ_CHECK(date->month >= 1 && date->month <= 12 && date->day >= 1 && date->day <= 31);
        FUZZ_CHECK(date->year >= 1 && date->year <= 9999);
    }
    return 0;
}
