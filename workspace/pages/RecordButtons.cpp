#include "RecordButtons.h"

#include "ButtonPictures.h"
#include "workspace/platform/Twips.h"

#include <QHBoxLayout>

QToolButton *recordButton(const QString &face, const QIcon &picture, const QString &name, const QString &toolTip,
                          QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setFixedSize(Twips::size(420, 420));
    if (picture.isNull()) {
        button->setText(face);
    } else {
        button->setIcon(picture);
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
    struct Face { int index; const char *face; QIcon picture; const char *name; const char *toolTip; };
    const Face faces[] = {{12, "|<<", {}, "First record", "First Record"},
                          {7, "<<", {}, "Previous record", "Previous Record"},
                          {6, ">>", {}, "Next record", "Next Record"},
                          {13, ">>|", {}, "Last record", "Last Record"},
                          {9, "", ButtonPictures::search(), "Search records", "Search Data"},
                          {2, "", ButtonPictures::newRecord(), "New record", "Clear Screen for new Record"},
                          {1, "", ButtonPictures::edit(), "Edit record", "Edit Record"},
                          {3, "", ButtonPictures::save(), "Save record", "Save Record"},
                          {4, "", ButtonPictures::remove(), "Delete record", "Delete Record"}};
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(Twips::toPixels(30));
    for (const Face &f : faces) {
        QToolButton *button = recordButton(f.face, f.picture, f.name, f.toolTip, this);
        const int index = f.index;
        connect(button, &QToolButton::clicked, this, [this, index] { emit clicked(index); });
        m_buttons[index] = button;
        m_leftToRight.append(button);
        layout->addWidget(button);
    }
    layout->addStretch();
}
