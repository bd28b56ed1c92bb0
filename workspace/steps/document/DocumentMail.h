#pragma once

#include "MailAccount.h"
#include "MailMessage.h"
#include "PasswordStore.h"
#include "SendResult.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class Dialogs;
class QWidget;
namespace mail {
class MailSendJob;
}

// Mailing the document on show as a PDF attachment, the mail settings and the
// address book. One mailing at a time; closing the window stops a send.
class DocumentMail : public QObject {
    Q_OBJECT
public:
    // `dataFolder` decides where mailed PDFs and the address book are kept;
    // `window` is the parent of the mail dialogs.
    DocumentMail(Dialogs &dialogs, const QString &dataFolder, QWidget *window);

    // Writes the document's PDF at a path, or says why it could not.
    using PdfWriting = std::function<std::optional<QString>(const QString &path)>;
    // Writes the document as `pdfName` in the mail folder through `writePdf` and mails it.
    void subSendEmail(const QString &pdfName, const PdfWriting &writePdf);
    // True (after telling the user) when a mailing is under way: one at a time.
    bool refuseSecondMailing();
    // Closing the window during a send: cancels it and waits until its thread has ended.
    void stopMailing();
    // The "Mail Settings" dialog; false when the user cancelled it.
    bool editMailSettings();
    void importVCard();
    QString mailFolder() const;      // where mailed PDFs are written
    QString addressBookPath() const; // addresses.vcf in the data folder

    // Where the mail password is kept; the desktop keyring unless a test gives another.
    std::unique_ptr<mail::PasswordStore> passwordStore;

signals:
    // A short word of what was done ("Email sent to ..."), for the status line.
    void told(const QString &message);
    // The mail server or the mail program took the document.
    void mailed();
    // The user answered that the program is to end.
    void endProgramAsked();

private:
    // Runs the "Mail Settings" dialog; the password typed there, when asked for.
    bool runMailSettings(QString *typedPassword);
    // The account and its password for one mailing, or the number of the reason it cannot sign on.
    std::optional<std::pair<mail::MailAccount, QString>> signOnToMail(int &errorNumber);
    mail::SendResult sendBehindProgress(const mail::MailAccount &account, const QString &password,
                                        const mail::MailMessage &message);
    // Sends, and while the server refuses the password asks for it again and
    // sends again; offers to keep a password that was taken in the keyring.
    mail::SendResult sendAskingAgainForThePassword(const mail::MailAccount &account, QString password,
                                                   const mail::MailMessage &message);

    Dialogs &m_dialogs;
    QString m_dataFolder;
    QWidget *m_window;
    bool m_mailing = false;                    // from Email PDF until the mailing is over
    mail::MailSendJob *m_sendingJob = nullptr; // the send under way, if any
    bool m_mailingStopped = false;             // the window was closed during the send
};
