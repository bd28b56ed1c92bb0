// The address book: names and e-mail addresses kept in a vCard file
// (addresses.vcf in the data folder), read from vCard 3.0 and 4.0 as other
// mail programs and phones export them. The file is the user's: every card
// and every property in it is written back as it was read, byte for byte;
// only new cards are added at its end.
#pragma once

#include "MailMessage.h"

#include <QByteArray>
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

    // Every usable name and address of the book's cards (a valid address, a
    // name without a line break), in the file's order.
    const QList<Recipient> &entries() const { return m_entries; }
    // Adds a card for each entry whose address is not in the book yet (letter
    // case aside); the number added.
    int merge(const QList<Recipient> &entries);
    // Reads a vCard file and adds each card that has an address not in the
    // book yet, with all its properties as read, less the e-mail addresses the
    // book already has; the number of addresses added, or the reason it failed.
    std::optional<QString> importFile(const QString &path, int *added = nullptr);

    // The entries a typed name or address stands for: the entry with that exact
    // address, else those whose name equals the text, else those whose name holds it.
    QList<Recipient> matches(const QString &text) const;

    const QString &path() const { return m_path; }

private:
    // Adds a card's text at the end of the book.
    void append(const QByteArray &card, const QList<Recipient> &entries);
    bool knows(const QString &address) const;

    QString m_path;
    QByteArray m_text; // the file as read, with the cards added since
    QList<Recipient> m_entries;
};

} // namespace mail
