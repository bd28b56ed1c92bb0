/*
 * Mails one stored invoice as a PDF and returns the exit status: 2 for options or an account that
 * cannot be used, 1 for a failure in the work itself, 0 when done. Options, account and password
 * are settled first, then the PDF is written to the mail folder and sent. The issue register and
 * the address book are updated only after the mail has gone.
 */
#include "MailCommand.h"

#include "DataFolder.h"
#include "InvoiceExport.h"
#include "IssuedInvoices.h"

#include "AddressBook.h"
#include "AttachmentName.h"
#include "DesktopMailHandOff.h"
#include "PasswordStore.h"
#include "SmtpSender.h"

#include <QDir>
#include <QUrl>

#include <cstdio>

namespace {

int fail(int status, const QString &reason)
{
    std::fprintf(stderr, "invoices: %s\n", qPrintable(reason));
    return status;
}

// The account of Mail Settings with what the command line overrides; the reason when it cannot be used.
std::optional<QString> accountFor(const commandline::MailRequest &request, mail::MailAccount &account)
{
    account = mail::MailAccount::load();
    // The URL replaces the whole server part of the saved account, the user name included: a URL
    // without a user clears the saved one, and no password is looked up then.
    if (request.smtp) {
        const QUrl url(*request.smtp, QUrl::StrictMode);
        if (!url.isValid() || (url.scheme() != "smtp" && url.scheme() != "smtps") || url.host().isEmpty())
            return QStringLiteral("--smtp wants smtp://[user@]host:port or smtps://[user@]host:port.");
        if (!url.password().isEmpty())
            return QStringLiteral("--smtp takes no password; give it in INVOICES_SMTP_PASSWORD.");
        account.method = mail::SendMethod::Smtp;
        account.server = url.host();
        account.security = url.scheme() == "smtps" ? mail::Security::Tls : mail::Security::StartTls;
        account.port = url.port(url.scheme() == "smtps" ? 465 : 587);
        account.userName = url.userName();
    }
    if (request.security) {
        const auto security = mail::securityFromName(*request.security);
        if (!security)
            return QStringLiteral("--smtp-security is starttls, tls or none.");
        account.security = *security;
    }
    if (request.from)
        account.senderAddress = request.from->trimmed();
    if (request.certificate)
        account.certificateFile = *request.certificate;
    // From here the merged account is judged, so an option can fill a gap in the saved settings.
    if (account.method == mail::SendMethod::Smtp && account.server.isEmpty())
        return QStringLiteral("No mail server is set: fill in Mail Settings in the program, or give --smtp.");
    if (account.method == mail::SendMethod::Smtp && !mail::isValidAddress(account.senderAddress))
        return QStringLiteral("No sender address is set: fill in Mail Settings in the program, or give --mail-from.");
    // Without encryption the mail could be read on its way, so only a loopback host is accepted.
    if (account.security == mail::Security::None && !mail::isLoopbackHost(account.server))
        return QStringLiteral("--smtp-security none is only for a server on this machine.");
    return std::nullopt;
}

} // namespace

int mailExportedInvoice(const commandline::MailRequest &request, const QString &dataFolder,
                        const QString &invoiceNumber, const QString &companyNumber, einvoice::InvoicePdf pdf)
{
    if (invoiceNumber.isEmpty() || companyNumber.isEmpty())
        return fail(2, QStringLiteral("--mail-to needs --export-invoice NUMBER and --company NUMBER."));
    mail::MailMessage message;
    for (const QString &address : request.recipients.split(',', Qt::SkipEmptyParts))
        message.recipients.append({QString(), address.trimmed()});
    message.subject = request.subject.value_or(QStringLiteral("Invoice"));
    message.body = request.body;
    // Tests recipients and subject on a copy without the rest, as the PDF to attach does not exist
    // yet.
    if (const auto problem = mail::problemWith(mail::MailMessage{message.recipients, message.subject, {}, {}}))
        return fail(2, *problem);

    mail::MailAccount account;
    if (const auto problem = accountFor(request, account))
        return fail(2, *problem);
    // The environment variable wins. The keyring is asked only for an SMTP account with a user
    // name, so a server without login needs no password.
    QString password = qEnvironmentVariable("INVOICES_SMTP_PASSWORD");
    if (password.isEmpty() && account.method == mail::SendMethod::Smtp && !account.userName.isEmpty()) {
        mail::KeyringPasswordStore keyring;
        password = keyring.read(mail::keyringAccount(account.userName, account.server)).value_or(QString());
        if (password.isEmpty())
            return fail(1,
                        QStringLiteral("No password for %1 at %2: keep it in the keyring through Mail Settings, "
                                       "or give it in INVOICES_SMTP_PASSWORD.")
                            .arg(account.userName, account.server));
    }

    // Started after the checks above, so a mistake in the options or the account leaves no folder
    // or PDF behind.
    commandline::ReadingRun run(dataFolder, commandline::toStandardError);
    if (const auto missing = run.start())
        return fail(1, *missing);
    const QString mailFolder = mailFolderFor(dataFolder); // mailed PDFs and the address book stay on this machine
    if (!QDir().mkpath(mailFolder))
        return fail(1, QStringLiteral("The folder %1 cannot be made.").arg(mailFolder));
    message.attachmentPath = QDir(mailFolder).filePath(mail::attachmentFileName(invoiceNumber));
    if (const auto problem = commandline::writeInvoice(run, invoiceNumber, companyNumber, message.attachmentPath, pdf))
        return fail(1, *problem);

    // Both ways of sending take a cancel flag; nothing sets it in this run.
    const std::atomic_bool cancel = false;
    const mail::SendResult result = account.method == mail::SendMethod::DesktopMailProgram
        ? mail::handToMailProgram(message, cancel)
        : mail::sendBySmtp(account, password, message, cancel);
    // Past this point the mail has gone out. Later failures say so in their message, because
    // running the command again would mail the invoice a second time.
    if (!result.sent)
        return fail(1, "Error when trying to email.  " + result.description);

    // Mailed, the invoice is issued: the one write of this run, into the register alone.
    RecordAccessObject invNum(
        *records::layoutForFile("InvNum.dat"),
        QString::fromStdString(records::recordFileLocation(dataFolder.toStdString(), "InvNum.dat")));
    if (const auto problem = books::IssuedInvoices(invNum).recordIssue(invoiceNumber, books::IssuedAs::Mailed))
        return fail(1, QStringLiteral("The invoice was mailed, but ") + *problem);

    mail::AddressBook book(addressBookFor(dataFolder));
    // The book is saved only when the merge counts at least one change.
    if (!book.load() && book.merge(message.recipients) > 0)
        if (const auto problem = book.save())
            return fail(1, QStringLiteral("The invoice was mailed, but ") + *problem);
    return 0;
}
