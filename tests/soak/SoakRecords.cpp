/*
 * Builds the fixed-length header and line records the soak writes, and takes the invoice number,
 * version and line number out of stored ones. Both directions look fields up by name in the same
 * RecordLayout, so a builder and its matching reader must name the same field.
 */
#include "SoakRecords.h"

#include "FieldCodec.h"

#include <cstdio>
#include <map>
#include <stdexcept>

namespace soak {

namespace {

// Fields not named in `values` keep what clearField gave them, and bytes outside any field stay
// blanks. Each name must exist in the layout, as its index is used directly.
std::string recordOf(const records::RecordLayout &layout, const std::map<std::string, std::string> &values)
{
    std::string record(size_t(layout.recordLength), ' ');
    for (const records::FieldDef &f : layout.fields)
        records::clearField(f, record.data());
    for (const auto &[name, text] : values)
        if (const auto problem = records::writeField(layout.fields[size_t(layout.fieldIndex(name))], record.data(),
                                                     text))
            throw std::logic_error("the soak's own value does not fit " + name + ": " + *problem);
    return record;
}

std::string fieldOf(const records::RecordLayout &layout, const std::string &record, const char *name)
{
    return records::readField(layout.fields[size_t(layout.fieldIndex(name))], record.data());
}

} // namespace

const records::RecordLayout &headerLayout() { return *records::layoutForFile("InvHdr.dat"); }
const records::RecordLayout &lineLayout() { return *records::layoutForFile("InvLin.dat"); }

// Pads to at least three digits: 7 gives "N007", 1234 gives "N1234".
std::string invoiceNumber(int n)
{
    char text[16];
    std::snprintf(text, sizeof text, "N%03d", n);
    return text;
}

std::string headerRecord(const std::string &number, const std::string &version, int customer)
{
    return recordOf(
        headerLayout(),
        {{"InvNumber", number}, {"JobNumber", version}, {"CustName", "Customer " + std::to_string(customer)}});
}

std::string lineRecord(const std::string &number, int line, const std::string &version, int quantity)
{
    return recordOf(lineLayout(),
                    {{"InvNo", number},
                     {"ItemLineNum", std::to_string(line)},
                     {"ItemDesc", version},
                     {"ItemQty", std::to_string(quantity)}});
}

std::string headerNumber(const std::string &record) { return fieldOf(headerLayout(), record, "InvNumber"); }
std::string headerVersion(const std::string &record) { return fieldOf(headerLayout(), record, "JobNumber"); }
std::string lineNumber(const std::string &record) { return fieldOf(lineLayout(), record, "InvNo"); }
std::string lineVersion(const std::string &record) { return fieldOf(lineLayout(), record, "ItemDesc"); }
// std::stoi throws if the field holds no number, so this is meant for records with a filled
// ItemLineNum.
int lineItem(const std::string &record) { return std::stoi(fieldOf(lineLayout(), record, "ItemLineNum")); }

} // namespace soak
