// PDF files and printing, read back with poppler's tools.
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "InjectedFaults.h"
#include "PdfWords.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace documents;
using namespace support;

namespace {

// The comparison is exact, case and length included, so a search for K1 does not return K10 or
// K27. The matches keep the order of the input, and no match gives an empty list.
QList<Word> find(const QList<Word> &words, const QString &text)
{
    QList<Word> found;
    for (const Word &word : words)
        if (word.text == text)
            found.append(word);
    return found;
}

// Builds the text for a failed check, with the boxes in points as they were read. An empty list
// gives an empty string, so the message then shows that nothing was found.
QString describe(const QList<Word> &words)
{
    QStringList parts;
    for (const Word &w : words)
        parts << QStringLiteral("page %1 (%2, %3)-(%4, %5)")
                     .arg(w.page)
                     .arg(w.box.left())
                     .arg(w.box.top())
                     .arg(w.box.right())
                     .arg(w.box.bottom());
    return parts.join("; ");
}

// A file that can't be opened reads as empty, the same as a file with no content. The callers
// compare with text that is not empty, so a missing file still fails their checks.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY returns only from this helper when it fails: the test is marked as failed, but the
// calling function runs on. The file is flushed and closed when it leaves the scope, so the caller
// can read it right away.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The "Key: value" lines of pdfinfo.
QMap<QString, QString> readInfo(const QString &pdf)
{
    QMap<QString, QString> info;
    // The key ends at the first colon and the value keeps all later ones, so a time such as
    // 10:15:00 stays whole. If a key came twice, the later line would win.
    for (const QString &line : runTool("pdfinfo", {pdf}).split('\n', Qt::SkipEmptyParts))
        info.insert(line.section(':', 0, 0), line.section(':', 1).trimmed());
    return info;
}

// A PNG file without its resolution chunk, as many programs write them.
QByteArray withoutResolution(const QByteArray &png)
{
    QByteArray out = png.left(8); // the signature
    // A PNG chunk is a big-endian length of 4 bytes, a type of 4 bytes, the data and a checksum of
    // 4 bytes, hence 12 + length. A pHYs chunk with its 9 data bytes is a step of 21. Each
    // checksum covers its own chunk only, so the others stay valid when one is left out.
    for (qsizetype at = 8; at + 12 <= png.size();) {
        const qsizetype length = qFromBigEndian<quint32>(png.constData() + at);
        const qsizetype chunk = 12 + length;
        if (png.mid(at + 4, 4) != "pHYs")
            out += png.mid(at, chunk);
        at += chunk;
    }
    return out;
}

// An invoice on two pages: 27 lines, the 27th on page 2.
std::unique_ptr<PrintDocument> twoPageInvoice()
{
    auto document = std::make_unique<PrintDocument>();
    // Line n comes to 1.25 times n, so the 27th prints 33.75 and all 27 add up to 1.25 * 27 * 28 /
    // 2 = 472.50, the values that pdfTextAndPositions looks for.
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
    void pdfNamesTheDocumentAndTheProgram_data();
    void pdfNamesTheDocumentAndTheProgram();
    void logoKeepsItsPixelsAtTheSizeItStates_data();
    void logoKeepsItsPixelsAtTheSizeItStates();
    void titleStaysOnThePage_data();
    void titleStaysOnThePage();

private:
    // Shared by all test functions and their data rows and removed with the test object. A file of
    // the same name is therefore still there for the next row. Tests that check a folder's full
    // listing make a directory of their own instead.
    QTemporaryDir m_dir;
};

void DocumentOutputTest::pdfTextAndPositions_data()
{
    // Where the layout puts a text, in twips: its left or right edge and its top.
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("rightAligned");
    QTest::addColumn<QPoint>("twips");

    // A twip is a twentieth of a point, so X 7700 is 385 points from the left edge of the page.
    QTest::newRow("title") << "INVOICE" << 0 << false << QPoint(7700, 1400);
    QTest::newRow("seller") << "Varnello" << 0 << false << QPoint(2600, 500);
    // Wharf is the second word of "1200 Wharf Road". The five characters before it are 96 twips
    // wide each at 8 points, as the font has a fixed pitch. The customer row below does the same
    // with nine characters of 120 twips at 10 points.
    QTest::newRow("ship-to, 8 points") << "Wharf" << 0 << false << QPoint(7500 + 5 * 96, 3100);
    QTest::newRow("customer") << "Payable" << 0 << false << QPoint(700 + 9 * 120, 2900);
    QTest::newRow("order band value") << "PO-88213" << 0 << false << QPoint(700, 4650);
    QTest::newRow("first line key") << "K1" << 0 << false << QPoint(1000, 5800 + 36);
    QTest::newRow("26th line, page 1") << "K26" << 0 << false << QPoint(1000, 13300 + 36);
    QTest::newRow("27th line, page 2") << "K27" << 1 << false << QPoint(1000, 5800 + 36);
    // For right-aligned cells the expected X is the cell's left edge plus its width: 10000 + 1500
    // = 11500 here and 9500 + 1500 = 11000 for the total.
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
    // The first row to run writes the PDF and later rows read the same file. A row that is run
    // alone still finds no file and makes its own.
    if (!QFile::exists(path)) {
        QString error;
        QVERIFY2(ConvertToPdf(*twoPageInvoice(), path, &error), qPrintable(error));
    }
    QSizeF pageSize;
    const QList<Word> words = readWords(path, &pageSize);
    QCOMPARE(pageSize, QSizeF(612, 792)); // US Letter in points
    QCOMPARE(words.last().page, 1);

    QList<Word> found = find(words, word);
    // Words such as INVOICE stand on both pages, so the matches are cut down to the expected page
    // first. Exactly one must then remain, or the position below could belong to another item.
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
    // The first two lines of pdffonts are the column names and the rule under them.
    const QStringList lines = runTool("pdffonts", {path}).split('\n', Qt::SkipEmptyParts).mid(2);
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines) {
        // name, type..., encoding, then the columns emb sub uni as yes/no.
        const QStringList columns = line.split(' ', Qt::SkipEmptyParts);
        // Counted from the right, because a font type can hold blanks and shift the columns on its
        // left. The line ends with emb, sub, uni and the two numbers of the object ID, so emb is
        // the fifth from the end.
        QVERIFY2(columns.size() >= 6 && columns[columns.size() - 5] == "yes", qPrintable(line));
        // The expected X positions in pdfTextAndPositions count characters of equal width, so a
        // substituted proportional font would break them.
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
    // Hidden files are listed too, so a temporary file left beside the result would show up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"invoice.pdf"});
}

void DocumentOutputTest::unwritablePathIsRefused_data()
{
    QTest::addColumn<QString>("relativePath");
    QTest::addColumn<QString>("reason"); // what follows the path in the message
    QTest::newRow("missing folder") << "no such folder/invoice.pdf"
                                    << "No such file or directory";
    QTest::newRow("folder is a file") << "plain.txt/invoice.pdf"
                                      << "Not a directory";
    QTest::newRow("path is a folder") << "folder"
                                      << "Filename refers to a directory";
    QTest::newRow("read-only folder") << "read-only/invoice.pdf"
                                      << "Permission denied";
}

void DocumentOutputTest::unwritablePathIsRefused()
{
    QFETCH(QString, relativePath);
    QFETCH(QString, reason);
    // Every row builds the same folder, whichever path it tries, so the checks at the end can
    // compare one fixed content for all of them.
    QTemporaryDir dir;
    writeFile(dir.filePath("plain.txt"), "text");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    QVERIFY(QDir(dir.path()).mkdir("read-only"));
    writeFile(dir.filePath("read-only/invoice.pdf"), "the previous file");
    // The execute bit stays because without it nothing inside the folder could be reached. Only
    // creating, renaming and removing entries is forbidden.
    QVERIFY(QFile::setPermissions(dir.filePath("read-only"), QFile::ReadOwner | QFile::ExeOwner));
    const QString path = dir.filePath(relativePath);

    QString error;
    bool written = false;
    {
        faults::WithoutRootOverride ordinaryUser;
        // Permission bits don't stop every process. If the folder can still be written to, the
        // refusal can't be provoked and the row is skipped rather than failed.
        if (relativePath.startsWith("read-only") && faults::canWrite(dir.filePath("read-only"), true))
            QSKIP("this test runs with a privilege no permission bit stops");
        written = ConvertToPdf(*twoPageInvoice(), path, &error);
    }
    // Must come before the first check: a failing QVERIFY returns at once, and the temporary
    // directory can't delete a file from a folder without write permission.
    QFile::setPermissions(dir.filePath("read-only"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QVERIFY(!written);
    QCOMPARE(error, QString("Could not write the PDF file \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
    QCOMPARE(readAll(dir.filePath("plain.txt")), QByteArray("text"));
    QCOMPARE(readAll(dir.filePath("read-only/invoice.pdf")), QByteArray("the previous file"));
    // The whole listing is compared, so neither a newly made "no such folder" nor a leftover
    // temporary file goes unnoticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"folder", "plain.txt", "read-only"}));
    QCOMPARE(QDir(dir.filePath("read-only")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{"invoice.pdf"}));
}

void DocumentOutputTest::failedWriteKeepsThePreviousFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("invoice.pdf");
    writeFile(path, "the previous file");
    // Built before the limit applies, so that the conversion is the only step that has to work
    // under it.
    const auto document = twoPageInvoice();

    // Files may grow to 4 KiB only: the write fails part-way, as on a full disk.
    QString error;
    bool written = false;
    {
        // The limit lasts as long as this object. The inner braces end it before the checks that
        // follow.
        faults::FileSizeLimit full(4096);
        // Without a limit in force the conversion would simply succeed, and the failure would be
        // reported in the wrong place.
        QVERIFY(full.active());
        written = ConvertToPdf(*document, path, &error);
    }

    QVERIFY(!written);
    QCOMPARE(error, QString("Could not write the PDF file \"%1\": File too large").arg(QDir::toNativeSeparators(path)));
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
    // Called after the A5 size is set. The 612 x 792 points checked below show that the document's
    // paper won.
    preparePrinter(*document, printer);
    QString error;
    QVERIFY2(printDocument(*document, printer, &error), qPrintable(error));
    QSizeF pageSize;
    QList<Word> words = readWords(path, &pageSize);
    QCOMPARE(pageSize, QSizeF(612, 792));
    QCOMPARE(words.last().page, 1);
    const QList<Word> title = find(words, "INVOICE");
    // The title is printed once on each of the two pages.
    QCOMPARE(title.size(), 2);
    QVERIFY2(qAbs(title[0].box.left() * 20 - 7700) <= 40 && qAbs(title[0].box.top() * 20 - 1400) <= 40,
             qPrintable(describe(title)));

    // The print dialog's page range: page 2 only.
    QPrinter second(QPrinter::HighResolution);
    second.setOutputFormat(QPrinter::PdfFormat);
    second.setOutputFileName(m_dir.filePath("page2.pdf"));
    preparePrinter(*document, second);
    // Printer pages count from 1 while Word::page counts from 0. The chosen page 2 is the only one
    // in the new file, so its words carry page 0.
    second.setFromTo(2, 2);
    QVERIFY2(printDocument(*document, second, &error), qPrintable(error));
    words = readWords(m_dir.filePath("page2.pdf"));
    QCOMPARE(words.last().page, 0);
    QCOMPARE(find(words, "K27").size(), 1);
    QVERIFY(find(words, "K1").isEmpty());
}

void DocumentOutputTest::pdfNamesTheDocumentAndTheProgram_data()
{
    QTest::addColumn<QString>("invoiceNumber"); // empty: a document that is no invoice
    QTest::addColumn<QString>("title");
    QTest::newRow("invoice") << "20991"
                             << "Invoice 20991";
    QTest::newRow("other document") << QString() << QString();
}

void DocumentOutputTest::pdfNamesTheDocumentAndTheProgram()
{
    QFETCH(QString, invoiceNumber);
    QFETCH(QString, title);

    // What the program sets at its start.
    QCoreApplication::setApplicationName("invoices");
    // The Creator checked below is this property followed by the version. The lower-case
    // application name must not show up in it.
    qApp->setProperty("applicationTitle", "Invoices");
    QCoreApplication::setApplicationVersion("1.1.5");

    // Another invoice first: a document made after it keeps nothing of its name.
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, sampleInvoice(), state);
    if (!invoiceNumber.isEmpty()) {
        InvoiceData data = sampleInvoice(numberedLines(2));
        data.txtInvoiceNumber = invoiceNumber;
        subGenerateInvoice(document, data, state);
    } else {
        // A document made by hand: open it, place the cursor, print and end it. It reuses the
        // object that held the invoice, so a title left over from that would be found.
        subOpenPP1(document);
        document.CursorX(1000);
        document.CursorY(1000);
        document.PrintAtCursor("A page of its own");
        subEndDoc(document);
    }
    const QString path = m_dir.filePath("named.pdf");
    QString error;
    QVERIFY2(ConvertToPdf(document, path, &error), qPrintable(error));
    const QMap<QString, QString> info = readInfo(path);
    // A missing Title line gives an empty string, which equals the expected empty title of the
    // second row.
    QCOMPARE(info.value("Title"), title);
    QCOMPARE(info.value("Creator"), QString("Invoices 1.1.5"));
    QVERIFY2(info.value("Producer").startsWith("Qt "), qPrintable(info.value("Producer")));
}

void DocumentOutputTest::logoKeepsItsPixelsAtTheSizeItStates_data()
{
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("pixels");
    QTest::addColumn<int>("dotsPerInch"); // 0: the file states none
    QTest::addColumn<int>("placedPerInch");

    QTest::newRow("png, 300 per inch") << QByteArray("png") << QSize(600, 300) << 300 << 300;
    QTest::newRow("jpeg, 300 per inch") << QByteArray("jpeg") << QSize(600, 300) << 300 << 300;
    QTest::newRow("png, 72 per inch") << QByteArray("png") << QSize(144, 72) << 72 << 72;
    // Without a stated resolution the logo is placed at 96 pixels per inch: 120 x 80 pixels become
    // 1.25 x 0.83 inches, or 1800 x 1200 twips.
    QTest::newRow("png, none stated") << QByteArray("png") << QSize(120, 80) << 0 << 96;
}

void DocumentOutputTest::logoKeepsItsPixelsAtTheSizeItStates()
{
    QFETCH(QByteArray, format);
    QFETCH(QSize, pixels);
    QFETCH(int, dotsPerInch);
    QFETCH(int, placedPerInch);

    // A logo file with fine detail: one-pixel stripes that any resampling blurs.
    QImage drawn(pixels, QImage::Format_RGB32);
    // Colours alternate from column to column, and the pattern moves by one pixel every four rows,
    // so scaling in either direction would change pixels.
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            drawn.setPixel(x, y, (x + y / 4) % 2 ? qRgb(255, 255, 255) : qRgb(20, 70, 140));
    if (dotsPerInch > 0) {
        // QImage keeps dots per metre: 300 per inch is 300 / 0.0254, rounded to 11811.
        drawn.setDotsPerMeterX(qRound(dotsPerInch / 0.0254));
        drawn.setDotsPerMeterY(qRound(dotsPerInch / 0.0254));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QImageWriter writer(&buffer, format);
    writer.setQuality(100);
    QVERIFY2(writer.write(drawn), qPrintable(writer.errorString()));
    const QString logoPath = m_dir.filePath("logo." + format);
    // An image has a default resolution that the writer may store even if none was set, so for the
    // row with 0 the chunk is cut out of the finished file.
    writeFile(logoPath, dotsPerInch > 0 ? bytes : withoutResolution(bytes));

    // As the company page loads it into its picture box and the window hands it on.
    QImageReader reader(logoPath);
    const QImage loaded = reader.read();
    QVERIFY2(!loaded.isNull(), qPrintable(reader.errorString()));
    InvoiceData data = sampleInvoice(numberedLines(1));
    data.p1 = QPixmap::fromImage(loaded).toImage();
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, data, state);
    const QString pdf = m_dir.filePath("logo-" + format + ".pdf");
    QVERIFY(ConvertToPdf(document, pdf));

    // page num type width height color comp bpc enc interp object ID x-ppi y-ppi size ratio
    const QStringList rows = runTool("pdfimages", {"-list", pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    // One row means that the logo is stored once, without a separate mask image.
    QCOMPARE(rows.size(), 1);
    const QStringList columns = rows.first().split(' ', Qt::SkipEmptyParts);
    QVERIFY2(columns.size() >= 14, qPrintable(rows.first()));
    QCOMPARE(QSize(columns[3].toInt(), columns[4].toInt()), pixels);
    QCOMPARE(columns[8], QString("image")); // stored without loss, not as JPEG
    QVERIFY2(qAbs(columns[12].toInt() - placedPerInch) <= 1 && qAbs(columns[13].toInt() - placedPerInch) <= 1,
             qPrintable(rows.first()));

    // The very pixels of the file.
    runTool("pdfimages", {"-png", pdf, m_dir.filePath("extracted-" + format)});
    // pdfimages adds a running number to the given name, and the only image gets 000.
    const QImage extracted(m_dir.filePath("extracted-" + format + "-000.png"));
    // Compared with the image as loaded, not as drawn, because JPEG has already changed the drawn
    // pixels. Both sides are converted to one format so that only the pixel values count.
    QCOMPARE(extracted.convertToFormat(QImage::Format_RGB32), loaded.convertToFormat(QImage::Format_RGB32));
}

void DocumentOutputTest::titleStaysOnThePage_data()
{
    QTest::addColumn<QString>("title");
    QTest::newRow("short") << "INVOICE";
    QTest::newRow("as long as the field") << "PROFORMA INVOICE COPY"; // 20 characters
    // At 20 points a letter is 240 twips wide, so twenty of them need 4800, more than the 4100
    // between 7700 and 11800. The row passes only if the title is made to fit.
    QTest::newRow("twenty wide letters") << "WWWWWWWWWWWWWWWWWWWW";
}

void DocumentOutputTest::titleStaysOnThePage()
{
    QFETCH(QString, title);
    InvoiceData data = sampleInvoice(numberedLines(1));
    data.txtTitles[TitleInvoice] = title;
    PrintDocument document;
    DocumentState state;
    subGenerateInvoice(document, data, state);
    const QString path = m_dir.filePath("title.pdf");
    QVERIFY(ConvertToPdf(document, path));

    QSizeF pageSize;
    const QList<Word> words = readWords(path, &pageSize);
    QStringList found;
    QRectF box;
    // The window takes in the title's cell, from 1400 to 1900 twips down, and leaves out the
    // number boxes that end at 1300 and the ship-to block that starts at 2700. A title of several
    // words is gathered into one box.
    for (const Word &word : words)
        if (word.box.top() * 20 > 1300 && word.box.bottom() * 20 < 2000 && word.box.left() * 20 > 7000) {
            found.append(word.text);
            box = box.isNull() ? word.box : box.united(word.box);
        }
    QCOMPARE(found.join(' '), title);
    // From its place at X 7700 to the right edge of the boxes at 11800, inside the page.
    QVERIFY2(qAbs(box.left() * 20 - 7700) <= 40 && box.right() * 20 <= 11800 + 20,
             qPrintable(describe({{0, title, box}})));
    QVERIFY(box.right() < pageSize.width());
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it.
QTEST_MAIN(DocumentOutputTest)
#include "test_document_output.moc"
