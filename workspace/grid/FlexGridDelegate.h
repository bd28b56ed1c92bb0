// Draws a FlexGrid's movable cells (colours, picture, column button, the
// current cell's frame) and makes their line editor; the grid owns the edit
// from then on and gets the editor's key presses and focus loss first.
#pragma once

#include <QStyledItemDelegate>

class FlexGrid;

class FlexGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FlexGridDelegate(FlexGrid *grid);
    // The grid is being destroyed: from now on the delegate leaves it alone.
    void detachGrid() { m_grid = nullptr; }

    // Where a cell's column button sits: at the cell's right edge.
    static QRect buttonRect(const QRect &cell, const QString &text, const QFontMetrics &metrics);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QString buttonText(const QModelIndex &index) const;

    FlexGrid *m_grid;
};
