// The "Invoice Line Items" page: the lines of the current invoice, each row
// stored as soon as it is edited.
#include "frmInvoices.h"

#include "ButtonPictures.h"
#include "Dialogs.h"
#include "GridFields.h"
#include "HeaderPage.h"
#include "LineItemsPage.h"
#include "NumberPattern.h"
#include "Status.h"
#include "StatusText.h"

namespace {

const QColor Yellow(255, 255, 0);

QString headerInvoiceNumber(RecordAccessObject &header) { return header.FieldValue("InvNumber"); }

// The line fields the grid shows, texts before numbers.
const QList<GridField> LineFields = {
    {LineItemsPage::KeyColumn, "ItemKey", "Item Key"},
    {LineItemsPage::DescriptionColumn, "ItemDesc", "Description"},
    {LineItemsPage::UnitColumn, "UnitMeasure", "Unit Measure"},
    {LineItemsPage::QtyColumn, "ItemQty", "Qty"},
    {LineItemsPage::AmountColumn, "ItemPrice", "Amount"},
};

// Positions the line file on the first line of `invoice`.
void firstLineOf(RecordAccessObject &lines, const QString &invoice)
{
    lines.SetFieldValue("InvNo", invoice);
    lines.SetFieldValue("ItemLineNum", "0");
    lines.GetGreaterOrEqual();
}

} // namespace

void frmInvoices::wireLinesPage()
{
    checkGridEdits(*grdLines, files.InvLin->layout(), LineFields, m_dialogs);
    connect(grdLines, &FlexGrid::CellLeaving, this, [this](int oldRow, int, int newRow, int, bool &) {
        if (grdLines->RowTotal() > 2 && oldRow == newRow)
            return;
        subUpdateInvoiceLines(oldRow);
    });
    connect(grdLines, &FlexGrid::EditStarting, this, [this](int row, int col, bool &) {
        blnRowChanged = true;
        m_keyCellWasEmpty = col == LineItemsPage::KeyColumn && grdLines->CellValue(row, col).isEmpty();
    });
    connect(grdLines, &FlexGrid::EditDone, this, [this](int row, int col) {
        if (col == LineItemsPage::KeyColumn && m_keyCellWasEmpty)
            fillLineFromKey(row);
        blnRowChanged = true;
        subUpdateInvoiceLines(row);
    });
    connect(grdLines, &FlexGrid::CellButtonPressed, this, &frmInvoices::grdLines_CellButtonPressed);
    connect(grdLines, &FlexGrid::RowDropped, this, [this](int, int) { renumberLines(); });
    for (auto [index, button] : linesPage->cmdBtrLine.asKeyValueRange())
        connect(button, &QToolButton::clicked, this, [this, index = index] { cmdBtrLine_Click(index); });
}

void frmInvoices::renumberLines()
{
    RecordAccessObject &lines = *files.InvLin;
    for (int i = 1; i <= grdLines->RowTotal() - 2; ++i) {
        const QString position = grdLines->CellValue(i, LineItemsPage::RowColumn);
        lines.SetPosition(position);
        lines.GetDirect();
        if (lines.Status() > 0) {
            m_dialogs.message("Error getting data", "Error");
            continue;
        }
        const std::string readBefore = lines.buffer();
        lines.SetFieldValue("ItemLineNum", QString::number(i));
        lines.Update();
        if (lines.Status() > 0)
            m_dialogs.message("Error updating new position", "Error");
        else // the row's next save compares with its new number, not the old
            keepRowAsWritten(*grdLines, position, readBefore, lines.buffer());
    }
}

frmInvoices::StoredHeader frmInvoices::storedHeader()
{
    const qint32 position = files.InvHdr->Position();
    if (position <= 0)
        return {};
    m_storedHeaders.SetPosition(position);
    m_storedHeaders.GetDirect();
    if (m_storedHeaders.Status() != 0)
        return {};
    return {position, headerInvoiceNumber(m_storedHeaders)};
}

bool frmInvoices::invoiceHasLines(const QString &invoice)
{
    RecordAccessObject &lines = *files.InvLin;
    firstLineOf(lines, invoice);
    return lines.Status() == 0 && lines.FieldValue("InvNo") == invoice;
}

void frmInvoices::linesFollowTheHeader()
{
    if (storedHeader() != m_linesLoadedFor)
        subLoadInvoiceLineItems();
}

void frmInvoices::subLoadInvoiceLineItems()
{
    RecordAccessObject &lines = *files.InvLin;
    // The lines of the header as stored: a number typed but not saved owns no lines yet.
    m_linesLoadedFor = storedHeader();
    const QString invoice = m_linesLoadedFor.number;
    if (!invoice.isEmpty())
        firstLineOf(lines, invoice);

    grdLines->setCursorColumn(0);
    grdLines->setCursorRow(1);
    grdLines->setRowTotal(2);
    for (int c = 0; c < grdLines->ColumnTotal(); ++c)
        grdLines->setCellValue(1, c, QString());
    grdLines->setCellFillColor(QColor()); // nothing of the invoice shown before remains
    grdLines->setCellTextColor(QColor());
    m_lineRowsAsRead.clear();

    for (int r = 1; !invoice.isEmpty() && lines.Status() == 0 && lines.FieldValue("InvNo") == invoice; ++r) {
        grdLines->setCellValue(r, LineItemsPage::RowColumn, QString::number(lines.Position()));
        m_lineRowsAsRead.insert(QString::number(lines.Position()), lines.buffer());
        grdLines->setCellValue(r, LineItemsPage::KeyColumn, lines.FieldValue("ItemKey"));
        grdLines->setCellValue(r, LineItemsPage::DescriptionColumn, lines.FieldValue("ItemDesc"));
        grdLines->setCellValue(r, LineItemsPage::UnitColumn, lines.FieldValue("UnitMeasure"));
        grdLines->setCellValue(r, LineItemsPage::QtyColumn, lines.FieldValue("ItemQty"));
        grdLines->setCellValue(r, LineItemsPage::AmountColumn,
                               QString::fromStdString(records::formatWithPattern(
                                   lines.FieldValue("ItemPrice").toDouble(), "#####.00")));
        lines.GetNext();
        grdLines->setCursorColumn(0);
        grdLines->setCursorRow(r);
        grdLines->setCellFillColor(Yellow); // the position reads as a yellow handle
        grdLines->setCellTextColor(Yellow);
        grdLines->AppendRow();
    }
}

void frmInvoices::subReadLines()
{
    RecordAccessObject &lines = *files.InvLin;
    const QString invoice = headerInvoiceNumber(*files.InvHdr);
    m_linesLoadedFor = {-1, QString()}; // rows beyond this invoice's lines may hold another's
    firstLineOf(lines, invoice);
    for (int r = 1; lines.Status() == 0 && lines.FieldValue("InvNo") == invoice; ++r) {
        if (r >= grdLines->RowTotal())
            grdLines->AppendRow(); // a long invoice never loses lines off the grid's end
        grdLines->setCellValue(r, LineItemsPage::KeyColumn, lines.FieldValue("ItemKey"));
        grdLines->setCellValue(r, LineItemsPage::DescriptionColumn, lines.FieldValue("ItemDesc"));
        grdLines->setCellValue(r, LineItemsPage::QtyColumn, lines.FieldValue("ItemQty"));
        grdLines->setCellValue(r, LineItemsPage::UnitColumn, lines.FieldValue("UnitMeasure"));
        grdLines->setCellValue(r, LineItemsPage::AmountColumn, lines.FieldValue("ItemPrice"));
        // Each extension as printed, to the cent, so totals add up to what the pages show.
        dblInvoiceTotal = records::roundToDecimals(
                              lines.FieldValue("ItemQty").toDouble() * lines.FieldValue("ItemPrice").toDouble(), 2)
            + dblInvoiceTotal;
        lines.GetNext();
    }
}

void frmInvoices::subUpdateInvoiceLines(int &row)
{
    // Only a row whose own cells were edited is written.
    if (!blnRowChanged || row == 0 || !grdLines->RowEdited(row))
        return;
    RecordAccessObject &lines = *files.InvLin;
    // The row belongs to the header the grid was loaded for, even when another is current now.
    const QString invoice = m_linesLoadedFor.number;
    if (invoice.isEmpty()) { // a line joins its header by the number: without one it would be lost
        m_dialogs.message("You must have an invoice number before entering lines",
                          "Save your header data with an Invoice Number", Dialogs::Buttons::Ok, Dialogs::Icon::Critical);
        return;
    }
    if (!fetchGridRecord(lines, *grdLines, row))
        return;
    lines.SetFieldValue("InvNo", invoice);
    // A number the line cannot take is refused before anything is written.
    if (!writeGridRow(lines, *grdLines, row, LineFields, m_dialogs, "line"))
        return;
    lines.SetFieldValue("ItemLineNum", QString::number(row));
    storeGridRow(lines, *grdLines, row);
}

// A header another user changed, a file in use or a lost server keeps the
// header and its lines; lines that cannot go once the header is gone are
// left without it (deleting that number again clears them), never a header
// without its lines.
bool frmInvoices::deleteHeaderAndLines()
{
    RecordAccessObject &header = *files.InvHdr;
    // The stored header's lines, whatever number its box shows now.
    const StoredHeader stored = storedHeader();
    if (header.Position() > 0 && stored.position == 0
        && m_storedHeaders.Status() != records::status::InvalidPosition) {
        // Without the stored number its lines cannot be named: nothing goes.
        reportStatus(m_storedHeaders, RecordOperation::Delete);
        return false;
    }
    if (stored.number.isEmpty()) { // a header without a number owns no lines
        header.Delete();
        return header.Status() == 0;
    }
    RecordAccessObject &lines = *files.InvLin;
    lines.Clear();
    lines.SetFieldValue("InvNo", stored.number); // the lines' key begins with their header's number
    int linesStatus = 0;
    header.DeleteWithDependents(lines, 1, linesStatus);
    if (header.Status() != 0)
        return false;
    if (linesStatus > 0)
        m_dialogs.message("Error " + statusText(linesStatus) + " updating lines.  New lines will be added", "Error");
    return true;
}

void frmInvoices::cmdBtrLine_Click(int index)
{
    if (index == 0) {
        subLoadInvoiceLineItems();
        return;
    }
    if (index != 4)
        return;
    const int row = grdLines->CursorRow();
    const int column = grdLines->CursorColumn();
    if (deleteGridRow(*files.InvLin, *grdLines)) {
        subLoadInvoiceLineItems();
        selectAfterDeletion(*grdLines, row, column, LineItemsPage::KeyColumn);
    }
}

void frmInvoices::tabData_Click(int page)
{
    if (page == 2) {
        grdProducts->setColumnHidden(0, true);
        subLoadProducts();
        return;
    }
    if (page != 1)
        return;
    subLoadInvoiceLineItems();
    if (!m_linesLoadedFor.number.isEmpty()) {
        grdLines->setColumnButton(LineItemsPage::SearchColumn, "...");
        grdLines->setCursorRow(0);
        grdLines->setCursorColumn(LineItemsPage::SearchColumn);
        grdLines->setCellImage(ButtonPictures::search().pixmap(16, 16));
        grdLines->setCellImageAlign(Qt::AlignRight | Qt::AlignVCenter);
    } else {
        m_dialogs.message("You must have an invoice number before entering lines",
                          "Save your header data with an Invoice Number", Dialogs::Buttons::Ok,
                          Dialogs::Icon::Critical);
        for (int c = LineItemsPage::KeyColumn; c <= LineItemsPage::AmountColumn; ++c)
            grdLines->setCellValue(1, c, QString());
    }
}
