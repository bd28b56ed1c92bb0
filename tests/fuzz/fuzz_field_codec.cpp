// The field codec both ways, for every type and width:
// - decode: any bytes read as text, and that text written back keeps the
//   field's value (a record read and saved unchanged stays as it was);
// - encode: any text is stored or refused with a message, never half-written;
//   stored text reads back as a text that stores the same bytes again.
#include "FuzzFields.h"
#include "FuzzSupport.h"

#include "FieldCodec.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace {

using records::FieldDef;
using records::FieldType;

// Field bytes are equal as values: strings and dates byte for byte (strings
// up to trailing blanks), numbers by the number they hold.
bool sameValue(const FieldDef &field, const std::string &a, const std::string &b)
{
    if (field.type == FieldType::Float || field.type == FieldType::Integer) {
        const double x = *records::numericField(field, a.data());
        const double y = *records::numericField(field, b.data());
        return x == y || (std::isnan(x) && std::isnan(y));
    }
    return records::readField(field, a.data()) == records::readField(field, b.data());
}

// A value a person could have typed: any whole number, a finite float, no
// date or a date of the calendar. Others (NaN, the 31st of February) are only
// shown; a field holding one keeps it until the user types another value.
bool typeable(const FieldDef &field, const std::string &bytes)
{
    switch (field.type) {
    case FieldType::String:
    case FieldType::Integer:
        return true;
    case FieldType::Float:
        return std::isfinite(*records::numericField(field, bytes.data()));
    case FieldType::Date: {
        const int day = static_cast<unsigned char>(bytes[0]), month = static_cast<unsigned char>(bytes[1]);
        const int year = static_cast<unsigned char>(bytes[2]) | static_cast<unsigned char>(bytes[3]) << 8;
        if (day == 0 && month == 0 && year == 0)
            return true;
        const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
        const int days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= days[month - 1];
    }
    }
    return false;
}

void decode(const FieldDef &field, const std::string &bytes)
{
    const std::string text = records::readField(field, bytes.data());
    std::string copy = bytes;
    const auto problem = records::writeField(field, copy.data(), text);
    if (problem) {
        FUZZ_CHECK(copy == bytes);
        FUZZ_CHECK(!typeable(field, bytes));
        return;
    }
    FUZZ_CHECK(sameValue(field, bytes, copy));
    FUZZ_CHECK(records::textFitsField(field, text));
}

void encode(const FieldDef &field, std::string bytes, const std::string &text)
{
    const std::string before = bytes;
    const auto problem = records::writeField(field, bytes.data(), text);
    FUZZ_CHECK(records::textFitsField(field, text) == !problem);
    if (problem) {
        FUZZ_CHECK(!problem->empty());
        FUZZ_CHECK(bytes == before);
        return;
    }
    const std::string read = records::readField(field, bytes.data());
    std::string again = bytes;
    FUZZ_CHECK(!records::writeField(field, again.data(), read));
    FUZZ_CHECK(again == bytes);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Byte 0 picks the field, byte 1 the direction; then the field's bytes
    // (decode) or its present bytes and the text to store (encode).
    if (size < 2)
        return 0;
    const auto &fields = fuzz::allFields();
    const FieldDef &field = fields[data[0] % fields.size()];
    const bool decoding = data[1] & 1;
    const char *rest = reinterpret_cast<const char *>(data + 2);
    const size_t restSize = size - 2;
    const auto width = size_t(field.width);

    std::string bytes(width, '\0');
    std::memcpy(bytes.data(), rest, std::min(width, restSize));
    if (decoding) {
        decode(field, bytes);
    } else {
        const size_t used = std::min(width, restSize);
        encode(field, bytes, std::string(rest + used, restSize - used));
    }
    return 0;
}
