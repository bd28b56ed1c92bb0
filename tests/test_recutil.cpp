// recutil as its users run it: the real program over real record files, on
// disk and on a private PostgreSQL server, its backups checked byte for byte
// against records packed by hand from the documented layouts.
#include "LocalPgServer.h"
#include "RecordAccessObject.h"
#include "RecordFiles.h"
#include "RecordLayout.h"

#include <QtEndian>
#include <QtTest>

#include <sqlite3.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>

using Fields = QList<QPair<QString, QString>>;

namespace {

struct Result {
    int exitCode = -1; // -1: crashed or hung
    QByteArray out;
    QByteArray err;
};

Result recutil(const QStringList &args, const QString &workingDir = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDir);
    process.start(QStringLiteral(RECUTIL_PATH), args);
    Result result;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    if (process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

// Record bytes as the layouts document them.
QByteArray text(const char *utf8, int width)
{
    const QByteArray bytes(utf8);
    Q_ASSERT(bytes.size() <= width);
    return bytes + QByteArray(width - bytes.size(), ' ');
}
QByteArray blanks(int width) { return QByteArray(width, ' '); }
QByteArray zeros(int width) { return QByteArray(width, '\0'); }
// A product inserted from a cleared buffer: blank VAT category, a rate of 0,
// blank unit code and spare.
const QByteArray newProductTaxBytes = blanks(2) + zeros(8) + blanks(91);
template <typename T>
QByteArray littleEndian(T value)
{
    QByteArray bytes(sizeof(T), '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray int16(qint16 value) { return littleEndian(value); }
QByteArray float32(float value) { return littleEndian(std::bit_cast<quint32>(value)); }
QByteArray float64(double value) { return littleEndian(std::bit_cast<quint64>(value)); }
QByteArray date(int month, int day, int year)
{
    return QByteArray(1, char(day)) + char(month) + littleEndian(quint16(year));
}

QByteArray product(const char *key, const char *description = "Part")
{
    return text(key, 30) + text(description, 60) + text("EA", 10) + float32(1) + float32(2) + blanks(101);
}

// The unformatted sequential form of `records`.
QByteArray sequential(const QList<QByteArray> &records)
{
    QByteArray bytes;
    for (const QByteArray &record : records)
        bytes += QByteArray::number(record.size()) + ',' + record + "\r\n";
    return bytes + '\x1a';
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot be read)");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Inserts each record through the record-access object, as the program's forms do.
void insertRecords(const QString &path, const QList<Fields> &list)
{
    const records::RecordLayout *layout = records::layoutForFile(path.toStdString());
    QVERIFY(layout);
    RecordAccessObject file(*layout, path);
    QCOMPARE(file.open(), 0);
    for (const Fields &fields : list) {
        file.Clear();
        for (const auto &[name, value] : fields)
            file.SetFieldValue(name, value);
        file.Insert();
        QCOMPARE(file.Status(), 0);
    }
}

// Products with these keys and nothing else, in this order.
void insertProducts(const QString &path, const QStringList &keys)
{
    QList<Fields> products;
    for (const QString &key : keys)
        products.append({{"ProductKey", key}});
    insertRecords(path, products);
}

// The values of one field in the order `recutil dump` lists the records.
QStringList dumpColumn(const QString &path, const QString &field, int key = 0)
{
    const Result dump = recutil({"dump", path, "--key", QString::number(key)});
    if (dump.exitCode != 0)
        return {"dump failed: " + QString::fromUtf8(dump.err)};
    QStringList values;
    for (const QString &line : QString::fromUtf8(dump.out).split('\n', Qt::SkipEmptyParts))
        for (const QString &pair : line.split('\t'))
            if (pair.startsWith(field + '='))
                values << pair.mid(field.size() + 1);
    return values;
}

// Starts `recutil load path PIPE`, PIPE a new named pipe in `folder`, and
// writes far more records into it than it holds, so the load is surely under
// way (waiting for the rest) when this returns the pipe's writing end.
int startLoadFromPipe(QProcess &load, const QString &path, const QString &folder)
{
    const QString pipe = QDir(folder).filePath("in.sav");
    if (::mkfifo(pipe.toUtf8().constData(), 0600) != 0)
        return -1;
    load.start(QStringLiteral(RECUTIL_PATH), {"load", path, pipe});
    if (!load.waitForStarted())
        return -1;
    const int fd = ::open(pipe.toUtf8().constData(), O_WRONLY); // waits for recutil to open it
    QByteArray part;
    for (int i = 0; i < 20000; ++i)
        part += "209," + product(("P" + QByteArray::number(i)).constData()) + "\r\n";
    for (qsizetype at = 0; fd >= 0 && at < part.size();) {
        const ssize_t written = ::write(fd, part.constData() + at, size_t(part.size() - at));
        if (written <= 0)
            return -1;
        at += written;
    }
    QTest::qWait(200); // recutil inserts what it read, then waits for more
    return fd;
}

// How the file keeps its changes safe, as the next program to open it finds it.
QByteArray journalMode(const QString &path)
{
    RecordAccessObject file(*records::layoutForFile(path.toStdString()), path);
    file.open(); // recovers an interrupted load
    sqlite3 *db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt *statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
    const QByteArray mode = sqlite3_step(statement) == SQLITE_ROW
        ? reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))
        : "?";
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return mode;
}

bool mentionsRecord(const QByteArray &message, int number)
{
    return QString::fromUtf8(message).contains(QRegularExpression(QStringLiteral("\\brecord %1\\b").arg(number)));
}

// One message on one line.
bool isOneLine(const QByteArray &message) { return message.endsWith('\n') && message.count('\n') == 1; }

// Every file of a folder with its bytes.
QMap<QString, QByteArray> snapshot(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readFile(path));
    }
    return files;
}

const QStringList allFileNames{"Product.dat", "Company.dat", "InvHdr.dat",  "InvLin.dat",
                               "InvNum.dat",  "CompExt.dat", "Customer.dat"};

// All seven record files of a data folder, with duplicate key values, blank
// values of a key whose blanks repeat and text beyond ASCII.
void fillDataFolder(const QString &folder)
{
    insertRecords(folder + "/Product.dat",
                  {{{"ProductKey", "NUT"}, {"ProductDescription", "Fastener"}},
                   {{"ProductKey", "BOLT"}, {"ProductDescription", "Fastener"}, {"ProductCost", "0.35"}},
                   {{"ProductKey", "ÄPFEL"}, {"ProductDescription", "Äpfel – 1 kg"}}});
    insertRecords(folder + "/Company.dat",
                  {{{"CompanyNumber", "2"}, {"CompanyName", "Zweigstelle Köln"}},
                   {{"CompanyNumber", "1"}, {"CompanyName", "Main office"}}});
    insertRecords(folder + "/InvHdr.dat",
                  {{{"ShipName", "Zeta"}, {"InvNumber", "INV-2"}},
                   {{"ShipName", "Acme"}, {"InvDate", "01-01-2024"}},
                   {{"ShipName", "Acme"}, {"CustName", "Zoë"}, {"InvNumber", "INV-1"}}});
    insertRecords(folder + "/InvLin.dat",
                  {{{"InvNo", "INV-2"}, {"ItemLineNum", "1"}, {"ItemKey", "NUT"}},
                   {{"InvNo", "INV-1"}, {"ItemLineNum", "1"}, {"ItemKey", "B"}},
                   {{"InvNo", "INV-1"}, {"ItemLineNum", "1"}, {"ItemKey", "A"}},
                   {{"InvNo", "INV-1"}, {"ItemLineNum", "-5"}, {"ItemPrice", "0.1"}}});
    insertRecords(folder + "/InvNum.dat",
                  {{{"InvNo", "INV-2"}, {"IssuedOn", "01-02-2024"}, {"IssuedAs", "M"}}, {{"InvNo", "INV-1"}}});
    insertRecords(folder + "/CompExt.dat",
                  {{{"CompanyNumber", "2"},
                    {"LegalName", "Zweigstelle Köln GmbH & Co. KG"},
                    {"InvoiceLanguage", "de"},
                    {"PaperSize", "A4"}},
                   {{"CompanyNumber", "1"}, {"LegalName", "Main office Ltd."}}});
    insertRecords(folder + "/Customer.dat",
                  {{{"CustNumber", "C-2"}, {"CustName", "Zoë"}, {"CountryCode", "DE"}, {"VatId", "DE123456789"}},
                   {{"CustNumber", "C-1"}, {"CustName", "Zoë"}, {"Email", "zoe@example.com"}}});
}

// What `recutil stat` shows for a new, empty file of this name.
QByteArray statOfANewFile(const QString &name)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    const Result create = recutil({"create", path});
    return create.exitCode == 0 ? recutil({"stat", path}).out : "create failed: " + create.err;
}

// What `recutil save` writes for a record file, or why it failed.
QByteArray savedBytes(const QString &location, const QString &folder)
{
    const QString out = QDir(folder).filePath("saved.sav");
    QFile::remove(out);
    const Result save = recutil({"save", location, out});
    return save.exitCode == 0 ? readFile(out) : "save failed: " + save.err;
}

// Runs `recutil copy source dest` and kills it (SIGKILL) at the moment named:
// the copy stops itself there and says so (a kill could not hit the moment
// reliably); the kill is a real one.
void killCopyAt(const QString &stopBefore, const QString &source, const QString &dest)
{
    QProcess cut;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("RECUTIL_COPY_STOP_BEFORE", stopBefore);
    cut.setProcessEnvironment(environment);
    cut.setReadChannel(QProcess::StandardError);
    cut.start(QStringLiteral(RECUTIL_PATH), {"copy", source, dest});
    QByteArray said;
    while (!said.endsWith('\n') && cut.waitForReadyRead(30000))
        said += cut.readAllStandardError();
    QVERIFY2(said.contains("recutil: stopped before " + stopBefore.toUtf8()), said);
    QCOMPARE(::kill(pid_t(cut.processId()), SIGKILL), 0);
    QVERIFY(cut.waitForFinished(30000));
    QCOMPARE(cut.exitStatus(), QProcess::CrashExit);
}

} // namespace

class RecutilTest : public QObject {
    Q_OBJECT

    LocalPgServer m_server;
    int m_databases = 0;

    // The address of a new, empty database on the test server; empty when it cannot be made.
    QString freshDatabase()
    {
        const QString name = QStringLiteral("copy%1").arg(++m_databases);
        QString error;
        if (!m_server.createDatabase(name, &error)) {
            qWarning("%s", qPrintable(error));
            return {};
        }
        return m_server.uri(name);
    }

    // Each record file of a data folder as `recutil save` gives it back (or
    // why it could not, "does not exist" among others).
    QMap<QString, QByteArray> savedFiles(const QString &dataFolder, const QString &scratch)
    {
        QMap<QString, QByteArray> files;
        for (const QString &name : allFileNames)
            files.insert(name, savedBytes(dataFolder + "/" + name, scratch));
        return files;
    }

    // Nothing a copy writes before putting files in place is left at `dest`.
    bool nothingStagedIn(const QString &dest)
    {
        if (dest.startsWith("postgresql://")) {
            QString error;
            return m_server.runSql("DO $$ BEGIN IF EXISTS (SELECT 1 FROM pg_namespace WHERE nspname LIKE '%.copying')"
                                   " THEN RAISE EXCEPTION 'staged files left'; END IF; END $$",
                                   &error, QUrl(dest).path().mid(1));
        }
        const QStringList entries = QDir(dest).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        for (const QString &entry : entries)
            if (!allFileNames.contains(entry.section('-', 0, 0)))
                return false;
        return true;
    }

private slots:
    // One server for the whole program; each test that writes to it takes a database of its own.
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void cleanupTestCase()
    {
        QString error;
        QVERIFY2(m_server.stop(&error), qPrintable(error));
    }

    void createThenStatShowsLayout_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("expected");
        const QString product = "Record length: 209\n"
                                "Page size: 1024\n"
                                "Records: 0\n"
                                "Damaged records: 0\n"
                                "Key 0: duplicates=no modifiable=yes\n"
                                "  Segment 1: position 1, length 30, STRING\n"
                                "Key 1: duplicates=yes modifiable=yes\n"
                                "  Segment 1: position 31, length 60, STRING\n";
        QTest::newRow("Product") << "Product.dat" << product;
        QTest::newRow("Product, other letter case") << "pRODUCT.DAT" << product;
        QTest::newRow("Company") << "Company.dat"
                                 << "Record length: 1038\n"
                                    "Page size: 4096\n"
                                    "Records: 0\n"
                                    "Damaged records: 0\n"
                                    "Key 0: duplicates=no modifiable=yes\n"
                                    "  Segment 1: position 1, length 2, INTEGER\n"
                                    "Key 1: duplicates=yes modifiable=yes\n"
                                    "  Segment 1: position 3, length 30, STRING\n"
                                    "Key 2: duplicates=yes modifiable=yes\n"
                                    "  Segment 1: position 63, length 30, STRING\n";
        QTest::newRow("InvHdr") << "InvHdr.dat"
                                << "Record length: 900\n"
                                   "Page size: 1024\n"
                                   "Records: 0\n"
                                   "Damaged records: 0\n"
                                   "Key 0: duplicates=yes modifiable=yes\n"
                                   "  Segment 1: position 1, length 40, STRING\n"
                                   "Key 1: duplicates=yes modifiable=yes\n"
                                   "  Segment 1: position 266, length 40, STRING\n"
                                   "Key 2: duplicates=no modifiable=yes blanks=repeat\n"
                                   "  Segment 1: position 516, length 30, STRING\n"
                                   "Key 3: duplicates=yes modifiable=yes\n"
                                   "  Segment 1: position 546, length 30, STRING\n"
                                   "Key 4: duplicates=yes modifiable=yes\n"
                                   "  Segment 1: position 636, length 4, DATE\n"
                                   "Key 5: duplicates=yes modifiable=yes\n"
                                   "  Segment 1: position 640, length 30, STRING\n";
        QTest::newRow("InvLin") << "InvLin.dat"
                                << "Record length: 243\n"
                                   "Page size: 1024\n"
                                   "Records: 0\n"
                                   "Damaged records: 0\n"
                                   "Key 0: duplicates=yes modifiable=yes\n"
                                   "  Segment 1: position 1, length 30, STRING\n"
                                   "  Segment 2: position 31, length 2, INTEGER\n";
        QTest::newRow("InvNum") << "InvNum.dat"
                                << "Record length: 60\n"
                                   "Page size: 1024\n"
                                   "Records: 0\n"
                                   "Damaged records: 0\n"
                                   "Key 0: duplicates=no modifiable=yes\n"
                                   "  Segment 1: position 1, length 30, STRING\n";
        QTest::newRow("CompExt") << "CompExt.dat"
                                 << "Record length: 640\n"
                                    "Page size: 1024\n"
                                    "Records: 0\n"
                                    "Damaged records: 0\n"
                                    "Key 0: duplicates=no modifiable=yes\n"
                                    "  Segment 1: position 1, length 2, INTEGER\n";
        QTest::newRow("Customer") << "Customer.dat"
                                  << "Record length: 800\n"
                                     "Page size: 1024\n"
                                     "Records: 0\n"
                                     "Damaged records: 0\n"
                                     "Key 0: duplicates=no modifiable=yes\n"
                                     "  Segment 1: position 1, length 15, STRING\n"
                                     "Key 1: duplicates=yes modifiable=yes\n"
                                     "  Segment 1: position 16, length 40, STRING\n";
    }

    void createThenStatShowsLayout()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);

        const Result created = recutil({"create", path});
        QCOMPARE(created.exitCode, 0);
        QCOMPARE(created.err, QByteArray());
        QVERIFY(QFile::exists(path));

        const Result stat = recutil({"stat", path});
        QCOMPARE(stat.err, QByteArray());
        QCOMPARE(stat.exitCode, 0);
        QCOMPARE(QString::fromUtf8(stat.out), expected);
    }

    void createLeavesExistingFileAlone()
    {
        QTemporaryDir dir;
        const QString textFile = dir.filePath("Product.dat");
        writeFile(textFile, "my notes, not records\n");
        Result created = recutil({"create", textFile});
        QCOMPARE(created.exitCode, 1);
        QVERIFY(created.err.contains(textFile.toUtf8()));
        QCOMPARE(readFile(textFile), QByteArray("my notes, not records\n"));

        const QString recordFile = dir.filePath("InvNum.dat");
        insertRecords(recordFile, {{{"InvNo", "1001"}}});
        if (QTest::currentTestFailed())
            return;
        created = recutil({"create", recordFile});
        QCOMPARE(created.exitCode, 1);
        QVERIFY(isOneLine(created.err));
        QCOMPARE(dumpColumn(recordFile, "InvNo"), QStringList{"1001"});
    }

    void saveWritesRecordBytes_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QList<Fields>>("inserted");
        QTest::addColumn<QByteArray>("expected");

        // Inserted out of key order: the backup follows key 0.
        const QByteArray bolt = text("BOLT", 30) + text("Hex bolt M8 – zinc", 60) + text("BOX", 10) + float32(100)
            + float32(0.1f) + newProductTaxBytes;
        const QByteArray widget = text("WIDGET", 30) + text("Blue widget", 60) + text("EA", 10) + float32(12.5f)
            + float32(-3.25f) + newProductTaxBytes;
        QTest::newRow("Product") << "Product.dat"
                                 << QList<Fields>{{{"ProductKey", "WIDGET"},
                                                   {"ProductDescription", "Blue widget"},
                                                   {"ProductUOM", "EA"},
                                                   {"ProductQty", "12.5"},
                                                   {"ProductCost", "-3.25"}},
                                                  {{"ProductKey", "BOLT"},
                                                   {"ProductDescription", "Hex bolt M8 – zinc"},
                                                   {"ProductUOM", "BOX"},
                                                   {"ProductQty", "100"},
                                                   {"ProductCost", "0.1"}}}
                                 << QByteArray("209," + bolt + "\r\n" + "209," + widget + "\r\n" + "\x1a");

        // InvNo + ItemLineNum: line 2 before line 300 although 300's low byte is smaller.
        const QByteArray line2 = text("INV-1001", 30) + int16(2) + text("BOLT", 30) + text("Hex bolt", 50) + float32(3)
            + text("BOX", 10) + float64(0.35) + float64(0) + blanks(101);
        const QByteArray line300 = text("INV-1001", 30) + int16(300) + text("WASHER", 30) + text("Washer Ø8", 50)
            + float32(2.5f) + text("KG", 10) + float64(19.99) + float64(0) + blanks(101);
        const QByteArray lineMinus1 = text("INV-1000", 30) + int16(-1) + text("", 30) + text("Credit", 50) + float32(-1)
            + text("", 10) + float64(-85.125) + float64(0) + blanks(101);
        QTest::newRow("InvLin") << "InvLin.dat"
                                << QList<Fields>{{{"InvNo", "INV-1001"},
                                                  {"ItemLineNum", "300"},
                                                  {"ItemKey", "WASHER"},
                                                  {"ItemDesc", "Washer Ø8"},
                                                  {"ItemQty", "2.5"},
                                                  {"UnitMeasure", "KG"},
                                                  {"ItemPrice", "19.99"}},
                                                 {{"InvNo", "INV-1001"},
                                                  {"ItemLineNum", "2"},
                                                  {"ItemKey", "BOLT"},
                                                  {"ItemDesc", "Hex bolt"},
                                                  {"ItemQty", "3"},
                                                  {"UnitMeasure", "BOX"},
                                                  {"ItemPrice", "0.35"}},
                                                 {{"InvNo", "INV-1000"},
                                                  {"ItemLineNum", "-1"},
                                                  {"ItemDesc", "Credit"},
                                                  {"ItemQty", "-1"},
                                                  {"ItemPrice", "-85.125"}}}
                                << QByteArray("243," + lineMinus1 + "\r\n" + "243," + line2 + "\r\n" + "243," + line300
                                              + "\r\n" + "\x1a");

        const QByteArray acme = text("Acme Supply", 40)         // ShipName
            + blanks(40) + blanks(40) + blanks(40) + blanks(30) // ShipAttn, ShipAddr1, ShipAddr2, ShipCity
            + blanks(15) + blanks(15) + blanks(15) + blanks(30) // ShipState, ShipZip, ShipPhone, ShipCountry
            + text("Acme Supply", 40)                           // CustName
            + blanks(40) + blanks(40) + blanks(40) + blanks(30) // CustAttn, CustAddr1, CustAddr2, CustCity
            + blanks(15) + blanks(15) + blanks(30)              // CustState, CustPhone, CustCountry
            + text("INV-1002", 30) + blanks(30) + blanks(30) + text("Net 15", 30) // InvNumber .. Terms
            + date(3, 15, 2024)                                                   // InvDate at 635
            + blanks(30) + blanks(30) + blanks(15) + blanks(15) // JobNumber, SalesPerson, CustZip, CustNumber
            + zeros(4)                                          // DueDate at 729: no date
            + blanks(153)                                       // DocumentType .. PrecedingInvoice
            + zeros(4) + zeros(4)                               // DeliveryDate at 886, PeriodEnd at 890: none
            + blanks(6);                                        // Spare
        const QByteArray baker = text("Bäcker & Söhne", 40) + blanks(40) + blanks(40) + blanks(40) + blanks(30)
            + blanks(15) + blanks(15) + blanks(15) + blanks(30) + text("", 40) + blanks(40) + blanks(40) + blanks(40)
            + text("Köln", 30) + blanks(15) + blanks(15) + blanks(30) + text("", 30) + blanks(30) + blanks(30)
            + blanks(30) + date(12, 31, 1999) + text("JOB-5", 30) + blanks(30) + blanks(15) + blanks(15)
            + date(2, 29, 2024) + blanks(153) + date(3, 1, 2024) + date(3, 31, 2024) + blanks(6);
        QTest::newRow("InvHdr") << "InvHdr.dat"
                                << QList<Fields>{{{"ShipName", "Bäcker & Söhne"},
                                                  {"CustCity", "Köln"},
                                                  {"InvDate", "12-31-1999"},
                                                  {"JobNumber", "JOB-5"},
                                                  {"DueDate", "2/29/2024"},
                                                  {"DeliveryDate", "03-01-2024"},
                                                  {"PeriodEnd", "3/31/2024"}},
                                                 {{"ShipName", "Acme Supply"},
                                                  {"CustName", "Acme Supply"},
                                                  {"InvNumber", "INV-1002"},
                                                  {"Terms", "Net 15"},
                                                  {"InvDate", "03-15-2024"}}}
                                << QByteArray("900," + acme + "\r\n" + "900," + baker + "\r\n" + "\x1a");
    }

    void saveWritesRecordBytes()
    {
        QFETCH(QString, fileName);
        QFETCH(QList<Fields>, inserted);
        QFETCH(QByteArray, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        const QString out = dir.filePath("backup.sav");
        insertRecords(path, inserted);
        if (QTest::currentTestFailed())
            return;
        writeFile(out, "an older backup, replaced whole");

        const Result save = recutil({"save", path, out, "--force"});
        QCOMPARE(save.err, QByteArray());
        QCOMPARE(save.exitCode, 0);
        QCOMPARE(readFile(out), expected);
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());

        const Result stat = recutil({"stat", path});
        QVERIFY(stat.out.contains("\nRecords: " + QByteArray::number(inserted.size()) + "\n"));
    }

    void saveNeverTakesThePlaceOfAFile_data()
    {
        QTest::addColumn<QString>("out"); // in the folder holding Product.dat and InvLin.dat
        QTest::addColumn<bool>("force");
        QTest::addColumn<QString>("reason");
        QTest::newRow("an older backup") << "backup.sav" << false << "already exists";
        QTest::newRow("an empty file") << "empty.sav" << false << "already exists";
        QTest::newRow("another record file") << "InvLin.dat" << false << "already exists";
        QTest::newRow("another record file, forced") << "InvLin.dat" << true << "is a record file";
        QTest::newRow("a record file under another name, forced") << "lines.bak" << true << "is a record file";
        QTest::newRow("the file itself, forced") << "Product.dat" << true << "is a record file";
        QTest::newRow("a folder, forced") << "folder" << true << "is a folder";
    }

    // A save never replaces a file without being told, and never a record
    // file (known by its content, not its name): the file stays as it was.
    void saveNeverTakesThePlaceOfAFile()
    {
        QFETCH(QString, out);
        QFETCH(bool, force);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        insertProducts(dir.filePath("Product.dat"), {"BOLT", "NUT"});
        insertRecords(dir.filePath("InvLin.dat"), {{{"InvNo", "INV-1"}, {"ItemLineNum", "1"}, {"ItemKey", "BOLT"}}});
        if (QTest::currentTestFailed())
            return;
        QVERIFY(QFile::copy(dir.filePath("InvLin.dat"), dir.filePath("lines.bak")));
        writeFile(dir.filePath("backup.sav"), "an older backup");
        writeFile(dir.filePath("empty.sav"), {});
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        const QStringList linesBefore = dumpColumn(dir.filePath("InvLin.dat"), "ItemKey");
        const QMap<QString, QByteArray> before = snapshot(dir.path());

        QStringList args{"save", dir.filePath("Product.dat"), dir.filePath(out)};
        if (force)
            args << "--force";
        const Result save = recutil(args);
        QCOMPARE(save.exitCode, 1);
        QCOMPARE(save.out, QByteArray());
        QVERIFY2(isOneLine(save.err), save.err);
        QVERIFY2(save.err.contains(dir.filePath(out).toUtf8() + " " + reason.toUtf8()), save.err);
        QVERIFY2(save.err.contains("nothing was saved"), save.err);
        QCOMPARE(snapshot(dir.path()), before);
        QCOMPARE(dumpColumn(dir.filePath("InvLin.dat"), "ItemKey"), linesBefore);
    }

    // Told to, a save replaces a file that is not a record file, whole.
    void saveWithForceReplacesAFileThatIsNoRecordFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::newRow("an older backup") << QByteArray("209,an older, longer backup\r\n\x1a");
        QTest::newRow("an empty file") << QByteArray();
        QTest::newRow("a few bytes") << QByteArray("SQLite");
    }

    void saveWithForceReplacesAFileThatIsNoRecordFile()
    {
        QFETCH(QByteArray, before);
        QTemporaryDir dir;
        insertProducts(dir.filePath("Product.dat"), {"BOLT"});
        if (QTest::currentTestFailed())
            return;
        const QString out = dir.filePath("backup.sav");
        writeFile(out, before);

        const Result save = recutil({"save", "--force", dir.filePath("Product.dat"), out});
        QCOMPARE(save.err, QByteArray());
        QCOMPARE(save.exitCode, 0);
        QCOMPARE(readFile(out), sequential({text("BOLT", 30) + blanks(70) + zeros(8) + newProductTaxBytes}));
        QCOMPARE(QDir(dir.path()).entryList({"*.tmp"}, QDir::Files | QDir::Hidden), QStringList());
    }

    void saveLoadRoundTripIsByteExact_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QList<Fields>>("inserted");
        // Duplicate values, blank key 0 values, keys that leave blanks out,
        // and text beyond ASCII.
        QTest::newRow("Product") << "Product.dat"
                                 << QList<Fields>{{{"ProductKey", "NUT"}, {"ProductDescription", "Fastener"}},
                                                  {{"ProductKey", "BOLT"},
                                                   {"ProductDescription", "Fastener"},
                                                   {"ProductQty", "0.333"},
                                                   {"ProductCost", "1234567.5"}},
                                                  {{"ProductKey", ""}, {"ProductDescription", "Crème brûlée ☕ 5 €"}},
                                                  {{"ProductKey", "ÄPFEL"},
                                                   {"ProductUOM", "kg"},
                                                   {"ProductDescription", "Äpfel, rot – 1 kg"}}};
        QTest::newRow("InvLin") << "InvLin.dat"
                                << QList<Fields>{{{"InvNo", "INV-1"}, {"ItemLineNum", "1"}, {"ItemKey", "B"}},
                                                 {{"InvNo", "INV-1"}, {"ItemLineNum", "1"}, {"ItemKey", "A"}},
                                                 {{"InvNo", ""}, {"ItemDesc", "no invoice yet"}},
                                                 {{"InvNo", "INV-1"},
                                                  {"ItemLineNum", "-5"},
                                                  {"ItemDesc", "Größe XL – 日本"},
                                                  {"ItemPrice", "0.1"},
                                                  {"ItemTax", "0.07"},
                                                  {"ItemQty", "1.5"}}};
        QTest::newRow("InvHdr") << "InvHdr.dat"
                                << QList<Fields>{{{"ShipName", "Acme"}, {"InvDate", "01-01-2024"}},
                                                 {{"ShipName", "Acme"}, {"CustName", "Zoë"}},
                                                 {{"ShipName", ""}, {"InvNumber", "INV-9"}, {"DueDate", "02-29-2000"}}};
        QTest::newRow("Company") << "Company.dat"
                                 << QList<Fields>{{{"CompanyNumber", "2"}, {"CompanyName", "Zweigstelle Köln"}},
                                                  {{"CompanyNumber", "-1"}, {"CompanyName", "Archive"}},
                                                  {{"CompanyNumber", "1"},
                                                   {"CompanyName", "Main office"},
                                                   {"LBL-TTLDue", "Total due"}}};
        QTest::newRow("CompExt") << "CompExt.dat"
                                 << QList<Fields>{
                                        {{"CompanyNumber", "2"},
                                         {"LegalName", "Zweigstelle Köln GmbH & Co. KG"},
                                         {"InvoiceLanguage", "de"},
                                         {"PaperSize", "A4"},
                                         {"ExemptionText", "Steuerfrei nach § 4 Nr. 1b UStG – innergemeinschaftlich"}},
                                        {{"CompanyNumber", "-1"}, {"PaperSize", "Letter"}},
                                        {{"CompanyNumber", "1"}, {"InvoiceLanguage", "fr"}}};
        QTest::newRow("InvNum") << "InvNum.dat"
                                << QList<Fields>{{{"InvNo", "1002"}, {"IssuedOn", "12-10-2026"}, {"IssuedAs", "M"}},
                                                 {{"InvNo", "1001"}, {"IssuedOn", "02-29-2024"}, {"IssuedAs", "P"}},
                                                 {{"InvNo", "RE-ä"}}};
        QTest::newRow("Customer") << "Customer.dat"
                                  << QList<Fields>{{{"CustNumber", "C-2"},
                                                    {"CustName", "Müller GmbH"},
                                                    {"CustAddr1", "Hauptstraße 12"},
                                                    {"CountryCode", "DE"},
                                                    {"VatId", "DE123456789"},
                                                    {"Email", "rechnung@mueller.example"},
                                                    {"BuyerReference", "04011000-12345-03"}},
                                                   {{"CustNumber", "C-1"}, {"CustName", "Müller GmbH"}},
                                                   {{"CustNumber", ""}, {"CustName", "no number yet"}}};
    }

    void saveLoadRoundTripIsByteExact()
    {
        QFETCH(QString, fileName);
        QFETCH(QList<Fields>, inserted);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b"));
        const QString original = dir.filePath("a/" + fileName);
        const QString copy = dir.filePath("b/" + fileName); // made by load
        insertRecords(original, inserted);
        if (QTest::currentTestFailed())
            return;

        QCOMPARE(recutil({"save", original, dir.filePath("a.sav")}).exitCode, 0);
        const Result load = recutil({"load", copy, dir.filePath("a.sav")});
        QCOMPARE(load.err, QByteArray());
        QCOMPARE(load.exitCode, 0);
        QVERIFY(load.out.contains("Loaded " + QByteArray::number(inserted.size()) + " records"));
        QCOMPARE(recutil({"save", copy, dir.filePath("b.sav")}).exitCode, 0);
        QCOMPARE(readFile(dir.filePath("b.sav")), readFile(dir.filePath("a.sav")));

        const Result dumpOriginal = recutil({"dump", original});
        const Result dumpCopy = recutil({"dump", copy});
        QCOMPARE(dumpOriginal.exitCode, 0);
        QCOMPARE(dumpOriginal.out.count('\n'), inserted.size()); // no record left out
        QCOMPARE(dumpCopy.out, dumpOriginal.out);
    }

    void loadIsAllOrNothing_data()
    {
        QTest::addColumn<QStringList>("before"); // ProductKeys the file holds before the load
        QTest::addColumn<QList<QByteArray>>("input");
        QTest::addColumn<int>("rejected");
        QTest::addColumn<int>("status");
        QTest::newRow("duplicate key") << QStringList{}
                                       << QList<QByteArray>{product("BOLT"), product("NUT"),
                                                            product("BOLT", "second bolt"), product("WASHER")}
                                       << 3 << 5;
        QTest::newRow("duplicate of a stored key")
            << QStringList{"NUT", "PIN"} << QList<QByteArray>{product("BOLT"), product("NUT")} << 2 << 5;
        QTest::newRow("blank key twice") << QStringList{} << QList<QByteArray>{product(""), product("NUT"), product("")}
                                         << 3 << 5;
        QTest::newRow("record too short")
            << QStringList{"PIN"} << QList<QByteArray>{product("BOLT"), product("NUT").left(208), product("WASHER")}
            << 2 << 22;
        QTest::newRow("first record too long") << QStringList{} << QList<QByteArray>{product("BOLT") + ' '} << 1 << 22;
    }

    // A load that fails stores nothing: a file it created is gone again, a
    // file that was there holds what it held.
    void loadIsAllOrNothing()
    {
        QFETCH(QStringList, before);
        QFETCH(QList<QByteArray>, input);
        QFETCH(int, rejected);
        QFETCH(int, status);
        QTemporaryDir dir;
        const QString path = dir.filePath("Product.dat");
        if (!before.isEmpty())
            insertProducts(path, before);
        writeFile(dir.filePath("in.sav"), sequential(input));
        if (QTest::currentTestFailed())
            return;

        const Result load = recutil({"load", path, dir.filePath("in.sav")});
        QCOMPARE(load.exitCode, 1);
        QVERIFY2(isOneLine(load.err), load.err);
        QVERIFY2(load.err.contains(path.toUtf8()), load.err);
        QVERIFY2(mentionsRecord(load.err, rejected), load.err);
        QVERIFY2(load.err.contains("status " + QByteArray::number(status) + " "), load.err);
        QVERIFY2(load.err.contains("nothing was loaded"), load.err);
        if (before.isEmpty())
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.sav"});
        else
            QCOMPARE(dumpColumn(path, "ProductKey"), before);
    }

    // Stopped half-way (Ctrl-C, a polite kill or a hard one), a load leaves
    // the file as it was. The input comes through a pipe that the test fills
    // part of the way, so the load is surely under way when it stops.
    void interruptedLoadLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addColumn<QStringList>("before");
        const QStringList kept{"KEEP-1", "KEEP-2"};
        QTest::newRow("Ctrl-C") << SIGINT << kept;
        QTest::newRow("terminate") << SIGTERM << kept;
        QTest::newRow("kill") << SIGKILL << kept;
        // An empty file is filled under a rollback journal instead of its log.
        QTest::newRow("Ctrl-C, empty file") << SIGINT << QStringList{};
        QTest::newRow("kill, empty file") << SIGKILL << QStringList{};
    }

    void interruptedLoadLeavesTheFileAsItWas()
    {
        QFETCH(int, signal);
        QFETCH(QStringList, before);
        QTemporaryDir dir;
        const QString path = dir.filePath("Product.dat");
        insertProducts(path, before);
        if (QTest::currentTestFailed())
            return;

        QProcess load;
        const int fd = startLoadFromPipe(load, path, dir.path());
        QVERIFY(fd >= 0);
        QCOMPARE(::kill(pid_t(load.processId()), signal), 0);
        QVERIFY(load.waitForFinished(30000));
        ::close(fd);
        if (signal == SIGKILL) {
            QCOMPARE(load.exitStatus(), QProcess::CrashExit);
        } else {
            const QByteArray err = load.readAllStandardError();
            QCOMPARE(load.exitStatus(), QProcess::NormalExit);
            QCOMPARE(load.exitCode(), 1);
            QVERIFY2(err.contains("interrupted; nothing was loaded"), err);
        }
        QCOMPARE(dumpColumn(path, "ProductKey"), before);
        QCOMPARE(journalMode(path), QByteArray("wal"));
    }

    // While a load fills an empty file, another program opening it is told
    // the file is in use, and opens it once the load is done.
    void fileFilledByALoadIsInUseUntilTheLoadEnds()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Product.dat");
        insertProducts(path, {});
        QProcess load;
        const int fd = startLoadFromPipe(load, path, dir.path());
        QVERIFY(fd >= 0);

        RecordAccessObject reader(*records::layoutForFile("Product.dat"), path);
        QCOMPARE(reader.open(), 3);
        QVERIFY2(reader.openError().contains("is in use by another program"), qPrintable(reader.openError()));

        QCOMPARE(::write(fd, "\x1a", 1), ssize_t(1));
        ::close(fd);
        QVERIFY(load.waitForFinished(60000));
        QCOMPARE(load.exitCode(), 0);
        reader.GetFirst();
        QCOMPARE(reader.Status(), 0);
        QCOMPARE(reader.FieldValue("ProductKey").trimmed(), QString("P0"));
        QCOMPARE(journalMode(path), QByteArray("wal"));
    }

    // On a terminal the load shows how far it is on one line, rewritten in place.
    void loadShowsProgressOnATerminal()
    {
        if (QStandardPaths::findExecutable("script").isEmpty())
            QSKIP("no script(1) to give the load a terminal");
        QTemporaryDir dir;
        QList<QByteArray> records;
        for (int i = 0; i < 20000; ++i)
            records << product(("P" + QByteArray::number(i)).constData());
        writeFile(dir.filePath("in.sav"), sequential(records));
        QProcess script;
        script.start("script",
                     {"-qefc",
                      QStringLiteral("'%1' load '%2' '%3'")
                          .arg(RECUTIL_PATH, dir.filePath("Product.dat"), dir.filePath("in.sav")),
                      "/dev/null"});
        QVERIFY(script.waitForFinished(60000));
        const QByteArray screen = script.readAllStandardOutput();
        QCOMPARE(script.exitCode(), 0);
        QVERIFY2(screen.contains("\rLoading: "), screen);
        QVERIFY2(screen.contains("Loaded 20000 records"), screen);
    }

    void loadRejectsMalformedInput_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("record");
        const QByteArray bolt = product("BOLT");
        const QByteArray good = "209," + bolt + "\r\n";
        QTest::newRow("empty file") << QByteArray() << 1;
        QTest::newRow("letter in the length") << QByteArray("2O9," + bolt + "\r\n\x1a") << 1;
        QTest::newRow("no length") << QByteArray("," + bolt + "\r\n\x1a") << 1;
        QTest::newRow("no comma") << QByteArray("209" + bolt + "\r\n\x1a") << 1;
        QTest::newRow("length past the end") << QByteArray("2090," + bolt + "\r\n\x1a") << 1;
        QTest::newRow("length one short") << QByteArray("208," + bolt + "\r\n\x1a") << 1;
        QTest::newRow("LF without CR") << QByteArray("209," + bolt + "\n\x1a") << 1;
        // 2^64 + 209: read without a limit, it would wrap round to a valid length.
        QTest::newRow("huge length") << QByteArray("18446744073709551825," + bolt + "\r\n\x1a") << 1;
        QTest::newRow("second record cut short") << QByteArray(good + "209," + product("NUT").left(50)) << 2;
        QTest::newRow("no end mark") << good << 2;
        QTest::newRow("data after the end mark") << QByteArray(good + "\x1a" + good) << 2;
    }

    void loadRejectsMalformedInput()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, record);
        QTemporaryDir dir;
        const QString path = dir.filePath("Product.dat");
        writeFile(dir.filePath("in.sav"), input);

        const Result load = recutil({"load", path, dir.filePath("in.sav")});
        QCOMPARE(load.exitCode, 1);
        QVERIFY2(isOneLine(load.err), load.err);
        QVERIFY2(load.err.contains("in.sav"), load.err);
        QVERIFY2(mentionsRecord(load.err, record), load.err);
        QVERIFY(!QFile::exists(path)); // checked whole before anything is written
    }

    void dumpShowsEveryFieldButSpare_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<Fields>("fields");
        QTest::addColumn<QString>("expected");
        QTest::newRow("Product") << "Product.dat"
                                 << Fields{{"ProductKey", "BOLT"},  {"ProductDescription", "Hex bolt M8 – zinc"},
                                           {"ProductUOM", "BOX"},   {"ProductQty", "100.50"},
                                           {"ProductCost", "0.10"}, {"Spare", "not shown"}}
                                 << "ProductKey=BOLT\tProductDescription=Hex bolt M8 – zinc\tProductUOM=BOX\t"
                                    "ProductQty=100.5\tProductCost=0.1\tVatCategory=\tVatRate=0\tUnitCode=\n";
        QTest::newRow("InvLin") << "InvLin.dat"
                                << Fields{{"InvNo", "INV-7"},  {"ItemLineNum", "-3"}, {"ItemDesc", "Labour"},
                                          {"ItemQty", "1.25"}, {"UnitMeasure", "HR"}, {"ItemPrice", "85.125"}}
                                << "InvNo=INV-7\tItemLineNum=-3\tItemKey=\tItemDesc=Labour\tItemQty=1.25\t"
                                   "UnitMeasure=HR\tItemPrice=85.125\tItemTax=0\tVatCategory=\tUnitCode=\n";
        QTest::newRow("InvHdr") << "InvHdr.dat"
                                << Fields{{"ShipName", "Acme"},
                                          {"CustNumber", "C-1"},
                                          {"InvDate", "3/5/2024"},
                                          {"Terms", "  Net 30"},
                                          {"DeliveryDate", "3/1/2024"}}
                                << QStringList{"ShipName=Acme",
                                               "ShipAttn=",
                                               "ShipAddr1=",
                                               "ShipAddr2=",
                                               "ShipCity=",
                                               "ShipState=",
                                               "ShipZip=",
                                               "ShipPhone=",
                                               "ShipCountry=",
                                               "CustName=",
                                               "CustAttn=",
                                               "CustAddr1=",
                                               "CustAddr2=",
                                               "CustCity=",
                                               "CustState=",
                                               "CustPhone=",
                                               "CustCountry=",
                                               "InvNumber=",
                                               "PONumber=",
                                               "ReqBy=",
                                               "Terms=  Net 30",
                                               "InvDate=03-05-2024",
                                               "JobNumber=",
                                               "SalesPerson=",
                                               "CustZip=",
                                               "CustNumber=C-1",
                                               "DueDate=",
                                               "DocumentType=",
                                               "BuyerReference=",
                                               "BuyerVatId=",
                                               "BuyerEmail=",
                                               "BuyerCountryCode=",
                                               "ShipCountryCode=",
                                               "PrecedingInvoice=",
                                               "DeliveryDate=03-01-2024",
                                               "PeriodEnd="}
                                       .join('\t')
                + '\n';
        QTest::newRow("CompExt") << "CompExt.dat" << Fields{{"CompanyNumber", "7"},
                                                            {"LegalName", "Hafenkontor Nord GmbH & Co. KG"},
                                                            {"InvoiceLanguage", "nl"},
                                                            {"PaperSize", "A4"},
                                                            {"ExemptionText", "Vrijgesteld van btw"},
                                                            {"Spare", "not shown"}}
                                 << "CompanyNumber=7\tLegalName=Hafenkontor Nord GmbH & Co. KG\tInvoiceLanguage=nl\t"
                                    "PaperSize=A4\tExemptionText=Vrijgesteld van btw\n";
        QTest::newRow("an issued invoice")
            << "InvNum.dat" << Fields{{"InvNo", "1001"}, {"IssuedOn", "12/1/2026"}, {"IssuedAs", "P"}}
            << "InvNo=1001\tIssuedOn=12-01-2026\tIssuedAs=P\n";
        QTest::newRow("a number not issued")
            << "InvNum.dat" << Fields{{"InvNo", "1002"}} << "InvNo=1002\tIssuedOn=\tIssuedAs=\n";
        QTest::newRow("Customer") << "Customer.dat"
                                  << Fields{{"CustNumber", "K-0042"},        {"CustName", "Bäckerei Sommer"},
                                            {"CustAttn", "Frau Sommer"},     {"CustAddr1", "Lindenallee 3"},
                                            {"CustCity", "Bremen"},          {"CustZip", "28195"},
                                            {"CustPhone", "+49 421 555 01"}, {"CountryCode", "DE"},
                                            {"VatId", "DE999999999"},        {"BuyerReference", "Leitweg 991-01234-56"},
                                            {"Spare", "not shown"}}
                                  << QStringList{"CustNumber=K-0042",
                                                 "CustName=Bäckerei Sommer",
                                                 "CustAttn=Frau Sommer",
                                                 "CustAddr1=Lindenallee 3",
                                                 "CustAddr2=",
                                                 "CustCity=Bremen",
                                                 "CustState=",
                                                 "CustZip=28195",
                                                 "CustPhone=+49 421 555 01",
                                                 "CustCountry=",
                                                 "CountryCode=DE",
                                                 "VatId=DE999999999",
                                                 "Email=",
                                                 "BuyerReference=Leitweg 991-01234-56"}
                                         .join('\t')
                + '\n';
    }

    void dumpShowsEveryFieldButSpare()
    {
        QFETCH(QString, fileName);
        QFETCH(Fields, fields);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        insertRecords(path, {fields});
        if (QTest::currentTestFailed())
            return;
        const Result dump = recutil({"dump", path});
        QCOMPARE(dump.err, QByteArray());
        QCOMPARE(dump.exitCode, 0);
        QCOMPARE(QString::fromUtf8(dump.out), expected);
    }

    void dumpShowsBlankDatesEmpty_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("record"); // as loaded, byte for byte
        QTest::addColumn<Fields>("shown");      // the fields of its dump line checked
        QTest::newRow("a number an older program registered: blanks after it")
            << "InvNum.dat" << text("1001", 30) + blanks(30)
            << Fields{{"InvNo", "1001"}, {"IssuedOn", ""}, {"IssuedAs", ""}};
        QTest::newRow("an issued invoice") << "InvNum.dat" << text("1001", 30) + date(12, 1, 2026) + "P" + blanks(25)
                                           << Fields{{"InvNo", "1001"}, {"IssuedOn", "12-01-2026"}, {"IssuedAs", "P"}};
        QTest::newRow("a date never given")
            << "InvNum.dat" << text("1002", 30) + zeros(4) + blanks(26) << Fields{{"IssuedOn", ""}};
        // Damage is no blank: it stays as it reads, for the user to see.
        QTest::newRow("bytes 0xFF") << "InvNum.dat" << text("1003", 30) + QByteArray(4, '\xff') + "E" + blanks(25)
                                    << Fields{{"IssuedOn", "255-255-65535"}, {"IssuedAs", "E"}};
        QTest::newRow("a date with one blank byte")
            << "InvNum.dat" << text("1004", 30) + date(12, 1, 2026).left(3) + " " + blanks(26)
            << Fields{{"IssuedOn", "12-01-8426"}};
        // The header's dates of supply were spare bytes older programs left blank.
        QByteArray header = blanks(900);
        header.replace(635, 4, date(1, 2, 2024));
        QTest::newRow("an older header's dates of supply")
            << "InvHdr.dat" << header
            << Fields{{"InvDate", "01-02-2024"}, {"DueDate", ""}, {"DeliveryDate", ""}, {"PeriodEnd", ""}};
    }

    // Blank bytes where a date belongs are no date: the dump shows them
    // empty, as a date never given, not as the date they would read as.
    void dumpShowsBlankDatesEmpty()
    {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, record);
        QFETCH(Fields, shown);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        writeFile(dir.filePath("in.sav"), sequential({record}));
        QCOMPARE(recutil({"load", path, dir.filePath("in.sav")}).exitCode, 0);
        QCOMPARE(savedBytes(path, dir.path()), sequential({record})); // the bytes stay as they were

        const Result dump = recutil({"dump", path});
        QCOMPARE(dump.err, QByteArray());
        QCOMPARE(dump.exitCode, 0);
        const QStringList line = QString::fromUtf8(dump.out).chopped(1).split('\t');
        for (const auto &[field, value] : shown)
            QVERIFY2(line.contains(field + "=" + value), qPrintable(field + "=" + value + " in " + line.join(' ')));
    }

    void fieldsListsTheLayout_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("expectedEnd"); // the last lines
        QTest::newRow("the company's settings") << "CompExt.dat"
                                                << "CompanyNumber 0 2 INTEGER\n"
                                                   "LegalName 2 100 STRING\n"
                                                   "InvoiceLanguage 102 2 STRING\n"
                                                   "PaperSize 104 6 STRING\n"
                                                   "ExemptionText 110 200 STRING\n"
                                                   "Spare 310 330 STRING\n";
        QTest::newRow("the header's dates of supply") << "InvHdr.dat"
                                                      << "PrecedingInvoice 856 30 STRING\n"
                                                         "DeliveryDate 886 4 DATE\n"
                                                         "PeriodEnd 890 4 DATE\n"
                                                         "Spare 894 6 STRING\n";
        QTest::newRow("a line, another letter case") << "invlin.DAT"
                                                     << "InvNo 0 30 STRING\n"
                                                        "ItemLineNum 30 2 INTEGER\n";
        QTest::newRow("a product") << "Product.dat"
                                   << "ProductKey 0 30 STRING\n";
        QTest::newRow("a company") << "Company.dat"
                                   << "CompanyNumber 0 2 INTEGER\n";
        QTest::newRow("the register of issued invoices") << "InvNum.dat"
                                                         << "InvNo 0 30 STRING\n"
                                                            "IssuedOn 30 4 DATE\n"
                                                            "IssuedAs 34 1 STRING\n"
                                                            "Spare 35 25 STRING\n";
        QTest::newRow("a customer, first fields") << "Customer.dat"
                                                  << "CustNumber 0 15 STRING\n"
                                                     "CustName 15 40 STRING\n";
        QTest::newRow("a customer, its tax data") << "Customer.dat"
                                                  << "CustCountry 250 30 STRING\n"
                                                     "CountryCode 280 2 STRING\n"
                                                     "VatId 282 20 STRING\n"
                                                     "Email 302 50 STRING\n"
                                                     "BuyerReference 352 46 STRING\n"
                                                     "Spare 398 402 STRING\n";
    }

    // Every field of the layout, one a line, from the first byte to the
    // last without a gap; the file need not be there.
    void fieldsListsTheLayout()
    {
        QFETCH(QString, file);
        QFETCH(QString, expectedEnd);
        QTemporaryDir dir;
        const Result fields = recutil({"fields", dir.filePath(file)});
        QCOMPARE(fields.err, QByteArray());
        QCOMPARE(fields.exitCode, 0);
        const QString out = QString::fromUtf8(fields.out);
        QVERIFY2(out.endsWith(expectedEnd) || out.startsWith(expectedEnd), qPrintable(out));
        const QStringList lines = out.split('\n', Qt::SkipEmptyParts);
        const records::RecordLayout &layout = *records::layoutForFile(file.toStdString());
        QCOMPARE(lines.size(), qsizetype(layout.fields.size()));
        int next = 0;
        for (const QString &line : lines) {
            const QStringList parts = line.split(' ');
            QCOMPARE(parts.size(), 4);
            QCOMPARE(parts[1].toInt(), next);
            next += parts[2].toInt();
        }
        QCOMPARE(next, layout.recordLength);
        QVERIFY(!QFile::exists(dir.filePath(file)));
        // On a server only the name counts: no connection is made.
        QCOMPARE(recutil({"fields", "postgresql://nobody@127.0.0.1:1/none/" + file}).out, fields.out);
    }

    void fieldsOfAnUnknownFileIsRefused()
    {
        const Result fields = recutil({"fields", "Notes.dat"});
        QCOMPARE(fields.exitCode, 1);
        QCOMPARE(fields.out, QByteArray());
        QVERIFY2(fields.err.contains("CompExt.dat"), fields.err); // the known names are listed
        QVERIFY2(recutil({"fields"}).err.contains("fields takes 1 argument"), recutil({"fields"}).err);
    }

    // A field holding a tab, a line break or a terminal's escape sequence
    // keeps its record on one line and drives nothing: the dump writes such
    // characters, and the backslash, as escapes. save and load keep the bytes.
    void dumpEscapesControlCharacters()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("copy"));
        const QString path = dir.filePath("Product.dat");
        insertRecords(path,
                      {{{"ProductKey", "TAB\there"},
                        {"ProductDescription", QString::fromUtf8("two\nlines \x1b[31mred\x1b[0m C:\\dir \u009b1m")},
                        {"ProductUOM", "CR\r\x7f\x01"}},
                       {{"ProductKey", "PLAIN"}, {"ProductDescription", "Bolt"}}});
        if (QTest::currentTestFailed())
            return;

        const Result dump = recutil({"dump", path});
        QCOMPARE(dump.err, QByteArray());
        QCOMPARE(dump.exitCode, 0);
        QCOMPARE(dump.out,
                 QByteArray("ProductKey=PLAIN\tProductDescription=Bolt\tProductUOM=\tProductQty=0\tProductCost=0"
                            "\tVatCategory=\tVatRate=0\tUnitCode=\n"
                            "ProductKey=TAB\\there\tProductDescription=two\\nlines \\x1B[31mred\\x1B[0m "
                            "C:\\\\dir \\u009B1m\tProductUOM=CR\\r\\x7F\\x01\tProductQty=0\tProductCost=0"
                            "\tVatCategory=\tVatRate=0\tUnitCode=\n"));

        const QByteArray saved = savedBytes(path, dir.path());
        QVERIFY2(saved.contains(text("TAB\there", 30) + text("two\nlines \x1b[31mred\x1b[0m C:\\dir \u009b1m", 60)
                                + text("CR\r\x7f\x01", 10)),
                 saved);
        writeFile(dir.filePath("in.sav"), saved);
        QCOMPARE(recutil({"load", dir.filePath("copy/Product.dat"), dir.filePath("in.sav")}).exitCode, 0);
        QCOMPARE(savedBytes(dir.filePath("copy/Product.dat"), dir.path()), saved);
        QCOMPARE(recutil({"dump", dir.filePath("copy/Product.dat")}).out, dump.out);
    }

    void dumpFollowsChosenKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Product.dat");
        QCOMPARE(recutil({"create", path}).exitCode, 0);
        const Result empty = recutil({"dump", path});
        QCOMPARE(empty.exitCode, 0);
        QCOMPARE(empty.out, QByteArray());

        insertRecords(path,
                      {{{"ProductKey", "B2"}, {"ProductDescription", "Apple"}},
                       {{"ProductKey", "A1"}, {"ProductDescription", "Zebra"}},
                       {{"ProductKey", "C3"}, {"ProductDescription", "Mango"}}});
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(recutil({"dump", path}).out, recutil({"dump", path, "--key", "0"}).out);
        QCOMPARE(dumpColumn(path, "ProductKey", 0), (QStringList{"A1", "B2", "C3"}));
        QCOMPARE(dumpColumn(path, "ProductKey", 1), (QStringList{"B2", "C3", "A1"}));

        const Result badKey = recutil({"dump", path, "--key", "2"});
        QCOMPARE(badKey.exitCode, 1);
        QCOMPARE(badKey.out, QByteArray());
        QVERIFY2(isOneLine(badKey.err), badKey.err);
        QVERIFY2(badKey.err.contains("status 6 "), badKey.err);
        QVERIFY2(badKey.err.contains(path.toUtf8()), badKey.err);
    }

    // A record of the wrong length (damage, or another program's write):
    // dump lists the records before it, names its position and fails; stat
    // counts it.
    void damagedRecordIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("Product.dat");
        insertRecords(path, {{{"ProductKey", "A"}}, {{"ProductKey", "B"}}, {{"ProductKey", "C"}}});
        if (QTest::currentTestFailed())
            return;
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(
            sqlite3_exec(db, "UPDATE records SET data = substr(data, 1, 40) WHERE pos = 2", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);

        const Result dump = recutil({"dump", path});
        QCOMPARE(dump.exitCode, 1);
        QVERIFY2(isOneLine(dump.err), dump.err);
        QVERIFY2(dump.err.contains("position 2") && dump.err.contains(path.toUtf8()), dump.err);
        QVERIFY2(dump.out.startsWith("ProductKey=A\t") && dump.out.count('\n') == 1, dump.out);

        const Result stat = recutil({"stat", path});
        QCOMPARE(stat.exitCode, 0);
        QVERIFY2(stat.out.contains("\nRecords: 3\nDamaged records: 1\n"), stat.out);
    }

    // Headers saved without a number by the first file format (blank
    // numbers outside key 2) join key 2 in front when the file is opened.
    void blankNumbersOfAnOlderFileJoinKeyTwo()
    {
        const QString fixture = QStringLiteral(TEST_FIXTURES_DIR "/blank-numbers/InvHdr.dat");
        QTemporaryDir dir;
        const QString path = dir.filePath("InvHdr.dat");
        QVERIFY(QFile::copy(fixture, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));

        const QStringList byNumber{"Baker Bros", "Dale Farms", "Carter & Co", "Acme Supply"};
        QCOMPARE(dumpColumn(path, "ShipName", 2), byNumber);
        QCOMPARE(dumpColumn(path, "ShipName", 2), byNumber); // opened again, already brought up to date
        QCOMPARE(dumpColumn(path, "ShipName", 0),
                 (QStringList{"Acme Supply", "Baker Bros", "Carter & Co", "Dale Farms"}));
        const QString saved = dir.filePath("again.sav");
        QCOMPARE(recutil({"save", path, saved}).exitCode, 0);
        QCOMPARE(readFile(saved), readFile(QStringLiteral(TEST_FIXTURES_DIR "/blank-numbers/InvHdr.sav")));

        // Blank numbers still never collide; a number is still unique.
        RecordAccessObject headers(*records::layoutForFile("InvHdr.dat"), path);
        headers.Clear();
        headers.SetFieldValue("ShipName", "Eagle Co");
        headers.Insert();
        QCOMPARE(headers.Status(), 0);
        headers.SetFieldValue("InvNumber", "INV-3001");
        headers.Update();
        QCOMPARE(headers.Status(), 5);
        headers.SetKeyNumber(2);
        headers.GetFirst();
        QCOMPARE(headers.FieldValue("ShipName"), QString("Baker Bros"));
        headers.GetNext();
        headers.GetNext();
        QCOMPARE(headers.FieldValue("ShipName"), QString("Eagle Co"));
        headers.GetNext();
        QCOMPARE(headers.FieldValue("ShipName"), QString("Carter & Co"));
    }

    // Folder to server to another folder: every file comes back with the
    // same bytes in the same key order, and the output says so per file.
    void copyThroughAServerKeepsEveryRecord()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a");
        const QString back = dir.filePath("b"); // made by the copy
        QVERIFY(QDir().mkpath(source));
        fillDataFolder(source);
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        if (QTest::currentTestFailed())
            return;

        const Result toServer = recutil({"copy", source, database});
        QCOMPARE(toServer.err, QByteArray());
        QCOMPARE(toServer.exitCode, 0);
        QCOMPARE(QString::fromUtf8(toServer.out),
                 "Copied 3 records of Product.dat; counts and bytes match.\n"
                 "Copied 2 records of Company.dat; counts and bytes match.\n"
                 "Copied 3 records of InvHdr.dat; counts and bytes match.\n"
                 "Copied 4 records of InvLin.dat; counts and bytes match.\n"
                 "Copied 2 records of InvNum.dat; counts and bytes match.\n"
                 "Copied 2 records of CompExt.dat; counts and bytes match.\n"
                 "Copied 2 records of Customer.dat; counts and bytes match.\n"
                 "Copied 7 record files, 18 records in all, from "
                     + source + " to " + database + ".\n");

        const Result toFolder = recutil({"copy", database, back});
        QCOMPARE(toFolder.err, QByteArray());
        QCOMPARE(toFolder.exitCode, 0);
        QVERIFY2(toFolder.out.endsWith("Copied 7 record files, 18 records in all, from " + database.toUtf8() + " to "
                                       + back.toUtf8() + ".\n"),
                 toFolder.out);

        for (const QString &name : allFileNames) {
            const QByteArray original = savedBytes(source + "/" + name, dir.path());
            QVERIFY2(original.endsWith('\x1a'), original);
            QCOMPARE(savedBytes(database + "/" + name, dir.path()), original);
            QCOMPARE(savedBytes(back + "/" + name, dir.path()), original);
            const Result dumpOriginal = recutil({"dump", source + "/" + name});
            QCOMPARE(dumpOriginal.exitCode, 0);
            QCOMPARE(recutil({"dump", back + "/" + name}).out, dumpOriginal.out);
            QCOMPARE(recutil({"stat", database + "/" + name}).out, recutil({"stat", source + "/" + name}).out);
        }
    }

    void copyIntoRecordsIsRefused_data()
    {
        QTest::addColumn<bool>("toServer");
        QTest::newRow("folder to server") << true;
        QTest::newRow("server to folder") << false;
    }

    // A destination file that holds records is named, and nothing anywhere
    // is written; an empty destination file is no obstacle.
    void copyIntoRecordsIsRefused()
    {
        QFETCH(bool, toServer);
        QTemporaryDir dir;
        QString source = dir.filePath("a");
        QVERIFY(QDir().mkpath(source));
        fillDataFolder(source);
        QString dest = freshDatabase();
        QVERIFY(!dest.isEmpty());
        if (!toServer) {
            QCOMPARE(recutil({"copy", source, dest}).exitCode, 0);
            source = dest;
            dest = dir.filePath("b");
            QVERIFY(QDir().mkpath(dest));
        }
        insertRecords(dest + "/InvLin.dat", {{{"InvNo", "INV-9"}, {"ItemLineNum", "1"}}});
        QCOMPARE(recutil({"create", dest + "/Company.dat"}).exitCode, 0);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> before = savedFiles(dest, dir.path());
        QVERIFY2(before["InvHdr.dat"].contains("does not exist"), before["InvHdr.dat"]);

        const Result copy = recutil({"copy", source, dest});
        QCOMPARE(copy.exitCode, 1);
        QCOMPARE(copy.out, QByteArray());
        QVERIFY2(isOneLine(copy.err), copy.err);
        QVERIFY2(copy.err.contains("already holds records in InvLin.dat (1 record); nothing was copied"), copy.err);
        QVERIFY2(!copy.err.contains("Company.dat"), copy.err);
        QCOMPARE(savedFiles(dest, dir.path()), before);
    }

    void copyStopsAtAFileItCannotRead_data()
    {
        QTest::addColumn<bool>("toServer");
        QTest::newRow("into a server") << true;
        QTest::newRow("into a folder") << false;
    }

    // A damaged record in the third file: that file is rolled back, and the
    // two copied before it are not put in place either: the destination gets
    // no file at all, and nothing of the copy is left beside it.
    void copyStopsAtAFileItCannotRead()
    {
        QFETCH(bool, toServer);
        QTemporaryDir dir;
        const QString source = dir.filePath("a");
        QVERIFY(QDir().mkpath(source));
        fillDataFolder(source);
        if (QTest::currentTestFailed())
            return;
        sqlite3 *db = nullptr;
        QCOMPARE(sqlite3_open(QString(source + "/InvHdr.dat").toUtf8().constData(), &db), SQLITE_OK);
        QCOMPARE(
            sqlite3_exec(db, "UPDATE records SET data = substr(data, 1, 40) WHERE pos = 3", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        const QString dest = toServer ? freshDatabase() : dir.filePath("b");
        QVERIFY(!dest.isEmpty());

        const Result copy = recutil({"copy", source, dest});
        QCOMPARE(copy.exitCode, 1);
        QVERIFY2(isOneLine(copy.err), copy.err);
        QVERIFY2(copy.err.contains("InvHdr.dat was not copied") && copy.err.contains("position 3"), copy.err);
        QVERIFY2(
            copy.err.contains("nothing of it was stored. No file of the copy was put in place in " + dest.toUtf8()),
            copy.err);
        QCOMPARE(copy.out,
                 QByteArray("Copied 3 records of Product.dat; counts and bytes match.\n"
                            "Copied 2 records of Company.dat; counts and bytes match.\n"));
        for (const QString &name : allFileNames) {
            const Result stat = recutil({"stat", dest + "/" + name});
            QVERIFY2(stat.err.contains("does not exist"), stat.err);
        }
        QVERIFY2(nothingStagedIn(dest), qPrintable(dest));
    }

    void cutCopyLeavesAllOrNoneAndIsCopiedAgain_data()
    {
        QTest::addColumn<bool>("fromServer");
        QTest::addColumn<bool>("toServer");
        QTest::addColumn<QString>("stopBefore");
        QTest::addColumn<QStringList>("inPlaceAfterTheKill");
        const struct {
            const char *name;
            bool fromServer, toServer;
        } directions[] = {
            {"folder to folder", false, false}, {"folder to server", false, true}, {"server to folder", true, false}};
        for (const auto &d : directions) {
            // Between two files being written beside their places: nothing is in place.
            for (const char *file : {"Company.dat", "InvLin.dat", "InvNum.dat", "CompExt.dat", "Customer.dat"})
                QTest::addRow("%s, before writing %s", d.name, file)
                    << d.fromServer << d.toServer << QString("staging ") + file << QStringList();
            // On a server one transaction puts all in place. A folder takes
            // them one rename at a time, lines before headers, and the next
            // copy removes what the cut one had put there.
            const QList<QPair<const char *, QStringList>> placing{
                {"Customer.dat", {}},
                {"CompExt.dat", {"Customer.dat"}},
                {"InvNum.dat", {"CompExt.dat", "Customer.dat"}},
                {"InvHdr.dat", {"CompExt.dat", "InvNum.dat", "InvLin.dat", "Customer.dat"}},
                {"Product.dat",
                 {"Company.dat", "InvHdr.dat", "InvLin.dat", "InvNum.dat", "CompExt.dat", "Customer.dat"}}};
            for (const auto &[file, placedBefore] : placing)
                QTest::addRow("%s, before putting %s in place", d.name, file)
                    << d.fromServer << d.toServer << QString("placing ") + file
                    << (d.toServer ? QStringList() : placedBefore);
        }
    }

    // The copy is killed (SIGKILL) at a moment between two files: the
    // destination then holds the copy's files where it had put them, never
    // headers without their lines, and the next copy goes through and gives
    // the source's records. The empty InvHdr.dat the program had made there
    // is replaced.
    void cutCopyLeavesAllOrNoneAndIsCopiedAgain()
    {
        QFETCH(bool, fromServer);
        QFETCH(bool, toServer);
        QFETCH(QString, stopBefore);
        QFETCH(QStringList, inPlaceAfterTheKill);
        QTemporaryDir dir;
        const QString folder = dir.filePath("a");
        QVERIFY(QDir().mkpath(folder));
        fillDataFolder(folder);
        QString source = folder;
        if (fromServer) {
            source = freshDatabase();
            QVERIFY(!source.isEmpty());
            QCOMPARE(recutil({"copy", folder, source}).exitCode, 0);
        }
        const QString dest = toServer ? freshDatabase() : dir.filePath("b");
        QVERIFY(!dest.isEmpty());
        QVERIFY(toServer || QDir().mkpath(dest));
        QCOMPARE(recutil({"create", dest + "/InvHdr.dat"}).exitCode, 0);
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> original = savedFiles(folder, dir.path());

        killCopyAt(stopBefore, source, dest);
        if (QTest::currentTestFailed())
            return;

        const QMap<QString, QByteArray> left = savedFiles(dest, dir.path());
        for (const QString &name : allFileNames) {
            if (inPlaceAfterTheKill.contains(name))
                QCOMPARE(left[name], original[name]);
            else if (name == "InvHdr.dat")
                QCOMPARE(left[name], QByteArray("\x1a")); // the empty one the program made
            else
                QVERIFY2(left[name].contains("does not exist"), qPrintable(name + ": " + left[name]));
        }

        const Result again = recutil({"copy", source, dest});
        QCOMPARE(again.err, QByteArray());
        QCOMPARE(again.exitCode, 0);
        QVERIFY2(again.out.endsWith("Copied 7 record files, 18 records in all, from " + source.toUtf8() + " to "
                                    + dest.toUtf8() + ".\n"),
                 again.out);
        QCOMPARE(savedFiles(dest, dir.path()), original);
        QVERIFY2(nothingStagedIn(dest), qPrintable(dest));
        // A complete copy is books: a third copy is refused.
        const Result third = recutil({"copy", source, dest});
        QCOMPARE(third.exitCode, 1);
        QVERIFY2(third.err.contains("already holds records in Product.dat (3 records)"), third.err);
        QCOMPARE(savedFiles(dest, dir.path()), original);
    }

    // The program wrote into a header file a cut copy had put in place: that
    // is the user's now, and so are the lines placed with it. The next copy
    // removes neither and is refused.
    void filesACutCopyPlacedAreKeptOnceWrittenInto()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a"), dest = dir.filePath("b");
        QVERIFY(QDir().mkpath(source));
        fillDataFolder(source);
        killCopyAt("placing Company.dat", source, dest);
        insertRecords(dest + "/InvHdr.dat", {{{"ShipName", "Written after the cut"}}});
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> before = savedFiles(dest, dir.path());
        QVERIFY2(before["InvLin.dat"] == savedBytes(source + "/InvLin.dat", dir.path()), before["InvLin.dat"]);

        const Result copy = recutil({"copy", source, dest});
        QCOMPARE(copy.exitCode, 1);
        QVERIFY2(copy.err.contains("already holds records in InvHdr.dat (4 records), InvLin.dat (4 records), "
                                   "InvNum.dat (2 records), CompExt.dat (2 records) and Customer.dat (2 records); "
                                   "nothing was copied"),
                 copy.err);
        QCOMPARE(savedFiles(dest, dir.path()), before);
    }

    // The program has the destination's empty InvHdr.dat open: the copy does
    // not take its place (the program would go on writing into a file no
    // longer there) and puts no file in place. What the program then writes
    // there is books, which the next copy leaves alone.
    void copyLeavesAFileAnotherProgramHasOpen()
    {
        QTemporaryDir dir;
        const QString source = dir.filePath("a"), dest = dir.filePath("b");
        QVERIFY(QDir().mkpath(source) && QDir().mkpath(dest));
        fillDataFolder(source);
        auto program = std::make_unique<RecordAccessObject>(*records::layoutForFile("InvHdr.dat"),
                                                            dest + "/InvHdr.dat");
        QCOMPARE(program->open(), 0);
        if (QTest::currentTestFailed())
            return;

        const Result copy = recutil({"copy", source, dest});
        QCOMPARE(copy.exitCode, 1);
        QVERIFY2(isOneLine(copy.err), copy.err);
        QVERIFY2(copy.err.contains(dest.toUtf8() + "/InvHdr.dat is in use by another program"), copy.err);
        QVERIFY2(copy.err.contains("No file of the copy was put in place in " + dest.toUtf8()), copy.err);
        for (const QString &name : allFileNames)
            if (name != "InvHdr.dat")
                QVERIFY(!QFile::exists(dest + "/" + name));
        QVERIFY2(nothingStagedIn(dest), qPrintable(dest));
        // The program's file is still the one in its place.
        program->Clear();
        program->SetFieldValue("ShipName", "Written by the program");
        program->Insert();
        QCOMPARE(program->Status(), 0);
        QVERIFY2(recutil({"dump", dest + "/InvHdr.dat"}).out.contains("Written by the program"), "");
        program.reset();

        QCOMPARE(recutil({"copy", source, dest}).err,
                 QByteArray("recutil: " + dest.toUtf8()
                            + " already holds records in InvHdr.dat (1 record); nothing was copied. Copy only into "
                              "record files that are missing or empty.\n"));
    }

    void copyMakesAFileTheSourceLacksEmpty_data()
    {
        QTest::addColumn<bool>("fromServer");
        QTest::newRow("from a folder") << false;
        QTest::newRow("from a server") << true;
    }

    // A source without InvLin.dat: the other files are copied, InvLin.dat is
    // made empty at the destination, and the output says so.
    void copyMakesAFileTheSourceLacksEmpty()
    {
        QFETCH(bool, fromServer);
        QTemporaryDir dir;
        QString source = dir.filePath("a");
        QVERIFY(QDir().mkpath(source));
        fillDataFolder(source);
        QVERIFY(QFile::remove(source + "/InvLin.dat"));
        QString dest = freshDatabase();
        QVERIFY(!dest.isEmpty());
        if (fromServer) {
            for (const QString &name :
                 QStringList{"Product.dat", "Company.dat", "InvHdr.dat", "InvNum.dat", "CompExt.dat", "Customer.dat"}) {
                QCOMPARE(recutil({"save", source + "/" + name, dir.filePath("in.sav")}).exitCode, 0);
                QCOMPARE(recutil({"load", dest + "/" + name, dir.filePath("in.sav")}).exitCode, 0);
                QVERIFY(QFile::remove(dir.filePath("in.sav")));
            }
            source = dest;
            dest = dir.filePath("b");
        }
        if (QTest::currentTestFailed())
            return;

        const Result copy = recutil({"copy", source, dest});
        QCOMPARE(copy.err, QByteArray());
        QCOMPARE(copy.exitCode, 0);
        QCOMPARE(QString::fromUtf8(copy.out),
                 "Copied 3 records of Product.dat; counts and bytes match.\n"
                 "Copied 2 records of Company.dat; counts and bytes match.\n"
                 "Copied 3 records of InvHdr.dat; counts and bytes match.\n"
                 "InvLin.dat is not in "
                     + source + "; an empty one was made in " + dest
                     + ".\n"
                       "Copied 2 records of InvNum.dat; counts and bytes match.\n"
                       "Copied 2 records of CompExt.dat; counts and bytes match.\n"
                       "Copied 2 records of Customer.dat; counts and bytes match.\n"
                       "Copied 6 record files, 14 records in all, from "
                     + source + " to " + dest + "; InvLin.dat was missing and is empty in " + dest + ".\n");
        for (const QString &name : allFileNames)
            if (name != "InvLin.dat")
                QCOMPARE(savedBytes(dest + "/" + name, dir.path()), savedBytes(source + "/" + name, dir.path()));
        QCOMPARE(savedBytes(dest + "/InvLin.dat", dir.path()), QByteArray("\x1a"));
        QCOMPARE(recutil({"stat", dest + "/InvLin.dat"}).out, statOfANewFile("InvLin.dat"));
        QVERIFY(recutil({"stat", source + "/InvLin.dat"}).err.contains("does not exist")); // the source stays as it was
    }

    void copyFolderTheProgramMade_data()
    {
        QTest::addColumn<QString>("madeBy");
        QTest::addColumn<bool>("onServer"); // the folder made is a server's database
        QTest::addColumn<QStringList>("notMade");
        // The program makes the register only when it first issues an invoice.
        QTest::newRow("the program's first start, folder to server and back")
            << "program" << false << QStringList{"InvNum.dat"};
        QTest::newRow("sample_data, folder to server and back") << "sample_data" << false << QStringList();
        QTest::newRow("the program's first start on a server, server to folder")
            << "program" << true << QStringList{"InvNum.dat"};
    }

    // The files the program makes are what a copy meets: whatever it left
    // out is made empty at the destination, and the copy goes through.
    void copyFolderTheProgramMade()
    {
        QFETCH(QString, madeBy);
        QFETCH(bool, onServer);
        QFETCH(QStringList, notMade);
        QTemporaryDir dir;
        const QString folder = dir.filePath("data");
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        const QString made = onServer ? database : folder;
        if (madeBy == "program") {
            const RecordFiles files(made);
            QCOMPARE(files.unusableFiles(), QStringList()); // as the main window opens them
        } else {
            QProcess sample;
            sample.start(QStringLiteral(SAMPLE_DATA_PATH), {made});
            QVERIFY(sample.waitForFinished(30000));
            QVERIFY2(sample.exitStatus() == QProcess::NormalExit && sample.exitCode() == 0,
                     sample.readAllStandardError());
        }
        if (QTest::currentTestFailed())
            return;
        QStringList lacking; // what the program did not make
        for (const QString &name : allFileNames)
            if (recutil({"stat", made + "/" + name}).err.contains("does not exist"))
                lacking << name;
        QCOMPARE(lacking, notMade);
        const QString dest = onServer ? dir.filePath("copy") : database;

        const Result copy = recutil({"copy", made, dest});
        QCOMPARE(copy.err, QByteArray());
        QCOMPARE(copy.exitCode, 0);
        for (const QString &name : lacking)
            QVERIFY2(copy.out.contains(name.toUtf8() + " is not in " + made.toUtf8() + "; an empty one was made in "
                                       + dest.toUtf8() + ".\n"),
                     copy.out);
        if (lacking.isEmpty())
            QVERIFY2(copy.out.contains("Copied 7 record files, ") && !copy.out.contains("missing"), copy.out);
        else
            QVERIFY2(copy.out.contains(" was missing and is empty in ")
                         || copy.out.contains(" were missing and are empty in "),
                     copy.out);
        const QString back = dir.filePath("back");
        if (!onServer) { // and from the server into a new folder
            const Result again = recutil({"copy", dest, back});
            QCOMPARE(again.err, QByteArray());
            QCOMPARE(again.exitCode, 0);
            QVERIFY2(again.out.contains("Copied 7 record files, "), again.out);
        }
        for (const QString &name : allFileNames) {
            const QByteArray expected = lacking.contains(name) ? QByteArray("\x1a")
                                                               : savedBytes(made + "/" + name, dir.path());
            QCOMPARE(savedBytes(dest + "/" + name, dir.path()), expected);
            if (!onServer)
                QCOMPARE(savedBytes(back + "/" + name, dir.path()), expected);
            if (lacking.contains(name))
                QCOMPARE(recutil({"stat", dest + "/" + name}).out, statOfANewFile(name));
        }
    }

    void copyOfAnOlderFolderMakesItsNewerFilesEmpty_data()
    {
        QTest::addColumn<QStringList>("missing");
        QTest::addColumn<QString>("copiedBefore"); // the last line of the copy that comes before them
        QTest::addColumn<QString>("copiedAfter");  // the end of the copy's lines after them
        QTest::newRow("without the company's settings")
            << QStringList{"CompExt.dat"} << "Copied 2 records of InvNum.dat; counts and bytes match.\n"
            << "Copied 2 records of Customer.dat; counts and bytes match.\n"
               "Copied 6 record files, 16 records in all, from ";
        QTest::newRow("without the customers")
            << QStringList{"Customer.dat"} << "Copied 2 records of CompExt.dat; counts and bytes match.\n"
            << "Copied 6 record files, 16 records in all, from ";
        QTest::newRow("without either") << QStringList{"CompExt.dat", "Customer.dat"}
                                        << "Copied 2 records of InvNum.dat; counts and bytes match.\n"
                                        << "Copied 5 record files, 14 records in all, from ";
    }

    // The sample books name each invoice's buyer by a customer of the
    // customer file, and register the invoices issued on their dates.
    void sampleDataHasCustomersAndIssuedInvoices()
    {
        QTemporaryDir dir;
        QProcess sample;
        sample.start(QStringLiteral(SAMPLE_DATA_PATH), {dir.path()});
        QVERIFY(sample.waitForFinished(30000));
        QVERIFY2(sample.exitStatus() == QProcess::NormalExit && sample.exitCode() == 0, sample.readAllStandardError());
        const QString headers = dir.filePath("InvHdr.dat"), customers = dir.filePath("Customer.dat"),
                      issued = dir.filePath("InvNum.dat");

        QCOMPARE(dumpColumn(customers, "CustNumber"), (QStringList{"C-100", "C-101", "C-200", "C-201"}));
        QCOMPARE(dumpColumn(customers, "CountryCode"), (QStringList{"US", "US", "DE", "DE"}));
        // German businesses have a VAT ID; American ones none.
        QCOMPARE(dumpColumn(customers, "VatId"), (QStringList{"", "", "DE263748195", "DE318245960"}));
        for (const QString &email : dumpColumn(customers, "Email"))
            QVERIFY2(email.contains('@'), qPrintable(email));
        // Key 2 is the invoice number's order.
        const QStringList numbers = dumpColumn(headers, "InvNumber", 2);
        QCOMPARE(numbers, (QStringList{"1001", "1002", "1003", "1004"}));
        const QStringList buyers = dumpColumn(headers, "CustNumber", 2),
                          buyerNames = dumpColumn(headers, "CustName", 2);
        QCOMPARE(buyers, dumpColumn(customers, "CustNumber"));
        QCOMPARE(buyerNames, dumpColumn(customers, "CustName"));

        // 1002 was mailed on its date; 1001 and January's invoices are not issued yet.
        QCOMPARE(dumpColumn(issued, "InvNo"), (QStringList{"1002"}));
        QCOMPARE(dumpColumn(issued, "IssuedOn"), dumpColumn(headers, "InvDate", 2).mid(1, 1));
        QCOMPARE(dumpColumn(issued, "IssuedAs"), (QStringList{"M"}));
    }

    // A folder of an older program lacks the files added since (the
    // company's settings, the customers): it is copied whole, and each of
    // them is an empty file at the destination, on a server and back in a
    // folder.
    void copyOfAnOlderFolderMakesItsNewerFilesEmpty()
    {
        QFETCH(QStringList, missing);
        QFETCH(QString, copiedBefore);
        QFETCH(QString, copiedAfter);
        QTemporaryDir dir;
        const QString source = dir.filePath("a");
        QVERIFY(QDir().mkpath(source));
        fillDataFolder(source);
        for (const QString &name : missing)
            QVERIFY(QFile::remove(source + "/" + name));
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        if (QTest::currentTestFailed())
            return;

        const Result toServer = recutil({"copy", source, database});
        QCOMPARE(toServer.err, QByteArray());
        QCOMPARE(toServer.exitCode, 0);
        QString madeEmpty;
        for (const QString &name : missing)
            madeEmpty += name + " is not in " + source + "; an empty one was made in " + database + ".\n";
        QVERIFY2(toServer.out.contains((copiedBefore + madeEmpty).toUtf8()), toServer.out);
        const QString missingNames = missing.join(" and ");
        QVERIFY2(toServer.out.endsWith(
                     (copiedAfter + source + " to " + database + "; " + missingNames
                      + (missing.size() == 1 ? " was missing and is empty in " : " were missing and are empty in ")
                      + database + ".\n")
                         .toUtf8()),
                 toServer.out);
        for (const QString &name : missing)
            QCOMPARE(recutil({"stat", database + "/" + name}).out, statOfANewFile(name));

        const QString back = dir.filePath("b");
        const Result toFolder = recutil({"copy", database, back});
        QCOMPARE(toFolder.err, QByteArray());
        QCOMPARE(toFolder.exitCode, 0);
        for (const QString &name : missing) {
            QVERIFY2(toFolder.out.contains("Copied 0 records of " + name.toUtf8() + "; counts and bytes match.\n"),
                     toFolder.out);
            QCOMPARE(recutil({"stat", back + "/" + name}).out, statOfANewFile(name));
        }
        for (const QString &name : allFileNames)
            if (!missing.contains(name))
                QCOMPARE(savedBytes(back + "/" + name, dir.path()), savedBytes(source + "/" + name, dir.path()));
    }

    void copyRefusesASourceWithoutRecordFiles_data()
    {
        QTest::addColumn<bool>("fromServer");
        QTest::newRow("from a folder") << false;
        QTest::newRow("from a server") << true;
    }

    // A folder or database holding none of the files is most likely not the
    // one meant: nothing is made anywhere.
    void copyRefusesASourceWithoutRecordFiles()
    {
        QFETCH(bool, fromServer);
        QTemporaryDir dir;
        const QString folder = dir.filePath("a");
        QVERIFY(QDir().mkpath(folder));
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        const QString source = fromServer ? database : folder;
        const QString dest = fromServer ? dir.filePath("b") : database;

        const Result copy = recutil({"copy", source, dest});
        QCOMPARE(copy.exitCode, 1);
        QCOMPARE(copy.out, QByteArray());
        QVERIFY2(isOneLine(copy.err), copy.err);
        QVERIFY2(copy.err.contains(source.toUtf8() + " holds none of the record files"), copy.err);
        QVERIFY2(copy.err.contains("nothing was copied"), copy.err);
        QVERIFY(!QFile::exists(dir.filePath("b")));
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        for (const QString &name : allFileNames)
            QVERIFY(recutil({"stat", database + "/" + name}).err.contains("does not exist"));
    }

    // stat, dump, save, load and create on a server address answer as they do
    // for a file on disk.
    void serverFileWorksLikeAFileOnDisk()
    {
        QTemporaryDir dir;
        const QString disk = dir.filePath("InvHdr.dat");
        insertRecords(disk,
                      {{{"ShipName", "Zeta"}, {"InvNumber", "INV-2"}},
                       {{"ShipName", "Acme"}, {"InvDate", "01-01-2024"}},
                       {{"ShipName", "Acme"}, {"CustName", "Zoë"}, {"InvNumber", "INV-1"}}});
        const QString backup = dir.filePath("in.sav");
        QCOMPARE(recutil({"save", disk, backup}).exitCode, 0);
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        if (QTest::currentTestFailed())
            return;
        const QString server = database + "/InvHdr.dat";

        const Result load = recutil({"load", server, backup});
        QCOMPARE(load.err, QByteArray());
        QCOMPARE(load.exitCode, 0);
        QCOMPARE(load.out, "Loaded 3 records into " + server.toUtf8() + ".\n");

        const Result stat = recutil({"stat", server});
        QCOMPARE(stat.err, QByteArray());
        QCOMPARE(stat.exitCode, 0);
        QCOMPARE(stat.out, recutil({"stat", disk}).out);
        QVERIFY2(stat.out.contains("Page size: 1024\nRecords: 3\n"), stat.out);
        for (int key : {0, 2}) {
            const Result dump = recutil({"dump", server, "--key", QString::number(key)});
            QCOMPARE(dump.exitCode, 0);
            QCOMPARE(dump.out, recutil({"dump", disk, "--key", QString::number(key)}).out);
        }
        QCOMPARE(dumpColumn(server, "ShipName"), (QStringList{"Acme", "Acme", "Zeta"}));
        QCOMPARE(savedBytes(server, dir.path()), readFile(backup));

        const Result again = recutil({"create", server});
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(again.err, "recutil: " + server.toUtf8() + " already exists; it was left as it is.\n");
        const Result created = recutil({"create", database + "/InvNum.dat"});
        QCOMPARE(created.err, QByteArray());
        QCOMPARE(created.out, "Created " + database.toUtf8() + "/InvNum.dat, an empty InvNum file.\n");
        QVERIFY(recutil({"stat", database + "/InvNum.dat"}).out.contains("\nRecords: 0\n"));
    }

    void newerFileOnAServerWorksLikeAFileOnDisk_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QList<Fields>>("inserted");
        QTest::addColumn<QString>("keyField");
        QTest::addColumn<QStringList>("inKeyOrder");
        QTest::newRow("the company's settings")
            << "CompExt.dat"
            << QList<Fields>{{{"CompanyNumber", "2"},
                              {"LegalName", "Zweigstelle Köln GmbH & Co. KG"},
                              {"PaperSize", "A4"}},
                             {{"CompanyNumber", "1"}, {"InvoiceLanguage", "en"}, {"PaperSize", "Letter"}}}
            << "CompanyNumber" << QStringList{"1", "2"};
        QTest::newRow("the customers")
            << "Customer.dat"
            << QList<Fields>{{{"CustNumber", "C-2"}, {"CustName", "Müller GmbH"}, {"VatId", "DE123456789"}},
                             {{"CustNumber", "C-1"}, {"CustName", "Acme"}, {"Email", "ap@acme.example"}}}
            << "CustNumber" << QStringList{"C-1", "C-2"};
        QTest::newRow("the register of issued invoices")
            << "InvNum.dat"
            << QList<Fields>{{{"InvNo", "1002"}, {"IssuedOn", "12-10-2026"}, {"IssuedAs", "E"}}, {{"InvNo", "1001"}}}
            << "IssuedOn" << QStringList{"", "12-10-2026"};
    }

    // The files added since the first ones (the company's settings, the
    // customers, the register) answer every command on a server as the
    // file on disk does.
    void newerFileOnAServerWorksLikeAFileOnDisk()
    {
        QFETCH(QString, fileName);
        QFETCH(QList<Fields>, inserted);
        QFETCH(QString, keyField);
        QFETCH(QStringList, inKeyOrder);
        QTemporaryDir dir;
        const QString disk = dir.filePath(fileName);
        insertRecords(disk, inserted);
        const QString backup = dir.filePath("in.sav");
        QCOMPARE(recutil({"save", disk, backup}).exitCode, 0);
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        if (QTest::currentTestFailed())
            return;
        const QString server = database + "/" + fileName;

        const Result created = recutil({"create", server});
        QCOMPARE(created.err, QByteArray());
        const QString table = QString::fromStdString(records::layoutForFile(fileName.toStdString())->table);
        QCOMPARE(created.out, "Created " + server.toUtf8() + ", an empty " + table.toUtf8() + " file.\n");
        QCOMPARE(recutil({"stat", server}).out, statOfANewFile(fileName));
        const Result load = recutil({"load", server, backup});
        QCOMPARE(load.err, QByteArray());
        QCOMPARE(load.out, "Loaded 2 records into " + server.toUtf8() + ".\n");
        QCOMPARE(recutil({"stat", server}).out, recutil({"stat", disk}).out);
        QCOMPARE(recutil({"dump", server}).out, recutil({"dump", disk}).out);
        QCOMPARE(dumpColumn(server, keyField), inKeyOrder);
        QCOMPARE(savedBytes(server, dir.path()), readFile(backup));
        QCOMPARE(recutil({"fields", server}).out, recutil({"fields", disk}).out);
    }

    void missingServerFileIsNotCreated_data()
    {
        QTest::addColumn<QStringList>("args"); // FILE stands for the server file
        QTest::addColumn<QString>("expected");
        QTest::newRow("stat") << QStringList{"stat", "FILE"} << "does not exist";
        QTest::newRow("dump") << QStringList{"dump", "FILE"} << "does not exist";
        QTest::newRow("save") << QStringList{"save", "FILE", "out.sav"} << "does not exist";
        QTest::newRow("failed load") << QStringList{"load", "FILE", "bad.sav"} << "nothing was loaded";
    }

    // Reading a file that is not on the server does not make it, and a load
    // that fails takes away the file it made.
    void missingServerFileIsNotCreated()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        writeFile(dir.filePath("bad.sav"), sequential({product("BOLT"), product("NUT"), product("BOLT")}));
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        if (QTest::currentTestFailed())
            return;
        const QString file = database + "/Product.dat";
        args.replaceInStrings(QRegularExpression("^FILE$"), file);

        const Result run = recutil(args, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(isOneLine(run.err), run.err);
        QVERIFY2(run.err.contains(file.toUtf8()) && run.err.contains(expected.toUtf8()), run.err);
        QVERIFY(!QFile::exists(dir.filePath("out.sav")));
        const Result stat = recutil({"stat", file});
        QCOMPARE(stat.err, "recutil: The record file " + file.toUtf8() + " does not exist.\n");
    }

    void serverAddressProblemsAreClear_data()
    {
        QTest::addColumn<QStringList>("args"); // SERVER stands for the database's address
        QTest::addColumn<QString>("problem");
        const QList<QPair<QString, QStringList>> commands{{"stat", {"stat", "SERVER/Product.dat"}},
                                                          {"dump", {"dump", "SERVER/Product.dat"}},
                                                          {"save", {"save", "SERVER/Product.dat", "out.sav"}},
                                                          {"load", {"load", "SERVER/Product.dat", "in.sav"}},
                                                          {"create", {"create", "SERVER/Product.dat"}},
                                                          {"copy from", {"copy", "SERVER", "b"}},
                                                          {"copy to", {"copy", "a", "SERVER"}}};
        for (const auto &[name, args] : commands) {
            QTest::addRow("password, %s", qPrintable(name)) << args << "password";
            QTest::addRow("unreachable, %s", qPrintable(name)) << args << "unreachable";
        }
    }

    // A password written into the address is refused before anything is
    // sent; a server that does not answer is named. Neither leaves a file.
    void serverAddressProblemsAreClear()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a"));
        fillDataFolder(dir.filePath("a"));
        writeFile(dir.filePath("in.sav"), sequential({product("BOLT")}));
        if (QTest::currentTestFailed())
            return;
        QString error;
        const int port = problem == "password" ? m_server.port() : LocalPgServer::unusedPort(&error);
        QVERIFY2(port > 0, qPrintable(error));
        const QString server = problem == "password"
            ? QString("postgresql://postgres:secret@127.0.0.1:%1/books").arg(port)
            : QString("postgresql://postgres@127.0.0.1:%1/books").arg(port);
        args.replaceInStrings("SERVER", server);
        const QMap<QString, QByteArray> before = snapshot(dir.path());

        const Result run = recutil(args, dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(isOneLine(run.err), run.err);
        if (problem == "password") {
            QVERIFY2(run.err.contains("must not hold a password"), run.err);
            QVERIFY2(!run.err.contains("secret"), run.err);
        } else {
            QVERIFY2(
                run.err.contains(QString("The record server 127.0.0.1:%1/books cannot be reached").arg(port).toUtf8()),
                run.err);
        }
        QCOMPARE(snapshot(dir.path()), before);
    }

    void hostileAddressesShowNoPassword_data()
    {
        QTest::addColumn<QString>("address");  // PORT stands for the test server's
        QTest::addColumn<QStringList>("args"); // ADDRESS stands for the address
        const QMap<QString, QString> addresses{
            {"password option, name encoded", "postgresql://postgres@127.0.0.1:PORT/books?pass%77ord=secret"},
            {"password option, all encoded", "postgresql://postgres@127.0.0.1:PORT/books?%70assword=secret"},
            {"key password", "postgresql://postgres@127.0.0.1:PORT/books?sslpassword=secret"},
            {"colon encoded", "postgresql://postgres%3Asecret@127.0.0.1:PORT/books"},
            {"slash in the password", "postgresql://postgres:sec/ret@127.0.0.1:PORT/books"},
            {"question mark in the password", "postgresql://postgres:sec?ret@127.0.0.1:PORT/books"}};
        for (auto a = addresses.begin(); a != addresses.end(); ++a) {
            QTest::addRow("%s: stat", qPrintable(a.key())) << a.value() << QStringList{"stat", "ADDRESS/Product.dat"};
            QTest::addRow("%s: create", qPrintable(a.key()))
                << a.value() << QStringList{"create", "ADDRESS/Product.dat"};
            QTest::addRow("%s: copy", qPrintable(a.key())) << a.value() << QStringList{"copy", "ADDRESS", "b"};
        }
        QTest::newRow("no file named") << "postgresql://postgres:secret@127.0.0.1:PORT/books"
                                       << QStringList{"stat", "ADDRESS"};
    }

    // However the password is written into the address, it is found before
    // anything is sent and never printed; nothing is made on the server.
    void hostileAddressesShowNoPassword()
    {
        QFETCH(QString, address);
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        args.replaceInStrings("ADDRESS", QString(address).replace("PORT", QString::number(m_server.port())));
        const Result run = recutil(args, dir.path());
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(isOneLine(run.err), run.err);
        QVERIFY2(run.err.contains("must not hold a password"), run.err);
        QVERIFY2(!run.err.contains("secret") && !run.err.contains("ret@"), run.err);
        QCOMPARE(recutil({"stat", m_server.uri() + "/Product.dat"}).err,
                 "recutil: The record file " + m_server.uri().toUtf8() + "/Product.dat does not exist.\n");
    }

    // The test server through an address of this machine that is not a
    // loopback one stands for a server on another machine. It has no TLS: the
    // default refuses it; an address that lowers the protection reaches it,
    // with one warning line.
    void serverOnAnotherMachineNeedsTls()
    {
        const QString address = LocalPgServer::nonLoopbackAddress();
        if (address.isEmpty())
            QSKIP("This machine has no address but loopback ones.");
        const QString database = freshDatabase();
        QVERIFY(!database.isEmpty());
        QString error;
        QVERIFY2(m_server.alsoListenOn(address, &error), qPrintable(error));
        const QString remote = QString(database).replace("127.0.0.1", address);
        const QString shown = remote.mid(remote.indexOf('@') + 1);

        const Result refused = recutil({"create", remote + "/Product.dat"});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains("SSL was required"), refused.err);

        const QString lowered = remote + "/Product.dat?sslmode=disable";
        const Result created = recutil({"create", lowered});
        QCOMPARE(created.exitCode, 0);
        QCOMPARE(QString::fromUtf8(created.err),
                 "recutil: warning: The connection to the record server " + shown
                     + " is not encrypted (sslmode=disable): the password and the records may cross the network "
                       "in clear.\n");
        const Result local = recutil({"stat", database + "/Product.dat"});
        QCOMPARE(local.exitCode, 0);
        QCOMPARE(local.err, QByteArray());
    }

    void errorsNameTheFile_data()
    {
        QTest::addColumn<QStringList>("prepare");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("named");
        const QStringList none;
        const QStringList text{"Product.dat is text"};
        QTest::newRow("unknown name: create") << none << QStringList{"create", "Foo.dat"} << "Foo.dat";
        QTest::newRow("unknown name: stat") << none << QStringList{"stat", "Foo.dat"} << "Foo.dat";
        QTest::newRow("unknown name: dump") << none << QStringList{"dump", "Foo.dat"} << "Foo.dat";
        QTest::newRow("unknown name: save") << none << QStringList{"save", "Foo.dat", "out.sav"} << "Foo.dat";
        QTest::newRow("unknown name: load")
            << QStringList{"in.sav is empty"} << QStringList{"load", "Foo.dat", "in.sav"} << "Foo.dat";
        QTest::newRow("missing file: stat") << none << QStringList{"stat", "Product.dat"} << "Product.dat";
        QTest::newRow("missing file: dump") << none << QStringList{"dump", "Product.dat"} << "Product.dat";
        QTest::newRow("missing file: save") << none << QStringList{"save", "Product.dat", "out.sav"} << "Product.dat";
        QTest::newRow("missing input: load") << none << QStringList{"load", "Product.dat", "in.sav"} << "in.sav";
        QTest::newRow("text file: stat") << text << QStringList{"stat", "Product.dat"} << "Product.dat";
        QTest::newRow("text file: dump") << text << QStringList{"dump", "Product.dat"} << "Product.dat";
        QTest::newRow("text file: save") << text << QStringList{"save", "Product.dat", "out.sav"} << "Product.dat";
        QTest::newRow("text file: load") << QStringList{"Product.dat is text", "in.sav is empty"}
                                         << QStringList{"load", "Product.dat", "in.sav"} << "Product.dat";
        QTest::newRow("empty file: dump")
            << QStringList{"Product.dat is empty"} << QStringList{"dump", "Product.dat"} << "Product.dat";
        QTest::newRow("other layout: stat")
            << QStringList{"Product.dat holds InvNum records"} << QStringList{"stat", "Product.dat"} << "Product.dat";
        QTest::newRow("save into a missing folder")
            << QStringList{"Product.dat holds InvNum records"} << QStringList{"save", "InvNum.dat", "nowhere/out.sav"}
            << "out.sav";
    }

    void errorsNameTheFile()
    {
        QFETCH(QStringList, prepare);
        QFETCH(QStringList, args);
        QFETCH(QString, named);
        QTemporaryDir dir;
        if (prepare.contains("Product.dat is text"))
            writeFile(dir.filePath("Product.dat"), "Name,Price\nbolt,0.10\n");
        if (prepare.contains("Product.dat is empty"))
            writeFile(dir.filePath("Product.dat"), {});
        if (prepare.contains("in.sav is empty"))
            writeFile(dir.filePath("in.sav"), "\x1a");
        if (prepare.contains("Product.dat holds InvNum records")) {
            insertRecords(dir.filePath("InvNum.dat"), {{{"InvNo", "1001"}}});
            QVERIFY(QFile::copy(dir.filePath("InvNum.dat"), dir.filePath("Product.dat")));
        }
        if (QTest::currentTestFailed())
            return;
        const QMap<QString, QByteArray> before = snapshot(dir.path());

        const Result run = recutil(args, dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(isOneLine(run.err), run.err);
        QVERIFY2(run.err.contains(named.toUtf8()), run.err);
        QCOMPARE(snapshot(dir.path()), before); // nothing created, nothing changed
    }

    void badArgumentsShowUsage_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("unknown command") << QStringList{"move", "Product.dat"};
        QTest::newRow("copy without destination") << QStringList{"copy", "."};
        QTest::newRow("stat without file") << QStringList{"stat"};
        QTest::newRow("stat with two files") << QStringList{"stat", "Product.dat", "Company.dat"};
        QTest::newRow("save without output") << QStringList{"save", "Product.dat"};
        QTest::newRow("save forced without output") << QStringList{"save", "Product.dat", "--force"};
        QTest::newRow("load without input") << QStringList{"load", "Product.dat"};
        QTest::newRow("key without number") << QStringList{"dump", "Product.dat", "--key"};
        QTest::newRow("key not a number") << QStringList{"dump", "Product.dat", "--key", "one"};
        QTest::newRow("negative key") << QStringList{"dump", "Product.dat", "--key", "-1"};
    }

    void badArgumentsShowUsage()
    {
        QFETCH(QStringList, args);
        QTemporaryDir dir;
        const Result run = recutil(args, dir.path());
        QCOMPARE(run.exitCode, 1);
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains("Usage: recutil"), run.err);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList()); // no file was created
    }

    void helpShowsUsage()
    {
        for (const QStringList &args : {QStringList{"--help"}, QStringList{"stat", "--help"}}) {
            const Result run = recutil(args);
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.err, QByteArray());
            QVERIFY(run.out.startsWith("Usage: recutil"));
            for (const char *command : {"create", "stat", "dump", "save", "load"})
                QVERIFY(run.out.contains(QByteArray("  ") + command + " FILE"));
            QVERIFY(run.out.contains("  copy SOURCE DEST"));
            QVERIFY(run.out.contains("postgresql://user@host:port/database/InvHdr.dat"));
        }
    }

    // Files written by an earlier build read the same in this one.
    void committedFixtureReadsFieldForField_data()
    {
        // The dates of supply were spare bytes, left blank by the program
        // that wrote the file; their text is no date, which the readers of
        // a header count as not given.
        const QString olderBlankDate = "32-32-8224";
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QList<Fields>>("expected");
        QTest::newRow("InvHdr") << "InvHdr.dat"
                                << QList<Fields>{{{"ShipName", "Acme Supply"},
                                                  {"ShipAttn", "Dock B"},
                                                  {"ShipAddr1", "100 Main St"},
                                                  {"ShipAddr2", "Building 4"},
                                                  {"ShipCity", "Springfield"},
                                                  {"ShipState", "IL"},
                                                  {"ShipZip", "62701"},
                                                  {"ShipPhone", "217-555-0100"},
                                                  {"ShipCountry", "USA"},
                                                  {"CustName", "Acme Supply"},
                                                  {"CustAttn", "Accounts"},
                                                  {"CustAddr1", "PO Box 9"},
                                                  {"CustAddr2", "Suite 200"},
                                                  {"CustCity", "Springfield"},
                                                  {"CustState", "IL"},
                                                  {"CustPhone", "217-555-0199"},
                                                  {"CustCountry", "USA"},
                                                  {"InvNumber", "INV-1002"},
                                                  {"PONumber", "PO-5531"},
                                                  {"ReqBy", "J. Smith"},
                                                  {"Terms", "Net 15"},
                                                  {"InvDate", "01-02-2024"},
                                                  {"JobNumber", "J-88"},
                                                  {"SalesPerson", "Bob Roe"},
                                                  {"CustZip", "62702"},
                                                  {"CustNumber", "C-0007"},
                                                  {"DueDate", ""},
                                                  {"DocumentType", ""},
                                                  {"BuyerReference", ""},
                                                  {"BuyerVatId", ""},
                                                  {"BuyerEmail", ""},
                                                  {"BuyerCountryCode", ""},
                                                  {"ShipCountryCode", ""},
                                                  {"PrecedingInvoice", ""},
                                                  {"DeliveryDate", olderBlankDate},
                                                  {"PeriodEnd", olderBlankDate},
                                                  {"Spare", ""}},
                                                 {{"ShipName", "Müller GmbH"},
                                                  {"ShipAttn", "Wareneingang"},
                                                  {"ShipAddr1", "Hauptstraße 12"},
                                                  {"ShipAddr2", ""},
                                                  {"ShipCity", "München"},
                                                  {"ShipState", "BY"},
                                                  {"ShipZip", "80331"},
                                                  {"ShipPhone", "+49 89 123456"},
                                                  {"ShipCountry", "Deutschland"},
                                                  {"CustName", "Müller GmbH"},
                                                  {"CustAttn", "Buchhaltung"},
                                                  {"CustAddr1", "Postfach 1100"},
                                                  {"CustAddr2", ""},
                                                  {"CustCity", "München"},
                                                  {"CustState", "BY"},
                                                  {"CustPhone", "+49 89 654321"},
                                                  {"CustCountry", "Deutschland"},
                                                  {"InvNumber", "INV-1001"},
                                                  {"PONumber", "PO-77"},
                                                  {"ReqBy", "K. Weber"},
                                                  {"Terms", "Net 30"},
                                                  {"InvDate", "12-31-1999"},
                                                  {"JobNumber", "JOB-5"},
                                                  {"SalesPerson", "Ann Lee"},
                                                  {"CustZip", "80331"},
                                                  {"CustNumber", "C-0042"},
                                                  {"DueDate", "02-29-2024"},
                                                  {"DocumentType", ""},
                                                  {"BuyerReference", ""},
                                                  {"BuyerVatId", ""},
                                                  {"BuyerEmail", ""},
                                                  {"BuyerCountryCode", ""},
                                                  {"ShipCountryCode", ""},
                                                  {"PrecedingInvoice", ""},
                                                  {"DeliveryDate", olderBlankDate},
                                                  {"PeriodEnd", olderBlankDate},
                                                  {"Spare", ""}}};
        QTest::newRow("InvLin") << "InvLin.dat"
                                << QList<Fields>{{{"InvNo", "INV-1001"},
                                                  {"ItemLineNum", "1"},
                                                  {"ItemKey", "BOLT-M8"},
                                                  {"ItemDesc", "Hex bolt M8, zinc"},
                                                  {"ItemQty", "100"},
                                                  {"UnitMeasure", "BOX"},
                                                  {"ItemPrice", "12.5"},
                                                  {"ItemTax", "1.6"},
                                                  {"VatCategory", ""},
                                                  {"UnitCode", ""},
                                                  {"Spare", ""}},
                                                 {{"InvNo", "INV-1001"},
                                                  {"ItemLineNum", "300"},
                                                  {"ItemKey", "WASHER"},
                                                  {"ItemDesc", "Unterlegscheibe Ø8"},
                                                  {"ItemQty", "2.5"},
                                                  {"UnitMeasure", "KG"},
                                                  {"ItemPrice", "19.99"},
                                                  {"ItemTax", "0"},
                                                  {"VatCategory", ""},
                                                  {"UnitCode", ""},
                                                  {"Spare", ""}},
                                                 {{"InvNo", "INV-1002"},
                                                  {"ItemLineNum", "-1"},
                                                  {"ItemKey", "SERVICE"},
                                                  {"ItemDesc", "Installation – 2 h"},
                                                  {"ItemQty", "-1"},
                                                  {"UnitMeasure", "HR"},
                                                  {"ItemPrice", "85"},
                                                  {"ItemTax", "16.15"},
                                                  {"VatCategory", ""},
                                                  {"UnitCode", ""},
                                                  {"Spare", ""}}};
    }

    void committedFixtureReadsFieldForField()
    {
        QFETCH(QString, fileName);
        QFETCH(QList<Fields>, expected);
        const QString fixture = QStringLiteral(TEST_FIXTURES_DIR "/") + fileName;
        QVERIFY2(QFile::exists(fixture), qPrintable(fixture));
        // Committed checkpointed: the .dat alone holds every record.
        QVERIFY(!QFile::exists(fixture + "-wal"));
        QVERIFY(!QFile::exists(fixture + "-shm"));

        QTemporaryDir dir;
        const QString path = dir.filePath(fileName); // never the committed file itself
        QVERIFY(QFile::copy(fixture, path));
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        {
            const records::RecordLayout *layout = records::layoutForFile(fileName.toStdString());
            QVERIFY(layout);
            RecordAccessObject file(*layout, path);
            QCOMPARE(file.open(), 0);
            file.GetFirst();
            for (const Fields &record : expected) {
                QCOMPARE(file.Status(), 0);
                QCOMPARE(record.size(), file.fields()); // every field is checked
                for (int i = 0; i < record.size(); ++i) {
                    QCOMPARE(QString::fromStdString(layout->fields[size_t(i)].name), record[i].first);
                    QCOMPARE(file.FieldValue(i), record[i].second);
                }
                file.GetNext();
            }
            QCOMPARE(file.Status(), 9);
        }

        // Saved again, it gives back the sequential file it was loaded from.
        const QString saved = dir.filePath("again.sav");
        QCOMPARE(recutil({"save", path, saved}).exitCode, 0);
        QCOMPARE(readFile(saved), readFile(QString(fixture).replace(".dat", ".sav")));
    }
};

QTEST_GUILESS_MAIN(RecutilTest)
#include "test_recutil.moc"
