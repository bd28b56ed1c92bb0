// The record-access object as its users drive it, and the text boxes bound to it.
#include "BoundTextBox.h"
#include "FieldCodec.h"
#include "RecordAccessObject.h"
#include "RecordFile.h"
#include "Status.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>

using records::layoutForFile;
namespace status = records::status;

// Drives a record-access object through its fields, status codes, keys and positions against
// record files in a temporary folder, then through text boxes bound to it. Values go as text into
// the object's buffer; an operation such as Insert or GetFirst moves that buffer to or from the
// file and leaves a status, while text a field cannot take raises an error instead. Where exact
// bytes matter, a test builds the record itself, writes it with a RecordFile and opens an object
// on the same path afterwards. Bound boxes follow the object when it shows its buffer, and store
// what is typed or pasted back into it.
class RecordAccessTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void fieldValuesByNameAndIndex();
    void rejectedTextRaisesAndKeepsBuffer_data();
    void rejectedTextRaisesAndKeepsBuffer();
    void executePerformsOperationCodes();
    void clearAndRefreshLeaveStatus();
    void keyNumberAndDescription();
    void selectedFieldProperties();
    void displayFormatAppliesToNumbers();
    void displayFormatTakesEveryStoredNumber_data();
    void displayFormatTakesEveryStoredNumber();
    void singleByteTextSurvivesAnEditOfAnotherField();
    void typedReadsGiveWhatTheTextGives_data();
    void typedReadsGiveWhatTheTextGives();
    void positionRoundTrip();
    void percentageThroughTheObject();
    void unopenableFileAnswersStatus3();
    void boundBoxFollowsPositioning();
    void boundBoxStoresTypedText();
    void boundBoxTakesNoMoreThanTheField();
    void boundBoxReportsTextTheFieldCannotTake();
    void boundBoxPasteKeepsWhatFits_data();
    void boundBoxPasteKeepsWhatFits();

private:
    // The name picks both the layout and the path, so it must be one the layout table knows: the
    // result of the lookup is dereferenced unchecked. Asking for a name whose file a test has
    // already written opens that same file.
    std::unique_ptr<RecordAccessObject> object(const char *file)
    {
        return std::make_unique<RecordAccessObject>(*layoutForFile(file), m_dir->filePath(file));
    }
    // Holds the test's record files. The folder is removed when this pointer is replaced or
    // destroyed, so objects opened on it should not outlive the test function.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// QtTest runs this before each test function and each data row, so no row sees records another one
// inserted. The new folder is made before the old one is deleted.
void RecordAccessTest::init() { m_dir = std::make_unique<QTemporaryDir>(); }

// Names are found whatever their case, and numbers come back in their own form rather than as
// typed: " 3 " is stored as an integer and reads "3". A number field that was not set reads "0", a
// text field reads empty.
void RecordAccessTest::fieldValuesByNameAndIndex()
{
    auto lines = object("InvLin.dat");
    lines->SetFieldValue("invno", "A-1");
    lines->SetFieldValue("ITEMLINENUM", " 3 ");
    lines->SetFieldValue("itemKEY", "BOLT");
    // Fields count from 0; index 4 is ItemQty, as the read by name below confirms.
    lines->SetFieldValue(4, "2.5");
    lines->SetFieldValue("ItemPrice", "19.99");
    QCOMPARE(lines->FieldValue(0), QString("A-1"));
    QCOMPARE(lines->FieldValue("InvNo"), QString("A-1"));
    QCOMPARE(lines->FieldValue("itemlinenum"), QString("3"));
    QCOMPARE(lines->FieldValue("ItemQty"), QString("2.5"));
    QCOMPARE(lines->FieldValue("ItemPrice"), QString("19.99"));
    QCOMPARE(lines->FieldValue("ItemTax"), QString("0"));
    lines->Insert();
    QCOMPARE(lines->Status(), status::Success);
    // Empties the buffer so that what is read after GetFirst must have come from the file and not
    // from the assignments above.
    lines->Clear();
    QCOMPARE(lines->FieldValue("InvNo"), QString());
    lines->GetFirst();
    QCOMPARE(lines->Status(), status::Success);
    QCOMPARE(lines->FieldValue("ItemKey"), QString("BOLT"));
}

void RecordAccessTest::rejectedTextRaisesAndKeepsBuffer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    // Dates are month first, so 31 stands where a month is expected and the text is refused,
    // although it has the right shape.
    QTest::newRow("not a date") << "InvHdr.dat"
                                << "InvDate"
                                << "31-12-2026" << int(RecordAccessError::TypeMismatch);
    QTest::newRow("not a number") << "InvLin.dat"
                                  << "ItemQty"
                                  << "two" << int(RecordAccessError::TypeMismatch);
    // A well-formed number can still be refused: 40000 fails for its size, and with the same error
    // code as text that is no number.
    QTest::newRow("number too big") << "Company.dat"
                                    << "CompanyNumber"
                                    << "40000" << int(RecordAccessError::TypeMismatch);
    // The name is looked up before the text matters: "1" would suit a number field, but an unknown
    // name gives a different code from a mismatch.
    QTest::newRow("unknown field") << "Product.dat"
                                   << "ProductPrice"
                                   << "1" << int(RecordAccessError::InvalidPropertyValue);
}

void RecordAccessTest::rejectedTextRaisesAndKeepsBuffer()
{
    QFETCH(QString, file);
    QFETCH(QString, fieldName);
    QFETCH(QString, text);
    QFETCH(int, code);
    auto records = object(file.toUtf8().constData());
    // A copy of the raw bytes, not of one field's text, so a half-finished write to any part of
    // the record would show in the comparison at the end.
    const std::string before = records->buffer();
    try {
        records->SetFieldValue(fieldName, text);
        QFAIL("the text was taken");
    } catch (const RecordAccessError &error) {
        QCOMPARE(int(error.code()), code);
        QVERIFY2(error.message().contains(fieldName), qPrintable(error.message()));
        // A mismatch must name the text as well as the field. For an unknown field the name alone
        // is at fault, so the text is not asked for.
        if (code == RecordAccessError::TypeMismatch)
            QVERIFY2(error.message().contains(text), qPrintable(error.message()));
    }
    QCOMPARE(records->buffer(), before);
    QVERIFY_THROWS_EXCEPTION(RecordAccessError, records->FieldValue(fieldName + "x"));
    // Fields are numbered from 0, so the count itself is the first index past the end.
    QVERIFY_THROWS_EXCEPTION(RecordAccessError, records->FieldValue(records->fields()));
}

// Drives the object by operation code instead of by method; the outcome is read from Status and
// the buffer, since a failed code raises nothing here.
void RecordAccessTest::executePerformsOperationCodes()
{
    auto products = object("Product.dat");
    // Inserted out of order on purpose: the walk below must give A, B, C, which is key order and
    // not the order of insertion.
    for (const char *key : {"B", "A", "C"}) {
        products->SetFieldValue("ProductKey", key);
        products->Execute(RecordOperation::Insert);
        QCOMPARE(products->Status(), status::Success);
    }
    auto current = [&] { return products->FieldValue("ProductKey"); };
    products->Execute(RecordOperation::GetFirst);
    QCOMPARE(current(), QString("A"));
    products->Execute(RecordOperation::GetNext);
    QCOMPARE(current(), QString("B"));
    products->Execute(RecordOperation::GetLast);
    QCOMPARE(current(), QString("C"));
    products->Execute(RecordOperation::GetPrevious);
    QCOMPARE(current(), QString("B"));
    products->SetFieldValue("ProductDescription", "changed");
    products->Execute(RecordOperation::Update);
    QCOMPARE(products->Status(), status::Success);
    products->Clear();
    // No record has this key. "AZ" sorts after "A" and before "B", so the search lands on B. The
    // description read there proves the earlier Update reached the file, because Clear had emptied
    // the buffer.
    products->SetFieldValue("ProductKey", "AZ");
    products->Execute(RecordOperation::GetGreaterOrEqual);
    QCOMPARE(current(), QString("B"));
    QCOMPARE(products->FieldValue("ProductDescription"), QString("changed"));
    products->Execute(RecordOperation::Delete);
    QCOMPARE(products->Status(), status::Success);
    // The deleted record was the current one, so there is nothing left for Update to write to.
    products->Execute(RecordOperation::Update);
    QCOMPARE(products->Status(), status::NoCurrentRecord);
    // With B gone, C is the last record, and one more step must run off the end.
    products->Execute(RecordOperation::GetLast);
    products->Execute(RecordOperation::GetNext);
    QCOMPARE(products->Status(), status::EndOfFile);
    QCOMPARE(current(), QString("C")); // a failed get leaves the buffer alone
    // Codes that stand for no operation must be answered with a status, not an error or a silent
    // success.
    for (int unknown : {RecordOperation::None, 5, 0, 99}) {
        products->Execute(unknown);
        QCOMPARE(products->Status(), status::InvalidOperation);
    }
}

void RecordAccessTest::clearAndRefreshLeaveStatus()
{
    auto products = object("Product.dat");
    // The file is still empty, which gives a status other than Success. Were it Success, a Clear
    // or Refresh that wrongly reset the status could pass unnoticed.
    products->GetFirst();
    QCOMPARE(products->Status(), status::EndOfFile);
    // Attached after GetFirst, so it counts signals from the two calls below alone. The one
    // expected is Refresh's: Clear empties the buffer without telling the boxes.
    QSignalSpy shown(products.get(), &RecordAccessObject::bufferShown);
    products->Clear();
    products->Refresh();
    QCOMPARE(products->Status(), status::EndOfFile);
    QCOMPARE(shown.count(), 1);
}

// Keys are numbered from 0, so six keys make 0 to 5 valid and 6 the first wrong number. A refused
// number sets the status and keeps the key chosen before. SetIndexNumber changes the same number
// as SetKeyNumber.
void RecordAccessTest::keyNumberAndDescription()
{
    auto headers = object("InvHdr.dat");
    QCOMPARE(headers->TotalKeys(), 6);
    QCOMPARE(headers->KeyDescription(), QString("ShipName"));
    headers->SetKeyNumber(4);
    QCOMPARE(headers->KeyDescription(), QString("InvDate"));
    headers->SetKeyNumber(6);
    QCOMPARE(headers->Status(), status::InvalidKeyNumber);
    QCOMPARE(headers->KeyNumber(), 4);
    headers->SetIndexNumber(2);
    QCOMPARE(headers->KeyNumber(), 2);
    auto lines = object("InvLin.dat");
    // A key built from several fields is described by their names joined with " + ", in key order.
    QCOMPARE(lines->KeyDescription(), QString("InvNo + ItemLineNum"));
}

// Selecting by index or by name moves one shared selection, which FieldName, FieldIndex and
// FieldType then describe. A refused selection leaves the earlier one standing.
void RecordAccessTest::selectedFieldProperties()
{
    auto lines = object("InvLin.dat");
    QCOMPARE(lines->fields(), 11);
    lines->SetFieldIndex(1);
    QCOMPARE(lines->FieldName(), QString("ItemLineNum"));
    QCOMPARE(lines->FieldType(), RecordFieldType::Integer);
    lines->SetFieldName("itemprice");
    QCOMPARE(lines->FieldIndex(), 6);
    QCOMPARE(lines->FieldType(), RecordFieldType::Float);
    lines->SetFieldName("InvNo");
    QCOMPARE(lines->FieldType(), RecordFieldType::String);
    try {
        lines->SetFieldName("NoSuchField");
        QFAIL("an unknown name was taken");
    } catch (const RecordAccessError &error) {
        QCOMPARE(error.code(), RecordAccessError::InvalidPropertyValue);
    }
    QCOMPARE(lines->FieldName(), QString("InvNo")); // selection unchanged
    // The eleven fields have indexes 0 to 10, so 11 is one too many.
    QVERIFY_THROWS_EXCEPTION(RecordAccessError, lines->SetFieldIndex(11));
    auto headers = object("InvHdr.dat");
    headers->SetFieldName("InvDate");
    QCOMPARE(headers->FieldType(), RecordFieldType::Date);
}

void RecordAccessTest::displayFormatAppliesToNumbers()
{
    auto lines = object("InvLin.dat");
    lines->SetFieldValue("ItemPrice", "1234567.891");
    // InvNo is a text field. It gets text that looks like a number, to show that the field's type
    // decides about formatting and not its content.
    lines->SetFieldValue("InvNo", "12.5");
    // SetFieldFormat works on the selected field, so the field has to be selected first. With this
    // pattern 1234567.891 gains its thousands commas and is cut to two decimals: 1,234,567.89.
    lines->SetFieldName("ItemPrice");
    lines->SetFieldFormat("###,###,###.00");
    QCOMPARE(lines->FieldFormat(), QString("###,###,###.00"));
    QCOMPARE(lines->FieldValue("ItemPrice"), QString("1,234,567.89"));
    QCOMPARE(lines->FieldValue("ItemQty"), QString("0")); // other fields keep their own form
    lines->SetFieldName("InvNo");
    lines->SetFieldFormat("###.00");
    QCOMPARE(lines->FieldValue("InvNo"), QString("12.5")); // text is never formatted
}

// Numbers a file may hold whatever wrote it: the display pattern formats
// them or shows them as they are, and never raises an error of its own.
void RecordAccessTest::displayFormatTakesEveryStoredNumber_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("shown");
    // The value is about 1.4e-45, which rounds to zero at two decimals. A '#' shows no digit for a
    // zero, so just the point is left; a '0' place in the pattern keeps its digit, as in the ".00"
    // of the next row.
    QTest::newRow("smallest subnormal single")
        << "ItemQty" << double(std::numeric_limits<float>::denorm_min()) << "###.##"
        << ".";
    QTest::newRow("smallest subnormal double")
        << "ItemPrice" << std::numeric_limits<double>::denorm_min() << "######.00"
        << ".00";
    // The value has 39 digits before the point. The first 15 are kept, rounded, and the other 24
    // places are filled with zeros, still grouped in threes.
    QTest::newRow("largest single")
        << "ItemQty" << double(FLT_MAX) << "###,###,###.00"
        << "340,282,346,638,529,000,000,000,000,000,000,000,000.00"; // 15 significant digits
    // The sign of a zero must not reach the display: no "-.00".
    QTest::newRow("negative zero") << "ItemPrice" << -0.0 << "#####.00"
                                   << ".00";
    // Infinity and not-a-number have no digits to lay out, so they pass the pattern by. The
    // expected text is in lower case because the comparison lowers what it gets.
    QTest::newRow("infinity") << "ItemPrice" << std::numeric_limits<double>::infinity() << "#####.00"
                              << "inf";
    QTest::newRow("not a number") << "ItemQty" << std::numeric_limits<double>::quiet_NaN() << "###.##"
                                  << "nan";
}

// Puts the number's bits straight into a record instead of going through SetFieldValue, so that
// subnormals, infinities and a negative zero arrive in the file exactly as given.
void RecordAccessTest::displayFormatTakesEveryStoredNumber()
{
    QFETCH(QString, fieldName);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, shown);
    const records::RecordLayout &layout = *layoutForFile("InvLin.dat");
    // The result of fieldIndex is used unchecked, so a data row must name a field of this layout.
    const records::FieldDef &field = layout.fields[size_t(layout.fieldIndex(fieldName.toStdString()))];
    // Clearing field by field gives each type its own empty form; bytes that belong to no field
    // stay blanks.
    std::string record(size_t(layout.recordLength), ' ');
    for (const records::FieldDef &f : layout.fields)
        records::clearField(f, record.data());
    // The width tells the two float kinds apart: 4 bytes is a single, anything else is taken for
    // an 8-byte double. The value is narrowed first, because copying four bytes out of a double
    // would give another number. memcpy is used since a field's offset need not be aligned.
    if (field.width == 4) {
        const float single = float(value);
        std::memcpy(record.data() + field.offset, &single, 4);
    } else {
        std::memcpy(record.data() + field.offset, &value, 8);
    }
    {
        // Lives in its own block, so it is destroyed before the object below opens the same path.
        records::RecordFile file(layout, m_dir->filePath("InvLin.dat").toStdString());
        QCOMPARE(file.insert(record), status::Success);
    }
    auto lines = object("InvLin.dat");
    lines->GetFirst();
    QCOMPARE(lines->Status(), status::Success);
    lines->SetFieldName(fieldName);
    lines->SetFieldFormat(pattern);
    QString text;
    // Two handlers, so that a failure tells which it was: the object's own error, or a standard
    // exception that slipped out of the formatting.
    try {
        text = lines->FieldValue(fieldName);
    } catch (const RecordAccessError &) {
        QFAIL("FieldValue raised a record-access error for a number the field holds");
    } catch (const std::exception &error) {
        QFAIL(qPrintable(QStringLiteral("FieldValue let %1 out").arg(error.what())));
    }
    QCOMPARE(text.toLower(), shown);
}

// A record written by an older program holds single-byte text. Read and
// written back unchanged, and beside an edit of another field, its bytes stay.
void RecordAccessTest::singleByteTextSurvivesAnEditOfAnotherField()
{
    // The expected record is built here by hand and compared with the stored one byte by byte at
    // the end, so any field rewritten in another encoding would show.
    const records::RecordLayout &layout = *layoutForFile("InvHdr.dat");
    std::string record(size_t(layout.recordLength), ' ');
    for (const records::FieldDef &f : layout.fields)
        records::clearField(f, record.data());
    // Overwrites the start of a field and leaves the rest as it was cleared. It checks no lengths:
    // the bytes must fit the field. It serves twice, for the record inserted and later for the one
    // change expected in it.
    auto put = [&](const char *name, const std::string &bytes) {
        std::memcpy(record.data() + layout.fields[size_t(layout.fieldIndex(name))].offset, bytes.data(), bytes.size());
    };
    const std::string thirtyAccents(30, '\xE9'); // fills CustCity: as UTF-8 it would need 60 bytes
    put("ShipName", "Caf\xE9 de la Gare");
    put("CustCity", thirtyAccents);
    put("InvNumber", "INV-\x80"); // a euro sign
    const std::string path = m_dir->filePath("InvHdr.dat").toStdString();
    {
        records::RecordFile file(layout, path);
        QCOMPARE(file.insert(record), status::Success);
    }

    auto headers = object("InvHdr.dat");
    // Bound before the record is read, so its text arrives through the positioning, as in a form
    // that is already open.
    BoundTextBox city(headers.get(), "CustCity");
    headers->GetFirst();
    QCOMPARE(headers->Status(), status::Success);
    QCOMPARE(headers->FieldValue("ShipName"), QString::fromUtf8("Caf\xC3\xA9 de la Gare"));
    QCOMPARE(city.text(), QString(30, QChar(0xE9)));
    // What a form does on Save: every box's text back into its field.
    for (const char *name : {"ShipName", "CustCity", "InvNumber"})
        headers->SetFieldValue(name, headers->FieldValue(name));
    // The dash is new text and is expected in the file as its three UTF-8 bytes, next to the
    // single-byte fields that keep theirs. One record may therefore hold both encodings.
    headers->SetFieldValue("Terms", QString::fromUtf8("Net 30 \xE2\x80\x93 2%"));
    headers->Update();
    QCOMPARE(headers->Status(), status::Success);

    // Reads the record back without the object, whose text conversion could hide a change of
    // bytes: E9 and C3 A9 both read as the same letter.
    records::RecordFile file(layout, path);
    std::string stored;
    QCOMPARE(file.getFirst(0, stored), status::Success);
    put("Terms", "Net 30 \xE2\x80\x93 2%"); // the edited field alone changed
    QCOMPARE(QByteArray::fromStdString(stored), QByteArray::fromStdString(record));
}

namespace {

// The value's bytes as they lie in memory, the form a record holds. They keep what text would
// lose, such as the sign of a negative zero or of a not-a-number.
QByteArray floatBytes(float value) { return QByteArray(reinterpret_cast<const char *>(&value), 4); }
QByteArray doubleBytes(double value) { return QByteArray(reinterpret_cast<const char *>(&value), 8); }
// Day and month take a byte each, then the year with its low byte first: 15 March 2024 gives 0F 03
// E8 07, as 2024 is 07E8 in hexadecimal. Nothing is checked, which lets the rows store dates that
// do not exist.
QByteArray dateBytes(int day, int month, int year)
{
    const char bytes[4] = {char(day), char(month), char(year & 0xFF), char((year >> 8) & 0xFF)};
    return QByteArray(bytes, 4);
}

} // namespace

void RecordAccessTest::typedReadsGiveWhatTheTextGives_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("fieldName");
    // The bytes go to the start of the field and the rest keeps its cleared form, so a short text
    // needs no padding here.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QByteArray>("other"); // a second record's bytes, for the text comparison
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const QByteArray none;
    // A single float reads as its shortest decimal: 0.1f is 0.1, not 0.100000001490116.
    QTest::newRow("single 0.1") << "InvLin.dat"
                                << "ItemQty" << floatBytes(0.1f) << none;
    QTest::newRow("single 0.3, a hair below") << "InvLin.dat"
                                              << "ItemQty" << floatBytes(0.3f) << none;
    QTest::newRow("single negative zero reads 0") << "InvLin.dat"
                                                  << "ItemQty" << floatBytes(-0.0f) << none;
    QTest::newRow("largest single") << "InvLin.dat"
                                    << "ItemQty" << floatBytes(FLT_MAX) << none;
    QTest::newRow("smallest subnormal single")
        << "InvLin.dat"
        << "ItemQty" << floatBytes(std::numeric_limits<float>::denorm_min()) << none;
    QTest::newRow("single not a number") << "InvLin.dat"
                                         << "ItemQty" << floatBytes(nan) << none;
    QTest::newRow("single -nan is no number: 0") << "InvLin.dat"
                                                 << "ItemQty" << floatBytes(-nan) << none;
    QTest::newRow("single minus infinity") << "InvLin.dat"
                                           << "ItemQty" << floatBytes(-inf) << none;
    QTest::newRow("double 19.99") << "InvLin.dat"
                                  << "ItemPrice" << doubleBytes(19.99) << none;
    QTest::newRow("double negative zero reads 0") << "InvLin.dat"
                                                  << "ItemPrice" << doubleBytes(-0.0) << none;
    QTest::newRow("smallest subnormal double")
        << "InvLin.dat"
        << "ItemPrice" << doubleBytes(std::numeric_limits<double>::denorm_min()) << none;
    QTest::newRow("double -nan") << "InvLin.dat"
                                 << "ItemPrice" << doubleBytes(-std::numeric_limits<double>::quiet_NaN()) << none;
    // Both bytes FF make -1 in a signed two-byte integer; read as unsigned it would be 65535.
    QTest::newRow("integer -1") << "InvLin.dat"
                                << "ItemLineNum" << QByteArray("\xFF\xFF", 2) << none;
    QTest::newRow("date") << "InvHdr.dat"
                          << "InvDate" << dateBytes(15, 3, 2024) << none;
    QTest::newRow("last day MM-DD-YYYY writes") << "InvHdr.dat"
                                                << "InvDate" << dateBytes(31, 12, 9999) << none;
    QTest::newRow("blank date") << "InvHdr.dat"
                                << "InvDate" << dateBytes(0, 0, 0) << none;
    QTest::newRow("31st of February") << "InvHdr.dat"
                                      << "InvDate" << dateBytes(31, 2, 2024) << none;
    QTest::newRow("29th of February, no leap year") << "InvHdr.dat"
                                                    << "InvDate" << dateBytes(29, 2, 2023) << none;
    QTest::newRow("month 13") << "InvHdr.dat"
                              << "InvDate" << dateBytes(1, 13, 2024) << none;
    QTest::newRow("year 0") << "InvHdr.dat"
                            << "InvDate" << dateBytes(1, 1, 0) << none;
    QTest::newRow("year of five digits") << "InvHdr.dat"
                                         << "InvDate" << dateBytes(1, 1, 10000) << none;
    QTest::newRow("same text") << "InvLin.dat"
                               << "InvNo" << QByteArray("A-1") << QByteArray("A-1");
    // The explicit length of 6 keeps the three NULs; built from the literal alone, the array would
    // end at the first one. They count as padding, so the texts are the same.
    QTest::newRow("padded with NULs, as older files") << "InvLin.dat"
                                                      << "InvNo" << QByteArray("A-1") << QByteArray("A-1\0\0\0", 6);
    QTest::newRow("another number") << "InvLin.dat"
                                    << "InvNo" << QByteArray("A-1") << QByteArray("A-10");
    QTest::newRow("case counts") << "InvLin.dat"
                                 << "InvNo" << QByteArray("A-1") << QByteArray("a-1");
    // E9 alone is no valid UTF-8 and is read as a single-byte letter, which makes it equal to the
    // two-byte C3 A9. The next row differs in the last byte alone, so that a comparison too lax
    // about encodings fails.
    QTest::newRow("single-byte e acute reads as UTF-8's")
        << "InvLin.dat"
        << "InvNo" << QByteArray("Caf\xE9") << QByteArray("Caf\xC3\xA9");
    QTest::newRow("single-byte e acute against e grave")
        << "InvLin.dat"
        << "InvNo" << QByteArray("Caf\xE9") << QByteArray("Caf\xC3\xA8");
    QTest::newRow("blank against text") << "InvLin.dat"
                                        << "InvNo" << QByteArray() << QByteArray("A");
}

// The reads for long walks give what the field's text gives, bit for bit:
// the report's cents depend on it.
void RecordAccessTest::typedReadsGiveWhatTheTextGives()
{
    // FieldValue is the yardstick: numberValue, dateValue and sameFieldText are each compared with
    // what its text leads to, not with figures written in the rows.
    QFETCH(QString, file);
    QFETCH(QString, fieldName);
    QFETCH(QByteArray, stored);
    QFETCH(QByteArray, other);
    const records::RecordLayout &layout = *layoutForFile(file.toStdString());
    const int index = layout.fieldIndex(fieldName.toStdString());
    const records::FieldDef &field = layout.fields[size_t(index)];
    std::string record(size_t(layout.recordLength), ' ');
    for (const records::FieldDef &f : layout.fields)
        records::clearField(f, record.data());
    // Copied before the stored bytes go in, so the two records can differ in this one field and
    // nowhere else.
    std::string second = record;
    std::memcpy(record.data() + field.offset, stored.constData(), size_t(stored.size()));
    std::memcpy(second.data() + field.offset, other.constData(), size_t(other.size()));
    {
        records::RecordFile stored(layout, m_dir->filePath(file).toStdString());
        QCOMPARE(stored.insert(record), status::Success);
    }
    // The local variable hides the helper of the same name, hence the this->.
    auto object = this->object(file.toUtf8().constData());
    object->GetFirst();
    QCOMPARE(object->Status(), status::Success);
    // Asked in lower case, since the lookup by name must not depend on case.
    QCOMPARE(object->fieldNumberOf(fieldName.toLower()), index);
    const QString text = object->FieldValue(index);

    if (field.type == records::FieldType::Float || field.type == records::FieldType::Integer) {
        const double typed = object->numberValue(index), fromText = text.toDouble();
        // Compared as bytes because == takes 0.0 and -0.0 for equal: a stored negative zero reads
        // "0", so the typed value must be a positive zero too. Two not-a-numbers pass whatever
        // their bits are, as their patterns may differ.
        QVERIFY2(std::memcmp(&typed, &fromText, sizeof typed) == 0 || (std::isnan(typed) && std::isnan(fromText)),
                 qPrintable(QString("%1 against the text %2").arg(typed, 0, 'g', 17).arg(text)));
    }
    const QDate date = QDate::fromString(text, "MM-dd-yyyy");
    // Done for each type of field, not just dates: where the text is no valid date, as with 31
    // February, a price or an invoice number, the typed read must come back empty.
    const std::optional<records::Date> typedDate = object->dateValue(index);
    QCOMPARE(typedDate.has_value(), date.isValid());
    if (typedDate)
        QCOMPARE(QDate(typedDate->year, typedDate->month, typedDate->day), date);
    // The second record is handed over whole, and its field is decoded to text for the expected
    // answer. Sameness is thus a matter of the text read, not of the bytes.
    QCOMPARE(object->sameFieldText(index, second),
             text == QString::fromStdString(records::readField(field, second.data())));
}

void RecordAccessTest::positionRoundTrip()
{
    auto products = object("Product.dat");
    products->SetFieldValue("ProductKey", "A");
    products->Insert();
    // Insert makes the new record the current one, so its position can be asked for at once and
    // kept for the way back.
    const qint32 a = products->Position();
    QVERIFY(a > 0);
    products->SetFieldValue("ProductKey", "B");
    products->Insert();
    QVERIFY(products->Position() != a);

    products->SetPosition(QString::number(a));
    products->GetDirect();
    QCOMPARE(products->Status(), status::Success);
    QCOMPARE(products->FieldValue("ProductKey"), QString("A"));
    // Empty, not a number, zero, negative and far beyond the two records. None of them raises an
    // error; the refusal shows in the status after GetDirect.
    for (const QString &bad : {QString(), QString("abc"), QString("0"), QString("-5"), QString("99999")}) {
        products->SetPosition(bad);
        products->GetDirect();
        QCOMPARE(products->Status(), status::InvalidPosition);
    }
    QCOMPARE(products->Position(), a); // a failed GetDirect keeps the current record
}

void RecordAccessTest::percentageThroughTheObject()
{
    auto products = object("Product.dat");
    for (const char *key : {"A", "B", "C", "D", "E"}) {
        products->SetFieldValue("ProductKey", key);
        products->Insert();
    }
    // 5000 means halfway. With five records that is the third, C, with two before it and two
    // after, and the same figure is read back from there.
    products->SetPercentage(5000);
    QCOMPARE(products->Status(), status::Success);
    QCOMPARE(products->FieldValue("ProductKey"), QString("C"));
    QCOMPARE(products->Percentage(), 5000);
    products->GetFirst();
    QCOMPARE(products->Percentage(), 0);
}

void RecordAccessTest::unopenableFileAnswersStatus3()
{
    // The folder does not exist, so the file cannot be opened or created. Construction still
    // succeeds: the failure shows in the status of each operation and in openError, which names
    // the file.
    RecordAccessObject products(*layoutForFile("Product.dat"), m_dir->filePath("missing/folder/Product.dat"));
    products.GetFirst();
    QCOMPARE(products.Status(), status::FileNotOpen);
    QVERIFY(products.openError().contains("Product.dat"));
    products.Insert();
    QCOMPARE(products.Status(), status::FileNotOpen);
    QCOMPARE(products.Percentage(), 0);
}

void RecordAccessTest::boundBoxFollowsPositioning()
{
    auto companies = object("Company.dat");
    // The two boxes share one object and so one buffer. They change when a get succeeds or Refresh
    // is called, and keep their text through Insert, Clear and a get that fails.
    BoundTextBox number(companies.get(), "CompanyNumber");
    BoundTextBox name(companies.get(), "companyname");
    QCOMPARE(number.text(), QString()); // a number of no record shows nothing, not 0
    for (const char *n : {"1", "2"}) {
        companies->SetFieldValue("CompanyNumber", n);
        companies->SetFieldValue("CompanyName", QString("Company %1").arg(n));
        companies->Insert();
    }
    QCOMPARE(name.text(), QString()); // Insert does not refresh the boxes
    companies->GetFirst();
    QCOMPARE(number.text(), QString("1"));
    QCOMPARE(name.text(), QString("Company 1"));
    companies->GetNext();
    QCOMPARE(name.text(), QString("Company 2"));
    companies->GetNext(); // end of file: boxes keep showing the record
    QCOMPARE(name.text(), QString("Company 2"));
    companies->Clear();
    QCOMPARE(name.text(), QString("Company 2"));
    companies->Refresh();
    QCOMPARE(name.text(), QString());
    QCOMPARE(number.text(), QString());
    // A cleared number and a number set to 0 must look different: the box was blank after the
    // Clear above, and shows "0" once the field has been given that value.
    companies->SetFieldValue("CompanyNumber", "0"); // the number of a record shows, 0 too
    companies->SetFieldValue("CompanyName", "Zero");
    companies->Refresh();
    QCOMPARE(number.text(), QString("0"));
}

void RecordAccessTest::boundBoxStoresTypedText()
{
    auto headers = object("InvHdr.dat");
    BoundTextBox ship(headers.get(), "ShipName");
    BoundTextBox date(headers.get(), "InvDate");
    ship.show();
    // Typed keys and setText both go into the object's buffer as they happen; Insert then writes
    // the record with no separate step to collect the boxes.
    QTest::keyClicks(&ship, "Acme Tools");
    date.setText("12-15-2026");
    QVERIFY(date.holdsValidText());
    headers->Insert();
    QCOMPARE(headers->Status(), status::Success);
    // Blanks the boxes, so that the texts seen after GetFirst are known to come from the file.
    headers->Clear();
    headers->Refresh();
    QCOMPARE(ship.text(), QString());
    headers->GetFirst();
    QCOMPARE(ship.text(), QString("Acme Tools"));
    QCOMPARE(date.text(), QString("12-15-2026"));
}

void RecordAccessTest::boundBoxTakesNoMoreThanTheField()
{
    auto products = object("Product.dat");
    BoundTextBox uom(products.get(), "ProductUOM"); // 10 bytes
    uom.show();
    QTest::keyClicks(&uom, "abcdefghijklmn");
    QCOMPARE(uom.text(), QString("abcdefghij"));
    QCOMPARE(products->FieldValue("ProductUOM"), QString("abcdefghij"));
    // Sends a key press that carries its text directly, for characters with no key of their own.
    auto type = [&uom](const char *utf8) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(utf8));
        QApplication::sendEvent(&uom, &press);
    };
    uom.clear();
    // A euro sign is 3 bytes of UTF-8 but one in its single-byte form: ten fit.
    for (int i = 0; i < 12; ++i)
        type("\xE2\x82\xAC");
    QCOMPARE(uom.text(), QString(10, QChar(0x20AC)));
    QCOMPARE(products->FieldValue("ProductUOM"), uom.text());
    // The field lies at byte 90 of the record. Ten euro signs would need 30 bytes as UTF-8; here
    // each is the one byte 80, which fills the field exactly.
    QCOMPARE(QByteArray::fromStdString(products->buffer().substr(90, 10)), QByteArray(10, '\x80'));
    // A character without a single-byte form counts its UTF-8 bytes.
    uom.clear();
    QTest::keyClicks(&uom, "abcdefgh");
    type("\xE2\x98\x95"); // a cup of coffee: 3 bytes, 11 in all
    QCOMPARE(uom.text(), QString("abcdefgh"));
    // Two letters go, leaving six bytes; with the three of the new character that makes nine,
    // which fits.
    uom.backspace();
    uom.backspace();
    type("\xE2\x98\x95");
    QCOMPARE(uom.text(), QString::fromUtf8("abcdef\xE2\x98\x95"));
    QCOMPARE(products->FieldValue("ProductUOM"), uom.text());
}

void RecordAccessTest::boundBoxReportsTextTheFieldCannotTake()
{
    auto headers = object("InvHdr.dat");
    BoundTextBox date(headers.get(), "InvDate");
    date.show();
    date.setText("01-02-2026");
    QTest::keyClicks(&date, "x"); // the box is full: a date has ten characters
    QCOMPARE(date.text(), QString("01-02-2026"));
    date.clear();
    // No stage of this typing is a date, and month 13 is not one at the end either. The field
    // therefore keeps the empty text left by the clear above, while the box keeps what was typed.
    QTest::keyClicks(&date, "13-45-2026");
    QVERIFY(!date.holdsValidText());
    QVERIFY2(date.invalidTextMessage().contains("InvDate"), qPrintable(date.invalidTextMessage()));
    QCOMPARE(date.text(), QString("13-45-2026"));        // the user's text stays
    QCOMPARE(headers->FieldValue("InvDate"), QString()); // the last text it could take
    date.selectAll();
    // Replaces the selected text. One-digit months and days are accepted, and the field reads them
    // back with two digits.
    QTest::keyClicks(&date, "1/5/2027");
    QVERIFY(date.holdsValidText());
    QCOMPARE(headers->FieldValue("InvDate"), QString("01-05-2027"));
    // Binding to an unknown field fails in the constructor, so a misspelt name cannot give a box
    // that quietly stores nothing.
    QVERIFY_THROWS_EXCEPTION(RecordAccessError, BoundTextBox(headers.get(), "NoSuchField"));
}

void RecordAccessTest::boundBoxPasteKeepsWhatFits_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before"); // the box's text; [brackets] mark the selection, | the cursor
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("after");    // the box's text after the paste
    QTest::addColumn<int>("leftOut");      // characters the note says were cut; 0: nothing said
    QTest::addColumn<bool>("fromTheMenu"); // the context menu's Paste, else Ctrl+V
    // ProductUOM holds 10 bytes.
    QTest::newRow("fits whole") << "ProductUOM"
                                << "|"
                                << "box"
                                << "box" << 0 << false;
    // Thirteen characters against ten bytes: the first ten stay and three are reported as left
    // out.
    QTest::newRow("longer than the field") << "ProductUOM"
                                           << "|"
                                           << "cartons of 12"
                                           << "cartons of" << 3 << false;
    QTest::newRow("longer, from the menu") << "ProductUOM"
                                           << "|"
                                           << "cartons of 12"
                                           << "cartons of" << 3 << true;
    QTest::newRow("after text") << "ProductUOM"
                                << "ab|"
                                << "cdefghijklm"
                                << "abcdefghij" << 3 << false;
    // The selection makes way first. The four letters around it stay, so six of the nine digits
    // fit; the cut falls on the pasted text and not on the "cd" behind it.
    QTest::newRow("over a selection, text after it") << "ProductUOM"
                                                     << "ab[XY]cd"
                                                     << "123456789"
                                                     << "ab123456cd" << 3 << false;
    // Three bytes a character, none with a single-byte form: never half of one.
    QTest::newRow("multi-byte characters")
        << "ProductUOM"
        << "ab|" << QString::fromUtf8("\u65e5\u672c\u8a9e\u306e") << QString::fromUtf8("ab\u65e5\u672c") << 2 << false;
    // Nine letters are in and a bare "e" would still fit, but its accent takes two more bytes.
    // Both are dropped together and count as one character, which with the "x" makes two.
    QTest::newRow("a letter and its accent stay together")
        << "ProductUOM"
        << "|" << QString::fromUtf8("abcdefghie\u0301x") << "abcdefghi" << 2 << false;
    // Eight letters and the four bytes of this character make twelve, too many. The "x" after it
    // would fit but is left out as well: a paste keeps an unbroken beginning. The character is two
    // units in a QString, yet counts as one.
    QTest::newRow("a character beyond 16 bits")
        << "ProductUOM"
        << "|" << QString::fromUtf8("abcdefgh\U0001F600x") << "abcdefgh" << 2 << false;
    // Every character has a single-byte form: ten fit, as typed ones do.
    QTest::newRow("single-byte letters") << "ProductUOM"
                                         << "|" << QString(12, QChar(0xE9)) << QString(10, QChar(0xE9)) << 2 << false;
}

void RecordAccessTest::boundBoxPasteKeepsWhatFits()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    QFETCH(QString, pasted);
    QFETCH(QString, after);
    QFETCH(int, leftOut);
    QFETCH(bool, fromTheMenu);
    auto products = object("Product.dat");
    BoundTextBox box(products.get(), field);
    box.setAccessibleName("Unit");
    box.show();
    QApplication::setActiveWindow(&box);
    box.setFocus();
    QString text = before;
    // Taken while the marks are still in the text. Nothing stands before the first mark but real
    // text, so its index is also right once the marks are gone. In "ab[XY]cd" the brackets are at
    // 2 and 5, giving a selection from 2 with length 5 - 2 - 1 = 2.
    const qsizetype selectionStart = text.indexOf('['), cursor = text.indexOf('|');
    text.remove('[').remove(']').remove('|');
    box.setText(text);
    if (selectionStart >= 0)
        box.setSelection(int(selectionStart), int(before.indexOf(']') - selectionStart - 1));
    else
        box.setCursorPosition(int(cursor));
    QGuiApplication::clipboard()->setText(pasted);
    // Attached after setText, so that it counts signals from the paste alone.
    QSignalSpy told(&box, &BoundTextBox::pasteCut);
    if (fromTheMenu) {
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, box.rect().center(),
                                    box.mapToGlobal(box.rect().center()));
        QApplication::sendEvent(&box, &menuEvent);
        QTRY_VERIFY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        const QList<QAction *> actions = menu->actions();
        // Matched by its beginning, because the menu text can have the shortcut added after the
        // word.
        const auto paste = std::find_if(actions.begin(), actions.end(),
                                        [](const QAction *a) { return a->text().startsWith("&Paste"); });
        QVERIFY(paste != actions.end());
        (*paste)->trigger();
        // Triggering the action from code does not close the popup, which would otherwise stay in
        // the way of the next row.
        menu->close();
    } else {
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(box.text(), after);
    QCOMPARE(products->FieldValue(field), after); // what the box shows is what is stored
    // One signal for a paste that was cut, however many characters went, and none for a paste that
    // fitted whole.
    QCOMPARE(told.size(), leftOut > 0 ? 1 : 0);
    if (leftOut > 0) {
        // The note is the signal's first argument. It must call the box by its accessible name and
        // give the number of characters cut.
        const QString note = told[0][0].toString();
        QVERIFY2(note.contains("Unit")
                     && note.contains(QStringLiteral("last %1 characters were left out").arg(leftOut)),
                 qPrintable(note));
    }
}

QTEST_MAIN(RecordAccessTest)
#include "test_record_access.moc"
