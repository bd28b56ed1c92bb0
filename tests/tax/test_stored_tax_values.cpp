// The tax and payment fields live in bytes older programs never read: what a
// field reads as counts only when it is a valid value, and a record holding
// anything else there opens, reads those fields as not given and, written
// back, keeps its bytes.
#include "StoredTaxValues.h"

#include <FieldCodec.h>
#include <RecordAccessObject.h>
#include <RecordLayout.h>
#include <RecordStore.h>

#include <QTemporaryDir>
#include <QtTest>

#include <cstring>

using namespace tax;

// Follows tax fields from their stored form to the value the program may use. Two table tests hand
// text straight to givenText and givenRate and so cover the decision alone. The other two go
// through a real record file in a temporary folder, one with bytes that make no valid value, one
// with valid values. For these, helpers build a raw record and store it through a record store,
// and a RecordAccessObject then opens the same path and reads the field. The garbage test also
// writes the record back and reads the raw bytes through another store, to compare them with what
// was put in.
class StoredTaxValuesTest : public QObject {
    Q_OBJECT
private slots:
    void givenText_data();
    void givenText();
    void givenRate_data();
    void givenRate();
    void garbageBytesReadAsNotGivenAndStay_data();
    void garbageBytesReadAsNotGivenAndStay();
    void storedValuesReadAsGiven_data();
    void storedValuesReadAsGiven();
};

void StoredTaxValuesTest::givenText_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("given");
    // Uses the stored text for the row's name as well. In the row with a NUL inside, the printed
    // name stops at the NUL, while the data column keeps the whole string.
    const auto row = [](const char *field, const QString &stored, bool given) {
        QTest::addRow("%s \"%s\"", field, qPrintable(stored)) << field << stored << given;
    };
    row("VatScheme", "S", true);
    row("VatScheme", "E", true);
    // Codes must match exactly; lower case is refused, not folded to upper case.
    row("VatScheme", "s", false);
    row("VatScheme", "X", false);
    row("VatScheme", "", false);
    for (const char *field : {"CountryCode", "BuyerCountryCode", "ShipCountryCode"}) {
        row(field, "DE", true);
        row(field, "de", false);
        // XI is a prefix in VAT numbers, not an ISO country code, so two capitals alone are not
        // enough.
        row(field, "XI", false);
        // This is how a field filled with 0xFF bytes reads, as the file tests below show.
        row(field, "ÿÿ", false);
    }
    row("CurrencyCode", "EUR", true);
    row("CurrencyCode", "eur", false);
    // Has the shape of a currency code, but ISO 4217 uses it for "no currency".
    row("CurrencyCode", "XXX", false);
    for (const char *field : {"VatId", "BuyerVatId"}) {
        row(field, "DE123456789", true);
        // One digit short of the nine in the accepted row above.
        row(field, "DE12345678", false);
        row(field, "ÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿÿ", false);
    }
    row("Iban", "DE89370400440532013000", true);
    row("Iban", "DE89370400440532013001", false);
    row("Bic", "COBADEFFXXX", true);
    // A BIC has 8 or 11 characters; the 7 of the next row fit neither.
    row("Bic", "COBADEFF", true);
    row("Bic", "COBADEF", false);
    for (const char *field : {"SellerEmail", "BuyerEmail"}) {
        row(field, "office@example.com", true);
        row(field, "office", false);
    }
    row("DocumentType", "380", true);
    row("DocumentType", "381", true);
    row("DocumentType", "999", false);
    row("VatCategory", "AE", true);
    row("VatCategory", "ae", false);
    row("VatCategory", "ÿÿ", false);
    row("UnitCode", "C62", true);
    row("UnitCode", "ABC", false);
    // Month comes first. The rows below need a real calendar check: February 29 exists in 2028 but
    // not in 2027.
    row("DueDate", "12-31-2026", true);
    row("DueDate", "02-29-2028", true);
    row("DueDate", "02-29-2027", false);
    row("DueDate", "13-01-2026", false);
    row("DueDate", "13-00-2026", false);
    row("DueDate", "255-255-65535", false);
    for (const char *field : {"DeliveryDate", "PeriodEnd"}) {
        row(field, "01-31-2027", true);
        // Four blank bytes read as a date: 0x20 is 32 for day and month, and 0x2020 is 8224 for
        // the year.
        row(field, "32-32-8224", false);
    }
    row("DefaultVatRate", "19", true);
    row("ItemTax", "5.5", true);
    row("VatRate", "0", true);
    row("VatRate", "100.5", false);
    // Free text has no list or checksum to be held against, so what gets refused is control
    // characters, a run of ÿ and empty text. Letters such as ä and signs such as § have to pass.
    for (const char *field : {"TaxNumber", "ExemptionReason", "BuyerReference", "PrecedingInvoice"}) {
        row(field, "12/345/67890", true);
        row(field, "Kein Ausweis der Umsatzsteuer gemäß § 19 UStG", true);
        // Joined from parts because a plain C string would end at the NUL and leave just "12".
        row(field, QStringLiteral("12") + QChar(0) + QStringLiteral("34"), false);
        row(field, QStringLiteral("a\tb"), false);
        row(field, QStringLiteral("a\nb"), false);
        row(field, QString(18, QChar(0xFF)), false);
        row(field, "", false);
    }
}

void StoredTaxValuesTest::givenText()
{
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(bool, given);
    // The text comes back unchanged or empty, never corrected. The tax:: prefix is needed, since
    // inside this class the bare name finds the test slot of the same name.
    QCOMPARE(tax::givenText(field, stored), given ? stored : QString());
}

void StoredTaxValuesTest::givenRate_data()
{
    QTest::addColumn<QString>("stored");
    // A valid rate lies between 0 and 100, so -1 cannot be confused with one.
    QTest::addColumn<double>("rate"); // -1: not given
    QTest::newRow("19") << "19" << 19.0;
    QTest::newRow("5.5") << "5.5" << 5.5;
    QTest::newRow("7.25") << "7.25" << 7.25;
    QTest::newRow("0") << "0" << 0.0;
    QTest::newRow("negative zero") << "-0" << 0.0;
    QTest::newRow("100") << "100" << 100.0;
    QTest::newRow("empty") << "" << -1.0;
    QTest::newRow("over 100") << "100.01" << -1.0;
    QTest::newRow("negative") << "-7" << -1.0;
    QTest::newRow("three decimals") << "19.125" << -1.0;
    // What 19.6 becomes after a trip through single precision. It is refused for its many
    // decimals, not rounded back to 19.6.
    QTest::newRow("a float's nearest to 19.6") << "19.6000003815" << -1.0;
    QTest::newRow("tiny") << "0.0000000001" << -1.0;
    QTest::newRow("nan") << "nan" << -1.0;
    QTest::newRow("inf") << "inf" << -1.0;
    QTest::newRow("text") << "ÿÿÿ" << -1.0;
}

void StoredTaxValuesTest::givenRate()
{
    QFETCH(QString, stored);
    QFETCH(double, rate);
    const auto given = tax::givenRate(stored);
    QCOMPARE(given.value_or(-1), rate);
    // Negative zero compares equal to zero, so the comparison above cannot tell them apart; only
    // the sign bit shows that "-0" came back as plain 0.
    if (given)
        QVERIFY(!std::signbit(*given));
}

namespace {

// The file name must be one that has a layout, as the result is dereferenced directly.
const records::RecordLayout &layout(const QString &file) { return *records::layoutForFile(file.toStdString()); }

const records::FieldDef &fieldOf(const records::RecordLayout &layout, const QString &name)
{
    // A name the layout lacks has a negative index, which turns into a huge number in the cast, so
    // at() throws instead of handing out a neighbouring field.
    return layout.fields.at(size_t(layout.fieldIndex(name.toStdString())));
}

// A record as the program makes it: every field empty, the key filled in.
std::string newRecord(const records::RecordLayout &layout)
{
    // Bytes that belong to no field stay NUL; clearField then gives each field its own empty form,
    // which need not be NUL.
    std::string record(size_t(layout.recordLength), '\0');
    for (const records::FieldDef &field : layout.fields)
        records::clearField(field, record.data());
    // One list serves all the files: names the layout lacks are skipped, and an invoice line gets
    // both its invoice number and its line number.
    for (const char *key : {"CompanyNumber", "InvNumber", "InvNo", "ItemLineNum", "ProductKey"}) {
        if (layout.fieldIndex(key) >= 0)
            records::writeField(layout.fields[size_t(layout.fieldIndex(key))], record.data(), "1");
    }
    return record;
}

// A new record file at `path` holding `record`.
bool storeRecord(const QString &path, const records::RecordLayout &layout, const std::string &record)
{
    // The store is local to this call, so the test's own RecordAccessObject opens the path
    // afterwards. Insert is tried only if open succeeded.
    const auto store = records::makeRecordStore(layout, path.toStdString());
    return store->open() == 0 && store->insert(record) == 0;
}

// Reads through a store of its own, not through the object under test, so the comparison sees what
// reached the file and not what that object holds in memory.
std::string storedRecord(const QString &path, const records::RecordLayout &layout)
{
    const auto store = records::makeRecordStore(layout, path.toStdString());
    std::string record;
    // The file holds a single record, so the first one in key 0's order is the one stored. The
    // text returned on failure has the wrong length for a record and fails the comparison.
    if (store->open() != 0 || store->getFirst(0, record) != 0)
        return "no record";
    return record;
}

bool isRateField(const QString &name) { return name == u"DefaultVatRate" || name == u"ItemTax" || name == u"VatRate"; }

// Another field of the same record, which the user changes.
QString otherField(const QString &file)
{
    // The field chosen must be neither a key nor one of the fields the rows fill with garbage;
    // otherwise the second update would overwrite the bytes whose survival is checked.
    if (file == u"Company.dat")
        return QStringLiteral("CompanyName");
    if (file == u"InvHdr.dat")
        return QStringLiteral("CustName");
    if (file == u"InvLin.dat")
        return QStringLiteral("ItemDesc");
    return QStringLiteral("ProductDescription");
}

} // namespace

void StoredTaxValuesTest::garbageBytesReadAsNotGivenAndStay_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reads"); // what the field reads as

    // Takes the width from the layout, so these rows follow a change of field size. Rows with
    // literal bytes have to be adjusted by hand.
    const auto fill = [](const char *file, const char *field, char byte) {
        return QByteArray(fieldOf(layout(file), field).width, byte);
    };
    const auto row = [](const char *file, const char *field, const char *what, const QByteArray &bytes,
                        const QString &reads) {
        QTest::addRow("%s %s: %s", file, field, what) << file << field << bytes << reads;
    };
    const QString yy = QStringLiteral("ÿ");
    // Strings: NUL bytes read as empty text, 0xFF bytes as Windows-1252 "ÿ".
    for (const char *field : {"VatScheme", "CountryCode", "CurrencyCode", "VatId", "TaxNumber", "Iban", "Bic",
                              "SellerEmail", "ExemptionReason"}) {
        row("Company.dat", field, "NUL bytes", fill("Company.dat", field, '\0'), "");
        row("Company.dat", field, "0xFF bytes", fill("Company.dat", field, '\xff'),
            yy.repeated(fieldOf(layout("Company.dat"), field).width));
    }
    for (const char *field : {"DocumentType", "BuyerReference", "BuyerVatId", "BuyerEmail", "BuyerCountryCode",
                              "ShipCountryCode", "PrecedingInvoice"}) {
        row("InvHdr.dat", field, "0xFF bytes", fill("InvHdr.dat", field, '\xff'),
            yy.repeated(fieldOf(layout("InvHdr.dat"), field).width));
    }
    row("InvLin.dat", "VatCategory", "0xFF bytes", "\xff\xff", yy.repeated(2));
    row("InvLin.dat", "UnitCode", "0xFF bytes", "\xff\xff\xff", yy.repeated(3));
    row("Product.dat", "VatCategory", "0xFF bytes", "\xff\xff", yy.repeated(2));
    row("Product.dat", "UnitCode", "0xFF bytes", "\xff\xff\xff", yy.repeated(3));
    // NULs between characters are kept, while the blanks at the end are dropped. The blank before
    // 34 is needed in the literal: without it, \0 and 34 would merge into the single octal escape
    // \034.
    row("Company.dat", "TaxNumber", "NUL inside", QByteArray("12\0\0\0 34         ", 18),
        QStringLiteral("12") + QString(3, QChar(0)) + QStringLiteral(" 34"));
    // Padded with blanks to the full 30 bytes, because the test insists that the bytes fill the
    // field exactly.
    row("InvHdr.dat", "PrecedingInvoice", "control bytes", QByteArray("\x01\x02\x03").leftJustified(30, ' '),
        "\x01\x02\x03");
    row("InvHdr.dat", "DocumentType", "another code", "999", "999");
    row("Company.dat", "VatScheme", "another letter", "X", "X");
    row("Company.dat", "Iban", "wrong check digits", QByteArray("DE89370400440532013001").leftJustified(34, ' '),
        "DE89370400440532013001");
    // Dates: day 0 of month 13, and every byte 0xFF.
    row("InvHdr.dat", "DueDate", "month 13, day 0", QByteArray("\x00\x0d\xea\x07", 4), "13-00-2026");
    row("InvHdr.dat", "DueDate", "0xFF bytes", "\xff\xff\xff\xff", "255-255-65535");
    // Bytes are day, month, then the year with its low byte first: 0x1e is 30, 0x02 is February
    // and 0x07ea is 2026. The length is passed explicitly in the month 13 row because its first
    // byte is NUL, where a C string would end.
    row("InvHdr.dat", "DueDate", "February 30", QByteArray("\x1e\x02\xea\x07", 4), "02-30-2026");
    // The date of supply and the period's end were spare bytes, left blank by older programs.
    for (const char *field : {"DeliveryDate", "PeriodEnd"}) {
        row("InvHdr.dat", field, "blanks of an older header", QByteArray(4, ' '), "32-32-8224");
        row("InvHdr.dat", field, "0xFF bytes", "\xff\xff\xff\xff", "255-255-65535");
        row("InvHdr.dat", field, "February 30", QByteArray("\x1e\x02\xea\x07", 4), "02-30-2026");
    }
    // Doubles: NaN, infinity, out of range, blanks left by older programs.
    const auto asBytes = [](double value) { return QByteArray(reinterpret_cast<const char *>(&value), 8); };
    // Each row runs for all three rate fields, which sit in different files. The bytes are copied
    // in the machine's own order, so the rows presume that it matches the order in the file.
    for (const auto &[file, field] : {std::pair{"Company.dat", "DefaultVatRate"}, std::pair{"InvLin.dat", "ItemTax"},
                                      std::pair{"Product.dat", "VatRate"}}) {
        row(file, field, "NaN", asBytes(qQNaN()), "nan");
        // With every bit set the double is a NaN whose sign bit is set too, hence "-nan" where the
        // row above reads "nan".
        row(file, field, "0xFF bytes", QByteArray(8, '\xff'), "-nan");
        row(file, field, "infinity", asBytes(qInf()), "inf");
        row(file, field, "minus infinity", asBytes(-qInf()), "-inf");
        row(file, field, "over 100", asBytes(250.5), "250.5");
        row(file, field, "negative", asBytes(-7), "-7");
        // 19.125 is exact in binary, so it reads back without stray digits and is refused purely
        // for its third decimal.
        row(file, field, "three decimals", asBytes(19.125), "19.125");
    }
    // Eight blanks form a tiny positive double. The question mark skips the comparison of its
    // exact text; that it counts as not given is still checked.
    row("Company.dat", "DefaultVatRate", "blanks", QByteArray(8, ' '), "?");
}

void StoredTaxValuesTest::garbageBytesReadAsNotGivenAndStay()
{
    QFETCH(QString, file);
    QFETCH(QString, field);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reads);
    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    const records::RecordLayout &fileLayout = layout(file);
    const records::FieldDef &def = fieldOf(fileLayout, field);
    // Checked before the copy below, which would otherwise run into the next field or leave part
    // of this one untouched.
    QCOMPARE(bytes.size(), def.width);

    std::string original = newRecord(fileLayout);
    // Copied in directly, because writeField takes a value as text and could not be relied on to
    // produce such bytes.
    std::memcpy(original.data() + def.offset, bytes.constData(), size_t(bytes.size()));
    QVERIFY(storeRecord(path, fileLayout, original));

    RecordAccessObject record(fileLayout, path);
    record.GetFirst();
    QCOMPARE(record.Status(), 0);
    const QString text = record.FieldValue(field);
    if (reads != u"?")
        QCOMPARE(text, reads);
    QCOMPARE(tax::givenText(field, text), QString());
    // Rates have two ways in, as text and as a number, and both must refuse the same bytes.
    if (isRateField(field))
        QVERIFY(!tax::givenRate(text));

    // Written back unchanged, the record keeps every byte.
    record.Update();
    QCOMPARE(record.Status(), 0);
    // Compares the whole record, so a field normalised on its way through the object would show
    // up, whichever field it is.
    QCOMPARE(storedRecord(path, fileLayout), original);

    // The user changes another field: only that field's bytes change.
    record.SetFieldValue(otherField(file), QStringLiteral("Changed"));
    record.Update();
    QCOMPARE(record.Status(), 0);
    const std::string changed = storedRecord(path, fileLayout);
    // Looks at the garbage field first, so that losing its bytes fails here and not in the
    // comparison of the whole record, where the cause is harder to see.
    QCOMPARE(changed.substr(size_t(def.offset), size_t(def.width)), bytes.toStdString());
    const records::FieldDef &other = fieldOf(fileLayout, otherField(file));
    // The expected record is made from the original bytes with a single writeField, independently
    // of the object under test. Equality then proves that nothing outside that field moved.
    std::string expected = original;
    records::writeField(other, expected.data(), "Changed");
    QCOMPARE(changed, expected);
}

void StoredTaxValuesTest::storedValuesReadAsGiven_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("scheme") << "Company.dat"
                            << "VatScheme"
                            << "S";
    QTest::newRow("country") << "Company.dat"
                             << "CountryCode"
                             << "DE";
    QTest::newRow("currency") << "Company.dat"
                              << "CurrencyCode"
                              << "EUR";
    QTest::newRow("default rate") << "Company.dat"
                                  << "DefaultVatRate"
                                  << "19";
    QTest::newRow("VAT id") << "Company.dat"
                            << "VatId"
                            << "DE123456789";
    QTest::newRow("tax number") << "Company.dat"
                                << "TaxNumber"
                                << "12/345/67890";
    // 32 characters in a field of 34 bytes, so the padding must be gone again when the text is
    // read.
    QTest::newRow("longest IBAN") << "Company.dat"
                                  << "Iban"
                                  << "LC55HEMM000100010012001200023015";
    QTest::newRow("BIC") << "Company.dat"
                         << "Bic"
                         << "COBADEFFXXX";
    // The ü and ö take two bytes each in the UTF-8 given to writeField but one in Windows-1252, so
    // this row fails if either direction skips the conversion.
    QTest::newRow("seller e-mail") << "Company.dat"
                                   << "SellerEmail"
                                   << "rechnung@müller-söhne.de";
    QTest::newRow("exemption reason") << "Company.dat"
                                      << "ExemptionReason"
                                      << "Gemäß § 19 UStG ohne Umsatzsteuer";
    QTest::newRow("due date") << "InvHdr.dat"
                              << "DueDate"
                              << "01-31-2027";
    QTest::newRow("credit note") << "InvHdr.dat"
                                 << "DocumentType"
                                 << "381";
    QTest::newRow("buyer reference") << "InvHdr.dat"
                                     << "BuyerReference"
                                     << "04011000-12345-34";
    QTest::newRow("buyer VAT id") << "InvHdr.dat"
                                  << "BuyerVatId"
                                  << "ATU12345678";
    QTest::newRow("buyer e-mail") << "InvHdr.dat"
                                  << "BuyerEmail"
                                  << "ap@example.at";
    QTest::newRow("buyer country") << "InvHdr.dat"
                                   << "BuyerCountryCode"
                                   << "AT";
    QTest::newRow("ship country") << "InvHdr.dat"
                                  << "ShipCountryCode"
                                  << "CH";
    QTest::newRow("preceding invoice") << "InvHdr.dat"
                                       << "PrecedingInvoice"
                                       << "1001";
    QTest::newRow("line rate") << "InvLin.dat"
                               << "ItemTax"
                               << "5.5";
    QTest::newRow("line category") << "InvLin.dat"
                                   << "VatCategory"
                                   << "AE";
    QTest::newRow("line unit") << "InvLin.dat"
                               << "UnitCode"
                               << "HUR";
    QTest::newRow("product rate") << "Product.dat"
                                  << "VatRate"
                                  << "7";
    QTest::newRow("product category") << "Product.dat"
                                      << "VatCategory"
                                      << "Z";
    QTest::newRow("product unit") << "Product.dat"
                                  << "UnitCode"
                                  << "KGM";
}

void StoredTaxValuesTest::storedValuesReadAsGiven()
{
    QFETCH(QString, file);
    QFETCH(QString, field);
    QFETCH(QString, value);
    QTemporaryDir folder;
    const QString path = folder.filePath(file);
    const records::RecordLayout &fileLayout = layout(file);
    std::string stored = newRecord(fileLayout);
    // writeField returns nothing when it accepted the value, so a row whose value does not fit its
    // field fails here, before any file is made.
    QCOMPARE(records::writeField(fieldOf(fileLayout, field), stored.data(), value.toStdString()), std::nullopt);
    QVERIFY(storeRecord(path, fileLayout, stored));
    RecordAccessObject record(fileLayout, path);
    record.GetFirst();
    QCOMPARE(record.Status(), 0);
    QCOMPARE(tax::givenText(field, record.FieldValue(field)), value);
    // Comparing optionals makes a refused rate an ordinary failure, with no empty result to
    // dereference.
    if (isRateField(field))
        QCOMPARE(tax::givenRate(record.FieldValue(field)), std::optional<double>(value.toDouble()));
}

// Runs without a GUI application, as the tests touch only files and values.
QTEST_GUILESS_MAIN(StoredTaxValuesTest)
#include "test_stored_tax_values.moc"
