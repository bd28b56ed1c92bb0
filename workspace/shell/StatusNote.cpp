#include "StatusNote.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace {

class StatusNoteAccessible : public QAccessibleWidget {
public:
    explicit StatusNoteAccessible(QWidget *note) : QAccessibleWidget(note, QAccessible::AlertMessage) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface *statusNoteInterface(const QString &className, QObject *object)
{
    if (className == QLatin1String("StatusNote") && object && object->isWidgetType())
        return new StatusNoteAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

StatusNote::StatusNote(QWidget *parent) : QLabel(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(statusNoteInterface);
        return true;
    }();
    (void)installed;
    setTextFormat(Qt::PlainText);
    hide(); // an empty alert is never shown: readers would speak it at start
}

void StatusNote::tell(const QString &message)
{
    // A new text tells its own change of name; the same text again is told here.
    if (text() == message) {
        QAccessibleEvent nameChanged(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&nameChanged);
    }
    setText(message);
    if (isHidden()) {
        show(); // tells it shown
        return;
    }
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
}
