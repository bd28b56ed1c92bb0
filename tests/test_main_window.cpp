// Start-up and the main window: captions, pages, page switching, the load
// step over the record files, About and Help.
#include "ApplicationSetup.h"
#include "CompanyPage.h"
#include "HeaderPage.h"
#include "HelpWindow.h"
#include "InjectedFaults.h"
#include "MainWindowSteps.h"
#include "PrintPreview.h"
#include "RecordingDialogs.h"
#include "TitlesPage.h"
#include "frmAbout.h"
#include "frmWelcome.h"
#include "workspace/platform/Twips.h"

#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QWindow>
#include <QtTest>

#include <sys/resource.h>

namespace {

// A real PNG of black-and-white pixels, all blank, compressed: small on disk
// whatever size it states.
QByteArray pngOfBlankPixels(quint32 width, quint32 height)
{
    // Bit-by-bit CRC-32, which PNG needs over each chunk. The expression 0u - (c & 1u) is all ones
    // when the lowest bit is set and zero otherwise, so the polynomial is mixed in only for a set
    // bit. The register starts as all ones and is inverted at the end; a reader rejects the chunk
    // if either step is left out.
    auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xFFFFFFFFu;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
        }
        return ~c;
    };
    // PNG numbers go most significant byte first whatever the host's order, so 40 becomes 00 00 00
    // 28.
    auto bigEndian = [](quint32 v) {
        const char bytes[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    // The length field counts the data alone, while the checksum covers type and data together. An
    // empty chunk such as IEND therefore states length 0 and still carries a checksum of its type.
    auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        return bigEndian(quint32(data.size())) + type + data + bigEndian(crc(type + data));
    };
    // After the two sizes come bit depth 1, colour type 0 (greyscale), then compression, filter
    // and interlace methods, all 0. The explicit 5 keeps the zero bytes, which would otherwise end
    // the string early.
    const QByteArray header = bigEndian(width) + bigEndian(height) + QByteArray("\x01\x00\x00\x00\x00", 5);
    // Widths round up to whole bytes: 40 pixels take 5 bytes plus the filter byte, so 24 rows make
    // 144 bytes. A 20,000 pixel square needs 2,501 bytes a row, about 50 MB before compression.
    const QByteArray rows(qsizetype(height) * (1 + (width + 7) / 8), '\0'); // filter byte, then the row's bits
    const QByteArray compressed = qCompress(rows, 9).mid(4);                // without Qt's length prefix: a zlib stream
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", compressed) + chunk("IEND", {});
}

} // namespace

// The private slots are the tests; the helpers below them are ordinary methods, so Qt Test does
// not run them. A test first writes the files it needs and then builds a frmInvoices, because the
// constructor performs the load step and reports its errors.
class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void init();
    void splashAndCaption();
    void captionIsExactlyTheWindowTitle();
    void startPageAndSubPages();
    void pageSwitchingMovesThePreview();
    void menus();
    void emptyFilesGiveBlankBoxesAndNoMessage();
    void loadsFirstHeaderCompanyAndLogo();
    void logoThatCannotBeLoaded_data();
    void logoThatCannotBeLoaded();
    void logoPathBeyondAscii();
    void damagedRecordFileIsReported();
    void aboutWindowDoesNotBlock();
    void helpShowsTheGuideOrSaysWhyNot();

private:
    // Works out paths only and creates nothing. The registry and help files stay absent unless a
    // test puts them there, and repeated calls within one test give the same paths.
    WorkspaceSettings settings() const
    {
        return {m_dir->filePath("data"), m_dir->filePath("registry.reg"), m_dir->filePath("Invoices.html")};
    }
    // Opens a record file in the folder the window will read, making the folder first if needed.
    // The name must be one that layoutForFile knows, since its result is dereferenced directly.
    std::shared_ptr<RecordAccessObject> object(const char *file)
    {
        QDir().mkpath(m_dir->filePath("data"));
        return std::make_shared<RecordAccessObject>(*records::layoutForFile(file), m_dir->filePath("data/") + file);
    }
    // Stores one company under the fixed number 1, so call it once per test and before the window
    // is built. The record object is released on return. A failed check marks the test as failed
    // but leaves only this helper, not the calling test.
    void addCompany(const QString &name, const QString &image)
    {
        auto company = object("Company.dat");
        company->SetFieldValue("CompanyNumber", "1");
        company->SetFieldValue("CompanyName", name);
        company->SetFieldValue("ImageFile", image);
        company->Insert();
        QCOMPARE(company->Status(), 0);
    }
    // Held by pointer so that init() can swap it; the old folder is deleted with its contents when
    // that happens.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Stands in for the message boxes, and tests read what the window reported from here. As a
    // member it outlives the windows, which are locals of the tests.
    RecordingDialogs m_dialogs;
};

// Qt Test calls this before each test and before each data row, so no files or recorded messages
// carry over from one to the next.
void MainWindowTest::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_dialogs = RecordingDialogs();
}

// The leading and doubled spaces are part of the expected texts. The version number is repeated in
// the caption and About tests, so a new version means changing all of them.
void MainWindowTest::splashAndCaption()
{
    frmWelcome splash;
    QCOMPARE(splash.windowTitle(), QString(" Varnello"));
    QCOMPARE(splash.lblTitle->text(), QString(" Varnello  1.1.5"));
    QCOMPARE(splash.lblTitle->font().pointSize(), 18);
    QVERIFY(splash.lblTitle->font().bold());
    frmInvoices window(settings(), m_dialogs);
    QCOMPARE(window.windowTitle(), QString(" Varnello - Ver. 1.1.5"));
}

void MainWindowTest::captionIsExactlyTheWindowTitle()
{
    // What the program tells Qt at start: a display name set there would be
    // appended by the window system to every caption (" - Ver. 1.1.5 — Invoices").
    setUpApplication();
    // Qt falls back to the application name when no display name is set, so equality here shows
    // that nothing different was set.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
    QCOMPARE(qApp->property(ApplicationTitleProperty).toString(), QString("Invoices"));
    frmInvoices window(settings(), m_dialogs);
    window.show();
    // The native window handle exists only once the window has been shown, and the caption is read
    // from that handle below.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.windowHandle()->title(), QString(" Varnello - Ver. 1.1.5"));
}

// The window has to be shown first: isVisible() is false for every child of a window that is still
// hidden.
void MainWindowTest::startPageAndSubPages()
{
    frmInvoices window(settings(), m_dialogs);
    window.show();
    QCOMPARE(window.tab1()->count(), 3);
    QCOMPARE(window.tab1()->tabText(0), QString("Step &1 - Your Company Settings"));
    QCOMPARE(window.tab1()->tabText(1), QString("Step &2 - Client Information"));
    QCOMPARE(window.tab1()->tabText(2), QString("Step &3 - Create Invoice"));
    QCOMPARE(window.tab1()->currentIndex(), 0);
    QCOMPARE(window.company().pages()->tabText(window.company().pages()->currentIndex()),
             QString("Your &Company Details"));
    QCOMPARE(window.company().pages()->tabText(1), QString("Invoice &Titles"));
    QVERIFY(window.company().pages()->isVisible());
    QVERIFY(!window.invoice().pages()->isVisible());
    QVERIFY(!window.document().preview()->isVisible());

    window.tab1()->setCurrentIndex(1);
    QVERIFY(window.invoice().pages()->isVisible());
    QVERIFY(!window.company().pages()->isVisible());
    QCOMPARE(window.invoice().pages()->tabText(window.invoice().pages()->currentIndex()), QString("Invoice H&eader"));
    QCOMPARE(window.invoice().pages()->tabText(1), QString("Invoice &Line Items"));
    QCOMPARE(window.invoice().pages()->tabText(2), QString("&Products"));
    QVERIFY(window.invoice().lblStep2()->isVisible());
    QCOMPARE(window.invoice().lblStep2()->text(), QString("Enter your data for your invoice or select a saved Client"));
    QVERIFY(window.invoice().lblStep2()->font().bold());
    // The left offset is 100 twips and the width is the tab's less 200, which leaves the same 100
    // on the right.
    QCOMPARE(window.invoice().pages()->geometry().topLeft(), Twips::point(100, 400));
    QCOMPARE(window.invoice().pages()->height(), Twips::toPixels(7500));
    QVERIFY(qAbs(window.invoice().pages()->width() - (window.tab1()->width() - Twips::toPixels(200))) <= 1);
}

void MainWindowTest::pageSwitchingMovesThePreview()
{
    frmInvoices window(settings(), m_dialogs);
    window.show();
    // Where the preview sits before step 3 is first chosen. Switching to that page moves it to x
    // 50 and stretches it to the tab's width less 100, so 50 twips stay free on either side.
    QCOMPARE(window.document().preview()->pos(), Twips::point(500, 450));
    window.tab1()->setCurrentIndex(2);
    QVERIFY(window.document().preview()->isVisible());
    QVERIFY(!window.invoice().pages()->isVisible() && !window.company().pages()->isVisible());
    QCOMPARE(window.document().preview()->x(), Twips::toPixels(50));
    // Sizes are worked out in twips, so a pixel of rounding either way.
    QVERIFY(qAbs(window.document().preview()->width() - (window.tab1()->width() - Twips::toPixels(100))) <= 1);
    QVERIFY(qAbs(window.document().preview()->height() - (window.tab1()->height() - Twips::toPixels(1000))) <= 1);
    // Buttons and preview share one parent, so their positions in its child list can be compared:
    // a later child is drawn over an earlier one.
    const QObjectList stacking = window.centralWidget()->children(); // back to front
    QStringList captions;
    // Starts at -1 so that the first button may sit at x 0. After that it holds the right edge of
    // the last button, and the next must begin beyond it: with x 0 and width 100, at 101 or later.
    int left = -1;
    // The on-screen order differs from the array order: element 2 is the leftmost button, Generate
    // Invoice.
    for (int index : {2, 0, 1, 3}) {
        QPushButton *button = window.document().cmdPP1()[index];
        captions << button->text();
        QVERIFY(button->isVisible());
        QCOMPARE(button->y(), window.document().preview()->y());
        QVERIFY(button->x() > left); // left to right in this order
        left = button->x() + button->width();
        QVERIFY(stacking.indexOf(button) > stacking.indexOf(window.document().preview())); // in front of the preview
    }
    QCOMPARE(captions, QStringList({"&Generate Invoice", "&Save to PDF", "&Email PDF", "Re&ports"}));
    QVERIFY(stacking.indexOf(window.document().preview()) > stacking.indexOf(window.tab1()));

    window.tab1()->setCurrentIndex(0);
    QVERIFY(!window.document().preview()->isVisible());
    QVERIFY(!window.document().cmdPP1()[2]->isVisible());
    QVERIFY(window.company().pages()->isVisible());
    window.tab1()->setCurrentIndex(1);
    QVERIFY(!window.document().preview()->isVisible());
}

// Texts are compared exactly, including the ampersands that mark the access keys and the trailing
// space after "Email PDF Invoice".
void MainWindowTest::menus()
{
    frmInvoices window(settings(), m_dialogs);
    QStringList titles;
    for (QAction *menu : window.menuBar()->actions())
        titles << menu->text();
    QCOMPARE(titles, QStringList({"&File", "&Record", "&View", "&Help"}));
    QCOMPARE(window.mnuSavePDF->text(), QString("&Save PDF"));
    QCOMPARE(window.mnuEmailPDF->text(), QString("&Email PDF Invoice "));
    QCOMPARE(window.mnuExit->text(), QString("E&xit"));
    QCOMPARE(window.mnuHelp->text(), QString("&Help"));
    QCOMPARE(window.mnuAbout->text(), QString("&About"));
}

// Not even the data folder exists when the window is built here, so the files checked at the end
// were made by the window itself.
void MainWindowTest::emptyFilesGiveBlankBoxesAndNoMessage()
{
    frmInvoices window(settings(), m_dialogs);
    QVERIFY(m_dialogs.shown.isEmpty());
    for (BoundTextBox *box : window.invoice().header().page()->allBoxes())
        QVERIFY2(box->text().isEmpty(), qPrintable(box->fieldName()));
    for (BoundTextBox *box : window.company().titlesPage()->txtTitles)
        QVERIFY(box->text().isEmpty());
    for (BoundTextBox *box : window.company().companyPage()->txtComp) // the company number too, not "0"
        QVERIFY2(box->text().isEmpty(), qPrintable(box->fieldName()));
    QVERIFY(window.company().companyPage()->p1->pixmap().isNull());
    for (const char *file : {"Company.dat", "InvHdr.dat", "InvLin.dat", "Product.dat"})
        QVERIFY2(QFile::exists(m_dir->filePath("data/") + file), file); // a new user starts with working files
}

void MainWindowTest::loadsFirstHeaderCompanyAndLogo()
{
    QImage logo(40, 24, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    const QString logoPath = m_dir->filePath("logo.png");
    QVERIFY(logo.save(logoPath));
    addCompany("Acme Supply", logoPath);
    auto headers = object("InvHdr.dat");
    // Zenith goes in first on purpose: a load that followed insertion order instead of the key
    // would show it and fail the test.
    for (const char *ship : {"Zenith", "Alpha"}) {
        // Empties the record buffer so that nothing from the previous header is carried into this
        // one.
        headers->Clear();
        headers->SetFieldValue("ShipName", ship);
        headers->SetFieldValue("InvNumber", QString(ship) + "-1");
        headers->SetFieldValue("InvDate", "12-15-2026");
        headers->Insert();
    }
    // Lets go of the record object before the window opens the same file.
    headers.reset();

    frmInvoices window(settings(), m_dialogs);
    QVERIFY(m_dialogs.shown.isEmpty());
    QCOMPARE(window.invoice().header().page()->txtShip[0]->text(), QString("Alpha")); // first in key 0's order
    QCOMPARE(window.invoice().header().page()->txtInvoiceNumber->text(), QString("Alpha-1"));
    QCOMPARE(window.invoice().header().page()->txtInvDate->text(), QString("12-15-2026"));
    QCOMPARE(window.company().companyPage()->txtComp[1]->text(), QString("Acme Supply"));
    QCOMPARE(window.company().companyPage()->txtImage->text(), logoPath);
    QCOMPARE(window.company().companyPage()->p1->pixmap().size(), QSize(40, 24));
    QCOMPARE(window.company().companyPage()->p1->size(), QSize(40, 24)); // sizes itself to the picture
}

// Supplies the rows for the test of the same name, which runs once per row. The unreadable row
// uses a valid picture so that permission is the only thing wrong with it.
void MainWindowTest::logoThatCannotBeLoaded_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content"); // empty: the file does not exist
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("message"); // %1 the picture's path
    const QByteArray png = pngOfBlankPixels(40, 24);
    QTest::newRow("missing file") << "gone.png" << QByteArray() << true << "Error File not found";
    QTest::newRow("not a picture") << "notes.png" << QByteArray("these are not pixels") << true
                                   << "Error Unsupported image format";
    QTest::newRow("unreadable") << "locked.png" << png << false
                                << "Error The picture %1 cannot be read: Permission denied";
    // 400 million pixels, 16 times the limit, in a file that is itself valid and small.
    QTest::newRow("20,000 x 20,000 pixels")
        << "poster.png" << pngOfBlankPixels(20000, 20000) << true
        << "Error The picture %1 is 20000 x 20000 pixels; a logo may have at most 25 million pixels";
}

void MainWindowTest::logoThatCannotBeLoaded()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, readable);
    QFETCH(QString, message);
    const QString path = m_dir->filePath(file);
    // The file object closes at the end of this block, so its content is on disk before
    // permissions change or the window reads it.
    if (!content.isEmpty()) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Declared outside the if so that it lives until the test ends, past the window's load step.
    // Permission bits do not stop root, who could otherwise read the locked file.
    std::unique_ptr<faults::WithoutRootOverride> ordinaryUser;
    if (!readable) {
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        ordinaryUser = std::make_unique<faults::WithoutRootOverride>();
        // A trial open: if it still succeeds, the expected message cannot arise, so the row is
        // skipped rather than failed.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("this test runs with a privilege no permission bit stops");
    }
    addCompany("Acme", path);
    // ru_maxrss is the peak of the whole process so far, so the difference shows how far building
    // the window raised it. At 4 bytes a pixel the large picture would add about 1.5 GiB, far
    // above the 200 MiB allowed.
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    frmInvoices window(settings(), m_dialogs);
    rusage after{};
    getrusage(RUSAGE_SELF, &after);
    // Uses replace() because some rows have no %1, and arg() would warn about a missing place
    // marker. Comparing the whole list also proves that there was exactly one message.
    QCOMPARE(m_dialogs.messages(), QStringList{QString(message).replace("%1", path)});
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    QVERIFY(window.company().companyPage()->p1->pixmap().isNull());
    QCOMPARE(window.company().companyPage()->txtComp[1]->text(), QString("Acme")); // start-up went on
    QVERIFY2(after.ru_maxrss - before.ru_maxrss < 200 * 1024, // in KiB: no picture's pixels were held
             qPrintable(QString::number(after.ru_maxrss - before.ru_maxrss)));
}

// Folders and file names in any language: the logo is found by its stored path.
void MainWindowTest::logoPathBeyondAscii()
{
    // Both the folder and the file name hold letters outside ASCII, in Latin and Cyrillic script,
    // so the path must survive being stored in the record and read back as well as opening the
    // file.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("Łódź café")));
    const QString path = m_dir->filePath(QStringLiteral("Łódź café/логотип ünï.png"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(pngOfBlankPixels(40, 24));
    // Flushes the picture to disk before the window tries to load it.
    f.close();
    addCompany("Acme", path);
    frmInvoices window(settings(), m_dialogs);
    QCOMPARE(m_dialogs.messages(), QStringList());
    QCOMPARE(window.company().companyPage()->txtImage->text(), path);
    QCOMPARE(window.company().companyPage()->p1->pixmap().size(), QSize(40, 24));
}

void MainWindowTest::damagedRecordFileIsReported()
{
    QDir().mkpath(m_dir->filePath("data"));
    QFile f(m_dir->filePath("data/InvHdr.dat"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 24 characters repeated 100 times give 2,400 bytes of plain text, so the file is neither
    // missing nor empty.
    f.write(QByteArray("not a record file at all").repeated(100));
    f.close();
    frmInvoices window(settings(), m_dialogs);
    QCOMPARE(m_dialogs.shown.size(), 1);
    QVERIFY2(m_dialogs.shown[0].text.contains("InvHdr.dat"), qPrintable(m_dialogs.shown[0].text));
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));
    // The header object keeps its error status, where 0 would mean success, yet the window is
    // still built and can be used.
    QCOMPARE(window.invoice().InvHdr().Status(), 3);
}

void MainWindowTest::aboutWindowDoesNotBlock()
{
    frmInvoices window(settings(), m_dialogs);
    window.show();
    // The call has to return while the About window is open; a blocking dialog would hold the test
    // here.
    window.mnuAbout->trigger();
    frmAbout *about = window.aboutWindow();
    QVERIFY(about && about->isVisible());
    QVERIFY(!about->isModal());
    QCOMPARE(about->windowTitle(), QString("About Invoices"));
    QCOMPARE(about->lblTitle->text(), QString("Invoices"));
    QCOMPARE(about->lblVersion->text(), QString("Version 1.1.5"));
    QCOMPARE(about->lblDescription->text(), QString("A utility to create invoices"));
    QVERIFY(about->cmdOK->isDefault());
    QCOMPARE(about->cmdSysInfo->text(), QString("&System Info..."));
    QTest::keyClick(about, Qt::Key_Escape);
    QVERIFY(!about->isVisible());
    // The same pointer is used after each closing, so closing must only hide the About window, and
    // the menu must show that same object again.
    window.mnuAbout->trigger();
    QVERIFY(about->isVisible());
    about->cmdOK->click();
    QVERIFY(!about->isVisible());
    window.mnuAbout->trigger();
    // settings() names a registry file that this test never creates, which leads to the message
    // below.
    about->cmdSysInfo->click(); // no registry file here
    QCOMPARE(m_dialogs.messages(), QStringList({"System Information Is Unavailable At This Time"}));
    about->close();
}

void MainWindowTest::helpShowsTheGuideOrSaysWhyNot()
{
    frmInvoices window(settings(), m_dialogs);
    window.mnuHelp->trigger();
    QCOMPARE(
        m_dialogs.messages(),
        QStringList{QString("The help file %1 cannot be shown: No such file or directory.").arg(settings().helpFile)});
    QCOMPARE(m_dialogs.shown[0].title, QString("Error"));

    // copy() does not overwrite, which suits the fresh folder where the guide is still missing.
    // The second trigger must look for the file anew, not remember the earlier failure.
    QVERIFY(QFile::copy(QStringLiteral(GUIDE_PATH), settings().helpFile));
    window.mnuHelp->trigger();
    // Still the one message from the first attempt; the second added none.
    QCOMPARE(m_dialogs.shown.size(), 1);
    // Finds the help window only if it is a child of the main window, directly or further down.
    auto *help = window.findChild<HelpWindow *>();
    QVERIFY(help && help->isVisible());
    QVERIFY(help->isMaximized());
    QVERIFY(help->browser()->toPlainText().contains("Set up your company"));
    help->close();
}

// Creates the application object that widgets need and runs the slots. The .moc include after it
// is required because a class with Q_OBJECT is defined in a source file instead of a header.
QTEST_MAIN(MainWindowTest)
#include "test_main_window.moc"
