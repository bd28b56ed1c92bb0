/*
 * Makes heading labels and field-bound boxes for the pages; a label has no parent until a layout
 * gives it one, while the boxes get `parent` at once.
 */
#include "BoxGroups.h"

QLabel *headingLabel(const QString &text, bool underlined)
{
    auto *label = new QLabel(text);
    QFont font = label->font();
    font.setBold(true);
    font.setUnderline(underlined);
    label->setFont(font);
    return label;
}

QVector<BoundTextBox *> boundBoxes(RecordAccessObject *source, const QStringList &fields, QWidget *parent)
{
    QVector<BoundTextBox *> boxes;
    for (const QString &field : fields)
        boxes.append(new BoundTextBox(source, field, parent));
    return boxes;
}
