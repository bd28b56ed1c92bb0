#pragma once

#include "GridRecords.h"
#include "IssuedInvoices.h"
#include "ProductKeyLookup.h"
#include "StoredHeaders.h"
#include "VatCategory.h"

#include <QObject>

#include <memory>
#include <optional>
#include <utility>

class Dialogs;
class FlexGrid;
class LineItemsPage;
class ProductLookup;
namespace seekpane {
class Seekpane;
}

// The "Invoice Line Items" page: the lines of one stored header, each row
// stored as soon as it is edited, and the product look-up that fills a line.
class InvoiceLines : public QObject {
    Q_OBJECT
public:
    InvoiceLines(std::shared_ptr<RecordAccessObject> InvLin, std::shared_ptr<RecordAccessObject> Products,
                 const RecordAccessObject &InvHdr, StoredHeaders &storedHeaders, books::IssuedInvoices &issued,
                 Dialogs &dialogs, seekpane::Seekpane &search, bool &blnRowChanged, QObject *parent);

    LineItemsPage *page() const { return linesPage; }
    FlexGrid *grid() const { return grdLines; }

    void subLoadInvoiceLineItems();
    // Reloads the line grid when it holds the lines of another header than the current one.
    void linesFollowTheHeader();
    // The stored header whose lines the line grid holds.
    const StoredHeader &linesLoadedFor() const { return m_linesLoadedFor; }
    // True when line items of `invoice` are stored.
    bool invoiceHasLines(const QString &invoice);
    void subReadLines();
    // Stores the row if it holds edits; false when the row refused them
    // (said why) and keeps them for the user to correct.
    bool subUpdateInvoiceLines(int &row);
    // Finishes an edit left open and stores its row, as leaving the cell
    // does; false when either was refused (said why) and the grid is to stay on show.
    bool finishEditing();
    void cmdBtrLine_Click(int index);
    // A known product key typed into a line's empty key cell fills the line's
    // empty description, unit and price cells from the product.
    void fillLineFromKey(int row);
    ProductLookup &productLookup() const { return *m_lookup; }
    // The VAT and unit code columns as the company's scheme wants them.
    void showTaxColumns(tax::VatScheme scheme);

    // The total of the lines last read by subReadLines, each extension to the cent.
    double dblInvoiceTotal = 0;

signals:
    // A short word of what was done ("Line item saved."), for the status line.
    void told(const QString &message);

private:
    // False when the invoice whose lines the grid holds was issued and the
    // user answered No. Asked once while the grid holds its lines: the answer
    // stands until the grid loads another invoice or Refresh reloads it.
    bool linesMayChange();
    // Stores each line's row as its line number, after a row was dragged to a new place.
    void renumberLines();
    // The product chosen in the search window fills the current row.
    void takeChosenProduct(const RecordAccessObject &products);

    std::shared_ptr<RecordAccessObject> m_lines;
    const RecordAccessObject &m_header;
    StoredHeaders &m_storedHeaders;
    books::IssuedInvoices &m_issued;
    // The invoice whose lines the user was asked about, and the answer.
    std::optional<std::pair<QString, bool>> m_changeAnswered;
    Dialogs &m_dialogs;
    bool &blnRowChanged;
    LineItemsPage *linesPage;
    FlexGrid *grdLines;
    GridRecords m_rows;
    ProductLookup *m_lookup;
    // Finds products by a typed key without moving the shared product record.
    ProductKeyLookup m_productKeys;
    bool m_keyCellWasEmpty = false;               // the key cell being edited held no key when its edit began
    bool m_finishedRowRefused = false;            // the row of the edit last finished refused to be stored
    StoredHeader m_linesLoadedFor{-1, QString()}; // nothing loaded yet
};
