// What the header and company pages do alike around their record buttons:
// search, confirm, check the boxes, report the outcome.
#pragma once

#include "BoundTextBox.h"
#include "RecordAccessObject.h"

#include <QString>
#include <QVector>

#include <memory>

class Dialogs;
namespace seekpane {
class Seekpane;
}

// Runs the search window over `records` under `caption`; a failure is told.
void searchWith(seekpane::Seekpane &search, Dialogs &dialogs, const QString &caption,
                const std::shared_ptr<RecordAccessObject> &records);
// Tells the message the record buttons give for the status of `operation`, if any.
void reportStatus(Dialogs &dialogs, const RecordAccessObject &records, int operation);
// Asks before a record is deleted; true for Yes. Enter alone answers No.
bool confirmDeletion(Dialogs &dialogs);
// False, after naming the first box whose text its field cannot take, which gets the focus.
bool boxesHoldValidText(Dialogs &dialogs, const QVector<BoundTextBox *> &boxes);
// After a New that stored nothing: tells why, and shows again the record
// `previous` current before, or none. True when that record is shown again.
bool showAgainAfterFailedNew(Dialogs &dialogs, RecordAccessObject &records, qint32 previous);
