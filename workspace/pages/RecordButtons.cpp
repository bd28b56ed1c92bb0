/*
 * Makes small square tool buttons, and a row of nine of them for the record operations. Each
 * button's click is passed on as the row's own clicked(index) signal with the operation code, so a
 * listener needs one connection for the whole row. The buttons are kept both in a map by code and
 * in a list by position, because the map sorts by key and loses the order on screen.
 */
#include "RecordButtons.h"

#include "ButtonPictures.h"
#include "RecordAccess.h"
#include "workspace/platform/Twips.h"

#include <QHBoxLayout>

QToolButton *recordButton(const QString &face, const QIcon &picture, const QString &name, const QString &toolTip,
                          QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(Twips::size(420, 420));
    // The picture wins: the face text is used only when the picture is null.
    if (picture.isNull()) {
        button->setText(face);
    } else {
        button->setIcon(picture);
        // 300 twips in a button of 420 leave 60 on each side.
        button->setIconSize(Twips::size(300, 300));
    }
    button->setToolTip(toolTip);
    // A picture or a face like "|<<" says nothing read aloud: the name says
    // what the button does, the tool-tip adds how.
    button->setAccessibleName(name);
    button->setAccessibleDescription(toolTip);
    return button;
}

RecordButtons::RecordButtons(QWidget *parent) : QWidget(parent)
{
    struct Face {
        int index;
        const char *face;
        QIcon picture;
        const char *name;
        const char *toolTip;
    };
    // The order here is the order on screen and in leftToRight(). An empty {} is a null icon,
    // which makes recordButton() show the face instead.
    const Face faces[] = {
        {RecordOperation::GetFirst, "|<<", {}, "First record", "First Record"},
        {RecordOperation::GetPrevious, "<<", {}, "Previous record", "Previous Record"},
        {RecordOperation::GetNext, ">>", {}, "Next record", "Next Record"},
        {RecordOperation::GetLast, ">>|", {}, "Last record", "Last Record"},
        {RecordOperation::GetGreaterOrEqual, "", ButtonPictures::search(), "Search records", "Search Data"},
        {RecordOperation::Insert, "", ButtonPictures::newRecord(), "New record", "Clear Screen for new Record"},
        {RecordOperation::Edit, "", ButtonPictures::edit(), "Edit record", "Edit Record"},
        {RecordOperation::Update, "", ButtonPictures::save(), "Save record", "Save Record"},
        {RecordOperation::Delete, "", ButtonPictures::remove(), "Delete record", "Delete Record"}};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Twips::toPixels(30));
    for (const Face &f : faces) {
        QToolButton *button = recordButton(f.face, f.picture, f.name, f.toolTip, this);
        // A copy for the lambda, which runs long after f and the table are gone.
        const int index = f.index;
        connect(button, &QToolButton::clicked, this, [this, index] { emit clicked(index); });
        m_buttons[index] = button;
        m_leftToRight.append(button);
        layout->addWidget(button);
    }
    // Takes the spare width, so the buttons stay together at the left.
    layout->addStretch();
}
