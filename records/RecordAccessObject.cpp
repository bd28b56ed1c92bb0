/*
 * Drives one record store through a single buffer: positioning fills the buffer under the current
 * key, field calls read or change its bytes in place, and writing hands the same bytes back to the
 * store. Most operations leave the store's answer in m_status, which callers read afterwards;
 * bufferShown tells bound boxes when to read the fields again. Field names are resolved to
 * indexes, and an index from a caller is checked before it reaches the layout or the display
 * patterns. Patterns shape only the text that is read, never the stored bytes.
 */
#include "RecordAccessObject.h"

#include "FieldCodec.h"
#include "NumberPattern.h"
#include "RecordFile.h"
#include "ServerAddress.h"
#include "Status.h"

#include <cmath>

namespace status = records::status;

// A vfsName always makes a RecordFile; without one, makeRecordStore chooses the store from the
// layout and path.
RecordAccessObject::RecordAccessObject(const records::RecordLayout &layout, const QString &path, QObject *parent,
                                       const char *vfsName)
    : QObject(parent),
      m_file(vfsName ? std::make_unique<records::RecordFile>(layout, path.toStdString(), vfsName)
                     : records::makeRecordStore(layout, path.toStdString()))
{
    // This sets the buffer's length for good, and it must come before Clear, which writes through
    // the buffer's data. The blanks also fill bytes that belong to no field.
    m_buffer.assign(size_t(layout.recordLength), ' ');
    // One entry per field, so that an index that passed checkFieldNumber is valid in m_formats
    // too.
    for (int i = 0; i < int(layout.fields.size()); ++i)
        m_formats.append(QString());
    Clear();
}

// The answer goes to the caller alone; Status() keeps the last operation's value.
int RecordAccessObject::open() { return m_file->open(); }

QString RecordAccessObject::openError() const { return QString::fromStdString(m_file->openError()); }

QString RecordAccessObject::path() const { return QString::fromStdString(m_file->path()); }

QString RecordAccessObject::shownPath() const
{
    return QString::fromStdString(records::ServerAddress::withoutPassword(m_file->path()));
}

// The status is stored before the signal, so a slot that asks Status() gets this operation's
// answer. After a failure the boxes are not told to change.
void RecordAccessObject::finishPositioning(int status)
{
    m_status = status;
    if (status == status::Success)
        emit bufferShown();
}

void RecordAccessObject::GetFirst() { finishPositioning(m_file->getFirst(m_key, m_buffer)); }
void RecordAccessObject::GetLast() { finishPositioning(m_file->getLast(m_key, m_buffer)); }
void RecordAccessObject::GetNext() { finishPositioning(m_file->getNext(m_key, m_buffer)); }
void RecordAccessObject::GetPrevious() { finishPositioning(m_file->getPrevious(m_key, m_buffer)); }

void RecordAccessObject::GetGreaterOrEqual()
{
    // The store reads the key from one argument and writes the found record into the other. The
    // copy keeps the key value whole while m_buffer is being filled.
    const std::string keySource = m_buffer;
    finishPositioning(m_file->getGreaterOrEqual(m_key, keySource, m_buffer));
}

void RecordAccessObject::GetDirect() { finishPositioning(m_file->getDirect(m_requestedPosition, m_buffer)); }

void RecordAccessObject::Insert() { m_status = m_file->insert(m_buffer); }
// Another user's change answers 80 and puts the record as it is now into the
// buffer, so that the boxes show what is stored.
void RecordAccessObject::Update() { finishWriting(m_file->update(m_buffer)); }
void RecordAccessObject::Delete() { finishWriting(m_file->remove(m_buffer)); }

int RecordAccessObject::BeginBatch() { return m_status = m_file->beginBatch(); }
int RecordAccessObject::CommitBatch() { return m_status = m_file->commitBatch(); }
// Status() is left alone, so the failure that led to the rollback can still be read after it.
void RecordAccessObject::RollbackBatch() { m_file->rollbackBatch(); }

// No signal is sent; call Refresh to have the boxes show the new record. The length check keeps
// every field's offset inside the buffer.
bool RecordAccessObject::SetBuffer(const std::string &record)
{
    if (record.size() != m_buffer.size())
        return false;
    m_buffer = record;
    return true;
}

// The key value comes from the buffer of `dependents` under its current key, so set both before
// calling. That object's own Status() is not updated here.
void RecordAccessObject::DeleteWithDependents(RecordAccessObject &dependents, int segments, int &dependentsStatus)
{
    const records::Dependents which{*dependents.m_file, dependents.m_key, segments, dependents.m_buffer};
    finishWriting(m_file->removeWithDependents(m_buffer, which, dependentsStatus));
}

// Success sends no signal. Only a conflict does, because then the buffer no longer holds what the
// caller put there.
void RecordAccessObject::finishWriting(int status)
{
    m_status = status;
    if (status == status::Conflict)
        emit bufferShown();
}

void RecordAccessObject::Execute(int operation)
{
    switch (operation) {
    case RecordOperation::Insert:
        Insert();
        break;
    case RecordOperation::Update:
        Update();
        break;
    case RecordOperation::Delete:
        Delete();
        break;
    case RecordOperation::GetNext:
        GetNext();
        break;
    case RecordOperation::GetPrevious:
        GetPrevious();
        break;
    case RecordOperation::GetGreaterOrEqual:
        GetGreaterOrEqual();
        break;
    case RecordOperation::GetFirst:
        GetFirst();
        break;
    case RecordOperation::GetLast:
        GetLast();
        break;
    // Code 1 (None, and the Edit button's index) ends here too: nothing reaches the store and the
    // buffer stays as it is.
    default:
        m_status = status::InvalidOperation;
        break;
    }
}

void RecordAccessObject::Clear()
{
    for (const records::FieldDef &field : layout().fields)
        records::clearField(field, m_buffer.data());
}

// Builds in a scratch buffer what Clear would leave and compares all bytes. A stored record whose
// fields all hold their cleared values therefore counts as no record too.
bool RecordAccessObject::holdsNoRecord() const
{
    std::string cleared(m_buffer.size(), ' ');
    for (const records::FieldDef &field : layout().fields)
        records::clearField(field, cleared.data());
    return m_buffer == cleared || m_buffer.find_first_not_of(' ') == std::string::npos
        || m_buffer.find_first_not_of('\0') == std::string::npos;
}

void RecordAccessObject::Refresh() { emit bufferShown(); }

// The cache is keyed by the name exactly as passed, so two spellings of one field get two entries
// with the same index. Unknown names throw before the insert and are searched for again each time.
int RecordAccessObject::fieldNumber(const QString &name) const
{
    if (const auto known = m_fieldNumbers.constFind(name); known != m_fieldNumbers.cend())
        return *known;
    const int index = layout().fieldIndex(name.trimmed().toStdString());
    if (index < 0)
        throw RecordAccessError(
            RecordAccessError::InvalidPropertyValue,
            QStringLiteral("%1 has no field named \"%2\".").arg(QString::fromStdString(layout().fileName), name));
    m_fieldNumbers.insert(name, index);
    return index;
}

void RecordAccessObject::checkFieldNumber(int index) const
{
    if (index < 0 || index >= fields())
        throw RecordAccessError(
            RecordAccessError::InvalidPropertyValue,
            QStringLiteral("%1 has no field number %2.").arg(QString::fromStdString(layout().fileName)).arg(index));
}

QString RecordAccessObject::FieldValue(const QString &name) const { return FieldValue(fieldNumber(name)); }

QString RecordAccessObject::FieldValue(int index) const
{
    checkFieldNumber(index);
    const records::FieldDef &field = layout().fields[size_t(index)];
    const QString &format = m_formats[index];
    // The number straight from its bytes: its text may be too small or too
    // large for a text-to-number conversion (the smallest subnormal float).
    if (const auto number = format.isEmpty() ? std::nullopt : records::numericField(field, m_buffer.data()))
        return QString::fromStdString(records::formatWithPattern(*number, format.toStdString()));
    return QString::fromStdString(records::readField(field, m_buffer.data()));
}

double RecordAccessObject::numberValue(int index) const
{
    checkFieldNumber(index);
    const records::FieldDef &field = layout().fields[size_t(index)];
    const auto number = records::numberAsRead(field, m_buffer.data());
    // A display pattern's text, a string's or a date's goes the text's way.
    if (!number || !m_formats[index].isEmpty())
        return FieldValue(index).toDouble();
    return std::isnan(*number) && std::signbit(*number) ? 0 : *number; // toDouble takes "nan", not "-nan"
}

std::optional<records::Date> RecordAccessObject::dateValue(int index) const
{
    checkFieldNumber(index);
    return records::readDate(layout().fields[size_t(index)], m_buffer.data());
}

bool RecordAccessObject::sameFieldText(int index, const std::string &record) const
{
    checkFieldNumber(index);
    const records::FieldDef &field = layout().fields[size_t(index)];
    // Checked in debug builds only; the caller must pass a record of full length.
    Q_ASSERT(record.size() == m_buffer.size());
    if (field.type != records::FieldType::String)
        return records::readField(field, m_buffer.data()) == records::readField(field, record.data());
    return records::sameText(field, m_buffer.data(), record.data());
}

QString RecordAccessObject::unformattedFieldValue(const QString &name) const
{
    return QString::fromStdString(records::readField(layout().fields[size_t(fieldNumber(name))], m_buffer.data()));
}

void RecordAccessObject::SetFieldValue(const QString &name, const QString &text)
{
    SetFieldValue(fieldNumber(name), text);
}

// Changes the buffer only: the file gets the value with Insert or Update, and GetGreaterOrEqual
// may use it as a key. Bound boxes are not told.
void RecordAccessObject::SetFieldValue(int index, const QString &text)
{
    checkFieldNumber(index);
    const auto problem = records::writeField(layout().fields[size_t(index)], m_buffer.data(), text.toStdString());
    if (problem)
        throw RecordAccessError(RecordAccessError::TypeMismatch, QString::fromStdString(*problem));
}

// A bad number keeps the old key and shows only in Status(); a good one leaves Status() unchanged
// and reads nothing.
void RecordAccessObject::SetKeyNumber(int key)
{
    if (key < 0 || key >= TotalKeys()) {
        m_status = status::InvalidKeyNumber;
        return;
    }
    m_key = key;
}

int RecordAccessObject::TotalKeys() const { return int(layout().keys.size()); }

QString RecordAccessObject::KeyDescription() const { return QString::fromStdString(layout().keyDescription(m_key)); }

qint32 RecordAccessObject::Position() const { return qint32(m_file->position()); }

// Only remembered for the next GetDirect; Position() still answers from the store. Negative values
// become 0 first, since -1 would turn into 4294967295 as unsigned.
void RecordAccessObject::SetPosition(qint32 position) { m_requestedPosition = quint32(qMax(position, 0)); }

void RecordAccessObject::SetPosition(const QString &position)
{
    // " 12 " gives 12, while "abc" and "3000000000" (too large for an int) both give 0.
    bool ok = false;
    const qint32 value = position.trimmed().toInt(&ok);
    SetPosition(ok ? value : 0); // not a position: GetDirect then answers 43
}

// Does not touch Status(); 0 is returned when the store sets no value.
int RecordAccessObject::Percentage()
{
    int value = 0;
    m_file->percentage(m_key, value);
    return value;
}

// Reads a record, unlike the other property setters: it fills the buffer, sets Status() and, on
// success, signals the boxes.
void RecordAccessObject::SetPercentage(int value) { finishPositioning(m_file->setPercentage(m_key, value, m_buffer)); }

int RecordAccessObject::fields() const { return int(layout().fields.size()); }

// An index out of range throws before the assignment, so the earlier selection stays and the
// getters below can use it unchecked.
void RecordAccessObject::SetFieldIndex(int index)
{
    checkFieldNumber(index);
    m_selectedField = index;
}

QString RecordAccessObject::FieldName() const
{
    return QString::fromStdString(layout().fields[size_t(m_selectedField)].name);
}

void RecordAccessObject::SetFieldName(const QString &name) { m_selectedField = fieldNumber(name); }

// The cast relies on records::FieldType having the same numbers as the RecordFieldType codes.
int RecordAccessObject::FieldType() const { return int(layout().fields[size_t(m_selectedField)].type); }

QString RecordAccessObject::FieldFormat() const { return m_formats[m_selectedField]; }

// The pattern belongs to the field and stays when another is selected; an empty one brings back
// the plain text.
void RecordAccessObject::SetFieldFormat(const QString &format) { m_formats[m_selectedField] = format; }
