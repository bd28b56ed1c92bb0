// The "Invoice Header" page: record buttons, modes and the copy button.
#include "frmInvoices.h"

#include "Dialogs.h"
#include "HeaderPage.h"
#include "Seekpane.h"
#include "StatusReport.h"

#include <QDate>

// Turns the numbered header buttons into operations on files.InvHdr and switches the page between
// browsing and editing. cmdBtr_Click first does what a button needs beforehand, such as a
// question, a check or a change of mode, then passes the number to Execute; a deletion goes to
// deleteHeaderAndLines instead, because the lines must go too. Afterwards the line grid is loaded
// again and the status reported. This wiring has to run before the mode methods, which use cmdBtr
// entries 1, 3 and 4 without a null check.
void frmInvoices::wireHeaderPage()
{
    for (auto [index, button] : headerPage->cmdBtr->buttons().asKeyValueRange())
        cmdBtr[index] = button;
    connect(headerPage->cmdBtr, &RecordButtons::clicked, this, &frmInvoices::cmdBtr_Click);
    connect(headerPage->cmdButtons[1], &QToolButton::clicked, this, [this] { cmdButtons_Click(1); });
}

void frmInvoices::subEnableForEditing()
{
    for (BoundTextBox *box : headerPage->allBoxes())
        box->setEnabled(true);
    headerPage->txtShip[0]->setFocus();
    // value() gives null for a number that has no button, so gaps in 0 to 20 are passed over.
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = cmdBtr.value(index))
            button->setEnabled(false);
    // During an edit, 3 (save) and 4 (delete) stay usable; the loop above has just disabled them
    // with the rest.
    cmdBtr[3]->setEnabled(true);
    cmdBtr[4]->setEnabled(true);
    cmdBtr[1]->setEnabled(false);
}

void frmInvoices::subDisableForEditing()
{
    for (BoundTextBox *box : headerPage->allBoxes())
        box->setEnabled(false);
    for (int index = 0; index <= 20; ++index)
        if (QAbstractButton *button = cmdBtr.value(index))
            button->setEnabled(true);
    cmdBtr[1]->setEnabled(false);
}

void frmInvoices::cmdButtons_Click(int index)
{
    if (index != 1)
        return;
    // Disabled boxes take the text as well; it is stored by the next save.
    for (int i = 0; i <= 8; ++i)
        headerPage->TxtCust[i]->setText(headerPage->txtShip[i]->text());
}

void frmInvoices::cmdBtr_Click(int index)
{
    RecordAccessObject &header = *files.InvHdr;
    // Taken before case 2 clears the record, since returnAfterFailedNew needs this position to get
    // back.
    const qint32 shownBefore = header.Position();
    switch (index) {
    case 1:
        subEnableForEditing();
        return;
    case 2:
        header.Clear();
        header.Refresh();
        headerPage->txtInvDate->setText(QDate::currentDate().toString("MM-dd-yyyy"));
        subEnableForEditing();
        break;
    case 3:
        // Both checks run before edit mode ends and before Execute, so a refusal leaves the page
        // in edit mode. cmdReport_Click relies on this to tell that its save was refused.
        if (!boxesHoldValidText(headerPage->allBoxes()) || !renameKeepsLines())
            return; // nothing stored; the user's text stays for correcting
        subDisableForEditing();
        break;
    case 4:
        if (!confirmDeletion())
            return;
        subDisableForEditing();
        break;
    case 9:
        searchWith("Search Window", files.InvHdr);
        break;
    default:
        break;
    }
    // A header that could not be deleted stays on show, as it is stored now.
    bool deleted = false;
    if (index == 4)
        deleted = deleteHeaderAndLines();
    else
        header.Execute(index);
    // Overrides what the mode methods set: a new record is already being edited, and after a
    // deletion no record is left to edit.
    cmdBtr[1]->setEnabled(index != 2 && !deleted);
    // returnAfterFailedNew reports the status and loads the lines itself, hence the return before
    // the common ending.
    if (index == 2 && header.Status() != 0) {
        returnAfterFailedNew(header, shownBefore, true);
        return;
    }
    if (deleted) {
        header.Clear();
        header.Refresh();
    }
    subLoadInvoiceLineItems();
    reportStatus(header, index);
}

// Compares the number now in the record with the one on file, which storedHeader reads through a
// separate record so that the edit is not disturbed. With "1001" stored and "1002" typed, the save
// is refused if 1001 has lines. A header not yet stored, or stored without a number, passes.
bool frmInvoices::renameKeepsLines()
{
    const StoredHeader stored = storedHeader();
    const QString wanted = files.InvHdr->FieldValue("InvNumber");
    if (stored.position == 0 || stored.number.isEmpty() || stored.number == wanted)
        return true;
    if (!invoiceHasLines(stored.number))
        return true;
    // The lines join their header by its number: a new number would leave them behind.
    m_dialogs.message(QStringLiteral("Invoice %1 has line items, so its number cannot be changed to \"%2\".  "
                                     "Nothing was saved; put the number back, or delete its lines first.")
                          .arg(stored.number, wanted),
                      "Error");
    headerPage->txtInvoiceNumber->setFocus();
    return false;
}

void frmInvoices::returnAfterFailedNew(RecordAccessObject &records, qint32 previous, bool onHeaderPage)
{
    // Reported first, because the reads below replace the status of the failed insert.
    reportStatus(records, RecordOperation::Insert);
    // Nothing was stored: show again the record that was current before, so
    // that neither Save nor Delete can act on a record the boxes do not show.
    if (previous > 0) {
        records.SetPosition(previous);
        records.GetDirect();
    }
    // With no earlier record, or one that can no longer be read, the page falls back to an empty
    // record.
    if (previous <= 0 || records.Status() != 0) {
        records.Clear();
        records.Refresh();
    }
    const bool recordShown = previous > 0 && records.Status() == 0;
    if (onHeaderPage) {
        subDisableForEditing();
        cmdBtr[1]->setEnabled(recordShown);
        subLoadInvoiceLineItems();
    } else {
        subDisableForEditing2();
        cmdBtr2[1]->setEnabled(recordShown);
    }
}

// The caption also marks a search being set up: grdLines_CellButtonPressed does nothing while it
// is set. Exceptions are therefore caught here, so that the caption is emptied after a failure as
// well.
void frmInvoices::searchWith(const QString &caption, const std::shared_ptr<RecordAccessObject> &records)
{
    Seekpane1->SetCaption(caption);
    try {
        Seekpane1->Search(records);
    } catch (const std::exception &error) {
        m_dialogs.message("Error " + QString::fromStdString(error.what()), "Error");
    }
    Seekpane1->SetCaption(QString());
}

void frmInvoices::reportStatus(const RecordAccessObject &records, int operation)
{
    if (const auto message = recordStatusMessage(records.Status(), operation, records.openError()))
        m_dialogs.message(message->text, message->title);
}

bool frmInvoices::confirmDeletion()
{
    return m_dialogs.message("Are you sure you wish to delete Record?", "Please confirm deletion",
                             Dialogs::Buttons::YesNo, Dialogs::Icon::Question,
                             Dialogs::Answer::No) // a slip of Enter deletes nothing
        == Dialogs::Answer::Yes;
}

// Stops at the first box that fails and puts the focus there, so the user gets one message at a
// time.
bool frmInvoices::boxesHoldValidText(const QVector<BoundTextBox *> &boxes)
{
    for (BoundTextBox *box : boxes) {
        if (box->holdsValidText())
            continue;
        m_dialogs.message(QStringLiteral("%1 holds \"%2\", which is not %3.  Nothing was saved; please correct it "
                                         "and save again.")
                              .arg(box->accessibleName(), box->text(), box->expectedForm()),
                          "Error");
        box->setFocus();
        return false;
    }
    return true;
}
