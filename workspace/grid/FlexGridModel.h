// The cells of an editable grid whose row 0 is a fixed title row and whose
// column 0 is a fixed column. Everything here counts in grid coordinates, the
// fixed row and column included. Item views see only the other cells: grid
// cell (r, c) is model index (r - 1, c - 1); the fixed row and column are
// served as header data, and cell (0, 0) is the view's corner.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPixmap>

#include <functional>

// How a column places its texts; General puts numbers right and other text left.
enum class GridAlign { General, Left, Right };

struct GridCell {
    QString text;
    QColor fill;      // invalid: the normal background
    QColor textColor; // invalid: the normal text colour
    QPixmap image;
    Qt::Alignment imageAlign = Qt::AlignLeft | Qt::AlignVCenter;
    bool edited = false; // the user changed the text since the program last wrote it
};

class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    static constexpr int ImageAlignRole = Qt::UserRole + 1;

    explicit FlexGridModel(QObject *parent = nullptr);

    int gridRows() const { return int(m_rows.size()); }
    int gridColumns() const { return int(m_columns.size()); }
    void setGridRows(int rows);         // at least 1: the title row stays
    void setGridColumns(int columns);   // at least 1: the fixed column stays
    void removeGridRow(int row);        // rows 1 and below only
    bool moveGridRow(int from, int to); // row from takes the place of row to

    bool contains(int row, int col) const;
    const GridCell &cell(int row, int col) const;
    void setCell(int row, int col, const GridCell &cell);

    GridAlign columnAlignment(int col) const { return m_columns.at(col).cells; }
    void setColumnAlignment(int col, GridAlign align);
    GridAlign titleAlignment(int col) const { return m_columns.at(col).title; }
    void setTitleAlignment(int col, GridAlign align);
    QString buttonText(int col) const { return m_columns.at(col).button; }
    // What the column's cells below the title show for their texts; empty: the text.
    void setColumnDisplay(int col, std::function<QString(const QString &)> shown);
    void setButtonText(int col, const QString &text);

    // Where the text of a cell goes, vertically centred.
    Qt::Alignment textAlignment(int row, int col) const;
    // The item roles of one grid cell: display, edit, colours, image, alignment.
    QVariant cellData(int row, int col, int role) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

signals:
    void cornerChanged();

private:
    struct ColumnFormat {
        GridAlign cells = GridAlign::General;
        GridAlign title = GridAlign::General;
        QString button;
        std::function<QString(const QString &)> shown;
    };

    void cellChanged(int row, int col);
    void columnChanged(int col);

    QList<QList<GridCell>> m_rows;
    QList<ColumnFormat> m_columns;
};
