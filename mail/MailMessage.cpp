#include "MailMessage.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace mail {

bool isValidAddress(const QString &address)
{
    // Deliberately plain: what mail programs accept in a "To" box. "\z", not "$",
    // which would also match before a final line feed.
    static const QRegularExpression pattern(QStringLiteral(
        R"(^[A-Za-z0-9.!#$%&'*+/=?^_`{|}~\x{80}-\x{10FFFF}-]+@[A-Za-z0-9\x{80}-\x{10FFFF}-]+(\.[A-Za-z0-9\x{80}-\x{10FFFF}-]+)*\z)"));
    // Beyond ASCII the pattern takes any character; blanks, line breaks and
    // control characters of any script are none of an address.
    const bool plain = std::none_of(address.begin(), address.end(), [](QChar c) {
        return c.isSpace() || c.category() == QChar::Other_Control || c.category() == QChar::Other_Format;
    });
    return address.size() <= 254 && plain && pattern.match(address).hasMatch() && !address.startsWith('.')
        && !address.contains(QLatin1String(".."));
}

bool holdsLineBreak(const QString &text) { return text.contains('\r') || text.contains('\n'); }

QString singleLineSubject(const QString &subject)
{
    QString line = subject;
    line.replace(QLatin1String("\r\n"), QLatin1String(" "));
    line.replace('\r', ' ');
    line.replace('\n', ' ');
    return line;
}

std::optional<QString> problemWith(const MailMessage &message)
{
    if (message.recipients.isEmpty())
        return QStringLiteral("The message has no recipient to send it to.");
    for (const Recipient &r : message.recipients) {
        if (holdsLineBreak(r.name) || holdsLineBreak(r.address))
            return QStringLiteral("A recipient's name or address holds a line break.");
        if (!isValidAddress(r.address))
            return QStringLiteral("\"%1\" is not an e-mail address.").arg(r.address);
    }
    if (holdsLineBreak(message.subject))
        return QStringLiteral("The subject holds a line break.");
    if (!message.attachmentPath.isEmpty() && !QFileInfo(message.attachmentPath).isReadable())
        return QStringLiteral("The attachment %1 cannot be read.").arg(message.attachmentPath);
    return std::nullopt;
}

} // namespace mail
