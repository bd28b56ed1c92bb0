/*
 * Stores the grid as equal-length rows of cells, row 0 and column 0 included, beside one format
 * record per column, and presents it to Qt's item views. Program changes come in through the
 * grid-coordinate setters, which alter the lists and then announce the change; user edits come in
 * through setData. Reads from cell views and header views meet in cellData, which takes grid
 * coordinates. Changes of size or row order must happen between Qt's begin and end calls, or
 * attached views keep stale indexes.
 */
#include "FlexGridModel.h"

#include <QBrush>

#include <algorithm>

FlexGridModel::FlexGridModel(QObject *parent) : QAbstractTableModel(parent)
{
    // Starts as two by two: the fixed row and column plus a single cell that views can see.
    m_columns.resize(2);
    m_rows.resize(2, QList<GridCell>(2));
}

void FlexGridModel::setGridRows(int rows)
{
    rows = std::max(rows, 1);
    const int old = gridRows();
    if (rows > old) {
        // Model rows are one less than grid rows: growing from 4 to 6 inserts model rows 3 to 4.
        // The shrinking branch mirrors this, 6 to 4 removing the same two.
        beginInsertRows({}, old - 1, rows - 2);
        // New rows get the current column count, since cell() indexes them without a check.
        m_rows.resize(rows, QList<GridCell>(gridColumns()));
        endInsertRows();
    } else if (rows < old) {
        beginRemoveRows({}, rows - 1, old - 2);
        m_rows.resize(rows);
        endRemoveRows();
    }
}

void FlexGridModel::setGridColumns(int columns)
{
    columns = std::max(columns, 1);
    const int old = gridColumns();
    if (columns > old)
        beginInsertColumns({}, old - 1, columns - 2);
    else if (columns < old)
        beginRemoveColumns({}, columns - 1, old - 2);
    else
        return;
    // Formats and cells are resized together, so a column's format and its cells always share an
    // index. `old` was read before this, because gridColumns() now gives the new count.
    m_columns.resize(columns);
    for (QList<GridCell> &row : m_rows)
        row.resize(columns);
    if (columns > old)
        endInsertColumns();
    else
        endRemoveColumns();
}

void FlexGridModel::removeGridRow(int row)
{
    if (row < 1 || row >= gridRows())
        return;
    beginRemoveRows({}, row - 1, row - 1);
    m_rows.removeAt(row);
    endRemoveRows();
}

bool FlexGridModel::moveGridRow(int from, int to)
{
    // A move onto itself is refused as well: Qt rejects such a move, and endMoveRows must not
    // follow a rejected begin.
    if (from < 1 || to < 1 || from >= gridRows() || to >= gridRows() || from == to)
        return false;
    // Qt names the row before which the moved one lands, counted before the move.
    beginMoveRows({}, from - 1, from - 1, {}, to > from ? to : to - 1);
    // The list places the row at its final index, while Qt was told a gap: moving grid row 2 to 4
    // announces model row 1 going before model row 4.
    m_rows.move(from, to);
    endMoveRows();
    return true;
}

bool FlexGridModel::contains(int row, int col) const
{
    return row >= 0 && row < gridRows() && col >= 0 && col < gridColumns();
}

const GridCell &FlexGridModel::cell(int row, int col) const { return m_rows.at(row).at(col); }

void FlexGridModel::setCell(int row, int col, const GridCell &cell)
{
    if (!contains(row, col))
        return;
    // The whole cell is replaced, its edited flag included, so a freshly built GridCell clears an
    // earlier user edit.
    m_rows[row][col] = cell;
    cellChanged(row, col);
}

void FlexGridModel::setColumnAlignment(int col, GridAlign align)
{
    // `col` is not range-checked here or in the other column setters; the caller must pass an
    // existing column.
    m_columns[col].cells = align;
    columnChanged(col);
}

void FlexGridModel::setTitleAlignment(int col, GridAlign align)
{
    m_columns[col].title = align;
    cellChanged(0, col);
}

void FlexGridModel::setButtonText(int col, const QString &text)
{
    m_columns[col].button = text;
    columnChanged(col);
}

void FlexGridModel::setColumnDisplay(int col, std::function<QString(const QString &)> shown)
{
    m_columns[col].shown = std::move(shown);
    columnChanged(col);
}

Qt::Alignment FlexGridModel::textAlignment(int row, int col) const
{
    const GridAlign align = row == 0 ? m_columns.at(col).title : m_columns.at(col).cells;
    bool number = false;
    // General is decided cell by cell from the stored text, not from what the display function
    // makes of it: " 12.5 " goes right, "12a" and an empty text go left.
    if (align == GridAlign::General)
        cell(row, col).text.trimmed().toDouble(&number);
    const bool right = align == GridAlign::Right || number;
    return (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

QVariant FlexGridModel::cellData(int row, int col, int role) const
{
    if (!contains(row, col))
        return {};
    const GridCell &c = cell(row, col);
    switch (role) {
    case Qt::DisplayRole:
        // Only display goes through the column's function. Editing starts from the stored text,
        // and titles are shown as stored.
        if (row > 0 && m_columns.at(col).shown)
            return m_columns.at(col).shown(c.text);
        return c.text;
    case Qt::EditRole:
        return c.text;
    case Qt::BackgroundRole:
        // An empty variant leaves the view to use its own colour.
        return c.fill.isValid() ? QVariant(QBrush(c.fill)) : QVariant();
    case Qt::ForegroundRole:
        return c.textColor.isValid() ? QVariant(QBrush(c.textColor)) : QVariant();
    case Qt::DecorationRole:
        return c.image.isNull() ? QVariant() : QVariant(c.image);
    case ImageAlignRole:
        return int(c.imageAlign);
    case Qt::TextAlignmentRole:
        return int(textAlignment(row, col));
    default:
        return {};
    }
}

int FlexGridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : gridRows() - 1; }

int FlexGridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : gridColumns() - 1; }

QVariant FlexGridModel::data(const QModelIndex &index, int role) const
{
    return index.isValid() ? cellData(index.row() + 1, index.column() + 1, role) : QVariant();
}

bool FlexGridModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    // The reference points into the stored rows, so the assignments below change the grid itself.
    GridCell &cell = m_rows[index.row() + 1][index.column() + 1];
    const QString text = value.toString();
    if (text == cell.text)
        return true; // an edit that changed nothing leaves the cell as the program wrote it
    cell.text = text;
    cell.edited = true;
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags FlexGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The other index is fixed at 0: horizontal section 2 reads grid cell (0, 3), vertical section
    // 2 reads (3, 0).
    return orientation == Qt::Horizontal ? cellData(0, section + 1, role) : cellData(section + 1, 0, role);
}

void FlexGridModel::cellChanged(int row, int col)
{
    // The corner belongs to no header section, so it has a signal of its own.
    if (row == 0 && col == 0)
        emit cornerChanged();
    else if (row == 0)
        emit headerDataChanged(Qt::Horizontal, col - 1, col - 1);
    else if (col == 0)
        emit headerDataChanged(Qt::Vertical, row - 1, row - 1);
    else
        emit dataChanged(index(row - 1, col - 1), index(row - 1, col - 1));
}

void FlexGridModel::columnChanged(int col)
{
    if (col == 0) {
        // With only the title row left, the last section would be -1, so nothing is announced.
        // With 5 grid rows the range is 0 to 3.
        if (gridRows() > 1)
            emit headerDataChanged(Qt::Vertical, 0, gridRows() - 2);
    } else if (gridRows() > 1) {
        emit dataChanged(index(0, col - 1), index(gridRows() - 2, col - 1));
    }
}
