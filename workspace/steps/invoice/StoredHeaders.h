// The header current in InvHdr.dat as the file holds it, whatever its boxes
// show now, read through a second, read-only record of its own.
#pragma once

#include "RecordAccessObject.h"

#include <QString>

// A header as stored: its position (0 for none) and stored number.
struct StoredHeader {
    qint32 position = 0;
    QString number;
    bool operator==(const StoredHeader &) const = default;
};

class StoredHeaders {
public:
    explicit StoredHeaders(const RecordAccessObject &header);

    // The stored form of the header current in the header page's record.
    StoredHeader storedHeader();
    // The status of the last read: why `storedHeader()` gave none.
    int status() const { return m_reader.Status(); }
    const RecordAccessObject &reader() const { return m_reader; }

private:
    const RecordAccessObject &m_header;
    RecordAccessObject m_reader;
};
