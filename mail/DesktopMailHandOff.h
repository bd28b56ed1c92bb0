// The second way to send: the message handed to the desktop's mail program
// with xdg-email, where the user sends it.
#pragma once

#include "MailMessage.h"
#include "SendResult.h"

#include <QStringList>

#include <atomic>
#include <chrono>

namespace mail {

// How long the hand-off waits for xdg-email to end. A mail program that was
// not running yet keeps xdg-email waiting as long as the program stays open,
// its compose window showing the message; that is a hand-off, not a failure.
inline constexpr std::chrono::milliseconds HandOffPatience{10000};

// xdg-email's arguments for the message: subject, body, the attachment and
// the recipients' addresses, each an argument of its own. An empty subject or
// body is left out: xdg-email refuses an empty value.
QStringList handOffArguments(const MailMessage &message);

// Starts `program` (xdg-email, found on PATH) with the message's arguments,
// never through a shell, and waits until it ends, `cancel` becomes true or
// `patience` has passed. A program that ended with an error refused the
// message; one still running after `patience` has it open. A cancel returns
// at once: the mail program may still show the message, and the user is told so.
SendResult handToMailProgram(const MailMessage &message, const std::atomic_bool &cancel,
                             std::chrono::milliseconds patience = HandOffPatience,
                             const QString &program = QStringLiteral("xdg-email"));

} // namespace mail
