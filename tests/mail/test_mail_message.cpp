// The message's plain rules: which addresses are taken, and the file name a
// mailed PDF gets from an invoice number.
#include "AttachmentName.h"
#include "MailMessage.h"

#include <QtTest>

using namespace mail;

// Checks two rules row by row: each _data function fills a table, and Qt Test then runs the slot
// of the same name once per row. QFETCH finds a value by its column name and type, so both must
// agree with addColumn.
class MailMessageTest : public QObject {
    Q_OBJECT
private slots:
    void addressesAreChecked_data();
    void addressesAreChecked();
    void invoiceNumberNeverSteersThePath_data();
    void invoiceNumberNeverSteersThePath();
};

void MailMessageTest::addressesAreChecked_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("valid");
    QTest::newRow("plain") << "office@bayside.example" << true;
    QTest::newRow("plus and dots") << "ana.perez+bills@mail.bayside.example" << true;
    QTest::newRow("non-ASCII") << QStringLiteral("jürgen@müller.example") << true;
    QTest::newRow("no at") << "bayside marina" << false;
    QTest::newRow("two ats") << "a@b@c.example" << false;
    QTest::newRow("blank inside") << "ana @home.example" << false;
    // Written into a header, this text would end the line and begin a Bcc header of its own, so
    // one address could add a recipient.
    QTest::newRow("line feed") << "a@b.example\nBcc: x@y.example" << false;
    // "$" in the pattern matched before a final line feed (found by fuzz_mail_address).
    QTest::newRow("final line feed") << "a@b.example\n" << false;
    QTest::newRow("final carriage return and line feed") << "a@b.example\r\n" << false;
    // This row and the next three hold characters outside ASCII that a test for ASCII blanks would
    // let through. Refusing everything outside ASCII is no way out, as the jürgen row must pass.
    QTest::newRow("no-break space") << QStringLiteral("ana\u00A0p@home.example") << false;
    QTest::newRow("next-line control") << QStringLiteral("ana@home.example\u0085") << false;
    QTest::newRow("line separator") << QStringLiteral("ana@home\u2028.example") << false;
    QTest::newRow("zero-width space") << QStringLiteral("ana\u200B@home.example") << false;
    QTest::newRow("angle brackets") << "Ana <ana@home.example>" << false;
    QTest::newRow("leading dot") << ".ana@home.example" << false;
    QTest::newRow("double dot") << "ana..p@home.example" << false;
    QTest::newRow("empty") << "" << false;
}

void MailMessageTest::addressesAreChecked()
{
    QFETCH(QString, address);
    QFETCH(bool, valid);
    QCOMPARE(isValidAddress(address), valid);
}

void MailMessageTest::invoiceNumberNeverSteersThePath_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("plain") << "1001"
                           << "1001.pdf";
    QTest::newRow("blanks kept") << "INV 7"
                                 << "INV 7.pdf";
    // Without a fallback name the result would be a bare ".pdf".
    QTest::newRow("empty") << ""
                           << "invoice.pdf";
    QTest::newRow("slash") << "2026/17"
                           << "2026_17.pdf";
    QTest::newRow("backslash") << "2026\\17"
                               << "2026_17.pdf";
    // Two dots together become one underscore and so does each slash: "..", "/", "..", "/" give
    // the four in front of "etc".
    QTest::newRow("parent folder") << "../../etc/x"
                                   << "____etc_x.pdf";
    QTest::newRow("leading dot") << ".hidden"
                                 << "_hidden.pdf";
    QTest::newRow("control characters") << QString("10\n01\t") << "10_01_.pdf";
    QTest::newRow("parent folder alone") << ".."
                                         << "_.pdf";
    QTest::newRow("current folder") << "."
                                    << "_.pdf";
    // The first two dots become one underscore and the third stays, so "_." plus ".pdf" has two
    // dots in a row.
    QTest::newRow("three dots") << "..."
                                << "_..pdf";
    QTest::newRow("climbing inside a name") << "a/../../b"
                                            << "a_____b.pdf";
    // Joined from pieces because a QString made from a plain C string ends at the first NUL. The
    // NUL and the slash give one underscore each.
    QTest::newRow("nul") << QString("10") + QChar(0) + "/x"
                         << "10__x.pdf";
}

void MailMessageTest::invoiceNumberNeverSteersThePath()
{
    QFETCH(QString, number);
    QFETCH(QString, fileName);
    QCOMPARE(attachmentFileName(number), fileName);
    // Whatever the number, the file stays in the mail folder.
    const QString inFolder = QDir("/data/mail").filePath(attachmentFileName(number));
    // cleanPath resolves ".." in the text alone, so the folder need not exist. A name such as
    // "../x.pdf" would come out as "/data/x.pdf", and the folder would then be "/data".
    QCOMPARE(QFileInfo(QDir::cleanPath(inFolder)).absolutePath(), QString("/data/mail"));
}

QTEST_GUILESS_MAIN(MailMessageTest)
#include "test_mail_message.moc"
