#include "AddressBook.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace mail {

namespace {

// Where a content line's value starts: after the first colon outside a quoted
// parameter value; -1 when there is none.
qsizetype valueColon(const QString &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == '"')
            quoted = !quoted;
        else if (line[i] == ':' && !quoted)
            return i;
    }
    return -1;
}

// Unfolds continuation lines (a line starting with a blank or tab continues the
// previous one) and quoted-printable soft breaks ("=" at a line's end). Only the
// line's parameters make it quoted-printable: a value that merely holds the
// word, as a name written back may, ends with its "=".
QStringList unfoldedLines(const QString &text)
{
    QStringList lines;
    QString normal = text;
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace('\r', '\n');
    bool softBreak = false;
    for (const QString &raw : normal.split('\n')) {
        if (!lines.isEmpty() && (softBreak || raw.startsWith(' ') || raw.startsWith('\t'))) {
            lines.last() += softBreak ? raw : raw.mid(1);
        } else {
            lines << raw;
        }
        const QString &line = lines.last();
        const qsizetype colon = valueColon(line);
        softBreak = colon > 0 && line.left(colon).contains(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive)
            && line.endsWith('=');
        if (softBreak)
            lines.last().chop(1);
    }
    return lines;
}

QByteArray fromQuotedPrintable(const QByteArray &in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '=' && i + 2 < in.size()) {
            bool ok = false;
            const int byte = in.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                out += char(byte);
                i += 2;
                continue;
            }
        }
        out += in[i];
    }
    return out;
}

QString unescaped(const QString &value)
{
    QString out;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            const QChar next = value[++i];
            out += (next == 'n' || next == 'N') ? QChar('\n') : next;
        } else {
            out += value[i];
        }
    }
    return out;
}

QString escaped(const QString &value)
{
    QString out;
    for (QChar c : value) {
        if (c == '\\' || c == ',' || c == ';')
            out += '\\';
        if (c == '\n')
            out += QLatin1String("\\n");
        else if (c != '\r')
            out += c;
    }
    return out;
}

// A lone surrogate (from UTF-16 bytes) has no UTF-8 form, in which the book is
// stored: it becomes the replacement character, so that a name reads back the same.
QString withoutLoneSurrogates(QString text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            text[i] = QChar::ReplacementCharacter;
    }
    return text;
}

// One content line split into its name (without group), parameters and value.
struct ContentLine {
    QString name;
    QStringList parameters;
    QString value;
};

std::optional<ContentLine> parse(const QString &line)
{
    const qsizetype colon = valueColon(line);
    if (colon < 0)
        return std::nullopt;
    QStringList head = line.left(colon).split(';');
    ContentLine c;
    c.name = head.takeFirst().section('.', -1).trimmed().toUpper();
    c.parameters = head;
    QString value = line.mid(colon + 1);
    bool qp = false;
    QByteArray charset = "UTF-8";
    for (const QString &p : std::as_const(c.parameters)) {
        if (p.compare(QLatin1String("ENCODING=QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0
            || p.compare(QLatin1String("QUOTED-PRINTABLE"), Qt::CaseInsensitive) == 0)
            qp = true;
        if (p.startsWith(QLatin1String("CHARSET="), Qt::CaseInsensitive))
            charset = p.mid(8).toLatin1();
    }
    if (qp) {
        QStringDecoder decoder(charset.constData());
        if (!decoder.isValid())
            decoder = QStringDecoder(QStringDecoder::Utf8);
        value = decoder(fromQuotedPrintable(value.toLatin1()));
        value = withoutLoneSurrogates(value);
    }
    c.value = value;
    return c;
}

// "Family;Given;Middle;Prefix;Suffix" as "Given Middle Family".
QString nameFromN(const QString &value)
{
    QStringList parts;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] == '\\' && i + 1 < value.size()) {
            current += value[i];
            current += value[++i];
        } else if (value[i] == ';') {
            parts << unescaped(current);
            current.clear();
        } else {
            current += value[i];
        }
    }
    parts << unescaped(current);
    QStringList shown;
    for (int i : {3, 1, 2, 0, 4})
        if (i < parts.size() && !parts[i].trimmed().isEmpty())
            shown << parts[i].trimmed();
    return shown.join(' ');
}

} // namespace

QList<Recipient> readVCards(const QString &text)
{
    QList<Recipient> entries;
    QString fn;
    QString n;
    QStringList emails;
    bool inCard = false;
    for (const QString &line : unfoldedLines(text)) {
        const auto content = parse(line);
        if (!content)
            continue;
        if (content->name == QLatin1String("BEGIN") && content->value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0) {
            inCard = true;
            fn.clear();
            n.clear();
            emails.clear();
        } else if (content->name == QLatin1String("END") && inCard) {
            inCard = false;
            const QString name = fn.isEmpty() ? n : fn;
            for (const QString &address : std::as_const(emails))
                entries.append({name, address});
        } else if (inCard && content->name == QLatin1String("FN")) {
            fn = unescaped(content->value).trimmed();
        } else if (inCard && content->name == QLatin1String("N")) {
            n = nameFromN(content->value);
        } else if (inCard && content->name == QLatin1String("EMAIL")) {
            QString address = unescaped(content->value).trimmed();
            if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
                address = address.mid(7);
            if (!address.isEmpty())
                emails << address;
        }
    }
    return entries;
}

QString writeVCards(const QList<Recipient> &entries)
{
    QString text;
    for (const Recipient &r : entries) {
        text += QLatin1String("BEGIN:VCARD\r\nVERSION:4.0\r\n");
        text += QLatin1String("FN:") + escaped(r.name.isEmpty() ? r.address : r.name) + QLatin1String("\r\n");
        text += QLatin1String("EMAIL:") + escaped(r.address) + QLatin1String("\r\n");
        text += QLatin1String("END:VCARD\r\n");
    }
    return text;
}

std::optional<QString> AddressBook::load()
{
    m_entries.clear();
    QFile file(m_path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The address book %1 cannot be read: %2").arg(m_path, file.errorString());
    m_entries = readVCards(QString::fromUtf8(file.readAll()));
    return std::nullopt;
}

std::optional<QString> AddressBook::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(writeVCards(m_entries).toUtf8()) < 0 || !file.commit())
        return QStringLiteral("The address book %1 cannot be written: %2").arg(m_path, file.errorString());
    return std::nullopt;
}

int AddressBook::merge(const QList<Recipient> &entries)
{
    int added = 0;
    for (const Recipient &r : entries) {
        if (!isValidAddress(r.address) || holdsLineBreak(r.name))
            continue;
        const bool known = std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const Recipient &e) {
            return e.address.compare(r.address, Qt::CaseInsensitive) == 0;
        });
        if (!known) {
            m_entries.append(r);
            ++added;
        }
    }
    return added;
}

std::optional<QString> AddressBook::importFile(const QString &path, int *added)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
    const QList<Recipient> read = readVCards(QString::fromUtf8(file.readAll()));
    if (read.isEmpty())
        return QStringLiteral("%1 holds no vCard with an e-mail address.").arg(path);
    const int count = merge(read);
    if (added)
        *added = count;
    return std::nullopt;
}

QList<Recipient> AddressBook::matches(const QString &text) const
{
    const QString wanted = text.trimmed();
    QList<Recipient> byAddress, byName, byPart;
    if (wanted.isEmpty())
        return {};
    for (const Recipient &e : m_entries) {
        if (e.address.compare(wanted, Qt::CaseInsensitive) == 0)
            byAddress << e;
        else if (e.name.compare(wanted, Qt::CaseInsensitive) == 0)
            byName << e;
        else if (e.name.contains(wanted, Qt::CaseInsensitive))
            byPart << e;
    }
    if (!byAddress.isEmpty())
        return byAddress;
    return byName.isEmpty() ? byPart : byName;
}

} // namespace mail
