// Draws a FlexGrid's movable cells (colours, picture, column button, the
// current cell's frame) and makes their line editor. It knows the grid only
// as a Host: the host tells how the current cell and a held button look, and
// owns every editor from the moment it is made, getting its key presses and
// focus loss first. The delegate never opens, checks, commits or closes an edit.
#pragma once

#include <QStyledItemDelegate>

class FlexGridModel;

class FlexGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    class Host {
    public:
        enum class Frame { None, Focused, Unfocused };
        // The current cell's frame: Focused while the grid or its editor has the keyboard.
        virtual Frame cellFrame(const QModelIndex &index) const = 0;
        // Whether the mouse holds the cell's column button down.
        virtual bool buttonHeld(const QModelIndex &index) const = 0;
        // A new editor for index, before it shows or gets the key that opened it.
        virtual void editorOpened(QWidget *editor, const QModelIndex &index) = 0;
        // A key press or focus loss of an editor; true keeps it from the editor.
        virtual bool editorEvent(QWidget *editor, QEvent *event) = 0;

    protected:
        ~Host() = default;
    };

    // Draws the cells of model in view; view's text and colours dress the buttons.
    FlexGridDelegate(Host &host, const FlexGridModel &model, QWidget *view);
    // The host is being destroyed: from now on the delegate leaves it alone.
    void detachHost() { m_host = nullptr; }

    // Where a cell's column button sits: at the cell's right edge.
    static QRect buttonRect(const QRect &cell, const QString &text, const QFontMetrics &metrics);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QString buttonText(const QModelIndex &index) const;

    Host *m_host;
    const FlexGridModel &m_model;
    QWidget *m_view;
};
