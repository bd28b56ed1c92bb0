/*
 * Builds the main window, whose three steps are tabs with empty pages: the company and client tab
 * sets, the preview and its buttons are siblings laid over them. Switching steps therefore has to
 * show, hide and raise these by hand, and a change of size has to place them anew. The widgets are
 * created and wired before the first records are loaded, so that loading finds them in place.
 * Closing the window ends the program.
 */
#include "frmInvoices.h"

#include "AppInfo.h"
#include "CompanyPage.h"
#include "Dialogs.h"
#include "HeaderPage.h"
#include "HelpWindow.h"
#include "LineItemsPage.h"
#include "PageLook.h"
#include "PrintPreview.h"
#include "ProductsPage.h"
#include "ReportFrame.h"
#include "TitlesPage.h"
#include "Twips.h"
#include "WindowPlace.h"
#include "frmAbout.h"

#include "Seekpane.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTabWidget>
#include <QTimer>

// The stored headers and product keys take layout and path from files, so files must be declared
// before them in the class; that order, not this list, decides which is built first.
frmInvoices::frmInvoices(const WorkspaceSettings &settings, Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent), files(settings.dataFolder, !settings.commandLine), m_dialogs(dialogs),
      m_registry(settings.registryFile), m_helpFile(settings.helpFile), m_dataFolder(settings.dataFolder),
      m_storedHeaders(files.InvHdr->layout(), files.InvHdr->path()),
      m_productKeys(files.Products->layout(), files.Products->path()), m_commandLine(settings.commandLine)
{
    auto *central = new QWidget;
    setCentralWidget(central);

    tab1 = new QTabWidget(central);
    tab1->addTab(new QWidget, "Step 1 - Your Company Settings");
    tab1->addTab(new QWidget, "Step 2 - Client Information");
    tab1->addTab(new QWidget, "Step 3 - Create Invoice");

    tabCompany = new QTabWidget(central);
    companyPage = new CompanyPage(files.Company.get());
    titlesPage = new TitlesPage(files.Company.get());
    tabCompany->addTab(scrollable(companyPage), "Your Company Details");
    tabCompany->addTab(scrollable(titlesPage), "Invoice Titles");

    tabData = new QTabWidget(central);
    headerPage = new HeaderPage(files.InvHdr.get());
    linesPage = new LineItemsPage;
    productsPage = new ProductsPage;
    grdLines = linesPage->grdLines;
    grdProducts = productsPage->grdProducts;
    timProductLookup = new QTimer(this);
    // Half a second between ticks; creating the timer does not start it.
    timProductLookup->setInterval(500);
    connect(timProductLookup, &QTimer::timeout, this, &frmInvoices::timProductLookup_Timer);
    tabData->addTab(scrollable(headerPage), "Invoice Header");
    tabData->addTab(scrollable(linesPage), "Invoice Line Items");
    tabData->addTab(scrollable(productsPage), "Products");
    for (const QList<QWidget *> &order : {companyPage->readingOrder, titlesPage->readingOrder,
                                          headerPage->readingOrder, linesPage->readingOrder,
                                          productsPage->readingOrder})
        chainTabOrder(order);
    lblStep2 = new QLabel("Enter your data for your invoice or select a saved Client");
    QFont bold = lblStep2->font();
    bold.setBold(true);
    lblStep2->setFont(bold);
    lblStep2->setContentsMargins(0, 0, Twips::toPixels(200), 0);
    tabData->setCornerWidget(lblStep2, Qt::TopRightCorner);

    Seekpane1 = new seekpane::Seekpane(central);
    Seekpane1->InitProperties(); // a new control with no saved values: the defaults
    Seekpane1->hide();           // carried by the window, never seen

    buildPreviewPage();
    buildReportFrame();
    buildMenus();
    wireHeaderPage();
    wireCompanyPages();
    wireLinesPage();
    wireProductsPage();
    wireMail();
    // Connected only now, because adding the first tab already changes the current index from -1
    // to 0 and would call the handlers before the widgets they use exist.
    connect(tabData, &QTabWidget::currentChanged, this, &frmInvoices::tabData_Click);
    connect(tab1, &QTabWidget::currentChanged, this, &frmInvoices::tab1_Click);

    Form_Load();
}

void frmInvoices::buildPreviewPage()
{
    pp1 = new documents::PrintPreview(&document, centralWidget());

    // Left to right: Generate Invoice, Save to PDF, Email PDF, Reports, then
    // Print. Mailing arrives with its own page.
    const QList<QPair<int, QString>> buttons{
        {2, "Generate Invoice"}, {0, "Save to PDF"}, {1, "Email PDF"}, {3, "Reports"}};
    // In twips: each button is 1800 wide and the step of 1900 leaves a gap of 100, so the four
    // start at 500, 2400, 4300 and 6200, and Print follows at 8100. The number in each pair is the
    // key in cmdPP1, not the position.
    int left = 500;
    for (const auto &[index, caption] : buttons) {
        auto *button = new QPushButton(caption, centralWidget());
        button->setGeometry(Twips::rect(left, 450, 1800, 375));
        cmdPP1[index] = button;
        left += 1900;
    }
    cmdPrint = new QPushButton("Print...", centralWidget());
    cmdPrint->setGeometry(Twips::rect(left, 450, 1800, 375));
    // The function is overloaded; qOverload<> picks the form without arguments.
    connect(cmdPP1[2], &QPushButton::clicked, this, qOverload<>(&frmInvoices::subGenerateInvoice));
    connect(cmdPP1[0], &QPushButton::clicked, this, &frmInvoices::subSavePDF);
    connect(cmdPP1[3], &QPushButton::clicked, this, &frmInvoices::cmdReports_Click);
    connect(cmdPrint, &QPushButton::clicked, this, &frmInvoices::printDocument);
}

void frmInvoices::buildMenus()
{
    QMenu *file = menuBar()->addMenu("&File");
    mnuSavePDF = file->addAction("&Save PDF");
    mnuEmailPDF = file->addAction("&Email PDF Invoice ");
    mnuPrint = file->addAction("&Print...");
    // The menu entries call the same functions as the buttons over the preview.
    connect(mnuSavePDF, &QAction::triggered, this, &frmInvoices::subSavePDF);
    connect(mnuPrint, &QAction::triggered, this, &frmInvoices::printDocument);
    file->addSeparator();
    mnuExit = file->addAction("E&xit");
    connect(mnuExit, &QAction::triggered, qApp, &QApplication::quit);

    QMenu *help = menuBar()->addMenu("&Help");
    mnuHelp = help->addAction("&Help");
    mnuAbout = help->addAction("&About");
    // Each choice opens another help window, which deletes itself when closed.
    connect(mnuHelp, &QAction::triggered, this, [this] { showHelp(m_helpFile, m_dialogs, this); });
    connect(mnuAbout, &QAction::triggered, this, &frmInvoices::showAbout);
}

// Sizes come first, then the visible step, then the records, and the buttons' states last.
// Messages about unusable files wait until the window is filled.
void frmInvoices::Form_Load()
{
    setWindowTitle(AppInfo::ProductTitle + " - Ver. " + AppInfo::versionText());

    pp1->move(Twips::point(500, 450));
    // Sized from the screen, as a maximized window is, until the window is
    // placed; from then on the steps follow the window's size.
    resize(QGuiApplication::primaryScreen()->availableGeometry().size());
    // Called directly, since a window not yet shown gets its resize event only when it appears.
    layOutSteps();
    tab1->setCurrentIndex(0);
    tabData->setCurrentIndex(0);
    tabCompany->setCurrentIndex(0);
    tabCompany->raise();
    // Setting an index that is already current sends no signal, so the first step is shown by this
    // call.
    tab1_Click(0);

    // Status is not checked: an empty file leaves its boxes blank.
    files.InvHdr->GetFirst();
    subReadLines();
    m_linesLoadedFor = storedHeader(); // the grid was empty: it now holds exactly this header's lines
    files.Company->GetFirst();
    logoFollowsTheCompany();
    // Both calls must come before the loops below, which have the last word on the record buttons.
    subDisableForEditing();
    subDisableForEditing2();
    for (QAbstractButton *button : std::as_const(cmdBtr))
        button->setEnabled(true); // at start every record button, Edit included, can be pressed
    for (QAbstractButton *button : std::as_const(cmdBtr2))
        button->setEnabled(true);

    const QStringList unusable = files.unusableFiles(!m_commandLine);
    if (!unusable.isEmpty())
        m_dialogs.message(unusable.join("\n\n"), "Error", Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

// Works in twips and converts at the end. It moves the tab sets but only resizes the preview,
// whose position is set when loading and when its step is opened.
void frmInvoices::layOutSteps()
{
    const int tabWidth = Twips::fromPixels(width()) - 100;
    const int tabHeight = Twips::fromPixels(height()) - 1000;
    tab1->setGeometry(Twips::rect(50, 50, tabWidth, tabHeight));
    // The client and company tab sets keep their height while the window has
    // room for it; a lower window shortens them, and their pages scroll.
    const int room = Twips::fromPixels(centralWidget()->height()) - 400 - 50;
    // With a central height of 7000 the room is 6550 and the pages get that; with 9000 it is 8550
    // and they stop at 7500. A height of 0 means no layout has taken place yet, so the full 7500
    // is used.
    const int pagesHeight = centralWidget()->height() > 0 ? qMin(7500, room) : 7500;
    tabData->setGeometry(Twips::rect(100, 400, tabWidth - 200, pagesHeight));
    tabCompany->setGeometry(Twips::rect(100, 400, tabWidth - 200, pagesHeight));
    pp1->resize(Twips::size(tabWidth - 100, tabHeight - 1000));
}

// Qt also sends this event when the window first appears, so the sizes worked out while loading
// are then replaced by ones from the real central height.
void frmInvoices::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layOutSteps();
}

// The constructor does not call this; putting the window back in its place is left to the caller.
bool frmInvoices::restorePlace()
{
    return WindowPlace::restore(*this);
}

// Page 0 is the company, 1 the client and 2 the preview. What belongs to a step must be raised as
// well as shown, because it shares its parent with tab1 and could otherwise lie behind it.
void frmInvoices::tab1_Click(int page)
{
    tabCompany->setVisible(page == 0);
    tabData->setVisible(page == 1);
    pp1->setVisible(page == 2);
    for (QPushButton *button : std::as_const(cmdPP1))
        button->setVisible(page == 2);
    cmdPrint->setVisible(page == 2);
    if (page == 0)
        tabCompany->raise();
    if (page == 1) {
        tabData->raise();
        // Lines written into the grid by the report belong to other invoices:
        // the page never shows them beside this invoice's Row cells.
        if (tabData->currentIndex() == 1)
            subLoadInvoiceLineItems();
    }
    if (page == 2) {
        pp1->move(Twips::toPixels(50), pp1->y());
        // Each raise puts a widget on top of those before it, so the order is preview, buttons,
        // selection frame. The buttons take the preview's top edge and keep their own left
        // positions; raised earlier, they would vanish behind it.
        pp1->raise();
        for (QPushButton *button : std::as_const(cmdPP1)) {
            button->move(button->x(), pp1->y());
            button->raise();
        }
        cmdPrint->move(cmdPrint->x(), pp1->y());
        cmdPrint->raise();
        fraReports->raise(); // an open selection frame stands over the preview
    }
}

void frmInvoices::showAbout()
{
    // Made at the first call and then reused, as closing the About window only hides it. This
    // window is its parent and deletes it.
    if (!m_about)
        m_about = new frmAbout(m_registry, m_dialogs, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void frmInvoices::closeEvent(QCloseEvent *event)
{
    // Mailing is stopped before anything else ends. A command-line run does not save its window
    // place, so the one stored from normal use stays as it was.
    stopMailing();
    if (!m_commandLine)
        WindowPlace::save(*this);
    event->accept();
    qApp->quit(); // the program lives as long as this window
}
