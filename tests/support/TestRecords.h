// Records as the record-store tests write and read them: a record of a
// layout with some fields set, a field's text, and a key's order walked.
#pragma once

#include "FieldCodec.h"
#include "RecordStore.h"

#include <QStringList>
#include <QtGlobal>

#include <map>
#include <string>

namespace testrecords {

inline const records::RecordLayout &layoutOf(const char *name) { return *records::layoutForFile(name); }

// A record of `layout` with the named fields set; the rest cleared.
inline std::string makeRecord(const records::RecordLayout &layout, const std::map<std::string, std::string> &values)
{
    std::string record(size_t(layout.recordLength), ' ');
    for (const records::FieldDef &f : layout.fields)
        records::clearField(f, record.data());
    for (const auto &[name, text] : values) {
        const int index = layout.fieldIndex(name);
        Q_ASSERT(index >= 0);
        const auto problem = records::writeField(layout.fields[size_t(index)], record.data(), text);
        Q_ASSERT(!problem);
        Q_UNUSED(problem);
    }
    return record;
}

inline std::string field(const records::RecordLayout &layout, const std::string &record, const char *name)
{
    return records::readField(layout.fields[size_t(layout.fieldIndex(name))], record.data());
}

// Update and Delete as a test writes them when another user's change is not
// under test: what such a change put into the record is not looked at.
inline int update(records::RecordStore &file, std::string record) { return file.update(record); }
inline int remove(records::RecordStore &file)
{
    std::string reread;
    return file.remove(reread);
}

// The values of `name` in key order, walking with GetNext from GetFirst.
inline QStringList walk(records::RecordStore &file, int key, const char *name)
{
    QStringList values;
    std::string record;
    for (int s = file.getFirst(key, record); s == 0; s = file.getNext(key, record))
        values << QString::fromStdString(field(file.layout(), record, name));
    return values;
}

inline QStringList walkBackwards(records::RecordStore &file, int key, const char *name)
{
    QStringList values;
    std::string record;
    for (int s = file.getLast(key, record); s == 0; s = file.getPrevious(key, record))
        values << QString::fromStdString(field(file.layout(), record, name));
    return values;
}

} // namespace testrecords
