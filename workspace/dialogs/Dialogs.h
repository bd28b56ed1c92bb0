// Every message box, input box and file dialog of the program goes through
// this interface, so that tests answer them and read what was shown.
#pragma once

#include <QString>

struct FileDialogRequest {
    QString title;
    QString initialFolder;
    QString filter;           // e.g. "Pictures (*.png *.jpg)"
    QString defaultExtension; // without the dot; added when the user typed none
};

class Dialogs {
public:
    enum class Buttons { Ok, YesNo };
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { Ok, Yes, No };

    virtual ~Dialogs() = default;

    // A message box; without a title of its own it carries the application title.
    // `preferred` is the button Enter presses (Yes unless No is asked for);
    // `escape` the answer Esc or closing the box gives, which must be the safe
    // one (No unless that ends the program or loses data).
    Answer message(const QString &text, const QString &title = QString(), Buttons buttons = Buttons::Ok,
                   Icon icon = Icon::None, Answer preferred = Answer::Yes, Answer escape = Answer::No);
    // An input box; cancel gives empty text.
    virtual QString input(const QString &prompt, const QString &title, const QString &defaultText) = 0;
    // An input box whose text is not shown as typed; cancel gives empty text.
    virtual QString password(const QString &prompt, const QString &title) { return input(prompt, title, QString()); }
    // The chosen path, or empty text when the user cancelled. A record file
    // in use, or a file of its data folder the program may open (see
    // records/RecordFileGuard.h), is refused here with a message, before
    // anything opens it, whichever dialog chose it: empty text too.
    QString openFile(const FileDialogRequest &request);
    QString saveFile(const FileDialogRequest &request);
    // The system's print dialog on `printer`; false when the user cancelled.
    virtual bool choosePrinter(class QPrinter &printer) = 0;

protected:
    virtual Answer showMessage(const QString &text, const QString &title, Buttons buttons, Icon icon, Answer preferred,
                               Answer escape) = 0;
    // The path the user chose, or empty text when cancelled.
    virtual QString chooseFileToOpen(const FileDialogRequest &request) = 0;
    virtual QString chooseFileToSave(const FileDialogRequest &request) = 0;

private:
    QString refusingRecordFiles(const QString &chosen, const QString &title);
};

// Dialogs for a run without a screen: messages go to standard error, and
// every question is answered as a cancel (a Yes/No box as Esc answers it).
class ConsoleDialogs : public Dialogs {
public:
    QString input(const QString &, const QString &, const QString &) override { return {}; }
    bool choosePrinter(QPrinter &) override { return false; }

protected:
    Answer showMessage(const QString &text, const QString &title, Buttons buttons, Icon icon, Answer preferred,
                       Answer escape) override;
    QString chooseFileToOpen(const FileDialogRequest &) override { return {}; }
    QString chooseFileToSave(const FileDialogRequest &) override { return {}; }
};

// The real dialogs, on Qt's message boxes and file dialogs. The file dialogs
// are always Qt's own widgets with icons from the names alone
// (NameOnlyFileIcons): listing a folder never opens a file in it.
class QtDialogs : public Dialogs {
public:
    explicit QtDialogs(class QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override;
    QString password(const QString &prompt, const QString &title) override;
    bool choosePrinter(QPrinter &printer) override;

protected:
    Answer showMessage(const QString &text, const QString &title, Buttons buttons, Icon icon, Answer preferred,
                       Answer escape) override;
    QString chooseFileToOpen(const FileDialogRequest &request) override;
    QString chooseFileToSave(const FileDialogRequest &request) override;

private:
    QWidget *m_parent;
};
