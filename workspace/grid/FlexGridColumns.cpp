// FlexGrid's columns: column total, widths (never below the title's), hiding, alignment, display.
#include "FlexGrid.h"

#include "FixedHeader.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

#include <cmath>

namespace {

// At 96 dpi this is 960 * 96 / 1440 = 64 pixels.
constexpr int DefaultWidthTwips = 960;

// Widths are given in twips (1/1440 inch) and drawn at the screen's logical resolution.
int twipsToPixels(const QWidget *widget, int twips)
{
    const QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    // Rounds to the nearest pixel: 100 twips at 96 dpi are 6.67, drawn as 7.
    return int(std::lround(twips * dpi / 1440.0));
}

} // namespace

int FlexGrid::ColumnTotal() const { return m_model->gridColumns(); }

void FlexGrid::setColumnTotal(int columns)
{
    ActorScope program(*this, Actor::Program);
    // Read before the model changes, since it marks the first new column. When columns are removed
    // it lies past the end, and no width is reset.
    const int old = ColumnTotal();
    m_model->setGridColumns(columns);
    resizeColumnSettings(old);
    placeCursor(CursorRow(), CursorColumn());
}

void FlexGrid::resizeColumnSettings(int firstNew)
{
    // The lists must have their new length before the loop, because setColumnWidthTwips writes
    // into m_widthTwips by index.
    m_widthTwips.resize(ColumnTotal(), DefaultWidthTwips);
    m_hidden.resize(ColumnTotal(), false);
    m_textFits.resize(ColumnTotal());
    m_choices.resize(ColumnTotal());
    for (int col = firstNew; col < ColumnTotal(); ++col)
        setColumnWidthTwips(col, DefaultWidthTwips);
}

// value() gives false for a column outside the list, so such a column counts as shown.
bool FlexGrid::ColumnHidden(int col) const { return m_hidden.value(col); }

void FlexGrid::setColumnHidden(int col, bool hidden)
{
    if (col < 0 || col >= ColumnTotal())
        return;
    m_hidden[col] = hidden;
    // Grid column 0 is the vertical header itself; the others are view columns numbered one lower.
    if (col == 0)
        m_rowHeader->setHidden(hidden);
    else
        QTableView::setColumnHidden(col - 1, hidden);
    updateGeometries();
    nameByTitles();
}

int FlexGrid::firstVisibleColumn() const
{
    for (int col = 1; col < ColumnTotal(); ++col)
        if (!ColumnHidden(col))
            return col;
    // Reached when every column beside the fixed one is hidden, or there is none.
    return -1;
}

// ---- widths

void FlexGrid::setColumnWidthTwips(int col, int twips)
{
    if (col < 0 || col >= ColumnTotal())
        return;
    // The requested twips are kept, not the pixels drawn, so a shorter title or another font can
    // later bring the column back to this width.
    m_widthTwips[col] = twips;
    applyColumnWidth(col);
}

int FlexGrid::titleWidth(int col) const
{
    const GridCell &title = m_model->cell(0, col);
    // A title 50 pixels wide needs 56; a picture 16 wide beside it makes that 76. The 6 covers the
    // 4 pixels that FixedHeader::paintCell takes off the sides.
    int pixels = fontMetrics().horizontalAdvance(title.text) + 6; // the title's inner margins
    if (!title.image.isNull())
        pixels += qCeil(title.image.deviceIndependentSize().width()) + 4;
    return pixels;
}

void FlexGrid::applyColumnWidth(int col)
{
    // While columns are being added the model grows before m_widthTwips does, so the list's own
    // length is checked as well.
    if (col < 0 || col >= ColumnTotal() || col >= m_widthTwips.size())
        return;
    // Never narrower than its title, so that no heading is cut.
    const int pixels = qMax(twipsToPixels(this, m_widthTwips[col]), titleWidth(col));
    if (col == 0)
        m_rowHeader->setFixedWidth(pixels);
    else
        setColumnWidth(col - 1, pixels);
    updateGeometries();
}

// ---- how cells show their texts

void FlexGrid::setColumnDisplay(int col, std::function<QString(const QString &)> shown)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setColumnDisplay(col, std::move(shown));
}

void FlexGrid::setColumnAlignment(int col, GridAlign align)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setColumnAlignment(col, align);
}

void FlexGrid::setTitleAlignment(int col, GridAlign align)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setTitleAlignment(col, align);
}
