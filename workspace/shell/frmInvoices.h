#pragma once

#include "PageCommands.h"
#include "RecordFiles.h"
#include "SystemRegistry.h"
#include "frmAbout.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class CompanyStep;
class CustomerStep;
class Dialogs;
class DocumentStep;
class InvoiceStep;
class QTabWidget;
class RecordMenu;
class StatusNote;
namespace seekpane {
class Seekpane;
}

// Where the main window finds its data folder, registry file and help file.
struct WorkspaceSettings {
    QString dataFolder;
    QString registryFile;
    QString helpFile;
};

// The main window: the shell over its three steps (company settings, client
// information, create invoice). It holds the menus and the step tabs, starts
// and closes the program, and wires the steps to one another.
class frmInvoices : public QMainWindow {
    Q_OBJECT
public:
    frmInvoices(const WorkspaceSettings &settings, Dialogs &dialogs, QWidget *parent = nullptr);
    ~frmInvoices() override;

    CompanyStep &company() const { return *m_company; }
    InvoiceStep &invoice() const { return *m_invoice; }
    DocumentStep &document() const { return *m_document; }
    CustomerStep &customers() const { return *m_customers; }
    QTabWidget *tab1() const { return m_tab1; } // the three steps
    seekpane::Seekpane *Seekpane1() const { return m_seekpane; }
    // The Record menu, acting on the page on show.
    RecordMenu &recordMenu() const { return *m_recordMenu; }
    // The status line's last word of what was done.
    StatusNote *statusNote() const { return m_statusNote; }

    QAction *mnuSavePDF;
    QAction *mnuSaveEInvoiceXml;
    QAction *mnuEmailPDF;
    QAction *mnuMailSettings;
    QAction *mnuImportVCard;
    QAction *mnuPrint;
    QAction *mnuExit;
    QAction *mnuHelp;
    QAction *mnuAbout;

    frmAbout *aboutWindow() const { return m_about; }
    // Puts the window where and as large as it was when last closed; false
    // when no place is remembered.
    bool restorePlace();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    // The buttons of the page the window shows now.
    PageButtons buttonsOnShow() const;
    // What the page on show is editing, finished and stored before anything
    // takes the page off the screen; false when that was refused (told why).
    bool editsFinished();
    void Form_Load();
    // The tab sets and the preview follow the window's size.
    void layOutSteps();
    void tab1_Click(int page);
    void showAbout();

    Dialogs &m_dialogs;
    SystemRegistry m_registry;
    QString m_helpFile;
    RecordFiles m_files;
    QTabWidget *m_tab1;
    seekpane::Seekpane *m_seekpane; // carried by the window, never seen
    std::unique_ptr<CompanyStep> m_company;
    std::unique_ptr<InvoiceStep> m_invoice;
    std::unique_ptr<DocumentStep> m_document;
    std::unique_ptr<CustomerStep> m_customers;
    QWidget *m_customersTab; // the customers page among step 2's tabs
    QPointer<frmAbout> m_about;
    RecordMenu *m_recordMenu = nullptr;
    StatusNote *m_statusNote = nullptr;
};
