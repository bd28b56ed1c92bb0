#include "AddressBook.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace mail {

namespace {

// Where a content line's value starts: after the first colon outside a quoted
// parameter value; -1 when there is none.
template <typename Text>
qsizetype valueColon(const Text &line)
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

// One content line: its physical lines as they are in the file (line breaks
// included) and its text unfolded.
struct RawLine {
    QByteArray raw;
    QString unfolded;
};

// Where the physical line starting at `start` ends: after its CR LF, LF or lone CR.
qsizetype lineEnd(const QByteArray &text, qsizetype start)
{
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] == '\n')
            return i + 1;
        if (text[i] == '\r')
            return i + 1 < text.size() && text[i + 1] == '\n' ? i + 2 : i + 1;
    }
    return text.size();
}

// Splits the text into content lines, unfolding continuation lines (a line
// starting with a blank or tab continues the previous one) and
// quoted-printable soft breaks ("=" at a line's end); lines are joined as
// bytes, so a character folded in the middle reads whole. Only the line's
// parameters make it quoted-printable: a value that merely holds the word, as
// a name written back may, ends with its "=". `open` tells whether the text
// ended in a soft break, which the next line would continue.
QList<RawLine> contentLines(const QByteArray &text, bool *open = nullptr)
{
    QList<RawLine> lines;
    QList<QByteArray> unfolded;
    bool softBreak = false;
    for (qsizetype start = 0, end = 0; start < text.size(); start = end) {
        end = lineEnd(text, start);
        const QByteArray physical = text.mid(start, end - start);
        QByteArray bare = physical;
        while (bare.endsWith('\n') || bare.endsWith('\r'))
            bare.chop(1);
        if (!lines.isEmpty() && (softBreak || bare.startsWith(' ') || bare.startsWith('\t'))) {
            lines.last().raw += physical;
            unfolded.last() += softBreak ? bare : bare.mid(1);
        } else {
            lines.append({physical, {}});
            unfolded.append(bare);
        }
        QByteArray &line = unfolded.last();
        const qsizetype colon = valueColon(line);
        softBreak = colon > 0 && line.left(colon).toUpper().contains("QUOTED-PRINTABLE") && line.endsWith('=');
        if (softBreak)
            line.chop(1);
    }
    for (qsizetype i = 0; i < lines.size(); ++i)
        lines[i].unfolded = QString::fromUtf8(unfolded[i]);
    if (open)
        *open = softBreak;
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

// An EMAIL line's address, without a "mailto:".
QString addressIn(const ContentLine &content)
{
    QString address = unescaped(content.value).trimmed();
    if (address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        address = address.mid(7);
    return address;
}

bool isCardBoundary(const ContentLine &content, const char *name)
{
    return content.name == QLatin1String(name)
        && content.value.trimmed().compare(QLatin1String("VCARD"), Qt::CaseInsensitive) == 0;
}

QList<Recipient> readCards(const QByteArray &text)
{
    QList<Recipient> entries;
    QString fn;
    QString n;
    QStringList emails;
    bool inCard = false;
    for (const RawLine &line : contentLines(text)) {
        const auto content = parse(line.unfolded);
        if (!content)
            continue;
        if (isCardBoundary(*content, "BEGIN")) {
            inCard = true;
            fn.clear();
            n.clear();
            emails.clear();
        } else if (isCardBoundary(*content, "END") && inCard) {
            inCard = false;
            const QString name = fn.isEmpty() ? n : fn;
            for (const QString &address : std::as_const(emails))
                entries.append({name, address});
        } else if (inCard && content->name == QLatin1String("FN")) {
            fn = unescaped(content->value).trimmed();
        } else if (inCard && content->name == QLatin1String("N")) {
            n = nameFromN(content->value);
        } else if (inCard && content->name == QLatin1String("EMAIL")) {
            const QString address = addressIn(*content);
            if (!address.isEmpty())
                emails << address;
        }
    }
    return entries;
}

// The entries the book offers: a valid address, a name without a line break.
QList<Recipient> usable(const QList<Recipient> &entries)
{
    QList<Recipient> kept;
    for (const Recipient &e : entries)
        if (isValidAddress(e.address) && !holdsLineBreak(e.name))
            kept << e;
    return kept;
}

// Each card of the text as its bytes, from its BEGIN:VCARD line to its
// END:VCARD line; the text outside cards is left out.
QList<QByteArray> cardTexts(const QByteArray &text)
{
    QList<QByteArray> cards;
    QByteArray card;
    bool inCard = false;
    for (const RawLine &line : contentLines(text)) {
        const auto content = parse(line.unfolded);
        if (content && isCardBoundary(*content, "BEGIN")) {
            inCard = true;
            card = line.raw;
        } else if (inCard) {
            card += line.raw;
            if (content && isCardBoundary(*content, "END")) {
                cards << card;
                inCard = false;
            }
        }
    }
    return cards;
}

// Ends the text with a line break that no soft break continues, so that what
// is added after it starts a line of its own.
void closeLastLine(QByteArray &text)
{
    if (!text.isEmpty() && !text.endsWith('\n') && !text.endsWith('\r'))
        text += "\r\n";
    bool open = false;
    contentLines(text, &open);
    while (open) { // each blank line ends one soft break
        text += "\r\n";
        contentLines(text, &open);
    }
}

} // namespace

QList<Recipient> readVCards(const QString &text) { return readCards(text.toUtf8()); }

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
    m_text.clear();
    m_entries.clear();
    QFile file(m_path);
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("The address book %1 cannot be read: %2").arg(m_path, file.errorString());
    m_text = file.readAll();
    m_entries = usable(readCards(m_text));
    return std::nullopt;
}

std::optional<QString> AddressBook::save() const
{
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(m_text) < 0 || !file.commit())
        return QStringLiteral("The address book %1 cannot be written: %2").arg(m_path, file.errorString());
    return std::nullopt;
}

bool AddressBook::knows(const QString &address) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(),
                       [&](const Recipient &e) { return e.address.compare(address, Qt::CaseInsensitive) == 0; });
}

void AddressBook::append(const QByteArray &card, const QList<Recipient> &entries)
{
    closeLastLine(m_text);
    m_text += card;
    m_entries += entries;
}

int AddressBook::merge(const QList<Recipient> &entries)
{
    int added = 0;
    for (const Recipient &r : entries) {
        if (!isValidAddress(r.address) || holdsLineBreak(r.name) || knows(r.address))
            continue;
        const QByteArray card = writeVCards({r}).toUtf8();
        append(card, usable(readCards(card)));
        ++added;
    }
    return added;
}

std::optional<QString> AddressBook::importFile(const QString &path, int *added)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString());
    const QList<QByteArray> cards = cardTexts(file.readAll());
    if (std::none_of(cards.cbegin(), cards.cend(),
                     [](const QByteArray &card) { return !usable(readCards(card)).isEmpty(); }))
        return QStringLiteral("%1 holds no vCard with an e-mail address.").arg(path);
    int count = 0;
    for (const QByteArray &card : cards) {
        // The card as read, less the addresses the book has already (or the card had before).
        QByteArray kept;
        QStringList seen;
        for (const RawLine &line : contentLines(card)) {
            const auto content = parse(line.unfolded);
            if (content && content->name == QLatin1String("EMAIL")) {
                const QString address = addressIn(*content);
                if (knows(address) || seen.contains(address, Qt::CaseInsensitive))
                    continue;
                seen << address;
            }
            kept += line.raw;
        }
        closeLastLine(kept);
        const QList<Recipient> fresh = usable(readCards(kept));
        if (fresh.isEmpty())
            continue;
        append(kept, fresh);
        count += int(fresh.size());
    }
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
