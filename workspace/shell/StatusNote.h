// The window's status line: a short word after a save, a generate, a PDF
// written or a mail sent, which a screen reader speaks as it comes, with no
// box to click away.
#pragma once

#include <QLabel>

// A label a screen reader knows as a notification: its role is an alert,
// and each new message is told as a change of its name and as shown, the
// events at which readers speak an alert's text.
class StatusNote : public QLabel {
    Q_OBJECT
public:
    explicit StatusNote(QWidget *parent = nullptr);

    void tell(const QString &message);
};
