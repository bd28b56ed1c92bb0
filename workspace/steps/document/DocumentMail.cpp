// Step 3: the document mailed as a PDF attachment, the mail settings and the
// address book.
#include "DocumentMail.h"

#include "AddressBook.h"
#include "AddressBookDialog.h"
#include "AttachmentName.h"
#include "DataFolder.h"
#include "DesktopMailHandOff.h"
#include "Dialogs.h"
#include "MailSendJob.h"
#include "MailSettingsDialog.h"
#include "SmtpSender.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>

#include <cmath>

namespace {

// The mail system's numbers for a sign-on the user cancelled.
constexpr int MailUserAbort = 32001;

// Told whenever the questions end without a recipient: the choice is not a number, the address
// book dialog is cancelled, or no entry matches.
const QString SendingError = QStringLiteral(
    "There was an error in sending.  You might check to see if you have a valid send to name.  Export again.");

const QString MailingUnderWay = QStringLiteral(
    "An invoice is being mailed already.  Wait until it is sent, or cancel it, before mailing again.");

// The busy pointer over one wait of a mailing: never over its questions and
// messages, which wait for the user.
class BusyPointer {
public:
    // Qt keeps override cursors on a stack, so each one set needs exactly one restore. The
    // destructor gives it on every way out of the block; a copy would restore once too often and
    // is therefore barred.
    explicit BusyPointer(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(shape); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
    BusyPointer(const BusyPointer &) = delete;
    BusyPointer &operator=(const BusyPointer &) = delete;
};

// The sending dialog stays, modal, until the send has ended: Cancel, Escape
// and closing it only ask the send to stop.
class SendingProgress : public QProgressDialog {
public:
    // A range from 0 to 0 shows a busy bar without a percentage, as the progress of a send is not
    // measured.
    explicit SendingProgress(QWidget *parent) : QProgressDialog("Sending the invoice...", "Cancel", 0, 0, parent)
    {
        setWindowTitle("Email PDF");
        setWindowModality(Qt::WindowModal);
        // Without this the dialog would wait to see whether the work takes long before it appears.
        setMinimumDuration(0);
        setAutoReset(false);
        setAutoClose(false);
        // Must come before the connect below, because it removes every connection from this signal
        // to the dialog itself.
        disconnect(this, &QProgressDialog::canceled, this, nullptr); // its own hiding and resetting
        connect(this, &QProgressDialog::canceled, this, [this] {
            setLabelText("Cancelling...");
            // One request is enough: the send may take a while to notice it, and the dialog stays
            // open until then.
            if (auto *button = findChild<QPushButton *>())
                button->setEnabled(false);
        });
    }

protected:
    // The inherited reject would hide the dialog while the send still runs.
    void reject() override { emit canceled(); }
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        emit canceled();
    }
};

// The choice answer as a number: blanks around it allowed, nothing else.
std::optional<double> strictNumber(const QString &answer)
{
    bool ok = false;
    const double value = answer.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

DocumentMail::DocumentMail(Dialogs &dialogs, const QString &dataFolder, QWidget *window)
    : QObject(window),
      passwordStore(std::make_unique<mail::KeyringPasswordStore>()),
      m_dialogs(dialogs),
      m_dataFolder(dataFolder),
      m_window(window)
{}

QString DocumentMail::mailFolder() const { return mailFolderFor(m_dataFolder); }

QString DocumentMail::addressBookPath() const { return addressBookFor(m_dataFolder); }

bool DocumentMail::refuseSecondMailing()
{
    if (!m_mailing)
        return false;
    m_dialogs.message(MailingUnderWay, "Email PDF");
    return true;
}

// Acts only during the send itself, not during the questions before it. The job is a local of
// sendBehindProgress, which is still waiting in its event loop further up the stack, so the
// pointer is valid here. The flag is set before cancelling, so that the code resuming after the
// send asks and tells nothing more.
void DocumentMail::stopMailing()
{
    if (!m_sendingJob)
        return;
    m_mailingStopped = true;
    m_sendingJob->cancel();
    m_sendingJob->waitForResult();
}

bool DocumentMail::editMailSettings() { return runMailSettings(nullptr); }

// The account is saved even when the keyring does not take the password. An empty password box
// leaves the keyring's entry untouched. The typed password is handed back in either case, so that
// a first mailing need not ask for it again.
bool DocumentMail::runMailSettings(QString *typedPassword)
{
    MailSettingsDialog dialog(mail::MailAccount::load(), m_window);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const mail::MailAccount account = dialog.account();
    account.save();
    if (!dialog.password().isEmpty()
        && !passwordStore->write(mail::keyringAccount(account.userName, account.server), dialog.password()))
        m_dialogs.message("There is no desktop keyring to keep the password in; it will be asked for at each mailing.",
                          "Mail Settings");
    if (typedPassword)
        *typedPassword = dialog.password();
    return true;
}

void DocumentMail::importVCard()
{
    const QString path = m_dialogs.openFile(
        {"Import vCard", QDir::homePath(), "vCard files (*.vcf *.vcard);;All files (*)", QString()});
    if (path.isEmpty())
        return;
    mail::AddressBook book(addressBookPath());
    int added = 0;
    // Each step runs only if the one before had no problem. A book that could not be loaded is
    // thus never saved, which would replace its file with the imported addresses alone.
    std::optional<QString> problem = book.load();
    if (!problem)
        problem = book.importFile(path, &added);
    if (!problem)
        problem = book.save();
    if (problem)
        m_dialogs.message(*problem, "Error");
    else
        m_dialogs.message(QStringLiteral("%1 address(es) added to the address book.").arg(added), "Import vCard");
}

// Tries the sources of a password from the least to the most trouble for the user: none needed,
// just typed in the settings, kept in the keyring, asked for now. Nothing is returned only when
// the user cancels the settings or gives no password, so the one error number set at the start
// fits both cases.
std::optional<std::pair<mail::MailAccount, QString>> DocumentMail::signOnToMail(int &errorNumber)
{
    errorNumber = MailUserAbort;
    mail::MailAccount account = mail::MailAccount::load();
    QString typed;
    if (!account.isComplete()) { // the first mailing: the settings open by themselves
        if (!runMailSettings(&typed))
            return std::nullopt;
        // The dialog has saved its account, so the copy loaded above is out of date.
        account = mail::MailAccount::load();
    }
    // The desktop mail program is given no password here, and an account without a user name has
    // none to ask for.
    if (account.method == mail::SendMethod::DesktopMailProgram || account.userName.isEmpty())
        return std::pair{account, QString()};
    if (!typed.isEmpty())
        return std::pair{account, typed};
    std::optional<QString> kept;
    {
        const BusyPointer wait; // the keyring may take a moment to answer
        kept = passwordStore->read(mail::keyringAccount(account.userName, account.server));
    }
    if (kept)
        return std::pair{account, *kept};
    typed = m_dialogs.password(QStringLiteral("Password of %1 at %2:").arg(account.userName, account.server),
                               "Mail Password");
    if (typed.isEmpty())
        return std::nullopt;
    return std::pair{account, typed};
}

// Runs the send as a job while a nested event loop keeps the window painting and Cancel working.
// The job gets its own copies of account, password and message, so it shares none of the caller's
// data.
mail::SendResult DocumentMail::sendBehindProgress(const mail::MailAccount &account, const QString &password,
                                                  const mail::MailMessage &message)
{
    mail::MailSendJob job([account, password, message](const std::atomic_bool &cancel) {
        if (account.method == mail::SendMethod::DesktopMailProgram)
            return mail::handToMailProgram(message, cancel);
        return mail::sendBySmtp(account, password, message, cancel);
    });
    SendingProgress progress(m_window);
    QEventLoop loop;
    // Connected before the job starts: a send that ended at once could otherwise finish unheard,
    // and the loop would never quit.
    connect(&job, &mail::MailSendJob::finished, &loop, &QEventLoop::quit);
    connect(&progress, &QProgressDialog::canceled, &job, &mail::MailSendJob::cancel);
    m_sendingJob = &job;
    // Declared after the job and so destroyed before it: m_sendingJob is empty again by the time
    // the job is gone, on every way out.
    auto forget = qScopeGuard([this] { m_sendingJob = nullptr; });
    job.start();
    progress.show();
    {
        const BusyPointer working(Qt::BusyCursor); // Cancel stays within reach
        loop.exec();
    }
    // The loop also ends when the application quits, with the send still running. The job must be
    // told to stop, or the wait below would last as long as the whole send.
    if (job.isRunning()) // the program is quitting
        job.cancel();
    return job.waitForResult();
}

// Repeats until the mail is sent, fails for a reason other than the password, the window is
// closed, or the user gives no new password; in that last case the refusal is returned. The
// password is taken by value because each round may replace it.
mail::SendResult DocumentMail::sendAskingAgainForThePassword(const mail::MailAccount &account, QString password,
                                                             const mail::MailMessage &message)
{
    bool typedAgain = false;
    for (;;) {
        const mail::SendResult result = sendBehindProgress(account, password, message);
        // Asked only once the server has accepted a retyped password, so a wrong one never reaches
        // the keyring. After two refusals and a third try that succeeds, the question comes once
        // and the third password is kept.
        if (result.sent && typedAgain) {
            const QString keep = QStringLiteral("The server took the new password.  Keep it in the desktop keyring "
                                                "for the next mailings?");
            if (m_dialogs.message(keep, "Mail Password", Dialogs::Buttons::YesNo, Dialogs::Icon::Question)
                    == Dialogs::Answer::Yes
                && !passwordStore->write(mail::keyringAccount(account.userName, account.server), password))
                m_dialogs.message("There is no desktop keyring to keep the password in; it will be asked for at each "
                                  "mailing.",
                                  "Mail Password");
        }
        // Once the window has been closed no further password may be asked for, even if the server
        // refused this one.
        if (!result.loginRefused || m_mailingStopped)
            return result;
        password = m_dialogs.password(QStringLiteral("The server refused the password of %1 at %2.  "
                                                     "Type the password again:")
                                          .arg(account.userName, account.server),
                                      "Mail Password");
        if (password.isEmpty())
            return result;
        typedAgain = true;
    }
}

// Writes the PDF, signs on, asks for recipients, subject and body, and then sends. The PDF comes
// first, so a document that cannot be written is reported before the user has answered anything.
void DocumentMail::subSendEmail(const QString &pdfName, const PdfWriting &writePdf)
{
    if (refuseSecondMailing())
        return;
    // Set before the first dialog, because the dialogs and the send run event loops in which a
    // second mailing could be asked for. The guard below clears it on every return.
    m_mailing = true;
    m_mailingStopped = false;
    auto over = qScopeGuard([this] { m_mailing = false; });

    const QString pdf = QDir(mailFolder()).filePath(pdfName);
    // mkpath also succeeds when the folder exists already, so only a folder that cannot be made
    // ends the mailing here.
    if (!QDir().mkpath(mailFolder())) {
        m_dialogs.message(QStringLiteral("The folder %1 cannot be made.").arg(mailFolder()), "Error");
        return;
    }
    std::optional<QString> problem;
    {
        const BusyPointer wait;
        problem = writePdf(pdf);
    }
    if (problem) {
        m_dialogs.message(*problem, "Error");
        return;
    }
    // Lets events that piled up during the writing, such as repaints, be handled before the next
    // dialog.
    QApplication::processEvents();

    int signOnError = 0;
    const auto session = signOnToMail(signOnError);
    if (!session) {
        const QString text =
            QStringLiteral("Error  %1 .  Email was not created.  Continue? No=end program").arg(signOnError);
        // Esc goes on: only a chosen No ends the program.
        if (m_dialogs.message(text, "Error", Dialogs::Buttons::YesNo, Dialogs::Icon::None, Dialogs::Answer::Yes,
                              Dialogs::Answer::Yes)
            == Dialogs::Answer::No)
            emit endProgramAsked();
        // The mailing ends here whichever answer was given; Yes only keeps the program open.
        return;
    }

    mail::MailMessage message;
    mail::AddressBook book(addressBookPath());
    // A problem with the book is kept rather than told at once: it matters for choice 1, while an
    // address typed by hand can be mailed to without the book. At the end it also prevents saving
    // over a file that could not be read.
    std::optional<QString> unreadable;
    {
        const BusyPointer wait;
        unreadable = book.load();
    }
    const QString choice = m_dialogs.input(
        "1=Select Email address from address book; 2=Manually enter email address and name", "Please selec choice",
        QString());
    const std::optional<double> number = strictNumber(choice);
    if (!number) {
        m_dialogs.message(SendingError);
        return;
    }
    if (*number == 1) {
        if (unreadable) {
            m_dialogs.message(*unreadable, "Error");
            return;
        }
        const auto picked = AddressBookDialog::pick(m_window, book.entries(), "Address Book", true);
        if (!picked) {
            m_dialogs.message(SendingError);
            return;
        }
        message.recipients = *picked;
    }

    message.subject = mail::singleLineSubject(m_dialogs.input("Enter Email Subject", "Email Subject", "Invoice"));
    message.body = m_dialogs.input("Enter Email Body Text", "Email Body Text", "Body text");

    if (choice == QLatin1String("2")) {
        const QString caption = "Select the Email address to send this order to";
        const QString address = m_dialogs.input("Enter Email Address:", "Email address", QString()).trimmed();
        const QString name = m_dialogs.input("Enter Email Name:", "Email Name", QString()).trimmed();
        // Address and name go into header lines of the mail, where a line break would end the
        // field early.
        if (mail::holdsLineBreak(address) || mail::holdsLineBreak(name)) {
            m_dialogs.message("An e-mail address or name cannot hold a line break.", "Error");
            return;
        }
        // A complete address is used as typed, without a look into the book. Anything else is a
        // search text: the name if one was given, otherwise what stands in the address box.
        if (mail::isValidAddress(address)) {
            message.recipients.append({name, address});
        } else {
            const QList<mail::Recipient> found = book.matches(name.isEmpty() ? address : name);
            // Starting from the matches themselves covers each count: none leaves the list empty
            // and ends with the error, one is taken without asking, and two or more open the
            // dialog, where cancelling gives no list at all.
            std::optional<QList<mail::Recipient>> chosen = found;
            if (found.size() > 1)
                chosen = AddressBookDialog::pick(m_window, found, caption, false);
            if (!chosen || chosen->isEmpty()) {
                m_dialogs.message(SendingError);
                return;
            }
            message.recipients.append(chosen->constFirst());
        }
    }

    message.attachmentPath = pdf;
    const mail::SendResult result = sendAskingAgainForThePassword(session->first, session->second, message);
    if (m_mailingStopped) // the window was closed during the send, which stopped it
        return;
    // The user's own cancelling is told apart from a failure and does not appear as an error.
    if (result.cancelled) {
        m_dialogs.message(result.description, "Email PDF");
        return;
    }
    if (!result.sent) {
        m_dialogs.message("Error when trying to email.  " + result.description, "Error");
        return;
    }
    // DocumentStep records the invoice as mailed on this signal, so it must stay behind the checks
    // for a stopped, cancelled or failed send.
    emit mailed();
    QStringList addresses;
    for (const mail::Recipient &recipient : std::as_const(message.recipients))
        addresses << recipient.address;
    // With the desktop program the message has only been handed over, and the user may still
    // discard it there, so the text does not claim it was sent.
    if (session->first.method == mail::SendMethod::DesktopMailProgram)
        emit told(QStringLiteral("Email to %1 handed to the mail program.").arg(addresses.join(QStringLiteral(", "))));
    else
        emit told(QStringLiteral("Email sent to %1.").arg(addresses.join(QStringLiteral(", "))));
    // Every address mailed to joins the book.
    if (book.merge(message.recipients) > 0 && !unreadable)
        if (const auto problem = book.save())
            m_dialogs.message(*problem, "Error");
}
