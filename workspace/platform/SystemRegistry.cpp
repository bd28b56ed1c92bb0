/*
 * Looks up one value by reading the file from the top at every call, so a change to the file shows
 * at the next lookup. localMachineValue() tracks whether the current line lies in the wanted key,
 * unquote() takes the value's name off the line, and valueText() turns what follows the equals
 * sign into text.
 */
#include "SystemRegistry.h"

#include <QFile>
#include <QTextStream>

namespace {

constexpr int BufferCharacters = 1024;
const QString LocalMachineRoot = QStringLiteral("HKEY_LOCAL_MACHINE\\");

// Reads a quoted text starting at `from` (just after the opening quote);
// `end` receives the position after the closing quote.
std::optional<QString> unquote(const QString &line, int from, int &end)
{
    QString text;
    for (int i = from; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"') {
            end = i + 1;
            return text;
        }
        // A backslash keeps the next character as it stands, except that \0 becomes a NUL. One at
        // the very end of the line leaves the text unclosed, so nothing is returned.
        if (c == u'\\' && i + 1 < line.size()) {
            const QChar next = line[++i];
            text += next == u'0' ? QChar(0) : next;
        } else {
            text += c;
        }
    }
    return std::nullopt;
}

std::optional<QString> valueText(const QString &data)
{
    if (data.startsWith(u'"')) {
        int end = 0;
        auto text = unquote(data, 1, end);
        if (!text || data.mid(end).trimmed().size() > 0)
            return std::nullopt;
        // The text stops at its first NUL, so "ab\0cd" gives ab.
        const qsizetype nul = text->indexOf(QChar(0));
        if (nul >= 0)
            text->truncate(nul);
        // At most 1023 characters pass, leaving one place for the NUL.
        if (text->size() >= BufferCharacters)
            return std::nullopt;
        return text;
    }
    if (data.startsWith(QStringLiteral("dword:"), Qt::CaseInsensitive)) {
        bool ok = false;
        const QString digits = data.mid(6).trimmed();
        // More than eight digits leave ok false; 0000001f gives "31".
        const quint32 number = digits.size() <= 8 ? digits.toUInt(&ok, 16) : 0;
        return ok ? std::optional<QString>(QString::number(number)) : std::nullopt;
    }
    return std::nullopt;
}

} // namespace

SystemRegistry::SystemRegistry(QString filePath) : m_filePath(std::move(filePath)) {}

QString SystemRegistry::defaultFilePath() { return QStringLiteral("/etc/invoices/registry.reg"); }

std::optional<QString> SystemRegistry::localMachineValue(const QString &key, const QString &name) const
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream in(&file);
    bool inKey = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            inKey = line.mid(1, line.size() - 2).compare(LocalMachineRoot + key, Qt::CaseInsensitive) == 0;
            continue;
        }
        if (!inKey || !line.startsWith(u'"'))
            continue;
        int end = 0;
        const auto valueName = unquote(line, 1, end);
        if (!valueName || valueName->compare(name, Qt::CaseInsensitive) != 0)
            continue;
        // The first entry of that name settles the answer, even when its data cannot be used.
        const qsizetype equals = line.indexOf(u'=', end);
        if (equals < 0)
            return std::nullopt;
        return valueText(line.mid(equals + 1).trimmed());
    }
    return std::nullopt;
}
