// One message to send: who it goes to, what it says and the file it carries.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace mail {

struct Recipient {
    QString name;
    QString address;
    bool operator==(const Recipient &) const = default;
};

struct MailMessage {
    QList<Recipient> recipients; // all "To"
    QString subject;
    QString body;           // plain text, sent as UTF-8
    QString attachmentPath; // a PDF; empty for none
};

// True for a plain address such as "name@example.com": one "@", a local part
// and a domain, no blanks, line breaks or angle brackets.
bool isValidAddress(const QString &address);

// True when the text holds a carriage return or line feed, which would start
// a header line of its own.
bool holdsLineBreak(const QString &text);

// The subject with every line break made a blank.
QString singleLineSubject(const QString &subject);

// Why the message cannot be sent as it stands (no recipient, an address that is
// not one, a line break in a name or address, an attachment that cannot be
// read), or nothing when it can.
std::optional<QString> problemWith(const MailMessage &message);

} // namespace mail
