// Invoice headers for the record store benchmarks: 900-byte InvHdr records
// whose invoice numbers follow the order they were made and whose other keyed
// fields are spread at random, so every key has a realistic order.
#pragma once

#include "FieldCodec.h"
#include "RecordLayout.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <string>

namespace bench {

class HeaderMaker {
public:
    HeaderMaker(const records::RecordLayout &layout, std::uint64_t randomStart) : m_layout(layout), m_rng(randomStart)
    {
        m_blank.assign(size_t(layout.recordLength), '\0');
        for (const records::FieldDef &field : layout.fields)
            records::clearField(field, m_blank.data());
    }

    const std::string &blank() const { return m_blank; }

    // An invoice header; invoice numbers follow the order the headers were
    // written, the other keyed fields are spread at random. JobNumber stays
    // blank, as it is in every header.
    std::string header(std::uint64_t invoice)
    {
        std::string r = m_blank;
        set(r, "ShipName", "Ship to " + number(pick(5000), 5));
        set(r, "ShipAddr1", number(pick(9999), 4) + " Harbour Road");
        set(r, "ShipCity", "Port " + number(pick(300), 3));
        set(r, "CustName", "Customer " + number(pick(20000), 6));
        set(r, "CustAddr1", number(pick(9999), 4) + " Main Street");
        set(r, "CustCity", "Town " + number(pick(300), 3));
        set(r, "InvNumber", invoiceNumber(invoice));
        set(r, "PONumber", "PO" + number(pick(100000000), 8));
        set(r, "Terms", "Net 30");
        set(r, "InvDate", date());
        set(r, "SalesPerson", "Rep " + number(pick(50), 2));
        return r;
    }

    // A record holding only an invoice number: the search value of key 2.
    std::string invoiceKey(std::uint64_t invoice)
    {
        std::string r = m_blank;
        set(r, "InvNumber", invoiceNumber(invoice));
        return r;
    }

    void set(std::string &record, const char *name, const std::string &text) const
    {
        if (auto error = records::writeField(field(name), record.data(), text))
            throw std::runtime_error(*error);
    }

    std::string get(const std::string &record, const char *name) const
    {
        return records::readField(field(name), record.data());
    }

    std::uint64_t pick(std::uint64_t n) { return std::uniform_int_distribution<std::uint64_t>(0, n - 1)(m_rng); }
    std::mt19937_64 &rng() { return m_rng; }

    static std::string invoiceNumber(std::uint64_t invoice) { return number(invoice, 10); }

private:
    const records::FieldDef &field(const char *name) const
    {
        const int index = m_layout.fieldIndex(name);
        if (index < 0)
            throw std::runtime_error(std::string("no field ") + name);
        return m_layout.fields[size_t(index)];
    }
    static std::string number(std::uint64_t value, int width)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%0*llu", width, static_cast<unsigned long long>(value));
        return text;
    }
    std::string date()
    {
        char text[16];
        std::snprintf(text, sizeof text, "%02d-%02d-%04d", int(pick(12) + 1), int(pick(28) + 1), int(2000 + pick(25)));
        return text;
    }

    const records::RecordLayout &m_layout;
    std::mt19937_64 m_rng;
    std::string m_blank;
};

} // namespace bench
