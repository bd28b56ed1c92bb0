// Storing meets a fault the user cannot help (a full disk, a file or folder
// that may not be written, another program's lock, a folder taken away, a
// file replaced): each page says so in words, and no stored record changes.
#include "CompanyPage.h"
#include "GridDriving.h"
#include "HeaderPage.h"
#include "InjectedFaults.h"
#include "LineItemsPage.h"
#include "MainWindowSteps.h"
#include "ProductsPage.h"
#include "RecordFile.h"
#include "SeekpaneTestSupport.h"
#include "WorkspaceFixture.h"

#include <QAbstractButton>
#include <QTabWidget>
#include <QtTest>

#include <sqlite3.h>

namespace {

const QString DiskFull = "disk full";
const QString ReadOnlyFile = "record file read-only";
const QString Locked = "record file locked";

// Every record of a file, in the order of its first key, as bytes.
QList<QByteArray> storedRecords(const QString &path, const char *file)
{
    records::RecordFile records(*records::layoutForFile(file), path.toStdString());
    QList<QByteArray> all;
    std::string record;
    for (int s = records.getFirst(0, record); s == 0; s = records.getNext(0, record))
        all << QByteArray::fromStdString(record);
    return all;
}

QByteArray bytesOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

} // namespace

class StorageFaultsTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    void init()
    {
        startAfresh();
        fillFolder();
    }
    void cleanup()
    {
        m_window.reset();
        records::setLockWaitMs(records::DefaultLockWaitMs);
        QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void storingMeetsAFault_data();
    void storingMeetsAFault();
    void startingWithAReadOnlyFolder_data();
    void startingWithAReadOnlyFolder();
    void folderRemovedWhileTheProgramRuns_data();
    void folderRemovedWhileTheProgramRuns();
    void replacedRecordFileIsRefused_data();
    void replacedRecordFileIsRefused();

private:
    // Invoice 1001 with one line, a company and two products.
    void fillFolder()
    {
        auto headers = object("InvHdr.dat");
        headers->SetFieldValue("ShipName", "Bayside Marina");
        headers->SetFieldValue("InvNumber", "1001");
        headers->Insert();
        QCOMPARE(headers->Status(), 0);
        addLine("1001", 1, "A1", "2", "10");
        addCompany(1, "Harbor Street Supply");
        support::makeProducts(*m_dir, 2);
    }
    static const char *fileOf(const QString &page)
    {
        return page == "header" ? "InvHdr.dat"
            : page == "company" ? "Company.dat"
            : page == "line"    ? "InvLin.dat"
                                : "Product.dat";
    }
    // Changes one field of the page's first record and stores it as the user does.
    void storeAChange(const QString &page)
    {
        frmInvoices &w = window();
        if (page == "header") {
            w.tab1()->setCurrentIndex(1);
            w.invoice().pages()->setCurrentIndex(0);
            w.invoice().header().cmdBtr()[1]->click();
            w.invoice().header().page()->txtShip[1]->setText("Changed");
            w.invoice().header().cmdBtr()[3]->click();
        } else if (page == "company") {
            w.tab1()->setCurrentIndex(0);
            w.company().cmdBtr2()[1]->click();
            w.company().companyPage()->txtComp[2]->setText("Changed");
            w.company().cmdBtr2()[3]->click();
        } else if (page == "line") {
            w.tab1()->setCurrentIndex(1);
            w.invoice().pages()->setCurrentIndex(1);
            griddriving::typeIntoCell(*w.invoice().lines().grid(), 1, LineItemsPage::QtyColumn, "7");
        } else {
            w.tab1()->setCurrentIndex(1);
            w.invoice().pages()->setCurrentIndex(2);
            griddriving::typeIntoCell(*w.invoice().products().grid(), 1, ProductsPage::DescriptionColumn, "Changed");
        }
    }
    // The changed field as the file holds it.
    QString storedChange(const QString &page)
    {
        auto records = object(fileOf(page));
        records->GetFirst();
        const char *field = page == "header" ? "ShipAttn"
            : page == "company"              ? "CompanyAttn"
            : page == "line"                 ? "ItemQty"
                                             : "ProductDescription";
        return records->FieldValue(field);
    }
};

void StorageFaultsTest::storingMeetsAFault_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message"); // exactly as shown, title "Error"
    QTest::addColumn<QString>("stored");  // what the retry stores once the fault is gone
    QTest::addColumn<int>("lockWait");    // ms; the header's row waits the program's own time out
    const QMap<QString, QString> changed{
        {"header", "Changed"}, {"company", "Changed"}, {"line", "7"}, {"product", "Changed"}};
    for (const QString page : {"header", "company", "line", "product"}) {
        const bool grid = page == "line" || page == "product";
        auto row = [&](const QString &fault, const QString &buttonsSay, const QString &gridSays) {
            const bool realWait = fault == Locked && page == "header";
            QTest::addRow("%s, %s", qPrintable(page), qPrintable(fault))
                << page << fault << (grid ? gridSays : buttonsSay) << changed[page]
                << (realWait ? records::DefaultLockWaitMs : 50);
        };
        row(DiskFull, "The disk is full.  The record was not stored", "Error on insert.  Error number  18");
        row(Locked, "The record file is in use by another program.  Please try again",
            "Error on insert.  Error number  85");
        row(ReadOnlyFile, "The record file %1 is read-only.  The record was not stored",
            "Error on insert.  Error number  2");
    }
}

// The fault comes while the window is open (for a read-only file: before it
// opens the file); the record on file stays as it was, and once the fault is
// gone the same change is stored.
void StorageFaultsTest::storingMeetsAFault()
{
    QFETCH(QString, page);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(QString, stored);
    QFETCH(int, lockWait);
    records::setLockWaitMs(lockWait); // taken by each file as the window opens it
    const QString path = m_dir->filePath(fileOf(page));
    const QList<QByteArray> before = storedRecords(path, fileOf(page));
    QVERIFY(!before.isEmpty());

    std::unique_ptr<faults::WithoutRootOverride> ordinaryUser;
    if (fault == ReadOnlyFile) {
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
        ordinaryUser = std::make_unique<faults::WithoutRootOverride>();
        if (faults::canWrite(path, false))
            QSKIP("this test runs with a privilege no permission bit stops");
    }
    window();
    {
        std::unique_ptr<faults::FileSizeLimit> full;
        std::unique_ptr<faults::OtherProcessLock> lock;
        if (fault == DiskFull) {
            full = std::make_unique<faults::FileSizeLimit>(0);
            QVERIFY(full->active());
        } else if (fault == Locked) {
            lock = std::make_unique<faults::OtherProcessLock>(path);
            QVERIFY(lock->held());
        }
        QElapsedTimer waited;
        waited.start();
        storeAChange(page);
        if (lock) // the store waited for the lock as long as it was told to, then gave up
            QVERIFY2(waited.elapsed() >= lockWait, qPrintable(QString::number(waited.elapsed())));
    }
    QCOMPARE(m_dialogs.messages(), QStringList{QString(message).replace("%1", path)});
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    QCOMPARE(storedRecords(path, fileOf(page)), before);

    // The fault is gone: the change the user made is stored.
    m_dialogs.shown.clear();
    if (ordinaryUser) {
        ordinaryUser.reset();
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        m_window.reset(); // the program is started again to write the file
    }
    storeAChange(page);
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(storedChange(page), stored);
}

void StorageFaultsTest::startingWithAReadOnlyFolder_data()
{
    QTest::addColumn<bool>("withFiles");
    QTest::newRow("files there") << true;
    QTest::newRow("first start") << false;
}

// The folder may not be written, so neither the files' logs nor new files can
// be made: start-up says so once for each file and nothing changes.
void StorageFaultsTest::startingWithAReadOnlyFolder()
{
    QFETCH(bool, withFiles);
    if (!withFiles)
        for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files))
            QVERIFY(QFile::remove(m_dir->filePath(name)));
    QMap<QString, QByteArray> before;
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files))
        before[name] = bytesOf(m_dir->filePath(name));
    QVERIFY(QFile::setPermissions(m_dir->path(), QFile::ReadOwner | QFile::ExeOwner));
    faults::WithoutRootOverride ordinaryUser;
    if (faults::canWrite(m_dir->path(), true))
        QSKIP("this test runs with a privilege no permission bit stops");
    window();
    QCOMPARE(m_dialogs.shown.size(), 1);
    QStringList expected;
    for (const char *file : {"Product.dat", "Company.dat", "InvHdr.dat", "InvLin.dat", "CompExt.dat", "Customer.dat"})
        expected << QStringLiteral("The record file %1 cannot be opened: its folder cannot be written.")
                        .arg(m_dir->filePath(file));
    QCOMPARE(m_dialogs.shown[0].text, expected.join("\n\n"));
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    storeAChange("header");
    QCOMPARE(m_dialogs.messages().mid(1), QStringList{"File is not open"});
    ordinaryUser.restore();
    m_window.reset();
    QMap<QString, QByteArray> after;
    for (const QString &name : QDir(m_dir->path()).entryList(QDir::Files))
        after[name] = bytesOf(m_dir->filePath(name));
    QCOMPARE(after, before);
}

void StorageFaultsTest::folderRemovedWhileTheProgramRuns_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("message"); // %1 the record file
    const QString gone = "The record file %1 was removed or replaced while the program ran.  The record was not "
                         "stored";
    QTest::newRow("header") << "header" << gone;
    QTest::newRow("company") << "company" << gone;
    QTest::newRow("line") << "line"
                          << "Error on insert.  Error number  2";
    QTest::newRow("product") << "product"
                             << "Error on insert.  Error number  2";
}

// A write into a file nobody can find any more would be lost without a word.
void StorageFaultsTest::folderRemovedWhileTheProgramRuns()
{
    QFETCH(QString, page);
    QFETCH(QString, message);
    window();
    QVERIFY(QDir(m_dir->path()).removeRecursively());
    storeAChange(page);
    QCOMPARE(m_dialogs.messages(), QStringList{QString(message).replace("%1", m_dir->filePath(fileOf(page)))});
    QVERIFY(!QFileInfo::exists(m_dir->path())); // nothing is written to a folder made again
}

void StorageFaultsTest::replacedRecordFileIsRefused_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("message"); // %1 the file; empty: none shown
    QTest::newRow("foreign database") << "foreign"
                                      << "The file %1 is not a record file of this program.";
    QTest::newRow("text file") << "text"
                               << "The file %1 is not a record file of this program (file is not a database).";
    QTest::newRow("empty file") << "empty"
                                << "";
    QTest::newRow("cut in half") << "half"
                                 << "The record file %1 is damaged (database disk image is malformed).";
}

// InvHdr.dat replaced between two runs: the program refuses it with the
// reason and leaves its bytes alone; an empty file holds nothing to lose and
// is used as a new one.
void StorageFaultsTest::replacedRecordFileIsRefused()
{
    QFETCH(QString, replacement);
    QFETCH(QString, message);
    const QString path = m_dir->filePath("InvHdr.dat");
    if (replacement == "half") {
        auto headers = object("InvHdr.dat");
        for (int i = 0; i < 200; ++i) {
            headers->Clear();
            headers->SetFieldValue("ShipName", QString("Customer %1").arg(i));
            headers->Insert();
        }
    }
    const qint64 whole = QFileInfo(path).size();
    if (replacement == "half") {
        QFile f(path);
        QVERIFY(f.resize(whole / 2));
    } else {
        QVERIFY(QFile::remove(path));
    }
    if (replacement == "foreign") {
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TABLE notes(x); INSERT INTO notes VALUES('kept');", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    } else if (replacement != "half") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        if (replacement == "text")
            f.write(QByteArray("Invoice;Customer\n1001;Bayside Marina\n").repeated(100));
    }
    const QByteArray before = bytesOf(path);
    window();
    if (message.isEmpty()) {
        QCOMPARE(m_dialogs.messages(), QStringList());
        QCOMPARE(window().invoice().InvHdr().open(), 0);
        return;
    }
    QCOMPARE(m_dialogs.messages(), QStringList{QString(message).replace("%1", path)});
    QCOMPARE(window().invoice().InvHdr().Status(), 3);
    storeAChange("header");
    QCOMPARE(m_dialogs.messages().mid(1), QStringList{"File is not open"});
    m_window.reset();
    QCOMPARE(bytesOf(path), before);
}

QTEST_MAIN(StorageFaultsTest)
#include "test_storage_faults.moc"
