// The mail address checks: any text is judged without a crash; an address
// taken as valid holds no blank, line break or angle bracket and cannot start
// a header line of its own; a subject made single-line holds no line break;
// and a message is refused exactly when a recipient or the subject is not fit.
#include "FuzzSupport.h"

#include "MailMessage.h"

#include <cstdint>

namespace {

bool holdsAny(const QString &text, const QString &characters)
{
    for (const QChar c : characters)
        if (text.contains(c))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, size_t size)
{
    // Up to the first NUL: the address; then the name; then the subject.
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> parts = bytes.split('\0');
    const QString address = QString::fromUtf8(parts.value(0));
    const QString name = QString::fromUtf8(parts.value(1));
    const QString subject = QString::fromUtf8(parts.value(2));

    const bool valid = mail::isValidAddress(address);
    if (valid) {
        FUZZ_CHECK(!mail::holdsLineBreak(address));
        FUZZ_CHECK(!holdsAny(address, QStringLiteral(" \t<>\"(),;:\\[]")));
        FUZZ_CHECK(address.count(u'@') == 1);
        FUZZ_CHECK(!address.startsWith(u'@') && !address.endsWith(u'@') && !address.endsWith(u'.'));
        FUZZ_CHECK(address.size() <= 254);
        for (const QChar c : address)
            FUZZ_CHECK(!c.isSpace() && c.category() != QChar::Other_Control && c.category() != QChar::Other_Format);
    }
    FUZZ_CHECK(!mail::holdsLineBreak(mail::singleLineSubject(subject)));
    FUZZ_CHECK(mail::holdsLineBreak(subject) == (mail::singleLineSubject(subject) != subject));

    mail::MailMessage message;
    message.recipients = {{name, address}};
    message.subject = subject;
    const auto problem = mail::problemWith(message);
    const bool fit = valid && !mail::holdsLineBreak(name) && !mail::holdsLineBreak(subject);
    FUZZ_CHECK(problem.has_value() == !fit);
    if (problem)
        FUZZ_CHECK(!problem->isEmpty());
    return 0;
}
