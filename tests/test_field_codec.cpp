// Field bytes, their text forms, key order encoding and display patterns.
#include "FieldCodec.h"
#include "KeyCodec.h"
#include "NumberPattern.h"
#include "RecordLayout.h"

#include <QtTest>

#include <cfloat>

#include <cmath>
#include <cstring>

using namespace records;

namespace {

// The length is passed explicitly because records hold zero bytes, and a plain C string conversion
// would stop at the first of them.
QByteArray bytes(const std::string &s) { return QByteArray(s.data(), qsizetype(s.size())); }

// Offset 2 is not 0 on purpose: a codec call that forgot to add the offset would hit the front
// guard bytes and fail the comparison. Callers therefore pass the start of the record, not of the
// field.
FieldDef field(FieldType type, int width) { return {"Field", 2, width, type}; }

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills the table for the
// slot of the same name, which then runs once per row. Column names and types must match the
// QFETCH lines, or the fetch aborts the run.
class FieldCodecTest : public QObject {
    Q_OBJECT
private slots:
    void writesExactBytes_data();
    void writesExactBytes();
    void readsText_data();
    void readsText();
    void rejectsText_data();
    void rejectsText();
    void storesStringsUnderTheTextRule_data();
    void storesStringsUnderTheTextRule();
    void readsSingleByteTextFromOlderFiles();
    void keyOrderFollowsValues_data();
    void keyOrderFollowsValues();
    void blankKeyValues();
    void patterns_data();
    void patterns();
    void amountsRoundAsWritten_data();
    void amountsRoundAsWritten();
    void shownAmountsReadBack_data();
    void shownAmountsReadBack();
    void layoutsMatchTheirRecordLengths();
};

// Every field sits at offset 2 of an 8-byte record, between two guard bytes
// each side that must never change.
void FieldCodecTest::writesExactBytes_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("expected");
    // The enum travels through the table as an int and is cast back with FieldType(type) in the
    // test.
    auto I = int(FieldType::Integer), F = int(FieldType::Float), D = int(FieldType::Date), S = int(FieldType::String);
    QTest::newRow("string padded") << S << 4 << "ab" << QByteArray("ab  ");
    QTest::newRow("string empty") << S << 4 << "" << QByteArray("    ");
    // The accented letter takes two bytes in UTF-8, so three characters' worth of width is used by
    // two letters and one blank fills the fourth byte.
    QTest::newRow("string utf8") << S << 4 << QString::fromUtf8("\xC3\xA9t") << QByteArray("\xC3\xA9t ", 4);
    // Integers are stored low byte first. The array length is given because the literal contains a
    // zero byte that would otherwise end it.
    QTest::newRow("integer 1") << I << 2 << "1" << QByteArray("\x01\x00", 2);
    QTest::newRow("integer -2") << I << 2 << "-2" << QByteArray("\xFE\xFF", 2);
    // Blanks around a number are ignored; the value itself is the largest that 16 bits hold,
    // 0x7FFF.
    QTest::newRow("integer 32767") << I << 2 << " 32767 " << QByteArray("\xFF\x7F", 2);
    QTest::newRow("integer -32768") << I << 2 << "-32768" << QByteArray("\x00\x80", 2);
    QTest::newRow("integer empty") << I << 2 << "" << QByteArray("\x00\x00", 2);
    // A fraction made of zeros loses nothing, so it is accepted: -3 is 0xFFFD, stored FD FF. A
    // fraction such as 1.5 or 12.001 is refused in rejectsText.
    QTest::newRow("integer whole with zero fraction") << I << 2 << "-3.00" << QByteArray("\xFD\xFF", 2);
    // 64-bit numbers are read digit for digit, not through a double (found by fuzz_field_codec).
    QTest::newRow("integer 64-bit beyond a double")
        << I << 8 << "9007199254740993" << QByteArray("\x01\0\0\0\0\0\x20\0", 8);
    QTest::newRow("integer 64-bit largest")
        << I << 8 << "9223372036854775807" << QByteArray("\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F", 8);
    // The magnitude 9223372036854775808 fits only with the minus sign, so a parser that builds the
    // positive number first and negates it would overflow here. The same digits without the sign
    // are refused in rejectsText.
    QTest::newRow("integer 64-bit smallest") << I << 8 << "-9223372036854775808" << QByteArray("\0\0\0\0\0\0\0\x80", 8);
    QTest::newRow("float single 1.5") << F << 4 << "1.5" << QByteArray("\x00\x00\xC0\x3F", 4);
    QTest::newRow("float single -2") << F << 4 << "-2" << QByteArray("\x00\x00\x00\xC0", 4);
    QTest::newRow("float double 0.1") << F << 8 << "0.1" << QByteArray("\x9A\x99\x99\x99\x99\x99\xB9\x3F", 8);
    // Text of nothing but blanks counts as empty and stores zero, unlike a lone "-", which is
    // refused.
    QTest::newRow("float empty") << F << 8 << "  " << QByteArray(8, '\0');
    // Patterns with '#' before the point show 0.5 as ".5" and 3 as "3.", so both shapes must be
    // readable when typed back.
    QTest::newRow("float leading point") << F << 8 << ".50" << QByteArray("\0\0\0\0\0\0\xE0\x3F", 8);
    QTest::newRow("float trailing point") << F << 4 << "3." << QByteArray("\0\0\x40\x40", 4);
    // Zero is stored one way: "-0" read back as "0" wrote other bytes (found by fuzz_field_codec).
    QTest::newRow("single minus zero") << F << 4 << "-0" << QByteArray(4, '\0');
    QTest::newRow("double minus zero") << F << 8 << " -0.00" << QByteArray(8, '\0');
    // A date is one byte of day, one of month, then the year in two bytes, low byte first: 1F is
    // 31, 0C is 12, and EA 07 is 0x07EA, 2026.
    QTest::newRow("date") << D << 4 << "12-31-2026" << QByteArray("\x1F\x0C\xEA\x07", 4);
    // Month comes first in the text whichever separator is used, and single digits are allowed:
    // 2/9 is February 9, stored as day 09, month 02.
    QTest::newRow("date slashes") << D << 4 << "2/9/2024" << QByteArray("\x09\x02\xE8\x07", 4);
    QTest::newRow("date leap day") << D << 4 << "02-29-2024" << QByteArray("\x1D\x02\xE8\x07", 4);
    // No date is stored as four zero bytes, and readsText checks that those read back as empty
    // text.
    QTest::newRow("date empty") << D << 4 << "" << QByteArray(4, '\0');
}

void FieldCodecTest::writesExactBytes()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QString, text);
    QFETCH(QByteArray, expected);
    const FieldDef f = field(FieldType(type), width);
    // The record is the field plus four bytes, so a width of 2 gives guards at 0-1 and 4-5 with
    // the field at 2-3.
    std::string record(size_t(width) + 4, '#');
    // writeField returns a message when it refuses the text and an empty result on success, hence
    // the negation.
    QVERIFY(!writeField(f, record.data(), text.toStdString()));
    QCOMPARE(bytes(record), "##" + expected + "##");
}

void FieldCodecTest::readsText_data()
{
    QTest::addColumn<int>("type");
    // There is no width column: the test takes the width from the size of this array, so literals
    // with zero bytes need their exact length.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("text");
    auto I = int(FieldType::Integer), F = int(FieldType::Float), D = int(FieldType::Date), S = int(FieldType::String);
    QTest::newRow("string trailing blanks") << S << QByteArray("ab c  ") << "ab c";
    QTest::newRow("string leading blanks kept") << S << QByteArray("  ab  ") << "  ab";
    QTest::newRow("string NUL padded") << S << QByteArray("ab\0\0\0\0", 6) << "ab";
    // These bytes are not valid UTF-8, so each is read as one windows-1252 character. The
    // resulting text needs 13 bytes in UTF-8 but the field has 6, so writing it back succeeds only
    // through the single-byte form.
    QTest::newRow("string windows-1252") << S << QByteArray("\x80 \x93x\x94\xE9")
                                         << QString::fromUtf8("\xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D\xC3\xA9");
    // Byte 0x81 has no windows-1252 character and is read as the code point of the same number,
    // U+0081. It has to survive the way back too, since its UTF-8 form makes the text three bytes
    // for a field of two.
    QTest::newRow("string byte 1252 leaves undefined") << S << QByteArray("a\x81") << QString::fromUtf8("a\xC2\x81");
    QTest::newRow("integer negative") << I << QByteArray("\xF9\xFF", 2) << "-7";
    QTest::newRow("integer zero") << I << QByteArray("\x00\x00", 2) << "0";
    QTest::newRow("single 0.5") << F << QByteArray("\x00\x00\x00\x3F", 4) << "0.5";
    // A single cannot hold 123.456 exactly. The text is the short decimal that leads back to the
    // same single, not the longer digits seen after widening it to a double.
    QTest::newRow("single 123.456") << F << QByteArray("\x79\xE9\xF6\x42", 4) << "123.456";
    QTest::newRow("double 123.456") << F << QByteArray("\x77\xBE\x9F\x1A\x2F\xDD\x5E\x40", 8) << "123.456";
    QTest::newRow("double negative zero") << F << QByteArray("\0\0\0\0\0\0\0\x80", 8) << "0";
    // Large values are written out in full, because writeField refuses exponents such as "1e5" and
    // the text could not be stored again.
    QTest::newRow("double large") << F << QByteArray("\x00\x00\x00\x00\x80\x84\x2E\x41", 8) << "1000000";
    QTest::newRow("date") << D << QByteArray("\x05\x01\xD0\x07", 4) << "01-05-2000";
    QTest::newRow("zero date") << D << QByteArray(4, '\0') << "";
}

void FieldCodecTest::readsText()
{
    QFETCH(int, type);
    QFETCH(QByteArray, stored);
    QFETCH(QString, text);
    const FieldDef f{"Field", 0, int(stored.size()), FieldType(type)};
    QCOMPARE(QString::fromStdString(readField(f, stored.constData())), text);
    // What reads as text writes back to the same value.
    std::string again(size_t(stored.size()), '\0');
    QVERIFY(!writeField(f, again.data(), text.toStdString()));
    // Text is compared here, not bytes, since the bytes may differ: a stored negative zero comes
    // back as plain zero, and NUL padding may come back as blanks.
    QCOMPARE(QString::fromStdString(readField(f, again.data())), text);
}

void FieldCodecTest::rejectsText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    auto I = int(FieldType::Integer), F = int(FieldType::Float), D = int(FieldType::Date);
    QTest::newRow("integer letters") << I << 2 << "12ab";
    QTest::newRow("integer fraction") << I << 2 << "1.5";
    // One past either end of the 16-bit range is refused rather than wrapped; 32768 would
    // otherwise be stored as -32768.
    QTest::newRow("integer too large") << I << 2 << "32768";
    QTest::newRow("integer too small") << I << 2 << "-32769";
    QTest::newRow("integer 64-bit too large") << I << 8 << "9223372036854775808";
    QTest::newRow("integer 64-bit too small") << I << 8 << "-9223372036854775809";
    QTest::newRow("integer fraction after zeros") << I << 8 << "12.001";
    QTest::newRow("float comma") << F << 4 << "1,5";
    // A comma where no display pattern puts one is refused, not guessed at.
    QTest::newRow("float commas between digits") << F << 8 << "1,2,3";
    // Commas are accepted where they group thousands: one to three digits first, then groups of
    // exactly three, all before the point. The rows below each break one part of that.
    QTest::newRow("float group of four") << F << 8 << "1,2345";
    QTest::newRow("float first group of four") << F << 8 << "1234,567";
    QTest::newRow("float comma first") << F << 8 << ",123";
    QTest::newRow("float comma last") << F << 8 << "1,";
    QTest::newRow("float short last group") << F << 8 << "1,234,5";
    QTest::newRow("float comma in the fraction") << F << 8 << "1.234,50";
    QTest::newRow("float comma before a short group") << F << 8 << "12,34.5";
    QTest::newRow("float letter after digits") << F << 8 << "12a";
    QTest::newRow("float grouped with a letter") << F << 8 << "1,23a.50";
    QTest::newRow("integer commas between digits") << I << 2 << "1,2,3";
    // The grouping is correct here, so this row shows that the range check still applies once the
    // commas are gone: 32768 exceeds the 16-bit maximum of 32767.
    QTest::newRow("integer grouped too large") << I << 2 << "32,768";
    QTest::newRow("float exponent") << F << 8 << "1e5";
    QTest::newRow("float two points") << F << 8 << "1.2.3";
    QTest::newRow("float sign only") << F << 8 << "-";
    QTest::newRow("float nan") << F << 8 << "nan";
    // The number fits a double but is beyond the largest single, about 3.4e38, so the check has to
    // be made against the field's width and not just after parsing.
    QTest::newRow("single too large") << F << 4 << "1000000000000000000000000000000000000000000";
    QTest::newRow("date month 13") << D << 4 << "13-01-2020";
    QTest::newRow("date day 31 of april") << D << 4 << "04-31-2020";
    QTest::newRow("date no leap") << D << 4 << "02-29-2023";
    // A year needs four digits; no century is guessed for a short one.
    QTest::newRow("date two-digit year") << D << 4 << "01-01-20";
    QTest::newRow("date words") << D << 4 << "tomorrow";
    QTest::newRow("date mixed separators") << D << 4 << "01-02/2020";
    QTest::newRow("date year first") << D << 4 << "2020-01-02";
}

void FieldCodecTest::rejectsText()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QString, text);
    FieldDef f = field(FieldType(type), width);
    // A name that differs from the helper's default lets the test prove that the message quotes
    // the field it was given.
    f.name = "InvDate";
    std::string record(size_t(width) + 4, '#');
    const std::string before = record;
    const auto problem = writeField(f, record.data(), text.toStdString());
    // This check must come before the next two lines, which look inside the message.
    QVERIFY(problem);
    QVERIFY2(problem->find("InvDate") != std::string::npos, problem->c_str());
    QVERIFY2(problem->find(text.toStdString()) != std::string::npos, problem->c_str());
    // A refused write must leave the whole record as it was, field bytes included, so a caller can
    // report the problem and carry on with the same record.
    QCOMPARE(record, before);
}

// Each row: the field's bytes before, the text written, the bytes after (a
// null array: the text is refused and the bytes stay).
void FieldCodecTest::storesStringsUnderTheTextRule_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("after");
    // This text takes five bytes in UTF-8 and four in windows-1252, so the field width decides
    // which form is stored.
    const QString cafe = QString::fromUtf8("Caf\xC3\xA9");
    QTest::newRow("UTF-8 when it fits") << QByteArray(6, ' ') << cafe << QByteArray("Caf\xC3\xA9 ");
    QTest::newRow("single byte when only that fits") << QByteArray(4, ' ') << cafe << QByteArray("Caf\xE9");
    // The euro sign takes three bytes in UTF-8, making five in all for a width of 3. In
    // windows-1252 it is the single byte 0x80, and the text fits exactly.
    QTest::newRow("euro sign single byte")
        << QByteArray(3, ' ') << QString::fromUtf8("ab\xE2\x82\xAC") << QByteArray("ab\x80");
    // UTF-8 would fit in these six bytes, but the field already reads as this text, so it is left
    // alone. Saving an unedited record then does not alter its bytes.
    QTest::newRow("unchanged single-byte text keeps its bytes")
        << QByteArray("Caf\xE9  ") << cafe << QByteArray("Caf\xE9  ");
    QTest::newRow("unchanged NUL padding kept") << QByteArray("ab\0\0", 4) << "ab" << QByteArray("ab\0\0", 4);
    QTest::newRow("changed single-byte text written as UTF-8")
        << QByteArray("Caf\xE9  ") << "Cafe!" << QByteArray("Cafe! ");
    // In UTF-8 the text is five bytes for a width of 3, and the last character does not exist in
    // windows-1252, so neither form can be stored.
    QTest::newRow("no single-byte form: refused")
        << QByteArray("old") << QString::fromUtf8("ab\xE2\x98\x95") << QByteArray();
    QTest::newRow("too long: refused") << QByteArray("old") << "abcd" << QByteArray();
    // Four accented letters take eight bytes in UTF-8 and four in windows-1252, both over the
    // width of 3.
    QTest::newRow("too long even single byte: refused")
        << QByteArray("old") << QString::fromUtf8("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9") << QByteArray();
}

void FieldCodecTest::storesStringsUnderTheTextRule()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, text);
    QFETCH(QByteArray, after);
    const FieldDef f{"ItemDesc", 2, int(before.size()), FieldType::String};
    std::string record = "##" + before.toStdString() + "##";
    const std::string utf8 = text.toStdString();
    // textFitsField sees no record, yet its answer must agree with what writeField does below, so
    // that text can be checked before a write is tried.
    QCOMPARE(textFitsField(f, utf8), !after.isNull());
    const auto problem = writeField(f, record.data(), utf8);
    if (after.isNull()) {
        QVERIFY(problem);
        QVERIFY2(problem->find("ItemDesc") != std::string::npos, problem->c_str());
        QVERIFY2(problem->find("at most " + std::to_string(f.width) + " characters") != std::string::npos,
                 problem->c_str());
        QCOMPARE(bytes(record), "##" + before + "##");
    } else {
        // The message argument can be evaluated even when the check passes, so it must not look
        // inside an empty result.
        QVERIFY2(!problem, problem ? problem->c_str() : "");
        QCOMPARE(bytes(record), "##" + after + "##");
        QCOMPARE(QString::fromStdString(readField(f, record.data())), text);
    }
}

void FieldCodecTest::readsSingleByteTextFromOlderFiles()
{
    const FieldDef f{"Name", 0, 4, FieldType::String};
    // E9 on its own is the start of a UTF-8 sequence with nothing after it, so the bytes fail as
    // UTF-8 and are read as windows-1252.
    QCOMPARE(QString::fromStdString(readField(f, "Caf\xE9")), QString::fromUtf8("Caf\xC3\xA9"));
}

// Each row: two stored values of one segment type; the first must come first.
void FieldCodecTest::keyOrderFollowsValues_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("higher");
    auto I = int(FieldType::Integer), F = int(FieldType::Float), D = int(FieldType::Date), S = int(FieldType::String);
    // 'z' is 0x7A and the accented letter starts with 0xC3. Compared as signed chars, 0xC3 would
    // be negative and sort first.
    QTest::newRow("string bytes unsigned") << S << 4 << "z" << QString::fromUtf8("\xC3\xA9");
    QTest::newRow("string blank before letters") << S << 4 << ""
                                                 << "A";
    QTest::newRow("string case") << S << 4 << "Z"
                                 << "a";
    QTest::newRow("integer negatives") << I << 2 << "-300"
                                       << "-2";
    // The stored bytes of -1 are FF FF and those of 0 are 00 00, so comparing them as they stand
    // would put -1 last. The encoding has to correct for the sign.
    QTest::newRow("integer sign") << I << 2 << "-1"
                                  << "0";
    // Low byte first, 255 is FF 00 and 256 is 00 01, which sorts the wrong way round; the key must
    // carry the high byte first.
    QTest::newRow("integer byte order") << I << 2 << "255"
                                        << "256";
    QTest::newRow("integer extremes") << I << 2 << "-32768"
                                      << "32767";
    // The bit patterns of negative floats grow with their magnitude: -2.5 is 0xC0200000 and -0.5
    // is 0xBF000000. Their order must be reversed in the key.
    QTest::newRow("single negatives") << F << 4 << "-2.5"
                                      << "-0.5";
    QTest::newRow("single sign") << F << 4 << "-0.001"
                                 << "0.001";
    QTest::newRow("double fractions") << F << 8 << "0.1"
                                      << "0.11";
    QTest::newRow("double large") << F << 8 << "99999"
                                  << "100000";
    // Stored dates begin with the day, so raw bytes would put 31 after 01 here. The key has to
    // compare year, then month, then day.
    QTest::newRow("date across years") << D << 4 << "12-31-1999"
                                       << "01-01-2000";
    QTest::newRow("date month before day") << D << 4 << "01-31-2020"
                                           << "02-01-2020";
    QTest::newRow("date zero first") << D << 4 << ""
                                     << "01-01-0001";
}

void FieldCodecTest::keyOrderFollowsValues()
{
    QFETCH(int, type);
    QFETCH(int, width);
    QFETCH(QString, lower);
    QFETCH(QString, higher);
    const FieldDef f = field(FieldType(type), width);
    KeyDef key;
    // A key of one segment covering just the field under test, so the blanks in front of it play
    // no part in the order.
    key.segments = {{f.offset, f.width, f.type}};
    std::string a(size_t(width) + 2, ' '), b = a;
    QVERIFY(!writeField(f, a.data(), lower.toStdString()));
    QVERIFY(!writeField(f, b.data(), higher.toStdString()));
    QVERIFY(encodeKeyValue(key, a.data()) < encodeKeyValue(key, b.data()));
    // The sequence number orders equal values without disturbing the values' order.
    QVERIFY(withSequence(encodeKeyValue(key, a.data()), 999) < withSequence(encodeKeyValue(key, b.data()), 1));
    // The number needs more than 32 bits and has five different bytes, so a cut-off or swapped
    // byte would show.
    QCOMPARE(sequenceOf(withSequence(encodeKeyValue(key, a.data()), 0x0102030405ULL)), 0x0102030405ULL);
}

void FieldCodecTest::blankKeyValues()
{
    const RecordLayout &lines = *layoutForFile("InvLin.dat");
    std::string record(size_t(lines.recordLength), ' ');
    // Blanks alone would not make every kind of field empty: two blank bytes read as an integer
    // are 0x2020, not zero. clearField gives each field the empty form of its type.
    for (const FieldDef &f : lines.fields)
        clearField(f, record.data());
    QVERIFY(isBlankKeyValue(lines.keys[0], record.data()));
    // One filled segment is enough to make the key count as not blank, even while the other fields
    // stay cleared.
    QVERIFY(!writeField(lines.fields[1], record.data(), "1"));
    QVERIFY(!isBlankKeyValue(lines.keys[0], record.data()));
}

void FieldCodecTest::patterns_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    // '#' shows a digit only where the number has one, so the unused second decimal is dropped;
    // '0' shows a digit in any case. The point stays even with nothing around it, which is why
    // zero becomes "." below.
    QTest::newRow("2.5 ###.##") << 2.5 << "###.##"
                                << "2.5";
    QTest::newRow("3 ###.##") << 3.0 << "###.##"
                              << "3.";
    QTest::newRow("0.5 ###.##") << 0.5 << "###.##"
                                << ".5";
    QTest::newRow("0 ###.##") << 0.0 << "###.##"
                              << ".";
    QTest::newRow("2.5 ######.00") << 2.5 << "######.00"
                                   << "2.50";
    QTest::newRow("3 ######.00") << 3.0 << "######.00"
                                 << "3.00";
    QTest::newRow("0.5 ######.00") << 0.5 << "######.00"
                                   << ".50";
    QTest::newRow("0 ######.00") << 0.0 << "######.00"
                                 << ".00";
    QTest::newRow("half away from zero") << 2.675 << "#####.00"
                                         << "2.68";
    // 0.125 is exact in binary, so this is a true tie, and it moves away from zero to -.13 rather
    // than to the even -.12.
    QTest::newRow("half away negative") << -0.125 << "###.##"
                                        << "-.13";
    // Rounding must happen before the whole part is split off, or the carry from .999 would be
    // lost and 9 shown.
    QTest::newRow("carry into whole") << 9.999 << "#####.00"
                                      << "10.00";
    // The pattern sets a minimum layout, not a limit: whole digits beyond its three places are
    // still shown.
    QTest::newRow("more digits than pattern") << 1234567.0 << "###.##"
                                              << "1234567.";
    QTest::newRow("grouping") << 1234567.891 << "###,###,###.00"
                              << "1,234,567.89";
    QTest::newRow("grouping small") << 12.0 << "###,###,###.00"
                                    << "12.00";
    // The sign is decided after rounding, so a value that rounds to zero shows no minus.
    QTest::newRow("negative rounds to zero") << -0.001 << "###.##"
                                             << ".";
    QTest::newRow("leading zero digit") << 0.5 << "0.00"
                                        << "0.50";
}

void FieldCodecTest::patterns()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(formatWithPattern(value, pattern.toStdString())), text);
}

// Amounts round on the decimal a person writes for them, not on the binary
// fraction below it: 0.7 x 19.95 is 13.965, whose double is 13.96499999...
void FieldCodecTest::amountsRoundAsWritten_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rounded"); // roundToDecimals to the pattern's decimals
    QTest::newRow("0.7 x 19.95") << 0.7 * 19.95 << "######.00"
                                 << "13.97" << 13.97;
    // The product is 1.495 as written, a tie at two places that must go up to 1.50 even if the
    // double lies slightly below it.
    QTest::newRow("1.3 x 1.15") << 1.3 * 1.15 << "######.00"
                                << "1.50" << 1.5;
    QTest::newRow("0.1 x 0.35") << 0.1 * 0.35 << "######.00"
                                << ".04" << 0.04;
    QTest::newRow("2.5 x 19.99") << 2.5 * 19.99 << "######.00"
                                 << "49.98" << 49.98;
    QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "######.00"
                               << ".30" << 0.3;
    QTest::newRow("2.675") << 2.675 << "######.00"
                           << "2.68" << 2.68;
    QTest::newRow("1.005") << 1.005 << "######.00"
                           << "1.01" << 1.01;
    QTest::newRow("0.125 to two places") << 0.125 << "###.##"
                                         << ".13" << 0.13;
    QTest::newRow("0.995 carries") << 0.995 << "######.00"
                                   << "1.00" << 1.0;
    QTest::newRow("1e-7 to cents") << 1e-7 << "######.00"
                                   << ".00" << 0.0;
    QTest::newRow("1e-7 to seven places") << 1e-7 << "0.0000000"
                                          << "0.0000001" << 1e-7;
    // 5e-8 is exactly half of the seventh decimal place, so it rounds up to 1e-7.
    QTest::newRow("5e-8 to seven places") << 5e-8 << "0.0000000"
                                          << "0.0000001" << 1e-7;
    QTest::newRow("-0.7 x 19.95") << -0.7 * 19.95 << "######.00"
                                  << "-13.97" << -13.97;
    QTest::newRow("-0.1 x 0.35") << -0.1 * 0.35 << "######.00"
                                 << "-.04" << -0.04;
    QTest::newRow("-2.675") << -2.675 << "######.00"
                            << "-2.68" << -2.68;
    QTest::newRow("-0.125") << -0.125 << "###.##"
                            << "-.13" << -0.13;
    QTest::newRow("-0.004 rounds to zero") << -0.004 << "######.00"
                                           << ".00" << 0.0;
    QTest::newRow("large amount") << 12345678.905 << "######.00"
                                  << "12345678.91" << 12345678.91;
    // The product is 2.4975. Rounding it to cents first would give 2.50 and then 3, so the
    // rounding has to be done in a single step.
    QTest::newRow("whole pattern") << 2.5 * 0.999 << "###"
                                   << "2" << 2.0;
    QTest::newRow("0.7 x 3.5 to one place") << 0.7 * 3.5 << "#.#"
                                            << "2.5" << 2.5;
    QTest::newRow("whole half up") << 2.5 << "###"
                                   << "3" << 3.0;
    // 15 digits of the largest double round up beyond it: the value stays (found by fuzz_number_pattern).
    QTest::newRow("largest double") << DBL_MAX << "0"
                                    << "179769313486232" + QString(294, '0') << DBL_MAX;
    // The 15 digits and 294 zeros make the 309 whole digits of the largest double. Shown text may
    // go past that limit, but a returned double cannot, so roundToDecimals gives the value back.
    QTest::newRow("largest double, negative") << -DBL_MAX << "0.0"
                                              << "-179769313486232" + QString(294, '0') + ".0" << -DBL_MAX;
}

void FieldCodecTest::amountsRoundAsWritten()
{
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, text);
    QFETCH(double, rounded);
    QCOMPARE(QString::fromStdString(formatWithPattern(value, pattern.toStdString())), text);
    // Decimals are the characters after the point: "######.00" has 9 characters with the point at
    // index 6, giving 9 - 6 - 1 = 2. A pattern without a point rounds to whole numbers.
    const int decimals = pattern.contains('.') ? int(pattern.size() - pattern.indexOf('.') - 1) : 0;
    // The result is checked with == because QCOMPARE on doubles tolerates a small relative
    // difference. As == also treats 0.0 and -0.0 as equal, the sign is checked separately.
    const double actual = roundToDecimals(value, decimals);
    // Exactly the double of the rounded decimal, and zero without a sign.
    QVERIFY2(actual == rounded && std::signbit(actual) == std::signbit(rounded),
             qPrintable(QString::number(actual, 'g', 17) + " expected " + QString::number(rounded, 'g', 17)));
}

// What the program shows of an amount, typed back into its field, stores the
// amount shown: each display pattern the program uses, on the fields that
// show through it (the grids' "#####.00", the search window's
// "###,###,###.00" which stays on the record it filled, the CSV's "0.00").
void FieldCodecTest::shownAmountsReadBack_data()
{
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    // The values cover zero, amounts below one, both sides of the first comma (999.99 and 1000), a
    // second comma and negatives.
    const QList<double> values{0, 0.5, 7, 12.3, 999.99, 1000, 1234.5, 65432.1, 999999.99, 1234567.89, -1234.5, -0.25};
    // File and field name share one column, separated by a blank that the test splits on. Three
    // fields, three patterns and twelve values make 108 rows.
    for (const char *field : {"InvLin.dat ItemPrice", "InvLin.dat ItemQty", "Product.dat ProductCost"})
        for (const char *pattern : {"#####.00", "###,###,###.00", "0.00"})
            for (double value : values)
                QTest::addRow("%s %s %s", field, pattern, qPrintable(QString::number(value, 'f', 2)))
                    << field << pattern << value;
    QTest::newRow("whole grouped, CompanyNumber") << "Company.dat CompanyNumber"
                                                  << "###,###" << 12345.0;
    QTest::newRow("whole grouped negative, CompanyNumber") << "Company.dat CompanyNumber"
                                                           << "###,###" << -1234.0;
}

void FieldCodecTest::shownAmountsReadBack()
{
    QFETCH(QString, fieldName);
    QFETCH(QString, pattern);
    QFETCH(double, value);
    const QStringList fileAndField = fieldName.split(' ');
    const RecordLayout *found = layoutForFile(fileAndField[0].toStdString());
    QVERIFY(found);
    const RecordLayout &layout = *found;
    const FieldDef &f = layout.fields[size_t(layout.fieldIndex(fileAndField[1].toStdString()))];
    const std::string shown = formatWithPattern(value, pattern.toStdString());
    std::string record(size_t(layout.recordLength), '\0');
    const auto problem = writeField(f, record.data(), shown);
    QVERIFY2(!problem, problem ? problem->c_str() : "");
    QVERIFY(textFitsField(f, shown));
    const int decimals = pattern.contains('.') ? int(pattern.size() - pattern.indexOf('.') - 1) : 0;
    // The field can hold no more than was shown, so the expected value is the rounded one: with no
    // decimals in the pattern, a fraction would be gone.
    const double expected = roundToDecimals(value, decimals);
    const double stored = *numericField(f, record.data());
    // A single keeps about seven digits, so 1234567.89 is stored as 1234567.875. Comparing as
    // float applies the same loss to the expected value.
    if (f.type == FieldType::Float && f.width == 4)
        QCOMPARE(float(stored), float(expected));
    else
        QCOMPARE(stored, expected);
    // The same text without its grouping stores the same bytes.
    std::string ungrouped = shown;
    std::erase(ungrouped, ',');
    // This record starts from the same zero bytes as the first one, so the two can be compared
    // whole.
    std::string again(size_t(layout.recordLength), '\0');
    QVERIFY(!writeField(f, again.data(), ungrouped));
    QCOMPARE(bytes(again), bytes(record));
}

void FieldCodecTest::layoutsMatchTheirRecordLengths()
{
    for (const RecordLayout &layout : allLayouts()) {
        // Holds the end of the fields seen so far, which is where the next one must start.
        // Changing a width therefore means moving every later offset and the record length with
        // it.
        int end = 0;
        for (const FieldDef &f : layout.fields) {
            QCOMPARE(f.offset, end); // fields follow each other without gaps
            end += f.width;
        }
        QCOMPARE(end, layout.recordLength);
    }
    // A layout is found by file name alone, whatever the directory and letter case.
    QCOMPARE(layoutForFile("/some/where/invhdr.DAT")->table, std::string("InvHdr"));
    // An unknown file gives a null pointer, so callers must check before using the result, as
    // shownAmountsReadBack does.
    QVERIFY(!layoutForFile("Other.dat"));
    QCOMPARE(QString::fromStdString(layoutForFile("InvLin.dat")->keyDescription(0)), QString("InvNo + ItemLineNum"));
}

// This main creates no GUI application, so the tests run without a display. The moc output is
// included below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(FieldCodecTest)
#include "test_field_codec.moc"
