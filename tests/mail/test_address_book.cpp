// The vCard address book: cards as mail programs and phones export them,
// the file written back, merging, and matching a typed name.
#include "AddressBook.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace mail;

using Entries = QList<Recipient>;
// Checks an address book kept as a vCard file: parsing card text into name and address pairs,
// writing them and reading them back, merging and importing, and looking up typed text. Most
// checks are driven by tables whose columns hold lists of entries, which is why the list type is
// registered with Qt's meta-type system here. Tests that touch files work in a temporary folder of
// their own, and the ones on an existing book start from a copy of a fixture. Calls that can fail
// return a problem, so success is checked with a leading "!".
Q_DECLARE_METATYPE(Entries)

class AddressBookTest : public QObject {
    Q_OBJECT
private slots:
    void readsRealWorldCards_data();
    void readsRealWorldCards();
    void writtenBookReadsBackTheSame_data();
    void writtenBookReadsBackTheSame();
    void importMergesNewAddressesOnly();
    void importOfAFileWithoutCardsIsRefused();
    void changesKeepEveryCardAsRead_data();
    void changesKeepEveryCardAsRead();
    void importKeepsTheCardLessKnownAddresses();
    void matchesTypedText_data();
    void matchesTypedText();
};

void AddressBookTest::readsRealWorldCards_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entries>("expected");
    // One card with two EMAIL lines gives two entries under the same name, in the order of the
    // lines. The name comes from FN, although N is there as well.
    QTest::newRow("vCard 3.0 from a phone, CRLF, typed addresses")
        << "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Pérez;Ana;;;\r\nFN:Ana Pérez\r\n"
           "EMAIL;TYPE=INTERNET;TYPE=HOME:ana@home.example\r\nEMAIL;TYPE=INTERNET;TYPE=WORK:ana.perez@work.example\r\n"
           "TEL;TYPE=CELL:+1 555 0100\r\nEND:VCARD\r\n"
        << Entries{{"Ana Pérez", "ana@home.example"}, {"Ana Pérez", "ana.perez@work.example"}};
    // Unfolding drops the line break and the one space after it, so "Pay", break, " able" becomes
    // "Payable" and the address is joined the same way. The "item1." group before EMAIL must not
    // hide the property.
    QTest::newRow("vCard 4.0 with folded lines and a group")
        << "BEGIN:VCARD\nVERSION:4.0\nFN:Bayside Marina Accounts Pay\n able Department\n"
           "item1.EMAIL;PREF=1:accounts@bays\n ide.example\nEND:VCARD\n"
        << Entries{{"Bayside Marina Accounts Payable Department", "accounts@bayside.example"}};
    // The "=" at the end of the line joins the next one, which here has no leading space as a
    // folded line would. The bytes C3 BC are "ü" in UTF-8, and N lists the family name first, so
    // "Müller;Jürgen" is turned round to read "Jürgen Müller".
    QTest::newRow("vCard 2.1 quoted-printable name with soft break")
        << "BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:M=C3=BCller;J=\r\n=C3=BCrgen\r\n"
           "EMAIL;INTERNET:j.mueller@example.de\r\nEND:VCARD\r\n"
        << Entries{{QStringLiteral("Jürgen Müller"), "j.mueller@example.de"}};
    // A backslash makes the comma and the semicolon part of the name; it is dropped from the
    // result.
    QTest::newRow("escaped comma and semicolon in the name")
        << "BEGIN:VCARD\nVERSION:3.0\nFN:Smith\\, Jones \\; Partners\nEMAIL:office@sjp.example\nEND:VCARD\n"
        << Entries{{"Smith, Jones ; Partners", "office@sjp.example"}};
    // The first card has no EMAIL and gives no entry. The second gives its address without the
    // "mailto:" in front.
    QTest::newRow("card without address skipped, lowercase keywords, mailto value")
        << "begin:vcard\nversion:4.0\nfn:No Mail\ntel:123\nend:vcard\n"
           "BEGIN:VCARD\nVERSION:4.0\nFN:Quay\nEMAIL;VALUE=uri:mailto:quay@harbor.example\nEND:VCARD\n"
        << Entries{{"Quay", "quay@harbor.example"}};
    // Without FN the name is put together from N as prefix, given name, family name:
    // "Ng;Lee;;Dr.;" gives "Dr. Lee Ng". The colon inside the quoted LABEL must not be taken for
    // the one that starts the value.
    QTest::newRow("name only in N, quoted parameter holding a colon")
        << "BEGIN:VCARD\nVERSION:4.0\nN:Ng;Lee;;Dr.;\nEMAIL;LABEL=\"work: main\":lee@ng.example\nEND:VCARD\n"
        << Entries{{"Dr. Lee Ng", "lee@ng.example"}};
    // Only parameters make a line quoted-printable (found by fuzz_vcard).
    QTest::newRow("name holding the word quoted-printable, ending in =")
        << "BEGIN:VCARD\nFN:Notes on Quoted-Printable =\nEMAIL:notes@qp.example\nEND:VCARD\n"
        << Entries{{"Notes on Quoted-Printable =", "notes@qp.example"}};
    // Text the book could not store as it reads (found by fuzz_vcard).
    QTest::newRow("quoted-printable UTF-16 with a lone surrogate")
        << "BEGIN:VCARD\nFN;CHARSET=UTF-16BE;QUOTED-PRINTABLE:=D8=00=00A\nEMAIL:s@qp.example\nEND:VCARD\n"
        << Entries{{QString(QChar(0xFFFD)) + "A", "s@qp.example"}};
}

void AddressBookTest::readsRealWorldCards()
{
    QFETCH(QString, text);
    QFETCH(Entries, expected);
    // Comparing whole lists also fixes the order of the entries and catches one too many.
    QCOMPARE(readVCards(text), expected);
}

void AddressBookTest::writtenBookReadsBackTheSame_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::newRow("escaped characters, text beyond ASCII") << Entries{
        {"Smith, Jones; Partners \\ Co", "office@sjp.example"}, {QStringLiteral("Jürgen Müller"), "j@example.de"}};
    // A name that reads as a quoted-printable soft break swallowed the next line (found by fuzz_vcard).
    QTest::newRow("name holding the word quoted-printable, ending in =")
        << Entries{{"Quoted-Printable =", "qp@example.com"}, {"Next", "next@example.com"}};
}

void AddressBookTest::writtenBookReadsBackTheSame()
{
    QFETCH(Entries, entries);
    QTemporaryDir dir;
    AddressBook book(dir.filePath("addresses.vcf"));
    QVERIFY(!book.load()); // no file yet: an empty book
    // merge() returns how many entries it added; the book is empty and the rows repeat no address,
    // so that is all of them.
    QCOMPARE(book.merge(entries), entries.size());
    QVERIFY(!book.save());
    // A second book on the same path knows only what save() wrote, so nothing held in memory by
    // the first can make the comparison pass.
    AddressBook again(dir.filePath("addresses.vcf"));
    QVERIFY(!again.load());
    QCOMPARE(again.entries(), entries);
}

void AddressBookTest::importMergesNewAddressesOnly()
{
    QTemporaryDir dir;
    const QString exported = dir.filePath("export.vcf");
    QFile f(exported);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The first address differs from the one merged below only in letter case and so counts as
    // known; the second is new.
    f.write("BEGIN:VCARD\nVERSION:3.0\nFN:Ana\nEMAIL:ANA@home.example\nEMAIL:ana@work.example\nEND:VCARD\n");
    f.close();
    AddressBook book(dir.filePath("addresses.vcf"));
    book.merge({{"Ana P", "ana@home.example"}});
    // Starting at -1 shows that importFile() really set the count, which an initial 0 or 1 could
    // not.
    int added = -1;
    QVERIFY(!book.importFile(exported, &added));
    QCOMPARE(added, 1);
    // The known address keeps the name the book had, "Ana P", and does not take "Ana" from the
    // imported card.
    QCOMPARE(book.entries(), (Entries{{"Ana P", "ana@home.example"}, {"Ana", "ana@work.example"}}));
}

void AddressBookTest::importOfAFileWithoutCardsIsRefused()
{
    QTemporaryDir dir;
    AddressBook book(dir.filePath("addresses.vcf"));
    const auto missing = book.importFile(dir.filePath("none.vcf"));
    // The message must name the file, so the user can tell which one could not be read.
    QVERIFY(missing && missing->contains("none.vcf"));
    QFile f(dir.filePath("notes.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("just some notes\n");
    f.close();
    const auto empty = book.importFile(f.fileName());
    // A file that can be read but holds no card is a failure as well, not an import of zero
    // entries.
    QVERIFY(empty && empty->contains("no vCard"));
    QVERIFY(book.entries().isEmpty());
}

namespace {

// Reads without text translation, so line ends and folds can be compared byte for byte.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A copy of the user's address book (fixtures/addresses.vcf: vCard 2.1, 3.0
// and 4.0, folded lines, photos, phones, postal addresses, notes, a card
// without an e-mail address) in `dir`.
QString usersBook(const QTemporaryDir &dir)
{
    // Working on a copy keeps save() away from the fixture, which other tests read too.
    const QString path = dir.filePath("addresses.vcf");
    QFile::copy(QStringLiteral(MAIL_FIXTURES "/addresses.vcf"), path);
    return path;
}

// What load() must find in the fixture, in this order; tests append their additions to this list,
// so a change to the fixture has to be made here too.
const Entries UsersEntries{{QStringLiteral("Ana Pérez"), "ana.perez@bayside.example"},
                           {"Harbor Street Supply Accounts Payable Department", "payables@harbor-street.example"},
                           {"Harbor Street Supply Accounts Payable Department", "h.s.supply@mail.example"},
                           {QStringLiteral("Jürgen Müller"), "j.mueller@example.de"}};

} // namespace

void AddressBookTest::changesKeepEveryCardAsRead_data()
{
    QTest::addColumn<Entries>("mailedTo"); // merged as after a mailing
    QTest::addColumn<QString>("imported"); // a file imported; empty for none
    QTest::addColumn<Entries>("added");
    QTest::newRow("a new recipient") << Entries{{"Quay Office", "quay@harbor.example"}} << QString()
                                     << Entries{{"Quay Office", "quay@harbor.example"}};
    // Neither the other letter case of the address nor the shorter name makes this a new entry.
    QTest::newRow("a recipient the book has")
        << Entries{{"Ana", "ANA.PEREZ@bayside.example"}} << QString() << Entries{};
    QTest::newRow("a phone's export") << Entries{} << QStringLiteral(MAIL_FIXTURES "/phone-export.vcf")
                                      << Entries{{QStringLiteral("Ana Pérez"), "ana@home.example"},
                                                 {"Quay Office", "quay@harbor.example"}};
    QTest::newRow("the book imported into itself")
        << Entries{} << QStringLiteral(MAIL_FIXTURES "/addresses.vcf") << Entries{};
}

void AddressBookTest::changesKeepEveryCardAsRead()
{
    QFETCH(Entries, mailedTo);
    QFETCH(QString, imported);
    QFETCH(Entries, added);
    QTemporaryDir dir;
    const QString path = usersBook(dir);
    const QByteArray before = contents(path);
    AddressBook book(path);
    QVERIFY(!book.load());
    QCOMPARE(book.entries(), UsersEntries);
    // Each row either merges or imports, the other input being empty. For an import row this count
    // is 0 until importFile() replaces it, so one comparison with the size of "added" serves both.
    int count = book.merge(mailedTo);
    if (!imported.isEmpty()) {
        const auto problem = book.importFile(imported, &count);
        QVERIFY2(!problem, qPrintable(problem.value_or(QString())));
    }
    QCOMPARE(count, added.size());
    QVERIFY(!book.save());

    const QByteArray after = contents(path);
    QVERIFY2(after.startsWith(before), after.constData()); // every card and property, byte for byte
    // The prefix check alone would let extra bytes at the end pass; with nothing added the file
    // must not change at all.
    if (added.isEmpty())
        QCOMPARE(after, before);
    AddressBook again(path);
    QVERIFY(!again.load());
    QCOMPARE(again.entries(), UsersEntries + added);
}

void AddressBookTest::importKeepsTheCardLessKnownAddresses()
{
    QTemporaryDir dir;
    const QString path = usersBook(dir);
    const QByteArray before = contents(path);
    AddressBook book(path);
    QVERIFY(!book.load());
    int count = 0;
    QVERIFY(!book.importFile(QStringLiteral(MAIL_FIXTURES "/phone-export.vcf"), &count));
    // Counts addresses new to the book, not the cards in the file.
    QCOMPARE(count, 2);
    QVERIFY(!book.save());
    // The phone's cards as exported, less the address the book had.
    const QByteArray expected = before
        + QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Ana Pérez\r\nN:Pérez;Ana;;;\r\n"
                         "EMAIL;TYPE=HOME:ana@home.example\r\nTEL;TYPE=HOME:+1 555 0177\r\n"
                         "NOTE:Prefers mail at home after\r\n  June.\r\nEND:VCARD\r\n")
              .toUtf8()
        + "BEGIN:VCARD\nVERSION:4.0\nFN:Quay Office\nEMAIL:quay@harbor.example\nTEL;VALUE=uri:tel:+1-555-0150\n"
          "ADR:;;Quay 1;Port Townsend;WA;98368;USA\n"
          "PHOTO:data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlE\n"
          " QVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==\nEND:VCARD\n";
    // The first added card keeps its CRLF line ends and the second its plain LF, and the folds in
    // NOTE and PHOTO stay where they were, so cards are carried over as text and not built anew.
    QCOMPARE(contents(path), expected);
}

void AddressBookTest::matchesTypedText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<Entries>("expected");
    QTest::newRow("exact address") << "ANA@home.example" << Entries{{"Ana Pérez", "ana@home.example"}};
    // "ana" is also part of "Ana Pérez", but an entry whose whole name matches, ignoring case,
    // shuts out the partial ones.
    QTest::newRow("exact name wins over parts") << "ana" << Entries{{"Ana", "ana@work.example"}};
    QTest::newRow("part of several names")
        << "mar" << Entries{{"Bayside Marina", "office@bayside.example"}, {"Marco", "marco@example.it"}};
    QTest::newRow("no match") << "zed" << Entries{};
    // Spaces alone must find nothing, rather than count as a part of every name.
    QTest::newRow("blank") << "  " << Entries{};
}

void AddressBookTest::matchesTypedText()
{
    QFETCH(QString, typed);
    QFETCH(Entries, expected);
    // The braces matter: with QString() in their place this line would declare a function. The
    // book gets an empty path because it is neither loaded nor saved here.
    AddressBook book(QString{});
    book.merge({{"Ana Pérez", "ana@home.example"},
                {"Ana", "ana@work.example"},
                {"Bayside Marina", "office@bayside.example"},
                {"Marco", "marco@example.it"}});
    QCOMPARE(book.matches(typed), expected);
}

QTEST_GUILESS_MAIN(AddressBookTest)
#include "test_address_book.moc"
