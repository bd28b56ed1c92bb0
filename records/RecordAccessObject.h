// The record-access object over one record file: a record buffer, the current
// key and the current record, driven by member name as its users expect.
// Bound text boxes follow it through bufferShown().
#pragma once

#include "FieldCodec.h"
#include "RecordAccess.h"
#include "RecordStore.h"

#include <QHash>
#include <QObject>
#include <QStringList>

#include <memory>
#include <optional>
#include <string>

class RecordAccessObject : public QObject, public RecordAccess {
    Q_OBJECT
public:
    // The file is opened at the first operation and stays open. `path` is a
    // file's path or a server address followed by the file's name.
    RecordAccessObject(const records::RecordLayout &layout, const QString &path, QObject *parent = nullptr,
                       const char *vfsName = nullptr);

    // Opens the file now; Success, or FileNotOpen with the reason in openError().
    int open();
    QString openError() const;
    const records::RecordLayout &layout() const { return m_file->layout(); }
    QString path() const;
    // The path as messages name the file: a server address without any password in it.
    QString shownPath() const;

    // The field's text without the display pattern FieldFormat may have set.
    QString unformattedFieldValue(const QString &name) const;

    // Reads for long walks, by field number and without making text. The
    // number of a field by its name, looked up once; an unknown name throws as
    // FieldValue does.
    int fieldNumberOf(const QString &name) const { return fieldNumber(name); }
    // The double FieldValue(index).toDouble() gives, to the last bit.
    double numberValue(int index) const;
    // The date a DATE field holds; none when FieldValue's text is blank or no
    // date (records::readDate), and for other types.
    std::optional<records::Date> dateValue(int index) const;
    // True when the field's text (without a display pattern) is the same here
    // as in `record`, a buffer of this file (a copy of buffer()).
    bool sameFieldText(int index, const std::string &record) const;

    // The raw record buffer, exactly recordLength bytes.
    const std::string &buffer() const { return m_buffer; }

    // Many records read in a row (RecordStore::beginRead): `const auto walk =
    // lines.walk();` keeps one read of the file until the walk goes out of
    // scope, however it leaves it.
    [[nodiscard]] records::ReadWalk walk() { return records::ReadWalk(*m_file); }
    void BeginRead() override { m_file->beginRead(); }
    void EndRead() override { m_file->endRead(); }

    void GetFirst() override;
    void GetLast() override;
    void GetNext() override;
    void GetPrevious() override;
    void GetGreaterOrEqual() override;
    void GetDirect() override;
    void Insert() override;
    void Update() override;
    void Delete() override;
    // Deletes the current record as Delete does and, only once it is gone, the
    // records of `dependents` whose current key begins with the first
    // `segments` segments of that object's buffer (an invoice's lines).
    // Status() answers for the record, `dependentsStatus` for the dependents.
    void DeleteWithDependents(RecordAccessObject &dependents, int segments, int &dependentsStatus);
    // Inserts between BeginBatch and CommitBatch are one transaction
    // (RecordStore::beginBatch): all stored, or none. Each answers its status.
    int BeginBatch();
    int CommitBatch();
    void RollbackBatch();
    // Puts a whole record of this file's layout into the buffer, bytes as they
    // are (a copy of another record); false, with nothing changed, for a
    // record of another length.
    bool SetBuffer(const std::string &record);
    void Execute(int operation) override;
    void Clear() override;
    // True while the buffer holds no record: as Clear leaves it, or as it was
    // before any record was read (blanks, or zeros).
    bool holdsNoRecord() const;
    void Refresh() override;
    int Status() const override { return m_status; }

    QString FieldValue(const QString &name) const override;
    QString FieldValue(int index) const override;
    void SetFieldValue(const QString &name, const QString &text) override;
    void SetFieldValue(int index, const QString &text) override;

    int KeyNumber() const override { return m_key; }
    void SetKeyNumber(int key) override;
    int IndexNumber() const override { return m_key; }
    void SetIndexNumber(int key) override { SetKeyNumber(key); }
    int TotalKeys() const override;
    QString KeyDescription() const override;

    qint32 Position() const override;
    void SetPosition(qint32 position) override;
    void SetPosition(const QString &position) override;
    int Percentage() override;
    void SetPercentage(int value) override;

    int fields() const override;
    int FieldIndex() const override { return m_selectedField; }
    void SetFieldIndex(int index) override;
    QString FieldName() const override;
    void SetFieldName(const QString &name) override;
    int FieldType() const override;
    QString FieldFormat() const override;
    void SetFieldFormat(const QString &format) override;

signals:
    // The buffer was filled by a positioning or Refresh: bound boxes show it.
    void bufferShown();

private:
    int fieldNumber(const QString &name) const;
    void checkFieldNumber(int index) const;
    void finishPositioning(int status);
    void finishWriting(int status);

    std::unique_ptr<records::RecordStore> m_file;
    std::string m_buffer;
    int m_status = 0;
    int m_key = 0;
    int m_selectedField = 0;
    quint32 m_requestedPosition = 0;
    QStringList m_formats; // display pattern per field, empty for none
    // Field numbers by the names callers passed, so that a name is searched
    // for in the layout once, not at every FieldValue.
    mutable QHash<QString, int> m_fieldNumbers;
};
