#pragma once

#include "StoredHeaders.h"

#include <QMap>
#include <QObject>

#include <memory>

class Dialogs;
class HeaderPage;
class InvoiceLines;
class QAbstractButton;
namespace seekpane { class Seekpane; }

// The "Invoice Header" page: its record buttons, modes and the copy button.
// Every header operation ends with the line grid following the header shown.
class InvoiceHeader : public QObject {
    Q_OBJECT
public:
    InvoiceHeader(std::shared_ptr<RecordAccessObject> InvHdr, RecordAccessObject &InvLin,
                  StoredHeaders &storedHeaders, InvoiceLines &lines, Dialogs &dialogs, seekpane::Seekpane &search,
                  QObject *parent);

    HeaderPage *page() const { return headerPage; }
    // The record buttons by operation code.
    const QMap<int, QAbstractButton *> &cmdBtr() const { return m_cmdBtr; }
    // Every record button can be pressed, Edit included (at start).
    void enableEveryButton();

    void cmdBtr_Click(int index);
    void cmdButtons_Click(int index);
    void subEnableForEditing();
    void subDisableForEditing();
    // True while the boxes are open for editing.
    bool inEditMode() const;

signals:
    // A short word of what was done ("Invoice header saved."), for the status line.
    void told(const QString &message);

private:
    // Deletes the stored header and, only once it is gone, its lines; true
    // when the header is gone.
    bool deleteHeaderAndLines();
    // False (with a message) when Save would change the number of a header that has lines.
    bool renameKeepsLines();

    std::shared_ptr<RecordAccessObject> m_header;
    RecordAccessObject &m_lines;
    StoredHeaders &m_storedHeaders;
    InvoiceLines &m_invoiceLines;
    Dialogs &m_dialogs;
    seekpane::Seekpane &m_search;
    HeaderPage *headerPage;
    QMap<int, QAbstractButton *> m_cmdBtr; // record buttons by operation code
};
