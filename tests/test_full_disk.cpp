// A record file on a disk that really fills up: every write that finds no
// room answers 18 with the same words, whether SQLite must make the file's
// log and its index first or finds them, nothing crashes, and every record
// stored before is there, in a sound file, once there is room again.
#include "InjectedFaults.h"
#include "IntegrityCheck.h"
#include "RecordFile.h"
#include "Status.h"
#include "StoreMessages.h"
#include "TestRecords.h"

#include <QtTest>

#include <map>

using namespace records;
using namespace testrecords;

namespace {

// Each trial leaves 0 to 48 KiB free: the log's index takes 32 KiB and SQLite
// grows it 4 KiB page by page, so every point where it can run out is met.
constexpr int MostFreeKiB = 48;
constexpr int DiskKiB = 8 * 1024;

using Stored = std::map<std::uint32_t, std::string>; // record by position

Stored recordsIn(const QString &path)
{
    RecordFile file(layoutOf("InvHdr.dat"), path.toStdString());
    Stored all;
    std::string record;
    for (int s = file.getFirst(0, record); s == status::Success; s = file.getNext(0, record))
        all[file.position()] = record;
    return all;
}

// A write stored (0) or refused for the full disk (18, with its words); nothing else.
bool storedOrDiskFull(int status, const RecordFile &file)
{
    return status == status::Success || (status == status::DiskFull && file.openError() == records::diskFull());
}

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT
private slots:
    void everyWriteWithoutRoomAnswersDiskFull_data();
    void everyWriteWithoutRoomAnswersDiskFull();

private:
    std::string nextHeader(const char *shipName = "Customer")
    {
        ++m_number;
        return makeRecord(layoutOf("InvHdr.dat"),
                          {{"InvNumber", std::to_string(m_number)}, {"ShipName", shipName + std::to_string(m_number)}});
    }
    int m_number = 1000;
};

void FullDiskTest::everyWriteWithoutRoomAnswersDiskFull_data()
{
    QTest::addColumn<bool>("madeWithRoom");
    QTest::newRow("file made while there was room") << true;
    QTest::newRow("file made on the full disk") << false;
}

// Each trial fills the disk, opens the file while no connection has it open
// (so SQLite makes its log and index anew), inserts until the disk is full,
// tries once more, and updates the first record; then gives the room back.
void FullDiskTest::everyWriteWithoutRoomAnswersDiskFull()
{
    QFETCH(bool, madeWithRoom);
    faults::SmallDisk disk(DiskKiB);
    if (!disk.problem().isEmpty())
        QSKIP(qPrintable("no small file system to fill: " + disk.problem()));
    const RecordLayout &layout = layoutOf("InvHdr.dat");
    const QString kept = disk.path() + "/InvHdr.dat";
    Stored stored;
    if (madeWithRoom) {
        RecordFile file(layout, kept.toStdString());
        for (int i = 0; i < 3; ++i) {
            const std::string header = nextHeader();
            QCOMPARE(file.insert(header), status::Success);
            stored[file.position()] = header;
        }
    }
    int updatesRefused = 0;
    for (int freeKiB = 0; freeKiB <= MostFreeKiB; ++freeKiB) {
        const QString path = madeWithRoom ? kept : disk.path() + QString("/InvHdr-%1.dat").arg(freeKiB);
        if (!madeWithRoom)
            stored.clear();
        QVERIFY(!QFileInfo::exists(path + "-wal") && !QFileInfo::exists(path + "-shm"));
        QVERIFY(disk.fillLeaving(freeKiB));
        {
            RecordFile file(layout, path.toStdString());
            int s = status::Success;
            for (int i = 0; s == status::Success && i < 1000; ++i) {
                const std::string header = nextHeader();
                s = file.insert(header);
                QVERIFY2(storedOrDiskFull(s, file),
                         qPrintable(
                             QString("%1 KiB free, insert: %2 %3").arg(freeKiB).arg(s).arg(file.openError().c_str())));
                if (s == status::Success)
                    stored[file.position()] = header;
            }
            QCOMPARE(s, status::DiskFull);
            const std::string again = nextHeader();
            s = file.insert(again);
            QVERIFY2(storedOrDiskFull(s, file),
                     qPrintable(QString("%1 KiB free, insert again: %2").arg(freeKiB).arg(s)));
            if (s == status::Success)
                stored[file.position()] = again;

            std::string first;
            s = file.getFirst(0, first);
            QVERIFY2(s == status::EndOfFile || storedOrDiskFull(s, file),
                     qPrintable(QString("%1 KiB free, read: %2").arg(freeKiB).arg(s)));
            if (s == status::Success) {
                const std::string changed = nextHeader("Changed ");
                std::string update = changed;
                s = file.update(update);
                QVERIFY2(storedOrDiskFull(s, file), qPrintable(QString("%1 KiB free, update: %2").arg(freeKiB).arg(s)));
                if (s == status::Success)
                    stored[file.position()] = changed;
                else
                    ++updatesRefused;
            }
            disk.makeRoom();
        }
        QVERIFY2(recordsIn(path) == stored, qPrintable(QString("%1 KiB free").arg(freeKiB)));
        QCOMPARE(integrityCheck(path), QString("ok"));
        if (!madeWithRoom)
            QVERIFY(QFile::remove(path));
    }
    // A file made on the full disk never had room to hold a record to update.
    if (madeWithRoom)
        QVERIFY2(updatesRefused > 0, "no update met the full disk");
}

QTEST_GUILESS_MAIN(FullDiskTest)
#include "test_full_disk.moc"
