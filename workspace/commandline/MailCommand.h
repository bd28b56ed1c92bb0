// The command line's mailing: an invoice exported and mailed without a window
// (--export-invoice N --company N --mail-to ADDRESS).
#pragma once

#include <QCommandLineOption>

class QCommandLineParser;

struct MailOptions {
    QCommandLineOption mailTo{QStringLiteral("mail-to"),
                              QStringLiteral("With --export-invoice: mail the invoice as a PDF attachment to ADDRESS "
                                             "through the mail account of Mail Settings."),
                              QStringLiteral("ADDRESS")};
    QCommandLineOption subject{QStringLiteral("subject"), QStringLiteral("With --mail-to: the subject (default Invoice)."),
                               QStringLiteral("TEXT")};
    QCommandLineOption body{QStringLiteral("body"), QStringLiteral("With --mail-to: the message text."),
                            QStringLiteral("TEXT")};
    QCommandLineOption smtp{QStringLiteral("smtp"),
                            QStringLiteral("With --mail-to: the server for this run, smtp://[user@]host:port or "
                                           "smtps://[user@]host:port. The password comes from the keyring or "
                                           "INVOICES_SMTP_PASSWORD."),
                            QStringLiteral("URL")};
    QCommandLineOption security{QStringLiteral("smtp-security"),
                                QStringLiteral("With --smtp: starttls, tls, or none (a server on this machine only)."),
                                QStringLiteral("KIND")};
    QCommandLineOption from{QStringLiteral("mail-from"), QStringLiteral("With --mail-to: the sender's address."),
                            QStringLiteral("ADDRESS")};
    QCommandLineOption certificate{QStringLiteral("smtp-ca"),
                                   QStringLiteral("With --mail-to: a certificate authority file to trust as well."),
                                   QStringLiteral("FILE")};

    void addTo(QCommandLineParser &parser) const;
};

// Exports invoice `invoiceNumber` with company `companyNumber` from the data
// folder into its mail folder and mails it as the options say. The exit
// status: 0 when the server took it; otherwise 1 (2 for a wrong command line)
// with the reason on standard error.
int mailExportedInvoice(const QCommandLineParser &parser, const MailOptions &options, const QString &dataFolder,
                        const QString &invoiceNumber, const QString &companyNumber);
