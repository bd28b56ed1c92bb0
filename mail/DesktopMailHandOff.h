// The second way to send: the message handed to the desktop's mail program
// with xdg-email, where the user sends it.
#pragma once

#include "MailMessage.h"
#include "SendResult.h"

#include <QStringList>

namespace mail {

// xdg-email's arguments for the message: subject, body, the attachment and
// the recipients' addresses, each an argument of its own.
QStringList handOffArguments(const MailMessage &message);

// Starts `program` (xdg-email, found on PATH) with the message's arguments and
// waits for it to hand the message over. Never through a shell.
SendResult handToMailProgram(const MailMessage &message, const QString &program = QStringLiteral("xdg-email"));

} // namespace mail
