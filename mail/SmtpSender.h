// Sends a message through an SMTP server with libcurl: STARTTLS or TLS with
// the server's certificate checked, the PDF as a MIME attachment.
#pragma once

#include "MailAccount.h"
#include "MailMessage.h"
#include "SendResult.h"

#include <atomic>

namespace mail {

// Blocks until the server has taken the message, refused it, or `cancel` became
// true; run it off the window's thread. The password goes only to libcurl.
SendResult sendBySmtp(const MailAccount &account, const QString &password, const MailMessage &message,
                      const std::atomic_bool &cancel);

// The message's header lines as they are sent (Date, From, To, Subject,
// Message-ID), with names and subject encoded for mail where they are not ASCII.
QStringList headerLines(const MailAccount &account, const MailMessage &message);

} // namespace mail
