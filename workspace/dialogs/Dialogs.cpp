/*
 * Puts message boxes, text prompts, file choosers and the print dialog behind one interface,
 * answered either by Qt or by standard error. Callers use the non-virtual message, which fills in
 * a missing title and passes the rest to the showMessage of the object in use. A cancelled prompt
 * or file chooser gives a null string.
 */
#include "Dialogs.h"

#include "AppInfo.h"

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

Dialogs::Answer QtDialogs::showMessage(const QString &text, const QString &title, Buttons buttons, Icon icon,
                                       Answer preferred, Answer escape)
{
    // Indexed by the number of the Icon value, so the entries must keep that enum's order:
    // Icon::Warning is 2 and picks QMessageBox::Warning.
    static const QMessageBox::Icon icons[] = {QMessageBox::NoIcon, QMessageBox::Information,
                                              QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Question};
    QMessageBox box(icons[int(icon)], title, text, QMessageBox::NoButton, m_parent);
    if (buttons == Buttons::YesNo) {
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(preferred == Answer::No ? QMessageBox::No : QMessageBox::Yes);
        // Esc and closing the box make exec return this button, so the comparison below needs no
        // case for them. An escape answer other than Yes counts as No.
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
    const QString text = QInputDialog::getText(m_parent, title.isEmpty() ? AppInfo::ApplicationTitle : title,
                                               prompt, QLineEdit::Normal, defaultText, &ok);
    // Text accepted while empty and a cancel both pass isEmpty, so callers cannot tell them apart
    // by that test.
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

QString runFileDialog(QWidget *parent, const FileDialogRequest &request, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(parent, request.title, request.initialFolder, request.filter);
    dialog.setAcceptMode(mode);
    // Opening takes only a file that exists; saving must also take a new name.
    dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setDefaultSuffix(request.defaultExtension);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

QString QtDialogs::openFile(const FileDialogRequest &request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptOpen);
}

QString QtDialogs::saveFile(const FileDialogRequest &request)
{
    return runFileDialog(m_parent, request, QFileDialog::AcceptSave);
}

bool QtDialogs::choosePrinter(QPrinter &printer)
{
    QPrintDialog dialog(&printer, m_parent);
    return dialog.exec() == QDialog::Accepted;
}

// Nothing waits for a key: a Yes/No question whose escape is Yes returns Yes at once, and the
// preferred answer plays no part.
Dialogs::Answer ConsoleDialogs::showMessage(const QString &text, const QString &title, Buttons buttons, Icon,
                                            Answer, Answer escape)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(text));
    return buttons == Buttons::YesNo ? escape : Answer::Ok;
}
