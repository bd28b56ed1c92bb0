// Dialogs for tests: records every text and title shown and answers from a script.
#pragma once

#include "Dialogs.h"

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QPrinter>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

class RecordingDialogs : public Dialogs {
public:
    struct Shown {
        QString kind; // "message", "input", "open" or "save"
        QString text;
        QString title;
        Buttons buttons = Buttons::Ok;
        Answer preferred = Answer::Yes; // the button Enter presses in a Yes/No box
        Answer escape = Answer::No;     // the answer Esc gives in a Yes/No box
    };

    QList<Shown> shown;
    QStringList inputDefaults; // the text each input prompt proposed
    QList<FileDialogRequest> fileRequests;
    // Scripted answers, taken from the front; when a list runs dry the answer
    // is OK / Yes for messages and empty text (cancel) for the rest.
    QList<Answer> messageAnswers;
    QStringList inputAnswers;
    QStringList fileAnswers;
    // Where the print dialog sends the document (a PDF file); empty cancels it.
    QString printerOutput;
    // Runs while a message is shown, before it is answered.
    std::function<void()> whileShown;

    // Shows every message in a real modal box as well, which takes the focus
    // as the user's box does; once it is active, `answer` is pressed in it.
    void answerInRealBoxes(Qt::Key answer)
    {
        whileShown = [answer] {
            QWidget *window = QApplication::activeWindow();
            QMessageBox box(QMessageBox::Critical, "Error", "message", QMessageBox::Ok, window);
            QTimer::singleShot(0, &box, [&box, answer] {
                // the box is answered also when the platform never activates it
                (void)QTest::qWaitFor([&box] { return box.isActiveWindow(); }, 2000);
                QTest::keyClick(&box, answer);
            });
            box.exec();
            if (window) // as the window manager does once the box is gone
                window->activateWindow();
        };
    }

    QStringList messages() const
    {
        QStringList texts;
        for (const Shown &s : shown)
            if (s.kind == "message")
                texts << s.text;
        return texts;
    }

    QString input(const QString &prompt, const QString &title, const QString &defaultText) override
    {
        shown.append({"input", prompt, title});
        inputDefaults.append(defaultText);
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    }
    bool choosePrinter(QPrinter &printer) override
    {
        shown.append({"print", QString(), QString()});
        if (printerOutput.isEmpty())
            return false;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(printerOutput);
        return true;
    }

protected:
    QString chooseFileToOpen(const FileDialogRequest &request) override { return file("open", request); }
    QString chooseFileToSave(const FileDialogRequest &request) override { return file("save", request); }
    Answer showMessage(const QString &text, const QString &title, Buttons buttons, Icon, Answer preferred,
                       Answer escape) override
    {
        shown.append({"message", text, title, buttons, preferred, escape});
        if (whileShown)
            whileShown();
        if (!messageAnswers.isEmpty())
            return messageAnswers.takeFirst();
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }

private:
    QString file(const QString &kind, const FileDialogRequest &request)
    {
        shown.append({kind, QString(), request.title});
        fileRequests.append(request);
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    }
};
