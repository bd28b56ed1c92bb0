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
class BoundTextBox;
class QAbstractButton;
class QLabel;
class QPushButton;
namespace seekpane { class Seekpane; }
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

    seekpane::Seekpane *Seekpane1;
    QMap<int, QAbstractButton *> cmdBtr;  // header record buttons by operation code
    QMap<int, QAbstractButton *> cmdBtr2; // company record buttons; 0 is the titles page's Save

    QAction *mnuSavePDF;
    QAction *mnuEmailPDF;
    QAction *mnuExit;
    QAction *mnuHelp;
    QAction *mnuAbout;

    frmAbout *aboutWindow() const { return m_about; }

    // Header page.
    void cmdBtr_Click(int index);
    void cmdButtons_Click(int index);
    void subEnableForEditing();
    void subDisableForEditing();

    // Company pages.
    void cmdBtr2_Click(int index);
    void cmdGetImage_Click();
    void subEnableForEditing2();
    void subDisableForEditing2();
    void subSetTitleToDefault();
    // Loads the picture named in the image-file box into the logo box.
    void loadLogo();

    // Line items.
    void subLoadInvoiceLineItems();
    void subDeleteLines();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();
    void buildPreviewPage();
    void Form_Load();
    void tab1_Click(int page);
    void showAbout();
    void wireHeaderPage();
    void wireCompanyPages();
    void searchWith(const QString &caption, const std::shared_ptr<RecordAccessObject> &records);
    void reportStatus(int status, int operation);
    bool confirmDeletion();
    bool boxesHoldValidText(const QVector<BoundTextBox *> &boxes);
    QVector<BoundTextBox *> companyBoxes() const;

    Dialogs &m_dialogs;
    SystemRegistry m_registry;
    QString m_helpFile;
    QPointer<frmAbout> m_about;
    // After the insert of a new header failed, the header that stayed current
    // (its position): Save must not rewrite it with the new header's boxes.
    std::optional<qint32> m_newHeaderFailedOver;
    QString m_logoShown;            // the image file whose picture the logo box holds
};
