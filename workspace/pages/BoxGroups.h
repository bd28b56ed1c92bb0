#pragma once

#include "BoundTextBox.h"

#include <QLabel>
#include <QVector>

class QGridLayout;

// A label in bold, underlined when asked, as the group headings show them.
QLabel *headingLabel(const QString &text, bool underlined);

// Bound boxes for `fields` of `source`, in that order (the index of a box is
// its place in the list).
QVector<BoundTextBox *> boundBoxes(RecordAccessObject *source, const QStringList &fields, QWidget *parent);
