/*
 * Shows search results in a table whose row 0 is Qt's horizontal header, so data row n is stored
 * as item row n - 1. Two widths are kept per column, the one asked for in twips and the widest
 * text in pixels, and the larger is shown. SetCols has to run before texts, widths or alignments
 * are set, because it sizes the arrays they index.
 */
#include "SearchGrid.h"

#include "seekpane/src/Twips.h"

#include <QHeaderView>

#include <algorithm>

namespace seekpane {

namespace {

constexpr double DefaultColWidth = 1000; // twips
constexpr double DesignRowHeight = 240;  // twips
constexpr int CellPadding = 8;           // pixels around a cell's text

Qt::Alignment alignment(bool left) { return (left ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop; }

} // namespace

SearchGrid::SearchGrid(QWidget *parent) : QTableWidget(parent)
{
    setObjectName("grdSearch");
    setToolTip("Double Click to select record");
    setEditTriggers(NoEditTriggers);
    setSelectionBehavior(SelectRows);
    setSelectionMode(SingleSelection);
    setWordWrap(false);
    setTabKeyNavigation(false);                         // the arrows move between rows; Tab goes on to the next control
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // the window's scroll bar pages
    verticalHeader()->hide();
    // 240 twips are 16 pixels at 96 dpi; a font higher than 12 pixels raises the row so that its
    // text still fits.
    m_rowPixels = qMax(twips::toPixels(DesignRowHeight), fontMetrics().height() + 4);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(m_rowPixels);
    horizontalHeader()->setFixedHeight(m_rowPixels);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
}

// Qt does not count the header as a row, so 1 leaves no data rows, and 0 or less is treated the
// same.
void SearchGrid::SetRows(int rows) { setRowCount(qMax(rows, 1) - 1); }

void SearchGrid::SetCols(int cols)
{
    const int old = columnCount();
    setColumnCount(cols);
    m_colWidths.resize(cols);
    m_textPixels.resize(cols);
    m_leftAligned.resize(cols);
    // New columns start with no measured text and right alignment. The loop has to follow the
    // resizes, as SetColWidth writes into those arrays.
    for (int col = old; col < cols; ++col)
        SetColWidth(col, DefaultColWidth);
}

void SearchGrid::SetTextMatrix(int row, int col, const QString &text)
{
    if (row == 0) {
        setHorizontalHeaderItem(col, new QTableWidgetItem(text));
        fitColumn(col, text, horizontalHeader()->fontMetrics());
        return;
    }
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(alignment(ColAlignedLeft(col)));
    setItem(row - 1, col, cell);
    fitColumn(col, text, fontMetrics());
}

void SearchGrid::SetColWidth(int col, double twips)
{
    m_colWidths[col] = twips;
    showColumnWidth(col);
}

// The widest text is not forgotten when a shorter one replaces it, so a column does not shrink
// from page to page.
void SearchGrid::fitColumn(int col, const QString &text, const QFontMetrics &metrics)
{
    const int pixels = metrics.horizontalAdvance(text) + CellPadding;
    if (pixels <= m_textPixels[col])
        return;
    m_textPixels[col] = pixels;
    showColumnWidth(col);
}

void SearchGrid::showColumnWidth(int col)
{
    setColumnWidth(col, std::max(twips::toPixels(m_colWidths[col]), m_textPixels[col]));
}

void SearchGrid::SetColAlignmentLeft(int col)
{
    // Cells made earlier are realigned below; later ones take the flag in SetTextMatrix.
    if (m_leftAligned[col])
        return;
    m_leftAligned[col] = true;
    for (int row = 0; row < rowCount(); ++row)
        if (QTableWidgetItem *cell = item(row, col))
            cell->setTextAlignment(alignment(true));
}

double SearchGrid::RowHeight0() const { return twips::fromPixels(m_rowPixels); }

} // namespace seekpane
