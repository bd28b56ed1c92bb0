// The EPC payment code: its exact text, its limits, and the QR symbol read
// back by a real decoder (zbarimg) byte for byte.
#include "PaymentCode.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace tax;

// Tests two steps apart from each other: turning a PaymentRequest into payload bytes, and turning
// payload bytes into a QR image. The data slots start from copies of one valid sample with a few
// fields changed, and the test slots expect either exact bytes or a refusal. The symbol tests take
// payloads from the first step and judge the second with an outside decoder and by looking at
// single pixels. Declaring the metatype is what lets a PaymentRequest travel through Qt Test's
// data columns.
Q_DECLARE_METATYPE(tax::PaymentRequest)

class PaymentCodeTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row,
    // so the two names must be changed together.
    void payload_data();
    void payload();
    void refusedRequests_data();
    void refusedRequests();
    void symbolReadsBackAsThePayload_data();
    void symbolReadsBackAsThePayload();
    void symbolHasQuietZoneAndSquareModules();
    void tooLongForAQrCode();
};

namespace {

// Returns a new copy on each call, so a row can change fields without touching other rows. The
// IBAN carries blanks and the name has non-ASCII letters, so rows built on it also cover blank
// removal and UTF-8 encoding.
PaymentRequest sample()
{
    PaymentRequest request;
    request.bic = QStringLiteral("COBADEFFXXX");
    request.beneficiary = QStringLiteral("Müller & Söhne GmbH");
    request.iban = QStringLiteral("DE89 3704 0044 0532 0130 00");
    request.amountEur = 71.52;
    request.remittance = QStringLiteral("Invoice 1001");
    return request;
}

// What zbarimg reads from `image` scaled up, as raw bytes.
QByteArray decoded(const QImage &image, const QString &folder)
{
    const QString path = folder + QStringLiteral("/code.png");
    // Fast transformation only repeats pixels, so modules keep hard black and white edges; smooth
    // scaling would blend greys into them.
    if (!image.scaled(image.size() * 8, Qt::IgnoreAspectRatio, Qt::FastTransformation).save(path))
        return "not saved";
    QProcess zbar;
    // Binary output keeps zbarimg from converting the character set, which a byte-for-byte
    // comparison depends on.
    zbar.start(QStringLiteral("zbarimg"),
               {QStringLiteral("--raw"), QStringLiteral("-q"), QStringLiteral("-Sbinary"), path});
    // Failures come back as text, since QVERIFY cannot be used in a function that returns a value.
    // The text differs from the payload, so the caller's comparison fails and prints the reason. A
    // program that cannot start or runs past 30 seconds ends up here too.
    if (!zbar.waitForFinished(30000) || zbar.exitCode() != 0)
        return "not decoded: " + zbar.readAllStandardError();
    return zbar.readAllStandardOutput();
}

} // namespace

void PaymentCodeTest::payload_data()
{
    QTest::addColumn<PaymentRequest>("request");
    QTest::addColumn<QByteArray>("payload");

    QTest::newRow("sample") << sample()
                            << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nM\xc3\xbcller & S\xc3\xb6hne GmbH\n"
                                          "DE89370400440532013000\nEUR71.52\n\n\nInvoice 1001");
    // A missing BIC leaves its line empty instead of dropping it; the name must stay on the sixth
    // line.
    PaymentRequest noBic = sample();
    noBic.bic.clear();
    QTest::newRow("without BIC") << noBic
                                 << QByteArray("BCD\n002\n1\nSCT\n\nM\xc3\xbcller & S\xc3\xb6hne GmbH\n"
                                               "DE89370400440532013000\nEUR71.52\n\n\nInvoice 1001");
    // Empty lines at the end are dropped, the line break after the amount included.
    PaymentRequest noText = sample();
    noText.remittance.clear();
    QTest::newRow("without remittance: ends after the amount")
        << noText
        << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nM\xc3\xbcller & S\xc3\xb6hne GmbH\n"
                      "DE89370400440532013000\nEUR71.52");
    PaymentRequest round = sample();
    round.amountEur = 1000;
    round.iban = QStringLiteral("be68 5390 0754 7034");
    round.bic = QStringLiteral("GEBABEBB");
    round.beneficiary = QStringLiteral("  Acme  ");
    QTest::newRow("whole amount, lower-case IBAN, blanks around the name")
        << round << QByteArray("BCD\n002\n1\nSCT\nGEBABEBB\nAcme\nBE68539007547034\nEUR1000.00\n\n\nInvoice 1001");
    PaymentRequest small = sample();
    small.amountEur = 0.1;
    small.beneficiary = QStringLiteral("A");
    QTest::newRow("ten cents") << small
                               << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nA\nDE89370400440532013000\nEUR0.10\n\n\n"
                                             "Invoice 1001");
    // Formatting this double directly to two decimals would give 13.96, so the expected 13.97
    // needs rounding that makes up for the binary error.
    PaymentRequest half = sample();
    half.amountEur = 0.7 * 19.95; // 13.965, whose double lies just below
    half.beneficiary = QStringLiteral("A");
    QTest::newRow("amount rounded half away from zero")
        << half << QByteArray("BCD\n002\n1\nSCT\nCOBADEFFXXX\nA\nDE89370400440532013000\nEUR13.97\n\n\nInvoice 1001");
    // Lengths and amount sit exactly on their limits. In ASCII this comes to 278 bytes, so the
    // 331-byte limit is not what decides here.
    PaymentRequest highest = sample();
    highest.amountEur = 999999999.99;
    highest.beneficiary = QString(70, u'N');
    highest.remittance = QString(140, u'R');
    QTest::newRow("at every limit") << highest
                                    << ("BCD\n002\n1\nSCT\nCOBADEFFXXX\n" + QByteArray(70, 'N')
                                        + "\nDE89370400440532013000\nEUR999999999.99\n\n\n" + QByteArray(140, 'R'));
}

void PaymentCodeTest::payload()
{
    QFETCH(PaymentRequest, request);
    QFETCH(QByteArray, payload);
    const auto made = epcPayload(request);
    // QVERIFY leaves the slot on failure, so the dereference below is reached only with a payload
    // present.
    QVERIFY(made);
    QCOMPARE(*made, payload);
    QVERIFY(made->size() <= 331);
}

void PaymentCodeTest::refusedRequests_data()
{
    QTest::addColumn<PaymentRequest>("request");
    // Starts from the accepted sample and applies one change, so a refusal can be put down to that
    // change.
    const auto changed = [](auto change) {
        PaymentRequest request = sample();
        change(request);
        return request;
    };
    QTest::newRow("no IBAN") << changed([](PaymentRequest &r) { r.iban.clear(); });
    // Only the last digit differs from the sample; length and country still fit, and the checksum
    // alone gives it away.
    QTest::newRow("IBAN check digits") << changed([](PaymentRequest &r) { r.iban = "DE89 3704 0044 0532 0130 01"; });
    QTest::newRow("bad BIC") << changed([](PaymentRequest &r) { r.bic = "COBADEF"; });
    QTest::newRow("no name") << changed([](PaymentRequest &r) { r.beneficiary = "  "; });
    QTest::newRow("name over 70") << changed([](PaymentRequest &r) { r.beneficiary = QString(71, u'N'); });
    // Line breaks separate the payload's elements, so one inside the name would shift everything
    // after it.
    QTest::newRow("name with a line break") << changed([](PaymentRequest &r) { r.beneficiary = "Acme\nLtd"; });
    QTest::newRow("remittance over 140") << changed([](PaymentRequest &r) { r.remittance = QString(141, u'R'); });
    QTest::newRow("remittance with a line break") << changed([](PaymentRequest &r) { r.remittance = "1001\n1002"; });
    QTest::newRow("zero amount") << changed([](PaymentRequest &r) { r.amountEur = 0; });
    // Greater than zero, yet it rounds to 0.00.
    QTest::newRow("under a cent") << changed([](PaymentRequest &r) { r.amountEur = 0.004; });
    QTest::newRow("credit note amount") << changed([](PaymentRequest &r) { r.amountEur = -71.52; });
    QTest::newRow("a billion") << changed([](PaymentRequest &r) { r.amountEur = 1e9; });
    // Comparisons with NaN are false, so a check of the form "refuse if below or above" would let
    // it pass.
    QTest::newRow("not a number") << changed([](PaymentRequest &r) { r.amountEur = qQNaN(); });
    // 70 two-byte letters and 140 two-byte letters: within the counts, over 331 bytes.
    QTest::newRow("over 331 bytes") << changed([](PaymentRequest &r) {
        // Two bytes for each letter: 140 for the name and 280 for the remittance, 481 with the
        // other elements.
        r.beneficiary = QString(70, u'ü');
        r.remittance = QString(140, u'ö');
    });
}

void PaymentCodeTest::refusedRequests()
{
    QFETCH(PaymentRequest, request);
    QVERIFY(!epcPayload(request));
}

// The requests here must be ones epcPayload accepts, because its result is dereferenced directly.
void PaymentCodeTest::symbolReadsBackAsThePayload_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::newRow("sample") << *epcPayload(sample());
    PaymentRequest longest = sample();
    longest.beneficiary = QString(70, u'ß');
    longest.remittance = QStringLiteral("Rechnung 1001 / Kundennummer 4711 / Überweisung bitte bis Monatsende");
    longest.amountEur = 123456.78;
    QTest::newRow("long, non-ASCII") << *epcPayload(longest);
    // Greek letters lie outside Latin-1, so this row fails if the text passes through a Western
    // 8-bit character set on its way.
    PaymentRequest greek = sample();
    greek.beneficiary = QStringLiteral("Αθηνά Παπαδοπούλου Α.Ε.");
    greek.iban = QStringLiteral("GR16 0110 1250 0000 0001 2300 695");
    greek.bic = QString();
    QTest::newRow("Greek name, no BIC") << *epcPayload(greek);
}

void PaymentCodeTest::symbolReadsBackAsThePayload()
{
    // Fails instead of skipping, so a machine without the decoder cannot report the symbol as
    // tested.
    if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
        QFAIL("zbarimg (zbar-tools) is needed to read the QR code back");
    QFETCH(QByteArray, payload);
    QTemporaryDir folder;
    const QImage symbol = qrSymbol(payload);
    QVERIFY(!symbol.isNull());
    QByteArray read = decoded(symbol, folder.path());
    // zbarimg ends its output with a line break of its own.
    if (read.endsWith('\n'))
        read.chop(1);
    QCOMPARE(read, payload);
}

void PaymentCodeTest::symbolHasQuietZoneAndSquareModules()
{
    const QImage symbol = qrSymbol(*epcPayload(sample()));
    QVERIFY(!symbol.isNull());
    QCOMPARE(symbol.width(), symbol.height());
    // A QR symbol is 21 + 4n modules wide; 4 white modules on each side.
    QCOMPARE((symbol.width() - 8 - 21) % 4, 0);
    // One index serves rows and columns alike, which holds because width and height were found
    // equal above. Each step checks the top, left, bottom and right margins, corners included.
    for (int i = 0; i < symbol.width(); ++i) {
        for (int border = 0; border < 4; ++border) {
            QCOMPARE(qGray(symbol.pixel(i, border)), 255);
            QCOMPARE(qGray(symbol.pixel(border, i)), 255);
            QCOMPARE(qGray(symbol.pixel(i, symbol.height() - 1 - border)), 255);
            QCOMPARE(qGray(symbol.pixel(symbol.width() - 1 - border, i)), 255);
        }
    }
    // The finder pattern's corner module is dark, and every pixel black or white.
    QCOMPARE(qGray(symbol.pixel(4, 4)), 0);
    for (int y = 0; y < symbol.height(); ++y) {
        for (int x = 0; x < symbol.width(); ++x) {
            const int gray = qGray(symbol.pixel(x, y));
            QVERIFY(gray == 0 || gray == 255);
        }
    }
}

// The lower-case letter matters: it forces byte mode, where the largest symbol holds 2953 bytes.
// In the denser alphanumeric mode, 4000 capitals could still fit.
void PaymentCodeTest::tooLongForAQrCode()
{
    QVERIFY(qrSymbol(QByteArray()).isNull());
    QVERIFY(qrSymbol(QByteArray(4000, 'x')).isNull());
}

// No display is needed, as QImage works without a GUI application.
QTEST_GUILESS_MAIN(PaymentCodeTest)
#include "test_payment_code.moc"
