// The result grid of the search window: a fixed header row 0 and data rows
// from 1, addressed as the search engine addresses them, with column widths
// in twips. Columns only widen while the grid lives.
#pragma once

#include <QTableWidget>
#include <QVector>

namespace seekpane {

class SearchGrid : public QTableWidget {
    Q_OBJECT
public:
    explicit SearchGrid(QWidget *parent = nullptr);

    // Rows counting the header row: 1 is the header alone.
    int Rows() const { return rowCount() + 1; }
    void SetRows(int rows);
    void SetCols(int cols);

    // Row 0 is the header row.
    void SetTextMatrix(int row, int col, const QString &text);

    // The width the engine gives a column. The grid shows it wider where a
    // text of the column needs more, so that no text is cut.
    double ColWidth(int col) const { return m_colWidths.value(col); }
    void SetColWidth(int col, double twips);
    // Alignment code 0 of the column: left and top, for text.
    void SetColAlignmentLeft(int col);
    bool ColAlignedLeft(int col) const { return m_leftAligned.value(col); }

    // Height of header row 0 (every row is as high), in twips.
    double RowHeight0() const;

private:
    void fitColumn(int col, const QString &text, const QFontMetrics &metrics);
    void showColumnWidth(int col);

    QVector<double> m_colWidths;
    QVector<int> m_textPixels; // widest text of each column
    QVector<bool> m_leftAligned;
    int m_rowPixels;
};

} // namespace seekpane
