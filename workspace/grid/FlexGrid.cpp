#include "FlexGrid.h"

#include "FixedHeader.h"
#include "FlexGridDelegate.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QtMath>
#include <QScopedValueRollback>
#include <QScreen>
#include <QValidator>

#include <algorithm>
#include <cmath>

namespace {

constexpr int DefaultWidthTwips = 960;

// Widths are given in twips (1/1440 inch) and drawn at the screen's logical resolution.
int twipsToPixels(const QWidget *widget, int twips)
{
    const QScreen *screen = widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchX() : 96.0;
    return int(std::lround(twips * dpi / 1440.0));
}

// Refuses any editor text the column's field cannot hold.
class TextFitsValidator : public QValidator {
public:
    TextFitsValidator(std::function<bool(const QString &)> fits, QObject *parent)
        : QValidator(parent), m_fits(std::move(fits))
    {
    }
    State validate(QString &input, int &) const override { return m_fits(input) ? Acceptable : Invalid; }

private:
    std::function<bool(const QString &)> m_fits;
};

// The text an editor holds, whatever kind of editor it is.
QString editorText(const QWidget *editor)
{
    const QMetaProperty user = editor->metaObject()->userProperty();
    return user.isValid() ? user.read(editor).toString() : QString();
}

bool isUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

} // namespace

// Every change of the view's current cell passes through here, so that the
// grid can tell the user's moves from the program's and let a CellLeaving
// handler refuse them.
class GatedSelectionModel : public QItemSelectionModel {
public:
    explicit GatedSelectionModel(FlexGrid *grid) : QItemSelectionModel(grid->m_model, grid), m_grid(grid)
    {
    }

    void setCurrentIndex(const QModelIndex &index, QItemSelectionModel::SelectionFlags command) override
    {
        const QPersistentModelIndex target(index); // follows the cell if a handler changes rows
        if (m_grid->userMayMove(index))
            QItemSelectionModel::setCurrentIndex(target, command);
    }

private:
    FlexGrid *m_grid;
};

FlexGrid::FlexGrid(QWidget *parent)
    : QTableView(parent), m_model(new FlexGridModel(this)),
      m_rowHeader(new FixedHeader(Qt::Vertical, this)), m_delegate(new FlexGridDelegate(this))
{
    setHorizontalHeader(new FixedHeader(Qt::Horizontal, this));
    setVerticalHeader(m_rowHeader);
    setModel(m_model);
    QItemSelectionModel *plain = selectionModel();
    setSelectionModel(new GatedSelectionModel(this));
    delete plain;
    setItemDelegate(m_delegate);
    setSelectionMode(NoSelection); // the current cell is the only highlight
    setWordWrap(false);

    // The corner is grid cell (0, 0): it shows that cell instead of selecting all.
    setCornerButtonEnabled(false);
    m_corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_corner) {
        m_corner->installEventFilter(this);
        connect(m_model, &FlexGridModel::cornerChanged, m_corner, qOverload<>(&QWidget::update));
    }
    connect(m_rowHeader, &FixedHeader::rowDragged, this,
            [this](int from, int to) { dropRow(from + 1, to + 1); });
    connect(m_rowHeader, &FixedHeader::dropLineMoved, viewport(), qOverload<>(&QWidget::update));

    m_widthTwips.fill(DefaultWidthTwips, ColumnTotal());
    m_hidden.fill(false, ColumnTotal());
    m_textFits.resize(ColumnTotal());
    for (int col = 0; col < ColumnTotal(); ++col)
        setColumnWidthTwips(col, DefaultWidthTwips);
    updateRowHeight();
    setEditingMode(2);
    placeCursor(1, 1);
}

// An open editor still sends events while the view's base classes are torn down.
FlexGrid::~FlexGrid() { m_delegate->detachGrid(); }

// ---- rows, columns and cells

int FlexGrid::RowTotal() const { return m_model->gridRows(); }

void FlexGrid::setRowTotal(int rows)
{
    ActorScope program(*this, Actor::Program);
    m_model->setGridRows(rows);
    placeCursor(CursorRow(), CursorColumn());
}

int FlexGrid::ColumnTotal() const { return m_model->gridColumns(); }

void FlexGrid::setColumnTotal(int columns)
{
    ActorScope program(*this, Actor::Program);
    const int old = ColumnTotal();
    m_model->setGridColumns(columns);
    m_widthTwips.resize(ColumnTotal(), DefaultWidthTwips);
    m_hidden.resize(ColumnTotal(), false);
    m_textFits.resize(ColumnTotal());
    for (int col = old; col < ColumnTotal(); ++col)
        setColumnWidthTwips(col, DefaultWidthTwips);
    placeCursor(CursorRow(), CursorColumn());
}

void FlexGrid::AppendRow() { setRowTotal(RowTotal() + 1); }

void FlexGrid::RemoveRow(int row)
{
    ActorScope program(*this, Actor::Program);
    m_model->removeGridRow(row);
    placeCursor(CursorRow(), CursorColumn());
}

QString FlexGrid::CellValue(int row, int col) const
{
    return m_model->contains(row, col) ? m_model->cell(row, col).text : QString();
}

void FlexGrid::setCellValue(int row, int col, const QString &text)
{
    if (!m_model->contains(row, col))
        return;
    GridCell cell = m_model->cell(row, col);
    cell.text = text;
    cell.edited = false;
    m_model->setCell(row, col, cell);
    if (row == 0)
        applyColumnWidth(col);
}

bool FlexGrid::CellEdited(int row, int col) const
{
    return m_model->contains(row, col) && m_model->cell(row, col).edited;
}

void FlexGrid::setCellEdited(int row, int col, bool edited)
{
    if (!m_model->contains(row, col))
        return;
    GridCell cell = m_model->cell(row, col);
    cell.edited = edited;
    m_model->setCell(row, col, cell);
}

bool FlexGrid::RowEdited(int row) const
{
    for (int col = 0; col < ColumnTotal(); ++col)
        if (CellEdited(row, col))
            return true;
    return false;
}

void FlexGrid::clearRowEdited(int row)
{
    for (int col = 0; col < ColumnTotal(); ++col)
        setCellEdited(row, col, false);
}

// ---- the current cell

int FlexGrid::CursorRow() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + 1 : std::clamp(m_row, 0, RowTotal() - 1);
}

int FlexGrid::CursorColumn() const
{
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.column() + 1 : std::clamp(m_col, 0, ColumnTotal() - 1);
}

void FlexGrid::setCursorRow(int row) { placeCursor(row, CursorColumn()); }

void FlexGrid::setCursorColumn(int col) { placeCursor(CursorRow(), col); }

void FlexGrid::placeCursor(int row, int col)
{
    ActorScope program(*this, Actor::Program);
    m_row = std::clamp(row, 0, RowTotal() - 1);
    m_col = std::clamp(col, 0, ColumnTotal() - 1);
    // A fixed cell has no place in the view: the view then has no current cell.
    const QModelIndex target = m_row > 0 && m_col > 0 ? indexOf(m_row, m_col) : QModelIndex();
    if (target != currentIndex())
        setCurrentIndex(target);
}

GridCell FlexGrid::currentCell() const { return m_model->cell(CursorRow(), CursorColumn()); }

void FlexGrid::setCurrentCell(const GridCell &cell) { m_model->setCell(CursorRow(), CursorColumn(), cell); }

QPixmap FlexGrid::CellImage() const { return currentCell().image; }

void FlexGrid::setCellImage(const QPixmap &image)
{
    GridCell cell = currentCell();
    cell.image = image;
    setCurrentCell(cell);
    if (CursorRow() == 0)
        applyColumnWidth(CursorColumn());
}

Qt::Alignment FlexGrid::CellImageAlign() const { return currentCell().imageAlign; }

void FlexGrid::setCellImageAlign(Qt::Alignment align)
{
    GridCell cell = currentCell();
    cell.imageAlign = align;
    setCurrentCell(cell);
}

QColor FlexGrid::CellFillColor() const { return currentCell().fill; }

void FlexGrid::setCellFillColor(const QColor &color)
{
    GridCell cell = currentCell();
    cell.fill = color;
    setCurrentCell(cell);
}

QColor FlexGrid::CellTextColor() const { return currentCell().textColor; }

void FlexGrid::setCellTextColor(const QColor &color)
{
    GridCell cell = currentCell();
    cell.textColor = color;
    setCurrentCell(cell);
}

// ---- columns

QString FlexGrid::ColumnButton(int col) const
{
    return col >= 0 && col < ColumnTotal() ? m_model->buttonText(col) : QString();
}

void FlexGrid::setColumnButton(int col, const QString &text)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setButtonText(col, text);
}

void FlexGrid::setColumnTextFits(int col, std::function<bool(const QString &)> fits)
{
    if (col >= 0 && col < ColumnTotal())
        m_textFits[col] = std::move(fits);
}

bool FlexGrid::ColumnHidden(int col) const { return m_hidden.value(col); }

void FlexGrid::setColumnHidden(int col, bool hidden)
{
    if (col < 0 || col >= ColumnTotal())
        return;
    m_hidden[col] = hidden;
    if (col == 0)
        m_rowHeader->setHidden(hidden);
    else
        QTableView::setColumnHidden(col - 1, hidden);
    updateGeometries();
}

int FlexGrid::ColumnWidthTwips(int col) const { return m_widthTwips.value(col); }

void FlexGrid::setColumnWidthTwips(int col, int twips)
{
    if (col < 0 || col >= ColumnTotal())
        return;
    m_widthTwips[col] = twips;
    applyColumnWidth(col);
}

void FlexGrid::setColumnDisplay(int col, std::function<QString(const QString &)> shown)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setColumnDisplay(col, std::move(shown));
}

int FlexGrid::titleWidth(int col) const
{
    const GridCell &title = m_model->cell(0, col);
    int pixels = fontMetrics().horizontalAdvance(title.text) + 6; // the title's inner margins
    if (!title.image.isNull())
        pixels += qCeil(title.image.deviceIndependentSize().width()) + 4;
    return pixels;
}

void FlexGrid::applyColumnWidth(int col)
{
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

GridAlign FlexGrid::ColumnAlignment(int col) const { return m_model->columnAlignment(col); }

void FlexGrid::setColumnAlignment(int col, GridAlign align)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setColumnAlignment(col, align);
}

GridAlign FlexGrid::TitleAlignment(int col) const { return m_model->titleAlignment(col); }

void FlexGrid::setTitleAlignment(int col, GridAlign align)
{
    if (col >= 0 && col < ColumnTotal())
        m_model->setTitleAlignment(col, align);
}

int FlexGrid::firstVisibleColumn() const
{
    for (int col = 1; col < ColumnTotal(); ++col)
        if (!ColumnHidden(col))
            return col;
    return -1;
}

// ---- behaviour

bool FlexGrid::RowDragging() const { return m_rowHeader->rowDragging(); }

void FlexGrid::setRowDragging(bool on) { m_rowHeader->setRowDragging(on); }

void FlexGrid::setEditingMode(int mode)
{
    m_editingMode = mode == 0 ? 0 : 2;
    setEditTriggers(m_editingMode ? DoubleClicked | EditKeyPressed | AnyKeyPressed : NoEditTriggers);
}

void FlexGrid::setTypeSearchMode(int mode)
{
    m_typeSearchMode = mode == 0 ? 0 : 2;
    m_searchText.clear();
}

void FlexGrid::updateRowHeight()
{
    const int height = fontMetrics().height() + 4;
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()})
        header->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

// ---- telling the user's actions from the program's

bool FlexGrid::event(QEvent *event)
{
    if (!isUserInput(event->type()))
        return QTableView::event(event);
    ActorScope user(*this, Actor::User);
    return QTableView::event(event);
}

bool FlexGrid::viewportEvent(QEvent *event)
{
    if (!isUserInput(event->type()))
        return QTableView::viewportEvent(event);
    ActorScope user(*this, Actor::User);
    return QTableView::viewportEvent(event);
}

bool FlexGrid::userMayMove(const QModelIndex &to)
{
    if (m_actor == Actor::Program || !to.isValid())
        return true;
    const int oldRow = CursorRow();
    const int oldCol = CursorColumn();
    const int newRow = to.row() + 1;
    const int newCol = to.column() + 1;
    if (oldRow == newRow && oldCol == newCol)
        return true;
    const QPersistentModelIndex target(to);
    // The open edit ends first; a refused text keeps the current cell.
    if (m_editor && !finishEdit(QAbstractItemDelegate::NoHint))
        return false;
    if (!target.isValid())
        return false;
    bool cancel = false;
    {
        ActorScope program(*this, Actor::Program);
        emit CellLeaving(oldRow, oldCol, newRow, newCol, cancel);
    }
    return !cancel && target.isValid();
}

void FlexGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        m_row = current.row() + 1;
        m_col = current.column() + 1;
    }
    viewport()->update(); // the current cell's frame
}

QModelIndex FlexGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    if (currentIndex().isValid())
        return QTableView::moveCursor(action, modifiers);
    // From a fixed cell the first move enters the movable cells next to it.
    const int row = std::max(CursorRow(), 1);
    int col = std::max(CursorColumn(), 1);
    if (ColumnHidden(col))
        col = firstVisibleColumn();
    return row < RowTotal() && col > 0 ? indexOf(row, col) : QModelIndex();
}

// ---- editing

bool FlexGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // Only the current cell is ever edited, and only when the mode allows it.
    if (m_editingMode == 0 || !index.isValid() || index != currentIndex() || state() == EditingState)
        return false;
    if (trigger != AllEditTriggers && !(editTriggers() & trigger))
        return false;
    const QPersistentModelIndex cell(index);
    bool cancel = false;
    {
        ActorScope program(*this, Actor::Program);
        emit EditStarting(index.row() + 1, index.column() + 1, cancel);
    }
    if (cancel || !cell.isValid() || cell != currentIndex())
        return false;
    return QTableView::edit(cell, trigger, event);
}

void FlexGrid::editorOpened(QWidget *editor, const QModelIndex &index)
{
    m_editor = editor;
    m_editIndex = index;
    const auto &fits = m_textFits.value(index.column() + 1);
    if (auto *line = qobject_cast<QLineEdit *>(editor); line && fits)
        line->setValidator(new TextFitsValidator(fits, line));
}

bool FlexGrid::editorEvent(QWidget *editor, QEvent *event)
{
    const bool key = event->type() == QEvent::KeyPress;
    if (editor != m_editor || !m_editIndex.isValid())
        return key; // an editor on its way out takes no more keys, and its focus loss ends nothing
    ActorScope user(*this, Actor::User);
    if (!key) {
        // Focus that goes into the grid comes with a click whose move finishes
        // the edit; focus taken by another window (a message box) leaves it open.
        const auto reason = static_cast<QFocusEvent *>(event)->reason();
        QWidget *to = QApplication::focusWidget();
        const bool intoGrid = to && (to == this || isAncestorOf(to));
        if (!m_checkingEdit && !intoGrid && reason != Qt::ActiveWindowFocusReason
            && reason != Qt::PopupFocusReason)
            finishEdit(QAbstractItemDelegate::NoHint);
        return false;
    }
    const auto *press = static_cast<QKeyEvent *>(event);
    const int refusals = m_refusals;
    editorKeyPressed(press->key(), press->modifiers());
    if (editor != m_editor || m_refusals != refusals)
        return true; // a handler ended the edit or refused its text
    switch (press->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        finishEdit(QAbstractItemDelegate::SubmitModelCache);
        return true;
    case Qt::Key_Tab:
        finishEdit(QAbstractItemDelegate::EditNextItem);
        return true;
    case Qt::Key_Backtab:
        finishEdit(QAbstractItemDelegate::EditPreviousItem);
        return true;
    case Qt::Key_Escape:
        cancelEdit();
        return true;
    default:
        return false;
    }
}

bool FlexGrid::editAccepted(QWidget *editor)
{
    if (m_checkingEdit)
        return false; // still answering the last check
    const QPersistentModelIndex cell = m_editIndex;
    const QString text = editorText(editor);
    if (text == m_model->cell(cell.row() + 1, cell.column() + 1).text)
        return true;
    bool cancel = false;
    {
        QScopedValueRollback checking(m_checkingEdit, true);
        ActorScope program(*this, Actor::Program);
        emit ValidateEdit(cell.row() + 1, cell.column() + 1, text, cancel);
    }
    if (!cancel)
        return true;
    ++m_refusals;
    if (editor == m_editor) {
        // Back to the cell to correct, even if the check's message moved the focus.
        editor->setFocus(Qt::OtherFocusReason);
    }
    return false;
}

bool FlexGrid::finishEdit(QAbstractItemDelegate::EndEditHint hint)
{
    const QPointer<QWidget> editor = m_editor;
    if (!editor || !m_editIndex.isValid())
        return true;
    const QPersistentModelIndex cell = m_editIndex;
    if (!editAccepted(editor))
        return false;
    if (!editor || editor != m_editor || !cell.isValid())
        return true; // the check's handler ended the edit itself
    m_editor = nullptr; // from here on no edit is open
    QTableView::commitData(editor);
    if (m_actor == Actor::User) {
        ActorScope program(*this, Actor::Program);
        emit EditDone(cell.row() + 1, cell.column() + 1);
    }
    // A handler that reloaded the grid has already taken the editor away.
    if (editor && cell.isValid())
        QTableView::closeEditor(editor, hint);
    return true;
}

void FlexGrid::cancelEdit()
{
    const QPointer<QWidget> editor = m_editor;
    m_editor = nullptr;
    if (editor && m_editIndex.isValid())
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

// An edit ended by a move the program makes passes silently.
void FlexGrid::commitData(QWidget *editor) { QTableView::commitData(editor); }

bool FlexGrid::commitEdit()
{
    if (!m_editor || !m_editIndex.isValid())
        return true;
    const QPointer<QWidget> editor = m_editor;
    if (!editAccepted(editor))
        return false;
    if (editor && editor == m_editor) {
        ActorScope program(*this, Actor::Program);
        QTableView::commitData(editor);
    }
    return true;
}

void FlexGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    if (editor == m_editor)
        m_editor = nullptr; // from here on no edit is open, even while the view moves on (Tab)
    QTableView::closeEditor(editor, hint);
}

void FlexGrid::editorKeyPressed(int key, Qt::KeyboardModifiers modifiers)
{
    if (!m_editIndex.isValid())
        return;
    const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? KeyEnter : key;
    ActorScope program(*this, Actor::Program);
    emit EditorKeyDown(m_editIndex.row() + 1, m_editIndex.column() + 1, code, modifiers);
}

// ---- typing search

void FlexGrid::keyPressEvent(QKeyEvent *event)
{
    const QString text = event->text();
    const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    if (m_typeSearchMode != 0 && !text.isEmpty() && text.at(0).isPrint() && !command) {
        typeSearch(text);
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void FlexGrid::keyboardSearch(const QString &)
{
    // Typing searches only in TypeSearchMode, by keyPressEvent.
}

void FlexGrid::typeSearch(const QString &typed)
{
    if (!m_searchClock.isValid() || m_searchClock.elapsed() > TypeSearchPauseMs)
        m_searchText.clear();
    m_searchText += typed;
    m_searchClock.start();
    int col = CursorColumn();
    if (col < 1 || ColumnHidden(col))
        col = firstVisibleColumn();
    if (col < 1)
        return;
    for (int row = std::max(CursorRow(), 1); row < RowTotal(); ++row) {
        if (CellValue(row, col).startsWith(m_searchText, Qt::CaseInsensitive)) {
            setCurrentIndex(indexOf(row, col));
            return;
        }
    }
}

// ---- column buttons

bool FlexGrid::onButton(const QModelIndex &index, const QPoint &pos) const
{
    const QString text = m_model->buttonText(index.column() + 1);
    return !text.isEmpty()
        && FlexGridDelegate::buttonRect(visualRect(index), text, fontMetrics()).contains(pos);
}

void FlexGrid::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event); // moves the current cell first
    if (m_editor) // a click that did not end the edit leaves it to the user
        m_editor->setFocus(Qt::MouseFocusReason);
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // A button works only in the current cell: a refused move presses nothing.
    if (event->button() == Qt::LeftButton && index.isValid() && index == currentIndex()
        && onButton(index, pos)) {
        m_pressedButton = index;
        viewport()->update(visualRect(index));
    }
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event)
{
    const QPersistentModelIndex pressed = m_pressedButton;
    m_pressedButton = QPersistentModelIndex();
    QTableView::mouseReleaseEvent(event);
    if (!pressed.isValid())
        return;
    viewport()->update(visualRect(pressed));
    if (onButton(pressed, event->position().toPoint())) {
        ActorScope program(*this, Actor::Program);
        emit CellButtonPressed(pressed.row() + 1, pressed.column() + 1);
    }
}

void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second click of a double-click on a button neither presses nor edits.
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    if (index.isValid() && index == currentIndex() && onButton(index, pos)) {
        event->accept();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}

// ---- rows dragged by the user

void FlexGrid::dropRow(int row, int newPosition)
{
    ActorScope program(*this, Actor::Program);
    if (m_model->moveGridRow(row, newPosition))
        emit RowDropped(row, newPosition);
}

// ---- look

bool FlexGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_corner && event->type() == QEvent::Paint) {
        // Drawn in the grid's colours: the corner button itself is disabled.
        QPainter painter(m_corner);
        FixedHeader::paintCell(&painter, m_corner->rect(), *m_model, 0, 0, this);
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void FlexGrid::paintEvent(QPaintEvent *event)
{
    QTableView::paintEvent(event);
    // While a row is dragged, its drop place shows across the whole row.
    const int y = m_rowHeader->dropLineY();
    if (y >= 0) {
        QPainter painter(viewport());
        painter.fillRect(QRect(0, y, viewport()->width(), 2), palette().color(QPalette::Highlight));
    }
}

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateRowHeight();
        for (int col = 0; col < ColumnTotal(); ++col)
            applyColumnWidth(col);
    }
}
