// The mail account: how and where messages are sent, kept in the program's
// settings. The password is never part of it (see PasswordStore).
#pragma once

#include <QString>

#include <optional>

class QSettings;

namespace mail {

enum class Security { StartTls, Tls, None };
enum class SendMethod { Smtp, DesktopMailProgram };

struct MailAccount {
    SendMethod method = SendMethod::Smtp;
    QString server;
    int port = 587;
    Security security = Security::StartTls;
    QString userName; // empty: the server takes mail without signing in
    QString senderName;
    QString senderAddress;
    QString certificateFile; // extra certificate authority to trust, for a private server

    // Enough is filled in to send (or to hand the message on).
    bool isComplete() const;
    // The libcurl address of the server: smtp://host:port or smtps://host:port.
    QString serverUrl() const;

    static MailAccount load(QSettings &settings);
    void save(QSettings &settings) const;
    // The same in the program's own settings.
    static MailAccount load();
    void save() const;
    bool operator==(const MailAccount &) const = default;
};

QString securityName(Security security); // "starttls", "tls", "none"
std::optional<Security> securityFromName(const QString &name);

// True when the host is this machine's loopback ("localhost", 127.x.x.x, ::1),
// the one place mail may go without encryption.
bool isLoopbackHost(const QString &host);

} // namespace mail
