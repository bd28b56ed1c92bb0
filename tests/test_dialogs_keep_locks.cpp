// The real file dialogs on a data folder whose record files this process
// holds open: listing the folder and choosing a file in it leave SQLite's
// locks as they were, so another program's writes and ours both stay in the
// live files and survive a kill; a record file chosen as a logo or a vCard is
// refused before anything opens it.
#include "CompanyPage.h"
#include "Dialogs.h"
#include "LogoPicture.h"
#include "MainWindowSteps.h"
#include "RealDialogDriving.h"
#include "RecordFile.h"
#include "RecordFileGuard.h"
#include "TestRecords.h"
#include "WorkspaceFixture.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <iostream>
#include <memory>
#include <string>

using namespace testrecords;

namespace {

constexpr int WaitMs = 30000;
const char *const HeldFiles[] = {"Company.dat", "InvHdr.dat", "InvLin.dat"};

// The POSIX locks process `pid` holds on the files of `folder`, as
// "file kind start end" lines, each once, sorted. Read from the process's
// own descriptors (/proc/PID/fdinfo, a few lines each), not from /proc/locks:
// that list of every lock of the machine is read a page at a time, and while
// other programs lock and unlock between two pages, a line may be seen twice
// or not at all.
QStringList locksHeldBy(qint64 pid, const QString &folder)
{
    const QString process = QStringLiteral("/proc/%1").arg(pid);
    const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
    QStringList held;
    for (const QString &fd : QDir(process + "/fd").entryList(QDir::Files | QDir::System)) {
        const QFileInfo target(QFile::symLinkTarget(process + "/fd/" + fd));
        if (target.absolutePath() != canonicalFolder)
            continue;
        QFile info(process + "/fdinfo/" + fd);
        if (!info.open(QIODevice::ReadOnly))
            continue; // closed meanwhile
        for (const QByteArray &line : info.readAll().split('\n')) {
            // "lock:\t1: POSIX  ADVISORY  READ 1234 fe:00:5678 128 128"; a waiter's has "->" after the number
            const QStringList fields = QString::fromLatin1(line).simplified().split(' ');
            if (fields.size() == 9 && fields[0] == "lock:" && fields[2] == "POSIX" && fields[5].toLongLong() == pid)
                held << QStringList{target.fileName(), fields[4], fields[7], fields[8]}.join(' ');
        }
    }
    held.removeDuplicates(); // a file open twice lists its locks at each descriptor
    held.sort();
    return held;
}

void writePicture(const QString &path)
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    if (!picture.save(path, "PNG"))
        qFatal("cannot write %s", qPrintable(path));
}

// The record files of `folder` opened as the program opens them, each with
// a record written, so SQLite holds the files, their logs and indexes.
std::vector<std::unique_ptr<records::RecordFile>> holdRecordFiles(const QString &folder)
{
    std::vector<std::unique_ptr<records::RecordFile>> held;
    for (const char *name : HeldFiles) {
        const records::RecordLayout &layout = layoutOf(name);
        auto file = std::make_unique<records::RecordFile>(layout, QDir(folder).filePath(name).toStdString());
        if (file->open() != 0 || file->insert(makeRecord(layout, {})) != 0)
            qFatal("cannot hold %s: %s", name, file->openError().c_str());
        held.push_back(std::move(file));
    }
    return held;
}

std::string line(const char *invoice) { return makeRecord(layoutOf("InvLin.dat"), {{"InvNo", invoice}}); }

// The program's side of the kill test, run as a process of its own: holds
// the folder's InvLin.dat, chooses the logo in the real Open dialog, writes,
// and waits to be killed. It tells each step on a line of standard output
// and waits for a line of standard input before the next.
int holdBooks(const QString &folder)
{
    records::RecordFile lines(layoutOf("InvLin.dat"), QDir(folder).filePath("InvLin.dat").toStdString());
    if (lines.open() != 0 || lines.insert(line("OURS1")) != 0)
        return std::cerr << lines.openError() << '\n', 2;
    std::string go;
    std::cout << "held" << std::endl;
    std::getline(std::cin, go);
    QtDialogs dialogs;
    support::chooseInTheNextFileDialog("logo.png", int(QDir(folder).entryList(QDir::Files).size()));
    std::cout << "chose " << dialogs.openFile({"Choose a logo", folder, QString(), QString()}).toStdString()
              << std::endl;
    std::getline(std::cin, go);
    std::cout << "wrote " << lines.insert(line("OURS2")) << std::endl;
    std::getline(std::cin, go); // killed here
    return 0;
}

bool readUntil(QProcess &process, QByteArray &output, const QByteArray &expected)
{
    QDeadlineTimer deadline(WaitMs);
    while (!output.contains(expected)) {
        if (process.state() != QProcess::Running || deadline.hasExpired())
            return false;
        process.waitForReadyRead(100);
        output += process.readAllStandardOutput();
    }
    return true;
}

} // namespace

class DialogsKeepLocksTest : public QObject, private WorkspaceFixture {
    Q_OBJECT
private slots:
    void init() { startAfresh(); }
    void cleanup() { m_window.reset(); }

    void listingTheDataFolderKeepsTheLocks_data();
    void listingTheDataFolderKeepsTheLocks();
    void writesOfAnotherProgramAndOursSurviveAKill();
    void aRecordFileIsNotTakenForALogoOrAVCard_data();
    void aRecordFileIsNotTakenForALogoOrAVCard();
    void aStoredLogoNamingARecordFileIsNotOpened();
    void whatTheGuardRefuses_data();
    void whatTheGuardRefuses();
};

void DialogsKeepLocksTest::listingTheDataFolderKeepsTheLocks_data()
{
    QTest::addColumn<bool>("save");
    QTest::addColumn<QString>("name");
    QTest::newRow("Open, the logo chosen") << false << "logo.png";
    QTest::newRow("Save, a new PDF named") << true << "invoice.pdf";
}

void DialogsKeepLocksTest::listingTheDataFolderKeepsTheLocks()
{
    QFETCH(bool, save);
    QFETCH(QString, name);
    const QString folder = m_dir->path();
    writePicture(m_dir->filePath("logo.png"));
    const auto held = holdRecordFiles(folder);
    const QStringList before = locksHeldBy(QCoreApplication::applicationPid(), folder);
    QVERIFY2(before.filter("InvLin.dat-shm").size() > 0 && before.filter("InvLin.dat ").size() > 0,
             qPrintable(before.join('\n')));

    QtDialogs dialogs;
    support::chooseInTheNextFileDialog(name, int(QDir(folder).entryList(QDir::Files).size()));
    const FileDialogRequest request{"Choose", folder, QString(), QString()};
    const QString chosen = save ? dialogs.saveFile(request) : dialogs.openFile(request);
    QCOMPARE(chosen, m_dir->filePath(name));
    QCOMPARE(locksHeldBy(QCoreApplication::applicationPid(), folder), before);
}

// Our program chooses the logo in its data folder; another program then
// writes to the same file and ends; we write again and are killed (SIGKILL).
// Had the dialog dropped our locks, the other program would have taken the
// file for unused and removed its log at its end, and our last write, gone
// into the removed log, would be lost with us.
void DialogsKeepLocksTest::writesOfAnotherProgramAndOursSurviveAKill()
{
    const QString folder = m_dir->path();
    writePicture(m_dir->filePath("logo.png"));
    QProcess ours;
    ours.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    ours.start(QCoreApplication::applicationFilePath(), {"--hold-books", folder});
    QVERIFY(ours.waitForStarted(WaitMs));
    const auto stopOurs = qScopeGuard([&ours] {
        ours.kill();
        ours.waitForFinished(WaitMs);
    });
    QByteArray said;
    QVERIFY(readUntil(ours, said, "held\n"));
    const QStringList before = locksHeldBy(ours.processId(), folder);
    QVERIFY2(!before.filter("InvLin.dat-shm").isEmpty(), qPrintable(before.join('\n')));
    ours.write("choose\n");
    QVERIFY(readUntil(ours, said, "chose "));
    QVERIFY(readUntil(ours, said, "\n"));
    QVERIFY2(said.contains("chose " + QFile::encodeName(m_dir->filePath("logo.png")) + "\n"), said.constData());
    QCOMPARE(locksHeldBy(ours.processId(), folder), before);

    QProcess other;
    other.start(CRASH_WRITER_PATH, {"kill", m_dir->filePath("InvLin.dat"), "5"});
    QVERIFY(other.waitForFinished(WaitMs));
    QVERIFY2(other.exitStatus() == QProcess::NormalExit && other.exitCode() == 0,
             other.readAllStandardError().constData());
    QCOMPARE(other.readAllStandardOutput(), QByteArray("2\n3\n4\n5\n6\n")); // it saw our first write
    QVERIFY2(QFile::exists(m_dir->filePath("InvLin.dat-wal")), "the other program removed the log");

    ours.write("write\n");
    QVERIFY(readUntil(ours, said, "wrote 0\n"));
    ours.kill();
    QVERIFY(ours.waitForFinished(WaitMs));
    QCOMPARE(ours.exitStatus(), QProcess::CrashExit);

    records::RecordFile lines(layoutOf("InvLin.dat"), m_dir->filePath("InvLin.dat").toStdString());
    QVERIFY2(lines.open() == 0, lines.openError().c_str());
    QStringList byPosition;
    std::string record;
    for (std::uint32_t position = 1; lines.getDirect(position, record) == 0; ++position)
        byPosition << QString::fromStdString(field(lines.layout(), record, "InvNo"));
    QCOMPARE(byPosition, (QStringList{"OURS1", "INV2", "INV3", "INV4", "INV5", "INV6", "OURS2"}));
}

void DialogsKeepLocksTest::aRecordFileIsNotTakenForALogoOrAVCard_data()
{
    QTest::addColumn<bool>("vCard");
    QTest::addColumn<QString>("chosen"); // in the data folder; "link" a link elsewhere to InvHdr.dat
    QTest::newRow("logo: the header file") << false << "InvHdr.dat";
    QTest::newRow("logo: the lines' log") << false << "InvLin.dat-wal";
    QTest::newRow("logo: the company file's index") << false << "Company.dat-shm";
    QTest::newRow("logo: a link elsewhere to the header file") << false << "link";
    QTest::newRow("logo: a record file not opened yet") << false << "InvNum.dat";
    QTest::newRow("vCard: the lines file") << true << "InvLin.dat";
}

void DialogsKeepLocksTest::aRecordFileIsNotTakenForALogoOrAVCard()
{
    QFETCH(bool, vCard);
    QFETCH(QString, chosen);
    addCompany(1, "Harbor Supply");
    addLine("1001", 1, "BOLT", "2", "1.50");
    QFile(m_dir->filePath("InvNum.dat")).open(QIODevice::WriteOnly);
    QTemporaryDir elsewhere;
    QString path = m_dir->filePath(chosen);
    if (chosen == "link") {
        path = elsewhere.filePath("logo.png");
        QVERIFY(QFile::link(m_dir->filePath("InvHdr.dat"), path));
    }
    QtDialogs dialogs;
    frmInvoices window(WorkspaceSettings{m_dir->path(), m_dir->filePath("none.reg"), m_dir->filePath("none.html")},
                       dialogs);
    dialogs.setParent(&window);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY2(QFile::exists(path), qPrintable(path));
    const QStringList before = locksHeldBy(QCoreApplication::applicationPid(), m_dir->path());
    QVERIFY2(!before.filter("InvHdr.dat ").isEmpty(), qPrintable(before.join('\n')));

    support::SeenBox seen;
    support::chooseInTheNextFileDialog(path, 0, [&seen] { support::pressInTheNextBox(Qt::Key_Return, seen); });
    if (vCard)
        window.mnuImportVCard->trigger();
    else
        window.company().companyPage()->cmdGetImage->click();
    QVERIFY2(seen.text.contains(path + " belongs to the record files in use"), qPrintable(seen.text));
    QVERIFY(seen.text.contains("Nothing was changed"));
    QCOMPARE(locksHeldBy(QCoreApplication::applicationPid(), m_dir->path()), before);
    QCOMPARE(window.company().companyPage()->txtImage->text(), QString());
    QVERIFY(!QFile::exists(window.document().mail().addressBookPath()));
}

// A company record may name any file as its logo; the record files in use
// are refused before the picture is read, as the window reads it at start.
void DialogsKeepLocksTest::aStoredLogoNamingARecordFileIsNotOpened()
{
    const auto held = holdRecordFiles(m_dir->path());
    const QStringList before = locksHeldBy(QCoreApplication::applicationPid(), m_dir->path());
    const LogoReading logo = readLogo(m_dir->filePath("InvHdr.dat"));
    QVERIFY(logo.image.isNull());
    QVERIFY2(logo.problem.contains("belongs to the record files in use"), qPrintable(logo.problem));
    QCOMPARE(locksHeldBy(QCoreApplication::applicationPid(), m_dir->path()), before);
}

void DialogsKeepLocksTest::whatTheGuardRefuses_data()
{
    QTest::addColumn<QString>("path"); // relative to the data folder; "~/" to another folder
    QTest::addColumn<bool>("refused");
    QTest::newRow("a file held open") << "InvHdr.dat" << true;
    QTest::newRow("its log") << "InvHdr.dat-wal" << true;
    QTest::newRow("its index") << "InvHdr.dat-shm" << true;
    QTest::newRow("its journal, not there now") << "InvHdr.dat-journal" << true;
    QTest::newRow("another spelling of its path") << "./../" + QStringLiteral("%1/InvLin.dat") << true;
    QTest::newRow("a hard link elsewhere") << "~/hard.png" << true;
    QTest::newRow("a link elsewhere") << "~/soft.png" << true;
    QTest::newRow("a record file of the folder not opened") << "Product.dat" << true;
    QTest::newRow("upper case") << "NOTES.DAT" << true;
    QTest::newRow("a picture beside them") << "logo.png" << false;
    QTest::newRow("a file of the same name elsewhere") << "~/InvHdr.dat" << false;
}

void DialogsKeepLocksTest::whatTheGuardRefuses()
{
    QFETCH(QString, path);
    QFETCH(bool, refused);
    QTemporaryDir elsewhere;
    const QString folder = m_dir->path();
    auto held = holdRecordFiles(folder);
    QVERIFY(::link(QFile::encodeName(m_dir->filePath("InvLin.dat")).constData(),
                   QFile::encodeName(elsewhere.filePath("hard.png")).constData())
            == 0);
    QVERIFY(QFile::link(m_dir->filePath("InvHdr.dat"), elsewhere.filePath("soft.png")));
    QFile(elsewhere.filePath("InvHdr.dat")).open(QIODevice::WriteOnly);
    if (path.contains("%1"))
        path = path.arg(QFileInfo(folder).fileName());
    path = path.startsWith("~/") ? elsewhere.filePath(path.mid(2)) : QDir(folder).filePath(path);
    const auto refusal = records::refusalToOpenBesideSqlite(QFile::encodeName(path).toStdString());
    QCOMPARE(refusal.has_value(), refused);
    if (refused)
        QVERIFY2(refusal->find(path.toStdString()) != std::string::npos, refusal->c_str());
    held.clear(); // closed: no longer any business of the guard
    QVERIFY(!records::refusalToOpenBesideSqlite(QFile::encodeName(path).toStdString()));
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--hold-books")
        return holdBooks(QString::fromLocal8Bit(argv[2]));
    DialogsKeepLocksTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_dialogs_keep_locks.moc"
