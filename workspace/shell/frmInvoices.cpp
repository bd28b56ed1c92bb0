#include "frmInvoices.h"

#include "AppInfo.h"
#include "BoundTextBox.h"
#include "CompanyStep.h"
#include "CustomerStep.h"
#include "CustomersPage.h"
#include "Dialogs.h"
#include "DocumentMail.h"
#include "DocumentStep.h"
#include "FlexGrid.h"
#include "HelpWindow.h"
#include "InvoiceStep.h"
#include "PageLeaving.h"
#include "PageLook.h"
#include "PageSwitching.h"
#include "PrintPreview.h"
#include "RecordMenu.h"
#include "StatusNote.h"
#include "WindowPlace.h"
#include "workspace/platform/Twips.h"

#include "Seekpane.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTabWidget>

frmInvoices::frmInvoices(const WorkspaceSettings &settings, Dialogs &dialogs, QWidget *parent)
    : QMainWindow(parent),
      m_dialogs(dialogs),
      m_registry(settings.registryFile),
      m_helpFile(settings.helpFile),
      m_files(settings.dataFolder)
{
    auto *central = new QWidget;
    setCentralWidget(central);

    m_tab1 = new QTabWidget(central);
    m_tab1->addTab(new QWidget, "Step &1 - Your Company Settings");
    m_tab1->addTab(new QWidget, "Step &2 - Client Information");
    m_tab1->addTab(new QWidget, "Step &3 - Create Invoice");

    m_seekpane = new seekpane::Seekpane(central);
    m_seekpane->InitProperties(); // a new control with no saved values: the defaults
    m_seekpane->hide();

    m_company = std::make_unique<CompanyStep>(m_files.Company, m_files.CompExt, dialogs, *m_seekpane, central);
    m_invoice = std::make_unique<InvoiceStep>(m_files.InvHdr, m_files.InvLin, m_files.Products, m_files.Customers,
                                              m_files.InvNum, dialogs, *m_seekpane, central);
    // The customers page comes after the invoice step's own pages, which keep their places.
    m_customers = std::make_unique<CustomerStep>(m_files.Customers, dialogs, *m_seekpane);
    m_customersTab = scrollable(m_customers->page());
    m_invoice->pages()->addTab(m_customersTab, "&Customers");
    chainTabOrder(m_customers->page()->readingOrder);
    m_document = std::make_unique<DocumentStep>(*m_invoice, *m_company, m_files.InvNum, dialogs, settings.dataFolder,
                                                central);
    connect(&m_document->mail(), &DocumentMail::endProgramAsked, this, &QWidget::close);

    buildMenus();
    // A click on a step's or page's tab, as the View menu's moves, leaves no edit behind.
    new PageLeaving(
        {m_tab1, m_company->pages(), m_invoice->pages()}, [this] { return editsFinished(); }, this);
    connect(m_tab1, &QTabWidget::currentChanged, this, &frmInvoices::tab1_Click);
    for (QTabWidget *tabs : {m_tab1, m_company->pages(), m_invoice->pages()})
        connect(tabs, &QTabWidget::currentChanged, m_recordMenu, &RecordMenu::follow);

    m_statusNote = new StatusNote;
    statusBar()->addWidget(m_statusNote, 1);
    connect(m_company.get(), &CompanyStep::told, m_statusNote, &StatusNote::tell);
    connect(m_invoice.get(), &InvoiceStep::told, m_statusNote, &StatusNote::tell);
    connect(m_customers.get(), &CustomerStep::told, m_statusNote, &StatusNote::tell);
    connect(m_document.get(), &DocumentStep::told, m_statusNote, &StatusNote::tell);
    // A paste cut to what a box or a cell holds says so there too.
    for (BoundTextBox *box : central->findChildren<BoundTextBox *>())
        connect(box, &BoundTextBox::pasteCut, m_statusNote, &StatusNote::tell);
    for (FlexGrid *grid : central->findChildren<FlexGrid *>())
        connect(grid, &FlexGrid::PasteCut, m_statusNote,
                [note = m_statusNote](int, int, const QString &message) { note->tell(message); });
    // The grids show VAT columns while the company shown charges VAT.
    connect(m_company.get(), &CompanyStep::sellerTaxShown, m_invoice.get(), &InvoiceStep::followSellerTax);

    Form_Load();
}

frmInvoices::~frmInvoices()
{
    // The menu follows the tab sets, which outlive the steps it asks.
    delete m_recordMenu;
}

void frmInvoices::buildMenus()
{
    DocumentStep &document = *m_document;
    QMenu *file = menuBar()->addMenu("&File");
    mnuSavePDF = file->addAction("&Save PDF");
    mnuEmailPDF = file->addAction("&Email PDF Invoice ");
    mnuSaveEInvoiceXml = file->addAction("Save E-&Invoice XML...");
    mnuMailSettings = file->addAction("&Mail Settings...");
    mnuImportVCard = file->addAction("Import &vCard...");
    mnuPrint = file->addAction("&Print...");
    connect(mnuSavePDF, &QAction::triggered, &document, &DocumentStep::subSavePDF);
    connect(mnuEmailPDF, &QAction::triggered, &document, &DocumentStep::subEmailPDF);
    connect(mnuSaveEInvoiceXml, &QAction::triggered, &document, &DocumentStep::saveEInvoiceXml);
    connect(mnuMailSettings, &QAction::triggered, &document.mail(), &DocumentMail::editMailSettings);
    connect(mnuImportVCard, &QAction::triggered, &document.mail(), &DocumentMail::importVCard);
    connect(mnuPrint, &QAction::triggered, &document, &DocumentStep::printDocument);
    file->addSeparator();
    mnuExit = file->addAction("E&xit");
    connect(mnuExit, &QAction::triggered, qApp, &QApplication::quit);

    m_recordMenu = new RecordMenu(
        menuBar()->addMenu("&Record"), [this] { return buttonsOnShow(); }, m_dialogs);
    new PageSwitching(
        m_tab1, {m_company->pages(), m_invoice->pages(), nullptr}, [this] { return editsFinished(); },
        menuBar()->addMenu("&View")); // the View menu owns the moves between pages

    QMenu *help = menuBar()->addMenu("&Help");
    mnuHelp = help->addAction("&Help");
    mnuHelp->setShortcut(Qt::Key_F1);
    mnuAbout = help->addAction("&About");
    connect(mnuHelp, &QAction::triggered, this, [this] { showHelp(m_helpFile, m_dialogs, this); });
    connect(mnuAbout, &QAction::triggered, this, &frmInvoices::showAbout);
}

PageButtons frmInvoices::buttonsOnShow() const
{
    switch (m_tab1->currentIndex()) {
    case 0:
        return m_company->buttonsOnShow();
    case 1:
        if (m_invoice->pages()->currentWidget() == m_customersTab)
            return m_customers->buttonsOnShow();
        return m_invoice->buttonsOnShow();
    case 2:
        return m_document->buttonsOnShow();
    default:
        return {};
    }
}

bool frmInvoices::editsFinished()
{
    // Only the invoice step edits in grids; the other steps' boxes wait for their Save.
    return m_tab1->currentIndex() != 1 || m_invoice->finishEditing();
}

void frmInvoices::Form_Load()
{
    setWindowTitle(AppInfo::ProductTitle + " - Ver. " + AppInfo::versionText());

    // Sized from the screen, as a maximized window is, until the window is
    // placed; from then on the steps follow the window's size.
    resize(QGuiApplication::primaryScreen()->availableGeometry().size());
    layOutSteps();
    m_tab1->setCurrentIndex(0);
    m_invoice->pages()->setCurrentIndex(0);
    m_company->pages()->setCurrentIndex(0);
    m_company->pages()->raise();
    tab1_Click(0);

    m_invoice->Form_Load();
    m_company->Form_Load();
    m_customers->Form_Load();
    m_recordMenu->follow();

    const QStringList unusable = m_files.unusableFiles();
    if (!unusable.isEmpty())
        m_dialogs.message(unusable.join("\n\n"), "Error", Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
}

void frmInvoices::layOutSteps()
{
    // At 96 dpi a window 1280 pixels wide is 19200 twips, giving tabs of 19100 and a preview of
    // 19000.
    const int tabWidth = Twips::fromPixels(width()) - 100;
    const int tabHeight = Twips::fromPixels(height()) - 1000;
    m_tab1->setGeometry(Twips::rect(50, 50, tabWidth, tabHeight));
    // The client and company tab sets keep their height while the window has
    // room for it; a lower window shortens them, and their pages scroll.
    const int room = Twips::fromPixels(centralWidget()->height()) - 400 - 50;
    // A central height of 0 takes the full 7500. At 96 dpi, 500 pixels leave 7500 - 400 - 50 =
    // 7050, and from 530 pixels up the height stays 7500.
    const int pagesHeight = centralWidget()->height() > 0 ? qMin(7500, room) : 7500;
    m_invoice->pages()->setGeometry(Twips::rect(100, 400, tabWidth - 200, pagesHeight));
    m_company->pages()->setGeometry(Twips::rect(100, 400, tabWidth - 200, pagesHeight));
    m_document->resizePreview(tabWidth - 100, tabHeight - 1000);
}

void frmInvoices::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    layOutSteps();
}

bool frmInvoices::restorePlace() { return WindowPlace::restore(*this); }

void frmInvoices::tab1_Click(int page)
{
    m_company->pages()->setVisible(page == 0);
    m_invoice->pages()->setVisible(page == 1);
    m_document->setShown(page == 2);
    if (page == 0)
        m_company->pages()->raise();
    if (page == 1) {
        m_invoice->pages()->raise();
        m_invoice->stepShown();
    }
}

void frmInvoices::showAbout()
{
    // Made at the first request and kept; m_about turns null if that window is deleted, and the
    // next request makes a new one.
    if (!m_about)
        m_about = new frmAbout(m_registry, m_dialogs, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

void frmInvoices::closeEvent(QCloseEvent *event)
{
    if (!editsFinished()) {
        event->ignore(); // refused, and told why: the window stays open on the edit
        return;
    }
    m_document->mail().stopMailing();
    WindowPlace::save(*this);
    event->accept();
    qApp->quit(); // the program lives as long as this window
}
