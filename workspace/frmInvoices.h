#pragma once

#include "RecordFiles.h"
#include "SystemRegistry.h"
#include "frmAbout.h"

#include <QMainWindow>
#include <QMap>
#include <QPointer>

class CompanyPage;
class Dialogs;
class HeaderPage;
class QLabel;
class QPushButton;
class QTabWidget;
class TitlesPage;

// Where the main window finds its data folder, registry file and help file.
struct WorkspaceSettings {
    QString dataFolder;
    QString registryFile;
    QString helpFile;
};

// The main window: three steps (company settings, client information,
// create invoice) over the five record files.
class frmInvoices : public QMainWindow {
    Q_OBJECT
public:
    frmInvoices(const WorkspaceSettings &settings, Dialogs &dialogs, QWidget *parent = nullptr);

    RecordFiles files;

    QTabWidget *tab1;       // the three steps
    QTabWidget *tabCompany; // step 1
    QTabWidget *tabData;    // step 2
    QLabel *lblStep2;
    QWidget *pp1;           // the document preview of step 3
    QMap<int, QPushButton *> cmdPP1; // 0 Save to PDF, 1 Email PDF, 2 Generate Invoice, 3 Reports

    CompanyPage *companyPage;
    TitlesPage *titlesPage;
    HeaderPage *headerPage;
    QWidget *linesPage;
    QWidget *productsPage;

    QAction *mnuSavePDF;
    QAction *mnuEmailPDF;
    QAction *mnuExit;
    QAction *mnuHelp;
    QAction *mnuAbout;

    frmAbout *aboutWindow() const { return m_about; }

    // Loads the picture named in the image-file box into the logo box.
    void loadLogo();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildPreviewPage();
    void Form_Load();
    void tab1_Click(int page);
    void showAbout();

    Dialogs &m_dialogs;
    SystemRegistry m_registry;
    QString m_helpFile;
    QPointer<frmAbout> m_about;
};
