#include "Dialogs.h"

#include "AppInfo.h"
#include "NameOnlyFileIcons.h"
#include "RecordFileGuard.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>

#include <cstdio>

Dialogs::Answer Dialogs::message(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                 Answer preferred, Answer escape)
{
    return showMessage(text, title.isEmpty() ? AppInfo::ApplicationTitle : title, buttons, icon, preferred, escape);
}

QString Dialogs::openFile(const FileDialogRequest &request)
{
    return refusingRecordFiles(chooseFileToOpen(request), request.title);
}

QString Dialogs::saveFile(const FileDialogRequest &request)
{
    return refusingRecordFiles(chooseFileToSave(request), request.title);
}

// Every file the user chooses comes through here before the caller opens,
// reads or replaces it: the one place where a choice can break the record
// files' locks, so the one place that refuses it.
QString Dialogs::refusingRecordFiles(const QString &chosen, const QString &title)
{
    if (chosen.isEmpty())
        return chosen;
    if (const auto refusal = records::refusalToOpenBesideSqlite(QFile::encodeName(chosen).toStdString())) {
        message(QString::fromStdString(*refusal), title, Buttons::Ok, Icon::Warning);
        return QString();
    }
    return chosen;
}

Dialogs::Answer QtDialogs::showMessage(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                       Answer preferred, Answer escape)
{
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Warning,
                                              QMessageBox::Critical, QMessageBox::Question};
    QMessageBox box(icons[int(icon)], title, text, QMessageBox::NoButton, m_parent);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(preferred == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(escape == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Answer::Yes : Answer::No;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return Answer::Ok;
}

QString QtDialogs::input(const QString &prompt, const QString &title, const QString &defaultText)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title.isEmpty() ? AppInfo::ApplicationTitle : title, prompt,
                                               QLineEdit::Normal, defaultText, &ok);
    return ok ? text : QString();
}

// Replaces the base version, which would show the typed text through input. The title is used as
// given, without falling back to the application title.
QString QtDialogs::password(const QString &prompt, const QString &title)
{
    bool ok = false;
    const QString text = QInputDialog::getText(m_parent, title, prompt, QLineEdit::Password, QString(), &ok);
    return ok ? text : QString();
}

namespace {

// Qt's own dialog, never the platform's: a platform dialog running inside
// this process (GTK's, say) reads the first bytes of every file it lists, as
// Qt's default icons do, and each close of such a file would drop the locks
// SQLite holds on the record files of a data folder shown.
QString runFileDialog(QWidget *parent, const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    NameOnlyFileIcons icons; // outlives the dialog, which only points to it
    QFileDialog dialog(parent, request.title, request.initialFolder, request.filter);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setIconProvider(&icons);
    dialog.setAcceptMode(mode);
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtDialogs::chooseFileToOpen(const FileDialogRequest &request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptOpen);
}

QString QtDialogs::chooseFileToSave(const FileDialogRequest &request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptSave);
}

bool QtDialogs::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

Dialogs::Answer ConsoleDialogs::showMessage(const QString &text, const QString &title, Buttons buttons, Icon, Answer,
                                            Answer escape)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    return buttons == Buttons::YesNo ? escape : Answer::Ok;
}
