// FlexGrid's set-up, how it tells the user's input from the program's, and its look.
#include "FlexGrid.h"

#include "FixedHeader.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace {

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
    explicit GatedSelectionModel(FlexGrid *grid) : QItemSelectionModel(grid->m_model, grid), m_grid(grid) {}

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
    : QTableView(parent),
      m_model(new FlexGridModel(this)),
      m_rowHeader(new FixedHeader(Qt::Vertical, this)),
      m_delegate(new FlexGridDelegate(*this, *m_model, this))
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
    connect(m_rowHeader, &FixedHeader::rowDragged, this, [this](int from, int to) { dropRow(from + 1, to + 1); });
    connect(m_rowHeader, &FixedHeader::dropLineMoved, viewport(), qOverload<>(&QWidget::update));

    resizeColumnSettings(0);
    updateRowHeight();
    setEditingMode(2);
    placeCursor(1, 1);
    nameByTitles();
}

// An open editor still sends events while the view's base classes are torn down.
FlexGrid::~FlexGrid() { m_delegate->detachHost(); }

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

// ---- look

void FlexGrid::nameByTitles()
{
    if (!accessibleName().isEmpty() && accessibleName() != m_titlesName)
        return; // the page's own name stays
    QStringList titles;
    for (int col = 1; col < ColumnTotal(); ++col)
        if (!ColumnHidden(col) && !CellValue(0, col).isEmpty())
            titles << CellValue(0, col);
    m_titlesName = titles.isEmpty() ? tr("Grid") : tr("Grid: %1").arg(titles.join(QStringLiteral(", ")));
    setAccessibleName(m_titlesName);
}

void FlexGrid::updateRowHeight()
{
    const int height = fontMetrics().height() + 4;
    for (QHeaderView *header : {horizontalHeader(), verticalHeader()})
        header->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(height);
    horizontalHeader()->setFixedHeight(height);
}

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

void FlexGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateRowHeight();
        for (int col = 0; col < ColumnTotal(); ++col)
            applyColumnWidth(col);
    }
}
