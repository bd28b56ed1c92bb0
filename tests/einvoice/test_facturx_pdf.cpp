// The Factur-X PDF: real invoices laid out, written in the archival form and
// finished with the XML of an invoice, then checked by the official validator
// (PDF/A preflight, the attachment, the XMP and the XML's rules) and read back
// with qpdf and poppler.
#include "CiiWriter.h"
#include "DocumentOutput.h"
#include "DocumentTestSupport.h"
#include "FacturXPdf.h"
#include "Validator.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace documents;
using namespace support;

namespace {

struct Case {
    const char *name;
    InvoiceData data;
};

// A line as typed on a page without tax cells.
InvoiceLineRow row(const QString &key, const QString &description, const QString &unit, const QString &quantity,
                   const QString &price)
{
    InvoiceLineRow line;
    line.key = key;
    line.description = description;
    line.unit = unit;
    line.quantity = quantity;
    line.price = price;
    return line;
}

QList<Case> cases()
{
    InvoiceData withLogo = sampleInvoice({row("K1", "Bench vise", "ea", "2", "84.50")});
    withLogo.p1 = sampleLogo();

    // Logos are often PNG files with transparent parts, which PDF/A-1 cannot hold.
    InvoiceData withClearLogo = withLogo;
    QImage clear(120, 80, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QPainter(&clear).fillRect(20, 10, 80, 60, QColor(20, 70, 140, 160));
    withClearLogo.p1 = clear;

    InvoiceData foreign = sampleInvoice({row("Ü-1", "Größenverstellbare Schraubzwinge", "Stück", "3", "12.40"),
                                         row("Ł-2", "Żółta taśma, 50 m", "rolka", "10", "3.15")});
    foreign.txtInvoiceNumber = "RE-Ä-2024/17"; // the document's title, in Info and XMP
    foreign.buyer = party("Müller & Söhne GmbH", "Buchhaltung", "Königsallee 12", "", "40212 Düsseldorf");
    foreign.shipTo = party("Müller & Söhne GmbH", "Lager Łódź", "ul. Piotrkowska 104", "", "90-926 Łódź");

    return {
        {"one page",
         sampleInvoice({row("K1", "Bench vise", "ea", "2", "84.50"), row("K2", "Clamp", "ea", "6", "7.25")})},
        {"60 lines on several pages", sampleInvoice(numberedLines(60))},
        {"with a logo", withLogo},
        {"with a half-transparent logo", withClearLogo},
        {"non-ASCII texts", foreign},
    };
}

std::unique_ptr<PrintDocument> laidOut(const InvoiceData &data)
{
    auto document = std::make_unique<PrintDocument>();
    DocumentState state;
    subGenerateInvoice(*document, data, state);
    return document;
}

// What a command-line tool writes on its standard output; the test fails
// when the tool is missing or answers an error.
QByteArray toolOutput(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        qFatal("%s is not installed", qPrintable(tool));
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s %s failed: %s", qPrintable(tool), qPrintable(arguments.join(' ')),
               process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

} // namespace

class FacturXPdfTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void passesTheValidator_data() { addCases(); }
    void passesTheValidator();
    void attachmentIsTheXml_data() { addCases(); }
    void attachmentIsTheXml();
    void pageTextIsThatOfThePlainPdf_data() { addCases(); }
    void pageTextIsThatOfThePlainPdf();
    void plainPdfFailsTheValidator();
    void unreadableInputIsRefused_data();
    void unreadableInputIsRefused();

private:
    void addCases();
    QString finishedPath(const QString &name) const { return m_dir.filePath(name + ".pdf"); }
    QString plainPath(const QString &name) const { return m_dir.filePath(name + " plain.pdf"); }
    QStringList failuresOf(const QString &path) const;

    QTemporaryDir m_dir;
    QByteArray m_xml;
    QByteArray m_archival; // the one-page invoice as documentPdf writes it in the Archival form
    int m_validatorExit = -1;
    QString m_validatorOutput;
};

void FacturXPdfTest::addCases()
{
    QTest::addColumn<QString>("name");
    for (const Case &c : cases())
        QTest::newRow(c.name) << QString::fromLatin1(c.name);
}

void FacturXPdfTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The XML of a taxed invoice, which the rules take: what the finishing carries is the point here.
    m_xml = einvoice::ciiXml(germanInvoice({line("K1", "Bench vise", "2", "84.50")}));

    // Every file is written first, then checked by one run of the validator:
    // its rules take a Java start of several seconds each run.
    QStringList files;
    for (const Case &c : cases()) {
        const auto document = laidOut(c.data);
        const QByteArray archival = documentPdf(*document, PdfForm::Archival);
        QVERIFY(archival.startsWith("%PDF-"));
        if (files.isEmpty())
            m_archival = archival;
        QString error;
        const std::optional<QByteArray> finished = einvoice::facturXPdf(archival, m_xml, &error);
        QVERIFY2(finished, qPrintable(error));
        QVERIFY2(writePdfFile(*finished, finishedPath(c.name), &error), qPrintable(error));
        QVERIFY2(ConvertToPdf(*document, plainPath(c.name), &error), qPrintable(error));
        files << finishedPath(c.name);
    }
    files << plainPath(cases().first().name);

    const samples::Verdict verdict = samples::validate(files);
    m_validatorExit = verdict.exitCode;
    m_validatorOutput = verdict.output;
}

// The validator's FAIL lines about one file.
QStringList FacturXPdfTest::failuresOf(const QString &path) const
{
    QStringList lines;
    for (const QString &line : m_validatorOutput.split('\n'))
        if (line.startsWith("FAIL " + path + ": "))
            lines << line;
    return lines;
}

void FacturXPdfTest::passesTheValidator()
{
    QFETCH(QString, name);
    if (m_validatorExit == 2)
        QSKIP(qPrintable(m_validatorOutput.trimmed()));
    QVERIFY2(m_validatorExit == 0 || m_validatorExit == 1, qPrintable(m_validatorOutput));
    const QStringList failures = failuresOf(finishedPath(name));
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join('\n')));
}

void FacturXPdfTest::attachmentIsTheXml()
{
    QFETCH(QString, name);
    QCOMPARE(toolOutput("qpdf", {"--show-attachment=factur-x.xml", finishedPath(name)}), m_xml);
}

void FacturXPdfTest::pageTextIsThatOfThePlainPdf()
{
    QFETCH(QString, name);
    const QByteArray finished = toolOutput("pdftotext", {"-layout", finishedPath(name), "-"});
    QVERIFY(finished.contains("Harbor Supply Co.") || finished.contains("Müller & Söhne GmbH"));
    QCOMPARE(finished, toolOutput("pdftotext", {"-layout", plainPath(name), "-"}));
}

// The page alone, as the program writes it without an e-invoice, is no
// Factur-X PDF: the validator's PDF checks are not waved through.
void FacturXPdfTest::plainPdfFailsTheValidator()
{
    if (m_validatorExit == 2)
        QSKIP(qPrintable(m_validatorOutput.trimmed()));
    QCOMPARE(m_validatorExit, 1);
    const QString path = plainPath(cases().first().name);
    const QStringList failures = failuresOf(path);
    QVERIFY2(failures.contains("FAIL " + path + ": no embedded file named factur-x.xml"),
             qPrintable(failures.join('\n')));
    QVERIFY2(
        failures.contains("FAIL " + path + ": no /OutputIntents (PDF/A needs an output intent with an ICC profile)"),
        qPrintable(failures.join('\n')));
}

void FacturXPdfTest::unreadableInputIsRefused_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("reason"); // the start of the message
    QTest::newRow("empty") << QByteArray() << "The PDF cannot be read: ";
    QTest::newRow("not a PDF") << QByteArray("Invoice 10452, total 472.50\n") << "The PDF cannot be read: ";
    QTest::newRow("cut short") << m_archival.left(m_archival.size() / 2) << "The PDF cannot be read: ";
    QByteArray plain = documentPdf(*laidOut(sampleInvoice()), PdfForm::Plain);
    QTest::newRow("plain form") << plain << "The PDF has no output intent";
}

void FacturXPdfTest::unreadableInputIsRefused()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, reason);
    QString error;
    QVERIFY(!einvoice::facturXPdf(input, m_xml, &error));
    QVERIFY2(error.startsWith(reason), qPrintable(error));
}

QTEST_MAIN(FacturXPdfTest)
#include "test_facturx_pdf.moc"
