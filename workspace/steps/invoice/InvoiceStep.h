#pragma once

#include "InvoiceHeader.h"
#include "InvoiceLines.h"
#include "IssuedInvoices.h"
#include "PageCommands.h"
#include "ProductList.h"
#include "StepLinks.h"
#include "StoredHeaders.h"

#include <QObject>

#include <memory>

class Dialogs;
class QLabel;
class QTabWidget;
class QWidget;
namespace seekpane {
class Seekpane;
}

// Step 2, client information: the header, line items and products pages over
// InvHdr.dat, InvLin.dat and Product.dat. The line grid belongs to one stored
// header and follows it.
class InvoiceStep : public QObject, public InvoiceOnScreen {
    Q_OBJECT
public:
    InvoiceStep(std::shared_ptr<RecordAccessObject> InvHdr, std::shared_ptr<RecordAccessObject> InvLin,
                std::shared_ptr<RecordAccessObject> Products, std::shared_ptr<RecordAccessObject> Customers,
                std::shared_ptr<RecordAccessObject> InvNum, Dialogs &dialogs, seekpane::Seekpane &search,
                QWidget *parent);

    // The step's pages in their tab set, placed by the window: the header, the
    // line items, the products, and the header's tax and payment data.
    QTabWidget *pages() const { return tabData; }
    // Shows the first header with its lines, in view mode, every record button enabled.
    void Form_Load();
    // The step comes on screen: the line page never shows lines of another invoice.
    void stepShown();
    void tabData_Click(int page);

    InvoiceHeader &header() { return m_header; }
    InvoiceLines &lines() { return m_lines; }
    ProductList &products() { return m_products; }
    // The stored header current in InvHdr, as the file holds it.
    StoredHeader storedHeader() { return m_storedHeaders.storedHeader(); }
    RecordAccessObject &InvHdr() const { return *m_InvHdr; }
    QLabel *lblStep2() const { return m_lblStep2; }
    // The buttons of the page on show, for the Record menu and its keys.
    PageButtons buttonsOnShow();

    // The line or product grid on show finishes its open edit and stores the row.
    bool finishEditing() override;
    void putInvoiceOnScreen(documents::InvoiceData &data) override;
    bool headerBeingEdited() const override { return m_header.inEditMode(); }
    bool saveHeaderBeingEdited() override;
    std::optional<books::ReportProblem> listInvoicesDated(const QString &start, const QString &stop,
                                                          documents::ReportData &data) override;

    bool blnRowChanged = false; // a row of either grid holds edits not yet stored

    // The page of the header's tax and payment data, the last in the tab set.
    static constexpr int TaxPageIndex = 3;

public slots:
    // The company's tax data as its page shows them: the grids show the VAT
    // and unit code columns as its scheme wants them.
    void followSellerTax(const documents::SellerTaxData &seller);

signals:
    // A short word of what one of the pages did, for the status line.
    void told(const QString &message);

private:
    PageButtons pageButtons(int page);
    // The date of the invoice a credit note corrects, as stored; empty when unknown.
    QString correctedInvoiceDate(const QString &invoiceNumber);

    std::shared_ptr<RecordAccessObject> m_InvHdr, m_InvLin;
    Dialogs &m_dialogs;
    StoredHeaders m_storedHeaders;
    RecordAccessObject m_correctedInvoice; // reads another header, leaving InvHdr's current record put
    std::shared_ptr<RecordAccessObject> m_InvNum;
    books::IssuedInvoices m_issued; // asked before an issued invoice's header or lines change
    QTabWidget *tabData;
    QLabel *m_lblStep2;
    // In the order the pages were always made, which Tab's order between them follows.
    InvoiceHeader m_header;
    InvoiceLines m_lines;
    ProductList m_products;
};
