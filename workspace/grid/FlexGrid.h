// An editable grid of text cells with a fixed title row (row 0) and a fixed
// column (column 0), addressed by (row, column) in grid coordinates that
// count both. The program fills and reads it through the operations below; the
// user moves the current cell, edits cells, presses column buttons and drags
// rows, and the grid reports those actions through its notifications.
//
// Only user actions (keyboard and mouse) raise notifications. Whatever the
// program does - setting the current cell, changing the row count, removing
// rows, writing cells - raises none, so a reading loop is never interrupted
// by a handler. Handlers run as program code: what they do raises nothing.
//
// The program sets the look and behaviour below and never reads them back;
// FlexGridLook reads them, for whoever checks what the grid shows.
#pragma once

#include "FlexGridDelegate.h"
#include "FlexGridModel.h"

#include <QElapsedTimer>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>

#include <functional>

class FixedHeader;
class QAbstractButton;
class QKeyEvent;

// The implementation is one file per concern (FlexGrid.cpp: set-up, the user's
// input, look); the private members below name the file of theirs.
class FlexGrid : public QTableView, private FlexGridDelegate::Host {
    Q_OBJECT

public:
    // The key code EditorKeyDown reports for both Return and Enter.
    static constexpr int KeyEnter = 13;

    explicit FlexGrid(QWidget *parent = nullptr);
    ~FlexGrid() override;

    // Rows and columns, the fixed ones included. A smaller row total drops rows
    // from the bottom, a larger one appends empty rows.
    int RowTotal() const;
    void setRowTotal(int rows);
    int ColumnTotal() const;
    void setColumnTotal(int columns);
    // Writes the text of the open cell editor into its cell, as the program:
    // the edit stays open. A changed text is checked first (ValidateEdit);
    // false when the check refused it, and the cell keeps its old text.
    // True without an editor.
    bool commitEdit();
    // Whether a cell editor is open.
    bool Editing() const { return m_editor && m_editIndex.isValid(); }
    // The user leaves the grid otherwise than through its cells (another
    // page, the window's close, a command that reads the grid): the program
    // finishes the open edit on the user's behalf, as a move to another cell
    // does (ValidateEdit, then EditDone). False when the check refused the
    // text: the editor stays open on the cell for the correction. True
    // without an editor.
    bool leaveEdit();
    void AppendRow();
    void RemoveRow(int row); // rows below move up; the title row stays

    // The text of any cell, the title row and the fixed column included.
    // Text the program writes counts as not edited.
    QString CellValue(int row, int col) const;
    void setCellValue(int row, int col, const QString &text);

    // Whether the user changed a cell's text since the program last wrote it.
    // The program marks cells it fills on the user's behalf, and clears a row
    // once it is stored.
    bool CellEdited(int row, int col) const;
    void setCellEdited(int row, int col, bool edited);
    bool RowEdited(int row) const;
    void clearRowEdited(int row);

    // The current cell. The program may set it to a fixed cell, to address it
    // with the cell look operations below.
    int CursorRow() const;
    void setCursorRow(int row);
    int CursorColumn() const;
    void setCursorColumn(int col);

    // The look of the current cell.
    void setCellImage(const QPixmap &image);
    void setCellImageAlign(Qt::Alignment align);
    void setCellFillColor(const QColor &color);
    void setCellTextColor(const QColor &color);

    // Columns. A non-empty button text puts a button with that label into
    // every cell of the column below the title row; a key typed there presses
    // or does nothing, it never starts an edit. A hidden column takes no
    // room and cannot be reached by the user; its cells keep their texts.
    void setColumnButton(int col, const QString &text);
    bool ColumnHidden(int col) const;
    void setColumnHidden(int col, bool hidden);
    // A column is never drawn narrower than its title needs, whatever width it is given.
    void setColumnWidthTwips(int col, int twips);
    // How the column shows its cells' texts; the texts themselves stay as written.
    void setColumnDisplay(int col, std::function<QString(const QString &)> shown);
    void setColumnAlignment(int col, GridAlign align);
    void setTitleAlignment(int col, GridAlign align);
    // The column's editor takes only text for which `fits` is true: typing
    // more is refused as it happens, a paste is cut to what fits (PasteCut).
    // Empty: no limit.
    void setColumnTextFits(int col, std::function<bool(const QString &)> fits);
    // The column's editor offers these values as the user types (each a
    // value and what it means, shown beside it); the cell still takes any text.
    struct Choice {
        QString value;
        QString meaning;
    };
    void setColumnChoices(int col, const QList<Choice> &choices);

    // Behaviour. RowDragging: the user drags rows by their fixed cell.
    // EditingMode: 0 no cell can be edited, 2 cells are edited by keyboard
    // (typing, F2) and mouse (double-click); any other value counts as 2.
    // TypeSearchMode: 0 off, 2 typing searches the current column from the
    // current row down (letter case ignored); any other value counts as 2.
    // The font is the widget's (setFont); rows follow its height.
    void setRowDragging(bool on);
    void setEditingMode(int mode);
    void setTypeSearchMode(int mode);

signals:
    // The user moves the current cell; a handler that sets cancel keeps it.
    // An open edit has been finished (EditDone) before this is raised.
    void CellLeaving(int oldRow, int oldCol, int newRow, int newCol, bool &cancel);
    // The user opens the editor of a cell; a handler that sets cancel prevents it.
    void EditStarting(int row, int col, bool &cancel);
    // The user finishes an edit that changed the text (Enter, Tab, moving to
    // another cell, leaving the grid), before the text goes into the cell. A
    // handler that sets cancel keeps the editor open on the cell with `text`
    // for the user to correct; the move or key that finished it does nothing.
    void ValidateEdit(int row, int col, const QString &text, bool &cancel);
    // The user finished editing a cell; its new text is in the grid.
    void EditDone(int row, int col);
    // The user clicked the button of a cell, which became the current cell first,
    // or pressed F4, Alt+Down or Space on the current cell (F4 and Alt+Down in
    // its open editor too, once the edit is finished).
    void CellButtonPressed(int row, int col);
    // The user dragged the row at row to newPosition; the rows between moved
    // by one, and the grid already shows the new order.
    void RowDropped(int row, int newPosition);
    // A key pressed in the open cell editor, before the editor acts on it: key
    // is the Qt::Key code, except that Return and Enter are both KeyEnter (13).
    void EditorKeyDown(int row, int col, int key, Qt::KeyboardModifiers shift);
    // The user pasted more into the open cell editor than its column takes:
    // the start that fits was pasted, and message says the rest was cut.
    void PasteCut(int row, int col, const QString &message);

protected:
    bool event(QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    using QTableView::edit;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;
    void keyboardSearch(const QString &search) override;
    bool focusNextPrevChild(bool next) override;
    void focusInEvent(QFocusEvent *event) override;

protected slots:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class GatedSelectionModel;
    friend class FlexGridLook;

    // After this pause typed characters start a new search text.
    static constexpr int TypeSearchPauseMs = 1000;

    // Who is acting: the program (moves pass silently) or the user (moves
    // raise CellLeaving, finished edits EditDone).
    enum class Actor { Program, User };
    class ActorScope {
    public:
        ActorScope(FlexGrid &grid, Actor actor) : m_grid(grid), m_saved(grid.m_actor) { grid.m_actor = actor; }
        ~ActorScope() { m_grid.m_actor = m_saved; }
        ActorScope(const ActorScope &) = delete;
        ActorScope &operator=(const ActorScope &) = delete;

    private:
        FlexGrid &m_grid;
        Actor m_saved;
    };

    QModelIndex indexOf(int row, int col) const { return m_model->index(row - 1, col - 1); }
    void updateRowHeight();
    // A grid its page has not named is named by its shown column titles; an editor by its column's.
    void nameByTitles();
    // FlexGridCells.cpp
    GridCell currentCell() const;
    void setCurrentCell(const GridCell &cell);
    // FlexGridColumns.cpp
    // One width, hidden flag and text limit per column; columns from firstNew on get the defaults.
    void resizeColumnSettings(int firstNew);
    int titleWidth(int col) const; // pixels the title row's text and picture need
    void applyColumnWidth(int col);
    int firstVisibleColumn() const;
    // FlexGridCursor.cpp
    void placeCursor(int row, int col); // a program move: raises nothing
    Frame cellFrame(const QModelIndex &index) const override;
    // FlexGridEditing.cpp, the edit's life: the delegate makes the editor and hands
    // it, its keys and its focus loss here; only these open, check, finish or cancel an edit.
    bool userMayMove(const QModelIndex &to);
    void editorOpened(QWidget *editor, const QModelIndex &index) override;
    bool editorEvent(QWidget *editor, QEvent *event) override;
    bool editAccepted(QWidget *editor);
    bool finishEdit(QAbstractItemDelegate::EndEditHint hint);
    void cancelEdit();
    void editorKeyPressed(int key, Qt::KeyboardModifiers modifiers);
    // FlexGridButtons.cpp
    bool hasButton(const QModelIndex &index) const;
    void pressButton(const QModelIndex &index); // raises CellButtonPressed
    bool onButton(const QModelIndex &index, const QPoint &pos) const;
    bool buttonHeld(const QModelIndex &index) const override;
    // FlexGridKeys.cpp
    // Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PageUp, Ctrl+PageDown: the enclosing pages' keys.
    static bool pageKey(const QKeyEvent *event);
    // F4 and Alt+Down press a cell's button; so does Space while no edit is open.
    static bool buttonKey(const QKeyEvent *event, bool editing);
    static bool tabBackwards(const QKeyEvent *event);
    // Whether Tab (next) or Shift+Tab leaves the grid from the current cell.
    bool tabLeavesGrid(bool next);
    void leaveGrid(bool next);
    // The grid's own keys; true when the key is dealt with (a page key is left ignored).
    bool gridKeyPressed(QKeyEvent *event);
    // A key of an open editor that presses the cell's button or leaves the grid; true when it did.
    bool editorKeyBeyondCell(const QKeyEvent *event);
    // FlexGridRowDrag.cpp and FlexGridTypeSearch.cpp
    void dropRow(int row, int newPosition);
    void typeSearch(const QString &typed);

    FlexGridModel *m_model;
    FixedHeader *m_rowHeader;
    FlexGridDelegate *m_delegate;
    QAbstractButton *m_corner;
    Actor m_actor = Actor::Program;
    int m_row = 1; // the current cell while the view has none (a fixed cell)
    int m_col = 1;
    int m_editingMode = 2;
    int m_typeSearchMode = 0;
    QList<int> m_widthTwips;
    QList<bool> m_hidden;
    QList<std::function<bool(const QString &)>> m_textFits;
    QList<QList<Choice>> m_choices;
    bool m_checkingEdit = false; // a ValidateEdit handler runs (and may show a message)
    int m_refusals = 0;          // edits refused so far: tells a key handler's refusal apart
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editIndex;
    QPersistentModelIndex m_pressedButton;
    QString m_searchText;
    QElapsedTimer m_searchClock;
    QString m_titlesName; // the accessible name the grid gave itself
};
