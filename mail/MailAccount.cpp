/*
 * Turns stored settings into a mail account and back, and derives from an account what a send
 * needs: whether enough is filled in, and the URL for libcurl. Loading and saving share the "Mail"
 * group and its keys, so a key changed in one must change in the other. Loading only fills in
 * defaults and does not reject a bad account; isComplete judges the result. isLoopbackHost carries
 * the rule that unencrypted SMTP stays on this machine, which sendBySmtp applies again.
 */
#include "MailAccount.h"

#include <QHostAddress>
#include <QSettings>

namespace mail {

bool MailAccount::isComplete() const
{
    if (method == SendMethod::DesktopMailProgram)
        return true;
    return !server.trimmed().isEmpty() && port > 0 && port < 65536 && !senderAddress.trimmed().isEmpty()
        && (security != Security::None || isLoopbackHost(server));
}

QString MailAccount::serverUrl() const
{
    QString host = server.trimmed();
    if (host.contains(':') && !host.startsWith('['))
        host = '[' + host + ']'; // an IPv6 address
    const QString scheme = security == Security::Tls ? QStringLiteral("smtps") : QStringLiteral("smtp");
    return QStringLiteral("%1://%2:%3").arg(scheme, host).arg(port);
}

QString securityName(Security security)
{
    switch (security) {
    case Security::StartTls:
        return QStringLiteral("starttls");
    case Security::Tls:
        return QStringLiteral("tls");
    case Security::None:
        return QStringLiteral("none");
    }
    return {};
}

std::optional<Security> securityFromName(const QString &name)
{
    // Searching through securityName keeps both directions in step, but a new enumerator must be
    // added to this list too. " TLS " gives Tls; an unknown or empty name gives nothing.
    for (Security s : {Security::StartTls, Security::Tls, Security::None})
        if (securityName(s) == name.trimmed().toLower())
            return s;
    return std::nullopt;
}

bool isLoopbackHost(const QString &host)
{
    const QString h = host.trimmed();
    if (h.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // "[::1]" loses its brackets before parsing. No name is looked up, so a host name other than
    // "localhost" yields a null address and counts as remote.
    const QHostAddress address(h.startsWith('[') ? h.mid(1, h.size() - 2) : h);
    return !address.isNull() && address.isLoopback();
}

MailAccount MailAccount::load()
{
    QSettings settings(QStringLiteral("invoices"), QStringLiteral("invoices"));
    return load(settings);
}

void MailAccount::save() const
{
    QSettings settings(QStringLiteral("invoices"), QStringLiteral("invoices"));
    save(settings);
}

MailAccount MailAccount::load(QSettings &settings)
{
    MailAccount a;
    settings.beginGroup(QStringLiteral("Mail"));
    a.method = settings.value(QStringLiteral("method")).toString() == QLatin1String("desktop")
        ? SendMethod::DesktopMailProgram
        : SendMethod::Smtp;
    a.server = settings.value(QStringLiteral("server")).toString();
    // A missing port becomes 587, while text that is no number becomes 0, which isComplete
    // refuses.
    a.port = settings.value(QStringLiteral("port"), 587).toInt();
    // An unknown or missing word falls back to StartTls, so a damaged setting cannot switch
    // encryption off.
    a.security = securityFromName(settings.value(QStringLiteral("security")).toString()).value_or(Security::StartTls);
    a.userName = settings.value(QStringLiteral("userName")).toString();
    a.senderName = settings.value(QStringLiteral("senderName")).toString();
    a.senderAddress = settings.value(QStringLiteral("senderAddress")).toString();
    a.certificateFile = settings.value(QStringLiteral("certificateFile")).toString();
    settings.endGroup();
    return a;
}

void MailAccount::save(QSettings &settings) const
{
    settings.beginGroup(QStringLiteral("Mail"));
    settings.setValue(QStringLiteral("method"),
                      method == SendMethod::DesktopMailProgram ? QStringLiteral("desktop") : QStringLiteral("smtp"));
    settings.setValue(QStringLiteral("server"), server);
    settings.setValue(QStringLiteral("port"), port);
    settings.setValue(QStringLiteral("security"), securityName(security));
    settings.setValue(QStringLiteral("userName"), userName);
    settings.setValue(QStringLiteral("senderName"), senderName);
    settings.setValue(QStringLiteral("senderAddress"), senderAddress);
    settings.setValue(QStringLiteral("certificateFile"), certificateFile);
    settings.endGroup();
    // Writes the values out now instead of leaving it to a later moment.
    settings.sync();
}

} // namespace mail
