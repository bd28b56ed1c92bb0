/*
 * Carries out the shared steps around a page's record buttons and turns their outcomes into dialog
 * messages. The functions keep no state of their own: they work on the record object, boxes and
 * dialogs passed in, and read an operation's outcome from the record object's Status(). Those that
 * return a bool let the caller decide whether to go on.
 */
#include "RecordPageActions.h"

#include "Dialogs.h"
#include "Seekpane.h"
#include "Status.h"
#include "StatusReport.h"

void searchWith(seekpane::Seekpane &search, Dialogs &dialogs, const QString &caption,
                const std::shared_ptr<RecordAccessObject> &records)
{
    search.SetCaption(caption);
    try {
        search.Search(records);
    } catch (const std::exception &error) {
        dialogs.message("Error " + QString::fromStdString(error.what()), "Error");
    }
    // Reached after a failed search too, since the catch ends the exception, so this caption does
    // not stay behind for the next search.
    search.SetCaption(QString());
}

void reportStatus(Dialogs &dialogs, const RecordAccessObject &records, int operation)
{
    if (const auto message = recordStatusMessage(records.Status(), operation, records.openError()))
        dialogs.message(message->text, message->title);
}

bool confirmDeletion(Dialogs &dialogs)
{
    return dialogs.message("Are you sure you wish to delete Record?", "Please confirm deletion",
                           Dialogs::Buttons::YesNo, Dialogs::Icon::Question,
                           Dialogs::Answer::No) // a slip of Enter deletes nothing
        == Dialogs::Answer::Yes;
}

bool boxesHoldValidText(Dialogs &dialogs, const QVector<BoundTextBox *> &boxes)
{
    for (BoundTextBox *box : boxes) {
        if (box->holdsValidText())
            continue;
        dialogs.message(QStringLiteral("%1 holds \"%2\", which is not %3.  Nothing was saved; please correct it "
                                       "and save again.")
                            .arg(box->accessibleName(), box->text(), box->expectedForm()),
                        "Error");
        box->setFocus();
        return false;
    }
    return true;
}

bool showAgainAfterFailedNew(Dialogs &dialogs, RecordAccessObject &records, qint32 previous)
{
    // Comes first because the GetDirect below leaves a status of its own, and the reason the
    // insert failed would be lost.
    reportStatus(dialogs, records, RecordOperation::Insert);
    // Nothing was stored: show again the record that was current before, so
    // that neither Save nor Delete can act on a record the boxes do not show.
    if (previous > 0) {
        records.SetPosition(previous);
        records.GetDirect();
    }
    // With `previous` at 0 nothing was read and the status is still the insert's, so the position
    // is tested first. A record that cannot be read back also ends in cleared boxes.
    if (previous <= 0 || records.Status() != records::status::Success) {
        records.Clear();
        records.Refresh();
    }
    return previous > 0 && records.Status() == records::status::Success;
}
