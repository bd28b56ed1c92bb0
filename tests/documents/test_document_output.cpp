// PDF files and printing, read back with poppler's tools.
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "PdfWords.h"

#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <sys/resource.h>

using namespace documents;
using namespace support;

namespace {

QList<Word> find(const QList<Word> &words, const QString &text)
{
    QList<Word> found;
    for (const Word &word : words)
        if (word.text == text)
            found.append(word);
    return found;
}

QString describe(const QList<Word> &words)
{
    QStringList parts;
    for (const Word &w : words)
        parts << QStringLiteral("page %1 (%2, %3)-(%4, %5)")
                     .arg(w.page).arg(w.box.left()).arg(w.box.top()).arg(w.box.right()).arg(w.box.bottom());
    return parts.join("; ");
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// An invoice on two pages: 27 lines, the 27th on page 2.
std::unique_ptr<PrintDocument> twoPageInvoice()
{
    auto document = std::make_unique<PrintDocument>();
    InvoiceData data = sampleInvoice(numberedLines(27));
    data.p1 = sampleLogo();
    DocumentState state;
    subGenerateInvoice(*document, data, state);
    return document;
}

} // namespace

class DocumentOutputTest : public QObject {
    Q_OBJECT
private slots:
    void pdfTextAndPositions_data();
    void pdfTextAndPositions();
    void pdfEmbedsItsFonts();
    void pdfReplacesAnExistingFile();
    void unwritablePathIsRefused_data();
    void unwritablePathIsRefused();
    void failedWriteKeepsThePreviousFile();
    void printsOnAPrinter();

private:
    QTemporaryDir m_dir;
};

void DocumentOutputTest::pdfTextAndPositions_data()
{
    // Where the layout puts a text, in twips: its left or right edge and its top.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("rightAligned");
    QTest::addColumn<QPoint>("twips");

    QTest::newRow("title") << "INVOICE" << 0 << false << QPoint(7700, 1400);
    QTest::newRow("seller") << "Varnello" << 0 << false << QPoint(2600, 500);
    QTest::newRow("ship-to, 8 points") << "Wharf" << 0 << false << QPoint(7500 + 5 * 96, 3100);
    QTest::newRow("customer") << "Payable" << 0 << false << QPoint(700 + 9 * 120, 2900);
    QTest::newRow("order band value") << "PO-88213" << 0 << false << QPoint(700, 4650);
    QTest::newRow("first line key") << "K1" << 0 << false << QPoint(1000, 5800 + 36);
    QTest::newRow("26th line, page 1") << "K26" << 0 << false << QPoint(1000, 13300 + 36);
    QTest::newRow("27th line, page 2") << "K27" << 1 << false << QPoint(1000, 5800 + 36);
    QTest::newRow("extension, right") << "33.75" << 1 << true << QPoint(11500, 5800 + 36);
    QTest::newRow("total, right") << "472.50" << 1 << true << QPoint(11000, 14800 + 11);
    QTest::newRow("message after the last line") << "Thank" << 1 << false << QPoint(1000, 5800 + 400);
}

void DocumentOutputTest::pdfTextAndPositions()
{
    QFETCH(QString, word);
    QFETCH(int, page);
    QFETCH(bool, rightAligned);
    QFETCH(QPoint, twips);

    const QString path = m_dir.filePath("positions.pdf");
    if (!QFile::exists(path)) {
        QString error;
        QVERIFY2(ConvertToPdf(*twoPageInvoice(), path, &error), qPrintable(error));
    }
    QSizeF pageSize;
    const QList<Word> words = readWords(path, &pageSize);
    QCOMPARE(pageSize, QSizeF(612, 792)); // US Letter in points
    QCOMPARE(words.last().page, 1);

    QList<Word> found = find(words, word);
    found.removeIf([page](const Word &w) { return w.page != page; });
    QVERIFY2(found.size() == 1, qPrintable(word + ": " + describe(found)));
    const Word &w = found.first();
    const double x = (rightAligned ? w.box.right() : w.box.left()) * 20;
    const double y = w.box.top() * 20;
    // Within two points of where the layout put it.
    QVERIFY2(qAbs(x - twips.x()) <= 40 && qAbs(y - twips.y()) <= 40,
             qPrintable(QStringLiteral("%1 at (%2, %3) twips").arg(word).arg(x).arg(y)));
}

void DocumentOutputTest::pdfEmbedsItsFonts()
{
    const QString path = m_dir.filePath("fonts.pdf");
    QVERIFY(ConvertToPdf(*twoPageInvoice(), path));
    const QStringList lines = runTool("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines) {
        // name, type..., encoding, then the columns emb sub uni as yes/no.
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        QVERIFY2(columns.size() >= 6 && columns[columns.size() - 5] == "yes", qPrintable(line));
        QVERIFY2(line.contains("Mono") || line.contains("Courier"), qPrintable(line));
    }
}

void DocumentOutputTest::pdfReplacesAnExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("invoice.pdf");
    writeFile(path, "the previous file");
    QString error;
    QVERIFY2(ConvertToPdf(*twoPageInvoice(), path, &error), qPrintable(error));
    QVERIFY(readAll(path).startsWith("%PDF-"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"invoice.pdf"});
}

void DocumentOutputTest::unwritablePathIsRefused_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::newRow("missing folder") << "no such folder/invoice.pdf";
    QTest::newRow("folder is a file") << "plain.txt/invoice.pdf";
    QTest::newRow("path is a folder") << "folder";
}

void DocumentOutputTest::unwritablePathIsRefused()
{
    QFETCH(QString, relativePath);
    QTemporaryDir dir;
    writeFile(dir.filePath("plain.txt"), "text");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    const QString path = dir.filePath(relativePath);

    QString error;
    QVERIFY(!ConvertToPdf(*twoPageInvoice(), path, &error));
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    const QString reason = error.section("\": ", 1);
    QVERIFY2(reason.size() > 3, qPrintable(error));
    QCOMPARE(readAll(dir.filePath("plain.txt")), QByteArray("text"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"folder", "plain.txt"}));
}

void DocumentOutputTest::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("invoice.pdf");
    writeFile(path, "the previous file");
    const auto document = twoPageInvoice();

    // Files may grow to 4 KiB only: the write fails part-way, as on a full disk.
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString error;
    const bool written = ConvertToPdf(*document, path, &error);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!written);
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    QCOMPARE(readAll(path), QByteArray("the previous file"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"invoice.pdf"});
}

void DocumentOutputTest::printsOnAPrinter()
{
    const auto document = twoPageInvoice();
    const QString path = m_dir.filePath("printed.pdf");

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::A5)); // the document's paper replaces it
    preparePrinter(*document, printer);
    QString error;
    QVERIFY2(printDocument(*document, printer, &error), qPrintable(error));
    QSizeF pageSize;
    QList<Word> words = readWords(path, &pageSize);
    QCOMPARE(pageSize, QSizeF(612, 792));
    QCOMPARE(words.last().page, 1);
    const QList<Word> title = find(words, "INVOICE");
    QCOMPARE(title.size(), 2);
    QVERIFY2(qAbs(title[0].box.left() * 20 - 7700) <= 40 && qAbs(title[0].box.top() * 20 - 1400) <= 40,
             qPrintable(describe(title)));

    // The print dialog's page range: page 2 only.
    QPrinter second(QPrinter::HighResolution);
    second.setOutputFormat(QPrinter::PdfFormat);
    second.setOutputFileName(m_dir.filePath("page2.pdf"));
    preparePrinter(*document, second);
    second.setFromTo(2, 2);
    QVERIFY2(printDocument(*document, second, &error), qPrintable(error));
    words = readWords(m_dir.filePath("page2.pdf"));
    QCOMPARE(words.last().page, 0);
    QCOMPARE(find(words, "K27").size(), 1);
    QVERIFY(find(words, "K1").isEmpty());
}

QTEST_MAIN(DocumentOutputTest)
#include "test_document_output.moc"
