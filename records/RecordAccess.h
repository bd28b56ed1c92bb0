// The record-access object as its users drive it: one record buffer and one
// current record of one keyed record file. Operations report through Status()
// and raise nothing, except where a name or a text cannot be taken
// (RecordAccessError).
//
// This header depends on Qt Core only, so that code hosting a record-access
// object (such as the search control) never links the record store itself.
#ifndef RECORD_ACCESS_H
#define RECORD_ACCESS_H

#include <QString>

#include <stdexcept>

#define RECORD_ACCESS_VISIBLE __attribute__((visibility("default")))

class RECORD_ACCESS_VISIBLE RecordAccessError : public std::runtime_error {
public:
    enum Code {
        TypeMismatch = 13,          // a field cannot take the text
        InvalidPropertyValue = 380, // no field of that name or number
    };
    RecordAccessError(Code code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message)
    {}
    Code code() const { return m_code; }
    QString message() const { return m_message; }

private:
    Code m_code;
    QString m_message;
};

// Operation codes of Execute; also the indexes of the record buttons.
namespace RecordOperation {
constexpr int None = 1;
// The record buttons' Edit: opens the boxes for editing without an operation,
// so its index is None's code; the steps never pass it to Execute.
constexpr int Edit = 1;
constexpr int Insert = 2;
constexpr int Update = 3;
constexpr int Delete = 4;
constexpr int GetNext = 6;
constexpr int GetPrevious = 7;
constexpr int GetGreaterOrEqual = 9;
constexpr int GetFirst = 12;
constexpr int GetLast = 13;
} // namespace RecordOperation

// Field type codes reported by FieldType().
namespace RecordFieldType {
constexpr int String = 0;
constexpr int Integer = 1;
constexpr int Float = 2;
constexpr int Date = 3;
} // namespace RecordFieldType

class RECORD_ACCESS_VISIBLE RecordAccess {
public:
    virtual ~RecordAccess() = default;

    // Positioning in the current key's order; the record found fills the buffer.
    virtual void GetFirst() = 0;
    virtual void GetLast() = 0;
    virtual void GetNext() = 0;
    virtual void GetPrevious() = 0;
    virtual void GetGreaterOrEqual() = 0; // key value taken from the buffer
    virtual void GetDirect() = 0;         // the record at Position()
    virtual void Insert() = 0;
    virtual void Update() = 0;
    virtual void Delete() = 0;
    virtual void Execute(int operation) = 0;
    virtual void Clear() = 0;   // empties the buffer; Status unchanged
    virtual void Refresh() = 0; // bound boxes show the buffer; Status unchanged
    virtual int Status() const = 0;
    // Many records read in a row: between BeginRead and EndRead the reads see
    // one state of the file and step along the key (a page of a search).
    // Every BeginRead needs its EndRead; a file that keeps no reads open
    // leaves both doing nothing.
    virtual void BeginRead() {}
    virtual void EndRead() {}

    // Field values as text. Names are matched without regard to case.
    virtual QString FieldValue(const QString &name) const = 0;
    virtual QString FieldValue(int index) const = 0;
    virtual void SetFieldValue(const QString &name, const QString &text) = 0;
    virtual void SetFieldValue(int index, const QString &text) = 0;

    virtual int KeyNumber() const = 0;
    virtual void SetKeyNumber(int key) = 0;
    virtual int IndexNumber() const = 0;
    virtual void SetIndexNumber(int key) = 0;
    virtual int TotalKeys() const = 0;
    virtual QString KeyDescription() const = 0; // fields of the current key, joined by " + "

    virtual qint32 Position() const = 0;
    virtual void SetPosition(qint32 position) = 0;
    virtual void SetPosition(const QString &position) = 0;
    virtual int Percentage() = 0; // 0 to 10000
    virtual void SetPercentage(int value) = 0;

    // The selected field (FieldIndex / FieldName) and its properties.
    virtual int fields() const = 0;
    virtual int FieldIndex() const = 0;
    virtual void SetFieldIndex(int index) = 0;
    virtual QString FieldName() const = 0;
    virtual void SetFieldName(const QString &name) = 0;
    virtual int FieldType() const = 0;
    virtual QString FieldFormat() const = 0;
    virtual void SetFieldFormat(const QString &format) = 0; // display pattern such as "###,###,###.00"
};

#endif // RECORD_ACCESS_H
