/*
 * Sends one message in a single blocking libcurl transfer. sendBySmtp first refuses a message or
 * account that must not go out, then sets up the handle with the envelope, the header lines and
 * the MIME parts, and runs it. During the run two callbacks share a Transfer: one reads the
 * caller's cancel flag, the other keeps the server's latest refusal. Afterwards the result code,
 * libcurl's error text and that refusal are combined into the SendResult. The helpers above
 * headerLines encode names and subject for the header.
 */
#include "SmtpSender.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUuid>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace mail {

namespace {

// Seconds to wait for the server to answer the connection, and for any
// progress once connected.
constexpr long ConnectTimeout = 20;
constexpr long IdleTimeout = 60;

// Sends may run on several threads, and curl_easy_init would do the global set-up by itself if it
// had not been done; call_once makes it happen exactly once, before the first handle.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool isAscii(const QString &text)
{
    // Control characters, tab and DEL among them, count as not ASCII here, so text holding them is
    // base64-encoded and not written raw into a header line.
    for (QChar c : text)
        if (c.unicode() > 126 || c.unicode() < 32)
            return false;
    return true;
}

// An RFC 2047 encoded word where the text needs one.
QByteArray encodedWord(const QString &text)
{
    if (isAscii(text))
        return text.toLatin1();
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

QByteArray mailbox(const QString &name, const QString &address)
{
    if (name.trimmed().isEmpty())
        return '<' + address.toUtf8() + '>';
    QByteArray shown = encodedWord(name.trimmed());
    if (isAscii(name)) { // a quoted string, so commas and dots stay in the name
        // Backslashes are doubled before quotes are escaped; the other way round, the backslashes
        // added for the quotes would be doubled too. Smith "Al" becomes "Smith \"Al\"". An encoded
        // word stays outside quotes, since it is not decoded within them.
        shown.replace('\\', "\\\\").replace('"', "\\\"");
        shown = '"' + shown + '"';
    }
    return shown + " <" + address.toUtf8() + '>';
}

// Handed to both callbacks as their data pointer. They run on the thread inside curl_easy_perform,
// so lastRefusal needs no lock; the cancel flag is set from elsewhere and is atomic.
struct Transfer {
    const std::atomic_bool *cancel;
    QByteArray lastRefusal; // the server's last reply refusing something (4xx or 5xx)
};

int onProgress(void *data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    // Any value but 0 makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which sendBySmtp then
    // reports as a cancel.
    return static_cast<Transfer *>(data)->cancel->load() ? 1 : 0;
}

// Keeps the server's replies only; what we send (the password among it) is never kept.
int onDebug(CURL *, curl_infotype type, char *text, size_t size, void *data)
{
    if (type == CURLINFO_HEADER_IN) {
        // The text has no terminating zero, so its size must be passed along.
        QByteArray line(text, qsizetype(size));
        line = line.trimmed();
        // SMTP replies open with a three-digit code: "250 OK" is passed over, "550 No such user"
        // is kept. A later refusal replaces an earlier one.
        if (line.startsWith('4') || line.startsWith('5'))
            static_cast<Transfer *>(data)->lastRefusal = line;
    }
    return 0;
}

// One deleter serves the three libcurl types, with the overload picked by the pointer's type.
struct CurlDeleter {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
    void operator()(curl_mime *m) const { curl_mime_free(m); }
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

QStringList headerLines(const MailAccount &account, const MailMessage &message)
{
    QStringList lines;
    lines << QStringLiteral("Date: ") + QDateTime::currentDateTime().toString(Qt::RFC2822Date);
    lines << QStringLiteral("From: ") + QString::fromUtf8(mailbox(account.senderName, account.senderAddress));
    QStringList to;
    for (const Recipient &r : message.recipients)
        to << QString::fromUtf8(mailbox(r.name, r.address));
    lines << QStringLiteral("To: ") + to.join(QStringLiteral(", "));
    lines << QStringLiteral("Subject: ") + QString::fromLatin1(encodedWord(singleLineSubject(message.subject)));
    const QString domain = account.senderAddress.section('@', 1);
    lines << QStringLiteral("Message-ID: <%1@%2>")
                 .arg(QUuid::createUuid().toString(QUuid::WithoutBraces),
                      domain.isEmpty() ? QStringLiteral("localhost") : domain);
    return lines;
}

SendResult sendBySmtp(const MailAccount &account, const QString &password, const MailMessage &message,
                      const std::atomic_bool &cancel)
{
    if (const auto problem = problemWith(message))
        return {false, false, *problem};
    if (account.security == Security::None && !isLoopbackHost(account.server))
        return {false, false, QStringLiteral("Mail goes unencrypted only to a server on this machine.")};

    // Everything libcurl is given a pointer to is declared before the handle,
    // so the handle is cleaned up first: curl_easy_cleanup may still write the
    // error buffer, call the callbacks and read the lists and the MIME parts.
    Transfer transfer{&cancel, {}};
    // Zeroed so that an empty first character shows, after the transfer, that libcurl wrote no
    // message.
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const QByteArray url = account.serverUrl().toUtf8();
    const QByteArray user = account.userName.toUtf8();
    const QByteArray pass = password.toUtf8();
    const QByteArray from = '<' + account.senderAddress.trimmed().toUtf8() + '>';
    const QByteArray caFile = account.certificateFile.toLocal8Bit();
    const QByteArray body = message.body.toUtf8();
    const QByteArray attachment = QFileInfo(message.attachmentPath).absoluteFilePath().toLocal8Bit();
    const QByteArray attachmentName = QFileInfo(message.attachmentPath).fileName().toUtf8();
    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    std::unique_ptr<curl_slist, CurlDeleter> headers;
    std::unique_ptr<curl_mime, CurlDeleter> mime;

    initialiseCurlOnce();
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return {false, false, QStringLiteral("The mail library could not start.")};
    CURL *c = curl.get();

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
    // Keeps libcurl from using signals for its timeouts, which would be unsound in a program with
    // several threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, ConnectTimeout);
    // Together with the next line: less than one byte a second over 60 seconds ends the transfer.
    // There is no limit on the total time, so a large attachment on a slow line can finish.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, IdleTimeout);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, caFile.constData());
    // CURLUSESSL_ALL makes the transfer fail when the server offers no STARTTLS, instead of going
    // on in plain text. Security::Tls needs nothing here, as its smtps URL encrypts from the
    // start.
    if (account.security == Security::StartTls)
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, pass.constData());
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());

    for (const Recipient &r : message.recipients) {
        const QByteArray to = '<' + r.address.toUtf8() + '>';
        // Appending returns the head of the list, the same pointer once the list is not empty. The
        // owner must release it first, or reset would free the list just extended.
        recipients.reset(curl_slist_append(recipients.release(), to.constData()));
    }
    // libcurl keeps the pointer to this list and does not copy it, so the list has to live until
    // the transfer is over; the same holds for the header list.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());

    for (const QString &line : headerLines(account, message))
        headers.reset(curl_slist_append(headers.release(), line.toUtf8().constData()));
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());

    mime.reset(curl_mime_init(c));
    curl_mimepart *text = curl_mime_addpart(mime.get());
    // The size is given, so the body is copied whole and not cut at a zero byte.
    curl_mime_data(text, body.constData(), size_t(body.size()));
    curl_mime_type(text, "text/plain; charset=UTF-8");
    curl_mime_encoder(text, "quoted-printable");
    if (!message.attachmentPath.isEmpty()) {
        curl_mimepart *file = curl_mime_addpart(mime.get());
        if (curl_mime_filedata(file, attachment.constData()) != CURLE_OK)
            return {false, false, QStringLiteral("The attachment %1 cannot be read.").arg(message.attachmentPath)};
        // Must follow curl_mime_filedata, which sets a file name of its own from the path.
        curl_mime_filename(file, attachmentName.constData());
        curl_mime_type(file, "application/pdf");
        curl_mime_encoder(file, "base64");
    }
    curl_easy_setopt(c, CURLOPT_MIMEPOST, mime.get());

    // libcurl calls the progress callback only with this switched off; without it a cancel would
    // go unnoticed.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, onProgress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, onDebug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, &transfer);
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L); // feeds onDebug; nothing is printed

    const CURLcode code = curl_easy_perform(c);
    // Success is checked before the cancel flag: a cancel that comes after the server took the
    // message still reports it as sent.
    if (code == CURLE_OK)
        return {true, false, {}};
    if (code == CURLE_ABORTED_BY_CALLBACK && cancel.load())
        return {false, true, QStringLiteral("Sending was cancelled; the mail was not sent.")};
    // The buffer's text is the more specific one; the general text for the code stands in when it
    // is empty. With a refusal the server's words come first, as in "550 No such user (RCPT
    // failed: 550)".
    QString description = QString::fromUtf8(errorBuffer[0] ? errorBuffer : curl_easy_strerror(code));
    if (!transfer.lastRefusal.isEmpty())
        description = QString::fromUtf8(transfer.lastRefusal) + QStringLiteral(" (") + description + ')';
    else if (code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING)
        // The library's words ("response reading failed") leave open whether the mail went.
        description = QStringLiteral("The mail server closed the connection before it took the message (%1).  "
                                     "The mail was not sent.")
                          .arg(description);
    // Either sign is enough, libcurl's own code or a kept 535 reply, so the caller can ask for the
    // password again.
    const bool loginRefused = code == CURLE_LOGIN_DENIED || transfer.lastRefusal.startsWith("535");
    return {false, false, description, loginRefused};
}

} // namespace mail
