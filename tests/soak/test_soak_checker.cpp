// The soak's checker on journals and books written by hand: each row a
// history the checker must accept, or one showing the fault it must name.
#include "SoakChecker.h"

#include <QtTest>

using namespace soak;

namespace {

// "H version number" or "L version number" per stored record.
StoredBooks booksOf(const QStringList &stored)
{
    StoredBooks books;
    for (const QString &line : stored) {
        // Splits at single spaces, so "L w2 N001" appends {"w2", "N001"} to the lines. The parts
        // are indexed unchecked, so each string needs all three.
        const QStringList parts = line.split(' ');
        (parts[0] == "H" ? books.headers : books.lines).push_back({parts[1].toStdString(), parts[2].toStdString()});
    }
    return books;
}

QStringList kindsOf(const Findings &findings)
{
    QStringList kinds;
    // Only the kinds are kept: rows name the fault they expect by kind, and a failed check prints
    // this list.
    for (const auto &[kind, list] : findings.problems)
        kinds << QString::fromStdString(kind);
    return kinds;
}

} // namespace

// QtTest pairs each test slot with the `_data` slot of the same name, calls that first and then
// runs the test once per row, so the two names must change together.
class SoakCheckerTest : public QObject {
    Q_OBJECT
private slots:
    void historyIsJudged_data();
    void historyIsJudged();
    void cutCopyIsJudged_data();
    void cutCopyIsJudged();
};

void SoakCheckerTest::historyIsJudged_data()
{
    QTest::addColumn<QStringList>("journal");
    QTest::addColumn<QStringList>("stored");
    QTest::addColumn<QString>("fault"); // empty: the history is sound

    // A B line announces an operation and the A line with the same number answers it: operation 1
    // inserts header N001 as version w1 from time 10 to 20, answered 0. A B without its A is an
    // operation cut short.
    const QStringList inserted{"B 1 HI N001 - w1 10", "A 1 0 0 - 20"};
    QTest::newRow("insert answered 0 and stored") << inserted << QStringList{"H w1 N001"} << "";
    QTest::newRow("insert answered 0, not stored") << inserted << QStringList{} << "lost write";
    QTest::newRow("insert killed in flight, not stored") << QStringList{"B 1 HI N001 - w1 10"} << QStringList{} << "";
    QTest::newRow("insert killed in flight, stored")
        << QStringList{"B 1 HI N001 - w1 10"} << QStringList{"H w1 N001"} << "";
    // The connection went with the commit: the write may be there or not.
    QTest::newRow("insert answered 2, not stored")
        << QStringList{"B 1 HI N001 - w1 10", "A 1 2 0 - 20"} << QStringList{} << "";
    // Answer 5 is a definite refusal, unlike answer 2 above, so finding w1 stored contradicts it.
    QTest::newRow("insert refused as a duplicate, stored")
        << QStringList{"B 1 HI N001 - w1 10", "A 1 5 0 - 20"} << QStringList{"H w1 N001"} << "write not refused";
    QTest::newRow("record nobody wrote") << inserted << QStringList{"H w1 N001", "L w9 N001"} << "never written";

    // An update's B line names the version it read, then the one it writes: w1 becomes w2.
    const QStringList updated = inserted + QStringList{"B 2 HU N001 w1 w2 30", "A 2 0 0 - 40"};
    QTest::newRow("update replaces the version it read") << updated << QStringList{"H w2 N001"} << "";
    // Answer 80 carries w2, the version found in place of the w1 that was read; w3 is never
    // stored, so nothing is lost.
    QTest::newRow("second update of one read refused")
        << updated + QStringList{"B 3 HU N001 w1 w3 35", "A 3 80 0 w2 50"} << QStringList{"H w2 N001"} << "";
    // Both answered 0 from the same read: one overwrote the other unseen.
    QTest::newRow("second update of one read answered 0")
        << updated + QStringList{"B 3 HU N001 w1 w3 35", "A 3 0 0 - 50"} << QStringList{"H w3 N001"} << "lost update";
    QTest::newRow("delete answered 0, still stored") << inserted + QStringList{"B 2 HD N001 w1 - 30", "A 2 0 0 - 40"}
                                                     << QStringList{"H w1 N001"} << "write not done";
    // Both inserts were answered 0 and both versions have a writer, so the shared N001 is the only
    // thing wrong.
    QTest::newRow("two headers with one number") << inserted + QStringList{"B 2 HI N001 - w2 30", "A 2 0 0 - 40"}
                                                 << QStringList{"H w1 N001", "H w2 N001"} << "duplicate number";

    // The line is written between 22 and 30; the rows below place the header's delete before or
    // after that.
    const QStringList withLine = inserted + QStringList{"B 2 LI N001 - w2 22", "A 2 0 0 - 30"};
    QTest::newRow("line taken by its header's delete")
        << withLine + QStringList{"B 3 HX N001 w1 - 50", "A 3 0 0 - 60"} << QStringList{} << "";
    // The delete has no answer, but the missing header shows that it took effect, which also
    // explains the missing line.
    QTest::newRow("line taken by a cut delete, header gone")
        << withLine + QStringList{"B 3 HX N001 w1 - 50"} << QStringList{} << "";
    // The header stays, so the cut delete never reached the lines.
    QTest::newRow("line gone, header stays after a cut delete")
        << withLine + QStringList{"B 3 HX N001 w1 - 50"} << QStringList{"H w1 N001"} << "header without its lines";
    QTest::newRow("line stays after its header's delete answered 0")
        << withLine + QStringList{"B 3 HX N001 w1 - 50", "A 3 0 0 - 60"} << QStringList{"L w2 N001"}
        << "line outlived its header";
    // The line's insert begins at 70, after the delete ended at 60, so the delete cannot have
    // taken it.
    QTest::newRow("line written after its header's delete stays")
        << inserted + QStringList{"B 3 HX N001 w1 - 50", "A 3 0 0 - 60", "B 4 LI N001 - w3 70", "A 4 0 0 - 80"}
        << QStringList{"L w3 N001"} << "";
    // The delete ended at 15, before the line's insert began at 22, so it cannot explain the loss.
    // Its entries stand later in the journal, so times must decide, not positions.
    QTest::newRow("line deleted before its header's delete began")
        << withLine + QStringList{"B 3 HX N001 w1 - 10", "A 3 0 0 - 15"} << QStringList{} << "lost write";

    QTest::newRow("read hands back a version nobody wrote")
        << QStringList{"B 1 HR N001 - - 10", "A 1 0 0 w7 20"} << QStringList{} << "read unwritten";
    // This row and the next share the answer 3; the field after it is 1 for the fault and 0 for
    // the accepted case.
    QTest::newRow("open at one instant answered 3")
        << QStringList{"O InvHdr.dat 3 1 the file is not ours"} << QStringList{} << "open at the same moment";
    QTest::newRow("open while the server is down answered 3")
        << QStringList{"O InvHdr.dat 3 0 no connection"} << QStringList{} << "";
}

void SoakCheckerTest::historyIsJudged()
{
    QFETCH(QStringList, journal);
    QFETCH(QStringList, stored);
    QFETCH(QString, fault);
    QTemporaryDir dir;
    QFile file(dir.filePath("w.log"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((journal.join('\n') + '\n').toUtf8());
    // Closing flushes Qt's buffer; readJournal opens the file by name and could otherwise find it
    // empty.
    file.close();
    Journal read;
    readJournal(file.fileName().toStdString(), "w", read);
    const Findings findings = checkHistory(read, booksOf(stored));
    // A sound history must yield no problem at all, while a faulty one may yield other kinds
    // beside the expected one.
    if (fault.isEmpty())
        QVERIFY2(findings.clean(), qPrintable(kindsOf(findings).join(", ")));
    else
        QVERIFY2(kindsOf(findings).contains(fault), qPrintable(kindsOf(findings).join(", ")));
}

void SoakCheckerTest::cutCopyIsJudged_data()
{
    QTest::addColumn<QStringList>("copy");
    QTest::addColumn<QString>("fault");
    QTest::newRow("whole copy") << QStringList{"H h1 N001", "L l1 N001", "L l2 N001", "H h2 N002"} << "";
    // Lines without their header are accepted in a cut copy; a header without all its lines is
    // not.
    QTest::newRow("cut before the headers") << QStringList{"L l1 N001"} << "";
    // Only N001 is at fault, for its missing l2: N002 has no lines in the source either.
    QTest::newRow("cut within the lines")
        << QStringList{"H h1 N001", "L l1 N001", "H h2 N002"} << "header without its lines";
    QTest::newRow("cut before the lines") << QStringList{"H h1 N001", "H h2 N002"} << "header without its lines";
    QTest::newRow("a record the source lacks")
        << QStringList{"H h1 N001", "L l1 N001", "L l2 N001", "L l3 N001"} << "copy holds more";
}

void SoakCheckerTest::cutCopyIsJudged()
{
    QFETCH(QStringList, copy);
    QFETCH(QString, fault);
    Findings findings;
    // The source is the same for each row: N001 with two lines and N002 with none.
    checkCutCopy(booksOf({"H h1 N001", "L l1 N001", "L l2 N001", "H h2 N002"}), booksOf(copy), "the copy", findings);
    if (fault.isEmpty())
        QVERIFY2(findings.clean(), qPrintable(kindsOf(findings).join(", ")));
    else
        QVERIFY2(kindsOf(findings).contains(fault), qPrintable(kindsOf(findings).join(", ")));
}

// The guiless main needs no display. The moc file is included below because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(SoakCheckerTest)
#include "test_soak_checker.moc"
