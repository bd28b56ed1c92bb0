// The address book: names and e-mail addresses kept in a vCard file
// (addresses.vcf in the data folder), read from vCard 3.0 and 4.0 as other
// mail programs and phones export them.
#pragma once

#include "MailMessage.h"

#include <QList>
#include <QString>

#include <optional>

namespace mail {

// Every name and address in a vCard text: one entry per EMAIL of each card,
// with the card's FN (or N when there is no FN). Folded lines, quoted-printable
// values and escaped characters are read; cards without an address are skipped.
QList<Recipient> readVCards(const QString &text);
// The entries as vCard 4.0 text, one card per entry.
QString writeVCards(const QList<Recipient> &entries);

class AddressBook {
public:
    explicit AddressBook(QString path) : m_path(std::move(path)) {}

    // Reads the file; a missing file is an empty book. The reason when it cannot be read.
    std::optional<QString> load();
    // Writes the book in place of the file; the reason when it cannot.
    std::optional<QString> save() const;

    const QList<Recipient> &entries() const { return m_entries; }
    // Adds the entries whose address is not in the book yet (letter case aside);
    // the number added.
    int merge(const QList<Recipient> &entries);
    // Reads a vCard file and merges it; the number added, or the reason it failed.
    std::optional<QString> importFile(const QString &path, int *added = nullptr);

    // The entries a typed name or address stands for: the entry with that exact
    // address, else those whose name equals the text, else those whose name holds it.
    QList<Recipient> matches(const QString &text) const;

    const QString &path() const { return m_path; }

private:
    QString m_path;
    QList<Recipient> m_entries;
};

} // namespace mail
