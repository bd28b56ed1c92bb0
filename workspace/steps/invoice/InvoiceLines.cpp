// The "Invoice Line Items" page: the lines of the current invoice, each row
// stored as soon as it is edited.
#include "InvoiceLines.h"

#include "Dialogs.h"
#include "GridFields.h"
#include "GridTaxCells.h"
#include "InvoiceAmounts.h"
#include "IssuedInvoiceQuestion.h"
#include "LineItemsPage.h"
#include "ProductLookup.h"
#include "Status.h"
#include "StoredLines.h"

#include <algorithm>

namespace {

const QColor Yellow(255, 255, 0);

// The line fields the grid shows, texts before numbers.
const QList<GridField> LineFields = {
    {LineItemsPage::KeyColumn, "ItemKey", "Item Key"},
    {LineItemsPage::DescriptionColumn, "ItemDesc", "Description"},
    {LineItemsPage::UnitColumn, "UnitMeasure", "Unit Measure"},
    {LineItemsPage::QtyColumn, "ItemQty", "Qty", {documents::QuantityDecimals, "Quantity"}},
    {LineItemsPage::AmountColumn, "ItemPrice", "Amount", {documents::PriceDecimals, "Unit price"}},
    {LineItemsPage::UnitCodeColumn, "UnitCode", "Unit Code"},
};

const TaxColumns LineTaxColumns{LineItemsPage::UnitColumn, LineItemsPage::VatColumn, LineItemsPage::UnitCodeColumn,
                                "ItemTax"};

// The line grid's cells a product fills, with their values.
QList<QPair<int, QString>> productCells(const ProductLine &product)
{
    return {{LineItemsPage::DescriptionColumn, product.description},
            {LineItemsPage::UnitColumn, product.unit},
            {LineItemsPage::AmountColumn, product.price},
            {LineItemsPage::VatColumn, product.vat},
            {LineItemsPage::UnitCodeColumn, product.unitCode}};
}

} // namespace

InvoiceLines::InvoiceLines(std::shared_ptr<RecordAccessObject> InvLin, std::shared_ptr<RecordAccessObject> Products,
                           const RecordAccessObject &InvHdr, StoredHeaders &storedHeaders,
                           books::IssuedInvoices &issued, Dialogs &dialogs, seekpane::Seekpane &search,
                           bool &rowChanged, QObject *parent)
    : QObject(parent),
      m_lines(std::move(InvLin)),
      m_header(InvHdr),
      m_storedHeaders(storedHeaders),
      m_issued(issued),
      m_dialogs(dialogs),
      blnRowChanged(rowChanged),
      linesPage(new LineItemsPage),
      grdLines(linesPage->grdLines),
      m_rows(*grdLines, *m_lines, dialogs, rowChanged, [this] { subLoadInvoiceLineItems(); }),
      m_lookup(new ProductLookup(Products, search, dialogs, this)),
      m_productKeys(Products->layout(), Products->path())
{
    checkGridEdits(*grdLines, m_lines->layout(), LineFields, m_dialogs);
    checkTaxCells(*grdLines, LineTaxColumns, m_dialogs);
    connect(grdLines, &FlexGrid::CellLeaving, this, [this](int oldRow, int, int newRow, int, bool &) {
        if (grdLines->RowTotal() > 2 && oldRow == newRow)
            return;
        subUpdateInvoiceLines(oldRow);
    });
    connect(grdLines, &FlexGrid::EditStarting, this, [this](int row, int col, bool &cancel) {
        if (!linesMayChange()) {
            cancel = true;
            return;
        }
        blnRowChanged = true;
        m_keyCellWasEmpty = col == LineItemsPage::KeyColumn && grdLines->CellValue(row, col).isEmpty();
    });
    connect(grdLines, &FlexGrid::EditDone, this, [this](int row, int col) {
        if (col == LineItemsPage::KeyColumn && m_keyCellWasEmpty)
            fillLineFromKey(row);
        tidyTaxCell(*grdLines, row, col, LineTaxColumns);
        blnRowChanged = true;
        m_finishedRowRefused = !subUpdateInvoiceLines(row);
    });
    connect(grdLines, &FlexGrid::CellButtonPressed, m_lookup, &ProductLookup::grdLines_CellButtonPressed);
    connect(m_lookup, &ProductLookup::productChosen, this, &InvoiceLines::takeChosenProduct);
    connect(grdLines, &FlexGrid::RowDropped, this, [this](int, int) {
        if (linesMayChange())
            renumberLines();
        else
            subLoadInvoiceLineItems(); // the rows go back to their stored order
    });
    for (auto [index, button] : linesPage->cmdBtrLine.asKeyValueRange())
        connect(button, &QToolButton::clicked, this, [this, index = index] { cmdBtrLine_Click(index); });
}

void InvoiceLines::showTaxColumns(tax::VatScheme scheme) { ::showTaxColumns(*grdLines, LineTaxColumns, scheme); }

bool InvoiceLines::linesMayChange()
{
    const QString invoice = m_linesLoadedFor.number;
    if (invoice.isEmpty())
        return true;
    if (!m_changeAnswered || m_changeAnswered->first != invoice) {
        if (!m_issued.issueOf(invoice))
            return true; // never issued: nothing to ask, and asked afresh once it is
        m_changeAnswered = std::pair(invoice, issuedInvoiceMayChange(m_issued, m_dialogs, invoice));
    }
    if (!m_changeAnswered->second)
        emit told(QStringLiteral("The lines of issued invoice %1 are left as they are.").arg(invoice));
    return m_changeAnswered->second;
}

void InvoiceLines::renumberLines()
{
    RecordAccessObject &lines = *m_lines;
    for (int i = 1; i <= grdLines->RowTotal() - 2; ++i) {
        const QString position = grdLines->CellValue(i, LineItemsPage::RowColumn);
        lines.SetPosition(position);
        lines.GetDirect();
        if (lines.Status() != records::status::Success) {
            m_dialogs.message("Error getting data", "Error");
            continue;
        }
        const std::string readBefore = lines.buffer();
        lines.SetFieldValue("ItemLineNum", QString::number(i));
        lines.Update();
        if (lines.Status() != records::status::Success)
            m_dialogs.message("Error updating new position", "Error");
        else // the row's next save compares with its new number, not the old
            m_rows.keepRowAsWritten(position, readBefore, lines.buffer());
    }
}

bool InvoiceLines::invoiceHasLines(const QString &invoice)
{
    RecordAccessObject &lines = *m_lines;
    books::firstLineOf(lines, invoice);
    return lines.Status() == records::status::Success && lines.FieldValue("InvNo") == invoice;
}

void InvoiceLines::linesFollowTheHeader()
{
    if (m_storedHeaders.storedHeader() != m_linesLoadedFor)
        subLoadInvoiceLineItems();
}

void InvoiceLines::subLoadInvoiceLineItems()
{
    RecordAccessObject &lines = *m_lines;
    // The lines of the header as stored: a number typed but not saved owns no lines yet.
    m_linesLoadedFor = m_storedHeaders.storedHeader();
    if (m_changeAnswered && m_linesLoadedFor.number != m_changeAnswered->first)
        m_changeAnswered.reset(); // another invoice's lines: its own question
    const QString invoice = m_linesLoadedFor.number;
    const auto walk = lines.walk(); // the lines read as one state of the file
    if (!invoice.isEmpty())
        books::firstLineOf(lines, invoice);

    grdLines->setCursorColumn(0);
    grdLines->setCursorRow(1);
    grdLines->setRowTotal(2);
    for (int c = 0; c < grdLines->ColumnTotal(); ++c)
        grdLines->setCellValue(1, c, QString());
    grdLines->setCellFillColor(QColor()); // nothing of the invoice shown before remains
    grdLines->setCellTextColor(QColor());
    m_rows.forgetRows();

    for (int r = 1;
         !invoice.isEmpty() && lines.Status() == records::status::Success && lines.FieldValue("InvNo") == invoice;
         ++r) {
        grdLines->setCellValue(r, LineItemsPage::RowColumn, QString::number(lines.Position()));
        m_rows.rowShows(QString::number(lines.Position()), lines.buffer());
        grdLines->setCellValue(r, LineItemsPage::KeyColumn, lines.FieldValue("ItemKey"));
        grdLines->setCellValue(r, LineItemsPage::DescriptionColumn, lines.FieldValue("ItemDesc"));
        grdLines->setCellValue(r, LineItemsPage::UnitColumn, lines.FieldValue("UnitMeasure"));
        grdLines->setCellValue(r, LineItemsPage::QtyColumn, books::lineQuantityAsShown(lines));
        grdLines->setCellValue(r, LineItemsPage::AmountColumn, books::linePriceAsShown(lines));
        grdLines->setCellValue(r, LineItemsPage::VatColumn, vatCellOf(lines, "ItemTax"));
        grdLines->setCellValue(r, LineItemsPage::UnitCodeColumn, unitCodeCellOf(lines));
        lines.GetNext();
        grdLines->setCursorColumn(0);
        grdLines->setCursorRow(r);
        grdLines->setCellFillColor(Yellow); // the position reads as a yellow handle
        grdLines->setCellTextColor(Yellow);
        grdLines->AppendRow();
    }
}

void InvoiceLines::subReadLines()
{
    RecordAccessObject &lines = *m_lines;
    const QString invoice = m_header.FieldValue("InvNumber");
    m_linesLoadedFor = {-1, QString()}; // rows beyond this invoice's lines may hold another's
    const auto walk = lines.walk();
    books::firstLineOf(lines, invoice);
    for (int r = 1; lines.Status() == records::status::Success && lines.FieldValue("InvNo") == invoice; ++r) {
        if (r >= grdLines->RowTotal())
            grdLines->AppendRow(); // a long invoice never loses lines off the grid's end
        grdLines->setCellValue(r, LineItemsPage::KeyColumn, lines.FieldValue("ItemKey"));
        grdLines->setCellValue(r, LineItemsPage::DescriptionColumn, lines.FieldValue("ItemDesc"));
        grdLines->setCellValue(r, LineItemsPage::QtyColumn, lines.FieldValue("ItemQty"));
        grdLines->setCellValue(r, LineItemsPage::UnitColumn, lines.FieldValue("UnitMeasure"));
        grdLines->setCellValue(r, LineItemsPage::AmountColumn, lines.FieldValue("ItemPrice"));
        grdLines->setCellValue(r, LineItemsPage::VatColumn, vatCellOf(lines, "ItemTax"));
        grdLines->setCellValue(r, LineItemsPage::UnitCodeColumn, unitCodeCellOf(lines));
        dblInvoiceTotal = books::lineExtension(lines) + dblInvoiceTotal;
        lines.GetNext();
    }
}

bool InvoiceLines::subUpdateInvoiceLines(int &row)
{
    // Only a row whose own cells were edited is written.
    if (!blnRowChanged || row == 0 || !grdLines->RowEdited(row))
        return true;
    // Text typed into the Search cell alone is no line: the cell holds no field.
    if (std::none_of(LineFields.begin(), LineFields.end(),
                     [&](const GridField &f) { return grdLines->CellEdited(row, f.column); })
        && !grdLines->CellEdited(row, LineItemsPage::VatColumn))
        return true;
    RecordAccessObject &lines = *m_lines;
    // The row belongs to the header the grid was loaded for, even when another is current now.
    const QString invoice = m_linesLoadedFor.number;
    if (invoice.isEmpty()) { // a line joins its header by the number: without one it would be lost
        m_dialogs.message("You must have an invoice number before entering lines",
                          "Save your header data with an Invoice Number", Dialogs::Buttons::Ok,
                          Dialogs::Icon::Critical);
        return true; // no correction in the grid can store it: nothing holds the user there
    }
    if (!m_rows.fetchGridRecord(row))
        return !m_rows.rowRefused();
    lines.SetFieldValue("InvNo", invoice);
    // A number the line cannot take is refused before anything is written.
    if (!writeGridRow(lines, *grdLines, row, LineFields, m_dialogs, "line"))
        return false;
    writeVatCell(lines, *grdLines, row, LineTaxColumns);
    lines.SetFieldValue("ItemLineNum", QString::number(row));
    if (!m_rows.storeGridRow(row))
        return !m_rows.rowRefused();
    emit told(QStringLiteral("Line item saved."));
    return true;
}

bool InvoiceLines::finishEditing()
{
    // A finished edit stores its row at once (EditDone), as leaving the cell does.
    if (grdLines->Editing()) {
        m_finishedRowRefused = false;
        return grdLines->leaveEdit() && !m_finishedRowRefused;
    }
    int row = grdLines->CursorRow();
    return subUpdateInvoiceLines(row);
}

void InvoiceLines::cmdBtrLine_Click(int index)
{
    if (index == 0) {
        m_changeAnswered.reset(); // the lines read again are asked about again
        subLoadInvoiceLineItems();
        return;
    }
    if (index != 4 || !finishEditing() || !linesMayChange()) // a deletion acts on the grid as stored
        return;
    const int row = grdLines->CursorRow();
    const int column = grdLines->CursorColumn();
    if (m_rows.deleteGridRow()) {
        subLoadInvoiceLineItems();
        selectAfterDeletion(*grdLines, row, column, LineItemsPage::KeyColumn);
    }
}

void InvoiceLines::takeChosenProduct(const RecordAccessObject &products)
{
    int r = grdLines->CursorRow();
    if (r == 0 || !linesMayChange())
        return;
    auto cells = productCells(productLineOf(products));
    cells.prepend({LineItemsPage::KeyColumn, products.FieldValue("ProductKey")});
    for (const auto &[column, value] : cells) {
        grdLines->setCellValue(r, column, value);
        grdLines->setCellEdited(r, column, true); // filled for the user: stored as typed cells are
    }
    tidyTaxCell(*grdLines, r, LineItemsPage::UnitColumn, LineTaxColumns); // a unit without its code proposes one
    blnRowChanged = true;
    subUpdateInvoiceLines(r);
}

void InvoiceLines::fillLineFromKey(int row)
{
    const auto product = m_productKeys.find(grdLines->CellValue(row, LineItemsPage::KeyColumn));
    if (!product)
        return; // an unknown key stays as typed, without a word
    for (const auto &[column, value] : productCells(*product)) {
        if (!grdLines->CellValue(row, column).isEmpty())
            continue; // what the user typed is never overwritten
        grdLines->setCellValue(row, column, value);
        grdLines->setCellEdited(row, column, true); // filled for the user: stored as typed cells are
    }
    tidyTaxCell(*grdLines, row, LineItemsPage::UnitColumn, LineTaxColumns);
}
