/*
 * Takes only the position from the page's record and fetches it afresh into its own reader, so
 * unsaved field values do not show up.
 */
#include "StoredHeaders.h"

#include "Status.h"

StoredHeaders::StoredHeaders(const RecordAccessObject &header)
    : m_header(header), m_reader(header.layout(), header.path())
{}

StoredHeader StoredHeaders::storedHeader()
{
    const qint32 position = m_header.Position();
    if (position <= 0)
        return {};
    m_reader.SetPosition(position);
    m_reader.GetDirect();
    if (m_reader.Status() != records::status::Success)
        return {};
    return {position, m_reader.FieldValue("InvNumber")};
}
