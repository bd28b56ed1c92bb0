#pragma once

#include "InvoiceLayout.h"
#include "ReportLayout.h"
#include "MailAccount.h"
#include "MailMessage.h"
#include "PasswordStore.h"
#include "SendResult.h"
#include "ProductKeyLookup.h"
#include "RecordFiles.h"
#include "SystemRegistry.h"
#include "frmAbout.h"

#include <QMainWindow>
#include <QMap>
#include <QHash>
#include <QPointer>
#include <QSet>

class BoundTextBox;
class CompanyPage;
class Dialogs;
class FlexGrid;
class HeaderPage;
class LineItemsPage;
class ProductsPage;
class QAbstractButton;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class ReportFrame;
class TitlesPage;
namespace documents { class PrintPreview; }
namespace mail { class MailSendJob; }
namespace seekpane { class Seekpane; }

// Where the main window finds its data folder, registry file and help file.
struct WorkspaceSettings {
    QString dataFolder;
    QString registryFile;
    QString helpFile;
    // A command-line run reads the record files it needs and no more: the data
    // folder is not created and files it does not read are not opened.
    bool commandLine = false;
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
    documents::PrintDocument document;       // what the preview shows and saving writes
    documents::DocumentState documentState;  // InvoiceGenerated, PrintY
    documents::PrintPreview *pp1;            // the document preview of step 3
    QPushButton *cmdPrint;
    QMap<int, QPushButton *> cmdPP1; // 0 Save to PDF, 1 Email PDF, 2 Generate Invoice, 3 Reports

    CompanyPage *companyPage;
    TitlesPage *titlesPage;
    HeaderPage *headerPage;
    LineItemsPage *linesPage;
    ProductsPage *productsPage;
    FlexGrid *grdLines;
    FlexGrid *grdProducts;
    QTimer *timProductLookup; // polls the product record while a look-up is pending

    bool blnRowChanged = false; // a row of either grid holds edits not yet stored
    double dblInvoiceTotal = 0;

    // A header as stored in InvHdr.dat: its position (0 for none) and stored number.
    struct StoredHeader {
        qint32 position = 0;
        QString number;
        bool operator==(const StoredHeader &) const = default;
    };
    // The header current in InvHdr as the file holds it, whatever its boxes show now.
    StoredHeader storedHeader();
    // The stored header whose lines the line grid holds.
    const StoredHeader &linesLoadedFor() const { return m_linesLoadedFor; }

    seekpane::Seekpane *Seekpane1;
    QMap<int, QAbstractButton *> cmdBtr;  // header record buttons by operation code
    QMap<int, QAbstractButton *> cmdBtr2; // company record buttons; 0 is the titles page's Save

    QAction *mnuSavePDF;
    QAction *mnuEmailPDF;
    QAction *mnuPrint;
    QAction *mnuExit;
    QAction *mnuHelp;
    QAction *mnuAbout;

    frmAbout *aboutWindow() const { return m_about; }
    // Puts the window where and as large as it was when last closed; false
    // when no place is remembered.
    bool restorePlace();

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
    // Loads the logo of the company shown when the logo box holds another's.
    void logoFollowsTheCompany();

    // Line items.
    void subLoadInvoiceLineItems();
    // True when line items of `invoice` are stored.
    bool invoiceHasLines(const QString &invoice);
    // Reloads the line grid when it holds the lines of another header than the current one.
    void linesFollowTheHeader();
    void subReadLines();
    void subUpdateInvoiceLines(int &row);
    // Deletes the stored header and, only once it is gone, its lines; true
    // when the header is gone.
    bool deleteHeaderAndLines();
    void cmdBtrLine_Click(int index);
    void grdLines_CellButtonPressed(int row, int column);
    // A known product key typed into a line's empty key cell fills the line's
    // empty description, unit and price cells from the product.
    void fillLineFromKey(int row);
    void timProductLookup_Timer();

    // Products.
    void subLoadProducts();
    void subUpdateProducts(int &row);
    void cmdProducts_Click(int index);

    void tabData_Click(int page);

    // The invoice document.
    void subGenerateInvoice();
    void subSavePDF();
    void printDocument();
    // Lays out invoice `invoiceNumber` with company `companyNumber` and writes
    // it to `pdfPath`; the reason when it cannot.
    std::optional<QString> exportInvoice(const QString &invoiceNumber, const QString &companyNumber,
                                         const QString &pdfPath);

    // The date-range report.
    ReportFrame *fraReports;
    void cmdReports_Click();     // the "Reports" button: shows the selection frame
    void cmdReport_Click();      // makes the report
    void cmdCloseReport_Click(); // hides the selection frame
    // Makes the report from `start` to the day before `stop` with company
    // `companyNumber` and writes it to `path`: a PDF file, or CSV when the
    // name ends in ".csv"; the reason when it cannot.
    std::optional<QString> exportReport(const QString &start, const QString &stop, const QString &companyNumber,
                                        const QString &path);
    // Mailing the document as a PDF attachment.
    QAction *mnuMailSettings;
    QAction *mnuImportVCard;
    void subEmailPDF();
    void subSendEmail();
    // The "Mail Settings" dialog; false when the user cancelled it.
    bool editMailSettings();
    void importVCard();
    QString mailFolder() const;      // where mailed PDFs are written
    QString addressBookPath() const; // addresses.vcf in the data folder
    // Where the mail password is kept; the desktop keyring unless a test gives another.
    std::unique_ptr<mail::PasswordStore> passwordStore;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildPreviewPage();
    void Form_Load();
    // The tab sets and the preview follow the window's size.
    void layOutSteps();
    void tab1_Click(int page);
    void showAbout();
    void wireHeaderPage();
    void wireCompanyPages();
    void wireLinesPage();
    void wireProductsPage();
    // A grid's records as the grid last read or stored them, by position text:
    // another user's change since then is shown, never overwritten or deleted unseen.
    using RowsAsRead = QHash<QString, std::string>;
    // A grid row's stored record read again by the position in its fixed cell:
    // as the grid read it, not readable (status in `records`, nothing shown),
    // or changed or deleted by another user since (said so).
    enum class StoredRow { AsRead, ReadFailed, ChangedElsewhere };
    StoredRow readStoredRow(RecordAccessObject &records, const FlexGrid &grid, int row);
    // A grid row's stored record made current by the position in its fixed
    // cell; false when there is nothing to store, it cannot be found, or
    // another user changed it since the grid read it (the grid is then read again).
    bool fetchGridRecord(RecordAccessObject &records, FlexGrid &grid, int row);
    // Inserts (no position yet) or updates the row's record and reports the outcome.
    void storeGridRow(RecordAccessObject &records, FlexGrid &grid, int row);
    // Deletes the current row's record and removes the row, unless another
    // user changed or deleted it since the grid read it (said so). True when
    // the grid is to be read again; false on the title row and when the read
    // or the delete failed (said so, the row stays).
    bool deleteGridRow(RecordAccessObject &records, FlexGrid &grid);
    // After the program rewrote a stored row (`readBefore` read just before,
    // `written` stored), the row as read is what was written.
    void keepRowAsWritten(const FlexGrid &grid, const QString &position, const std::string &readBefore,
                          const std::string &written);
    RowsAsRead &rowsAsRead(const FlexGrid &grid);
    // Stores each line's row as its line number, after a row was dragged to a new place.
    void renumberLines();
    void reloadGrid(const FlexGrid &grid);
    void searchWith(const QString &caption, const std::shared_ptr<RecordAccessObject> &records);
    void reportStatus(const RecordAccessObject &records, int operation);
    bool confirmDeletion();
    bool boxesHoldValidText(const QVector<BoundTextBox *> &boxes);
    QVector<BoundTextBox *> companyBoxes() const;
    documents::InvoiceData gatherInvoice() const;
    bool refuseBeforeAnInvoice();

    Dialogs &m_dialogs;
    SystemRegistry m_registry;
    QString m_helpFile;
    QString m_dataFolder; // a folder, or a database on a server
    QPointer<frmAbout> m_about;
    // Puts the page back on the record current before a New that failed, in view mode.
    void returnAfterFailedNew(RecordAccessObject &records, qint32 previous, bool onHeaderPage);
    // False (with a message) when Save would change the number of a header that has lines.
    bool renameKeepsLines();

    // Reads stored headers without touching the header page's buffer.
    RecordAccessObject m_storedHeaders;
    // Finds products by a typed key without moving the shared product record.
    ProductKeyLookup m_productKeys;
    bool m_keyCellWasEmpty = false; // the key cell being edited held no key when its edit began
    StoredHeader m_linesLoadedFor{-1, QString()}; // nothing loaded yet
    RowsAsRead m_lineRowsAsRead, m_productRowsAsRead;
    QString m_logoShown;            // the image file whose picture the logo box holds
    QSet<QString> m_logosReported;  // image files that could not be read, already told
    QTimer *m_logoFollows = nullptr; // loads the logo once the company shown has settled

    // What the document holds: saving and printing refuse only when it holds neither.
    enum class DocumentHolds { Nothing, Invoice, Report };
    DocumentHolds m_documentHolds = DocumentHolds::Nothing;
    bool m_commandLine = false;
    // Why a report cannot be made as asked, and whether a report (listing nothing)
    // still follows.
    struct ReportProblem {
        QString text, title;
        bool endOfFile = false;
        bool reportFollows = false;
    };
    void buildReportFrame();
    bool headerInEditMode() const;
    // Walks the headers dated from the start date to the day before the stop
    // date and gathers the report; a problem when it cannot list them.
    std::optional<ReportProblem> walkReport(documents::ReportData &data);
    // Makes company `companyNumber` current; the reason when there is none.
    std::optional<QString> makeCompanyCurrent(const QString &companyNumber);
    void wireMail();
    // Runs the "Mail Settings" dialog; the password typed there, when asked for.
    bool runMailSettings(QString *typedPassword);
    // The account and its password for one mailing, or the number of the reason it cannot sign on.
    std::optional<std::pair<mail::MailAccount, QString>> signOnToMail(int &errorNumber);
    mail::SendResult sendBehindProgress(const mail::MailAccount &account, const QString &password,
                                        const mail::MailMessage &message);
    // Sends, and while the server refuses the password asks for it again and
    // sends again; offers to keep a password that was taken in the keyring.
    mail::SendResult sendAskingAgainForThePassword(const mail::MailAccount &account, QString password,
                                                   const mail::MailMessage &message);
    // True (after telling the user) when a mailing is under way: one at a time.
    bool refuseSecondMailing();
    // Closing the window during a send: cancels it and waits until its thread has ended.
    void stopMailing();
    bool m_mailing = false;                      // from Email PDF until the mailing is over
    mail::MailSendJob *m_sendingJob = nullptr;   // the send under way, if any
    bool m_mailingStopped = false;               // the window was closed during the send
    // The invoice number the document on show was laid out for; nothing for another document.
    std::optional<QString> m_documentInvoiceNumber;
};
