#include "frmSearch.h"

#include "ControlFace.h"
#include "DesignFont.h"
#include "PageBar.h"
#include "SearchEngine.h"
#include "SearchGrid.h"
#include "Store.h"
#include "ValueText.h"
#include "seekpane/src/Twips.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace seekpane {

namespace {

// Design places in twips: left, top, width, height.
constexpr double FieldLabelLeft = 360, FieldLabelWidth = 2400, FieldLabelHeight = 195;
constexpr double FieldBoxLeft = 3000, FieldBoxWidth = 4455, FieldBoxHeight = 285;
constexpr double FieldTemplateTop = 360, KeyFieldStep = 300;
constexpr double GridLeft = 120;
constexpr double ScrollBarFromRight = 500, ScrollBarWidth = 255;
constexpr int ScrollMaximum = 10000;

RecordAccess &target() { return *store().state.SearchTarget; }

void clearCallersBuffer()
{
    target().Clear();
    target().Refresh();
}

void setIndex(QWidget *widget, int index) { widget->setProperty("Index", index); }

} // namespace

frmSearch::frmSearch()
{
    setObjectName("frmSearch");
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setWindowTitle("Search");
    setWindowIcon(QIcon(controlPicture(32)));
    setFont(designFont());

    auto *menuBar = new QMenuBar(this);
    mnuExit = menuBar->addAction("E&xit");
    mnuExit->setObjectName("mnuExit");
    mnuExit->setShortcut(QKeySequence(Qt::Key_Escape)); // Esc leaves as Alt+X does
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    m_surface = new QWidget(this);
    m_surface->installEventFilter(this); // paints the back colour
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_surface);

    Label1 = new QLabel("Search By:", m_surface);
    Label1->setObjectName("Label1");
    Label1->move(twips::toPixels(1920), twips::toPixels(240));
    Label1->adjustSize();

    cbo1 = new QComboBox(m_surface);
    cbo1->setObjectName("cbo1");
    cbo1->setAccessibleName("Search By");
    Label1->setBuddy(cbo1);
    cbo1->setGeometry(twips::rect(3000, 240, 4455, 315));
    // A click into it removes the key-field boxes; Tab passes through it and
    // leaves them, they go only when another key is chosen.
    cbo1->setFocusPolicy(Qt::StrongFocus);
    cbo1->installEventFilter(this);
    connect(cbo1, &QComboBox::activated, this, [this] { handle([this] { cbo1_Click(); }); });

    auto *labelTemplate = new QLabel(m_surface);
    labelTemplate->setObjectName("lblField");
    labelTemplate->setAlignment(Qt::AlignRight | Qt::AlignTop);
    labelTemplate->setGeometry(twips::rect(FieldLabelLeft, FieldTemplateTop, FieldLabelWidth, FieldLabelHeight));
    labelTemplate->hide();
    setIndex(labelTemplate, 0);
    lblField.append(labelTemplate);
    auto *boxTemplate = new QLineEdit(m_surface);
    boxTemplate->setObjectName("txtSearch");
    boxTemplate->setGeometry(twips::rect(FieldBoxLeft, FieldTemplateTop, FieldBoxWidth, FieldBoxHeight));
    boxTemplate->hide();
    setIndex(boxTemplate, 0);
    txtSearch.append(boxTemplate);

    grdSearch = new SearchGrid(m_surface);
    grdSearch->setGeometry(twips::rect(GridLeft, 840, 5175, 2535));
    grdSearch->setAccessibleName("Search results");
    grdSearch->installEventFilter(this); // Enter chooses the current row
    connect(grdSearch, &QTableWidget::cellDoubleClicked, this,
            [this](int row) { handle([this, row] { grdSearch_DblClick(row + 1); }); });

    vS = new PageBar(m_surface);
    vS->setObjectName("vS");
    vS->setAccessibleName("Result pages");
    vS->setFocusPolicy(Qt::StrongFocus); // its arrow and page keys page as its arrows do
    vS->setGeometry(twips::rect(5400, 840, ScrollBarWidth, 2535));
    vS->setRange(0, ScrollMaximum);
    vS->setSingleStep(1);
    vS->setPageStep(2);
    // Without tracking, a dragged thumb reports sliderMoved while it moves
    // and one value change when it is released.
    vS->setTracking(false);
    connect(vS, &QScrollBar::valueChanged, this, [this](int value) { handle([this, value] { vS_Change(value); }); });
    connect(vS, &QScrollBar::sliderMoved, this, [this](int value) { handle([this, value] { vS_Scroll(value); }); });
    connect(vS, &QScrollBar::sliderReleased, this, [this] {
        // Released where it was: no value change follows, yet the thumb moved the file.
        if (m_thumbMoved && vS->sliderPosition() == vS->value())
            handle([this] { vS_Change(vS->value()); });
    });

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    Timer1->setSingleShot(true);
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (m_telling)
            Timer1->start(); // the search waits until the message is answered
        else
            handle([this] { Timer1_Timer(); });
    });

    // Tab reads as the eye does: the key, its boxes (added later), the results, the pages.
    setTabOrder(cbo1, grdSearch);
    setTabOrder(grdSearch, vS);

    SetSize(7455, 3015);
    SetPlace(6600, 1980);
}

double frmSearch::Width() const { return twips::fromPixels(m_pixelSize.width()); }
double frmSearch::Height() const { return twips::fromPixels(m_pixelSize.height()); }

void frmSearch::SetSize(double width, double height)
{
    m_pixelSize = QSize(std::max(twips::toPixels(width), 1), std::max(twips::toPixels(height), 1));
    setFixedSize(m_pixelSize - m_frameSize);
}

void frmSearch::fitFrame()
{
    // The frame is known once the window is shown: the inside gives way to it.
    const QSize frame = frameGeometry().size() - size();
    if (frame == m_frameSize || !frame.isValid())
        return;
    m_frameSize = frame;
    setFixedSize((m_pixelSize - m_frameSize).expandedTo(QSize(1, 1)));
}

void frmSearch::SetPlace(double left, double top) { move(twips::toPixels(left), twips::toPixels(top)); }

void frmSearch::SetBackColor(qint32 rgb)
{
    // Values beyond 24 bits name system colours: the window keeps its own.
    // Painted rather than set in the palette, which the grid would inherit.
    m_backColor = rgb & 0xFF000000 ? QColor() : QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
    m_surface->update();
}

double frmSearch::keyFieldTop(int index) const { return FieldTemplateTop + index * KeyFieldStep; }

void frmSearch::addKeyField(int index, const QString &caption)
{
    auto *label = new QLabel(caption, m_surface);
    label->setObjectName("lblField");
    label->setAlignment(lblField[0]->alignment());
    label->setGeometry(twips::rect(FieldLabelLeft, keyFieldTop(index), FieldLabelWidth, FieldLabelHeight));
    setIndex(label, index);
    auto *box = new QLineEdit(m_surface);
    box->setObjectName("txtSearch");
    box->setGeometry(twips::rect(FieldBoxLeft, keyFieldTop(index), FieldBoxWidth, FieldBoxHeight));
    setIndex(box, index);
    box->setAccessibleName(caption.trimmed());
    label->setBuddy(box);
    setTabOrder(index > 1 ? txtSearch.last() : static_cast<QWidget *>(cbo1), box);
    setTabOrder(box, grdSearch);
    box->installEventFilter(this);
    connect(box, &QLineEdit::textChanged, this, &frmSearch::txtSearch_Change);
    connect(box, &QLineEdit::returnPressed, this, [this] { handle([this] { subRefreshGridWithData(); }); });
    label->show();
    box->show();
    lblField.append(label);
    txtSearch.append(box);
}

void frmSearch::removeKeyFields()
{
    while (txtSearch.size() > 1) {
        delete txtSearch.takeLast();
        delete lblField.takeLast();
    }
}

void frmSearch::focusFirstKeyField()
{
    if (txtSearch.size() > 1)
        txtSearch[1]->setFocus();
}

void frmSearch::SetGridTop(double top) { m_gridTop = top; }

void frmSearch::SetGridWidth(double width)
{
    m_gridWidth = width;
    SetGridHeight(m_gridHeight);
}

void frmSearch::SetGridHeight(double height)
{
    m_gridHeight = height;
    // However low the window, the grid keeps room for its header and one row.
    const double frame = twips::fromPixels(2 * grdSearch->frameWidth());
    const double shown = std::max(height, 2 * grdSearch->RowHeight0() + frame);
    grdSearch->setGeometry(twips::rect(GridLeft, m_gridTop, std::max(m_gridWidth, 0.0), shown));
    vS->setGeometry(twips::rect(Width() - ScrollBarFromRight, m_gridTop, ScrollBarWidth, shown));
}

void frmSearch::showPlace(bool endReached)
{
    int value = qint16(target().Percentage());
    // The bar rests at its bottom only when the page reached the end, and
    // never at its top, so that its arrows can always page on.
    if (!endReached)
        value = std::min(value, ScrollMaximum - 1);
    value = std::max(value, 1);
    FlagScope updating(store().state.ScrollUpdating);
    vS->setValue(value);
}

void frmSearch::showWindow()
{
    show();
    fitFrame();
    raise();
    activateWindow();
}

int frmSearch::pageRecords() const
{
    return std::clamp<int>(store().state.PageRows, 2, engine::MaxPageRecords + 1) - 1;
}

bool frmSearch::pageIsEmpty() const { return grdSearch->Rows() < 2; }

bool frmSearch::fetchRow(int row)
{
    target().SetPosition(store().state.RowPositions[size_t(row)]);
    target().GetDirect();
    if (target().Status() == 0)
        return true;
    // The record was deleted meanwhile: paging from elsewhere would show rows
    // that do not belong to their positions.
    tell(engine::statusMessage(target().Status()));
    return false;
}

void frmSearch::subRefreshGridWithData()
{
    SearchState &state = store().state;
    engine::subSearch(*this, state.ActiveFieldList);
    state.LastScrollValue = qint16(vS->value());
    clearCallersBuffer();
}

bool frmSearch::stepBack(int steps)
{
    for (int i = 0; i < steps; ++i) {
        target().GetPrevious();
        if (target().Status() != 0)
            return target().Status() == engine::StatusEndOfFile;
    }
    return false;
}

void frmSearch::showLastPage()
{
    // A search that found nothing searched past the last key: its nearest
    // records end the key's order. An empty file leaves the page empty.
    target().GetLast();
    if (target().Status() != 0) {
        if (target().Status() != engine::StatusEndOfFile)
            tell(engine::statusMessage(target().Status()));
        return;
    }
    stepBack(pageRecords() - 1);
    engine::subSearch(*this, store().state.ActiveFieldList);
    clearCallersBuffer();
}

void frmSearch::subMoveNext()
{
    SearchState &state = store().state;
    const bool fromThumb = std::exchange(m_thumbMoved, false);
    FlagScope paging(state.Paging);
    if (pageIsEmpty() && !fromThumb) {
        showLastPage();
        return;
    }
    // A dragged thumb left its record as the last row's, row 0 on an empty page.
    if (!fetchRow(grdSearch->Rows() - 1))
        return;
    // Pages overlap by one row; a page of one record moves on by one.
    if (pageRecords() == 1 && !fromThumb)
        target().GetNext();
    engine::subSearch(*this, state.ActiveFieldList);
    clearCallersBuffer();
}

void frmSearch::subMovePrevious()
{
    SearchState &state = store().state;
    m_thumbMoved = false;
    FlagScope paging(state.Paging);
    if (pageIsEmpty()) {
        showLastPage();
        return;
    }
    if (!fetchRow(1))
        return;
    // Back so that the new page ends on the old first row (overlapping by
    // one row as forward pages do), stopping at the start of the key's order.
    const bool atStart = stepBack(std::max(pageRecords() - 1, 1));
    engine::subSearch(*this, state.ActiveFieldList);
    if (atStart) {
        FlagScope updating(state.ScrollUpdating);
        vS->setValue(1);
    }
    clearCallersBuffer();
}

void frmSearch::cbo1_GotFocus()
{
    clearCallersBuffer();
    removeKeyFields();
}

void frmSearch::cbo1_Click()
{
    if (store().state.Loading)
        return;
    engine::subBuildKeyFields(*this);
    const int key = int(leadingNumber(cbo1->currentText()));
    target().SetKeyNumber(key);
    target().SetIndexNumber(key);
    target().GetFirst();
    focusFirstKeyField();
}

void frmSearch::grdSearch_DblClick(int row)
{
    target().SetPosition(store().state.RowPositions[size_t(row)]);
    target().GetDirect();
    store().state.ChosenPosition = store().state.RowPositions[size_t(row)];
    close();
}

void frmSearch::txtSearch_Change()
{
    // A running timer keeps running; an interval of 0 never fires.
    if (store().properties.AutoSearch && Timer1->interval() > 0 && !Timer1->isActive())
        Timer1->start();
}

void frmSearch::Timer1_Timer()
{
    subRefreshGridWithData();
    Timer1->stop();
}

void frmSearch::vS_Change(int value)
{
    SearchState &state = store().state;
    if (state.ScrollUpdating)
        return;
    if (value > state.LastScrollValue)
        subMoveNext();
    else
        subMovePrevious();
    state.LastScrollValue = qint16(vS->value());
}

void frmSearch::vS_Scroll(int value)
{
    SearchState &state = store().state;
    if (state.ScrollUpdating)
        return;
    target().SetPercentage(qint16(value));
    state.LastScrollValue = qint16(value - 1);
    if (target().Status() == 0) {
        state.RowPositions[size_t(grdSearch->Rows() - 1)] = target().Position();
        m_thumbMoved = true;
    }
}

bool frmSearch::owns(const QWidget *window) const
{
    for (const QWidget *w = window; w; w = w->parentWidget())
        if (w == this)
            return true;
    return false;
}

void frmSearch::closeUnlessActive()
{
    // Any other window closes it, another program's too (no window of the
    // application is active then); not its own message box, whose handler
    // is still running, nor the key list's drop-down.
    if (isActiveWindow() || QApplication::activePopupWidget() || owns(QApplication::activeWindow())
        || owns(QApplication::activeModalWidget()))
        return;
    close();
}

void frmSearch::handle(const std::function<void()> &handler)
{
    // A closed window waiting for deletion no longer acts; the search state
    // may already belong to a newer window. Behind its own message (a box
    // runs an event loop) it does not act either, or each page would open
    // another box behind it.
    if (!isVisible() || m_telling)
        return;
    // A handler run by another (the bar a page sets) belongs to its action.
    const bool inner = std::exchange(m_acting, true);
    if (!inner)
        m_told = false;
    try {
        handler();
    } catch (const std::exception &error) {
        tell(QString::fromUtf8(error.what()), "Error");
    }
    m_acting = inner;
}

void frmSearch::tell(const QString &text, const QString &title)
{
    // A held arrow would page again every 50 ms, and fail and tell again.
    vS->stopRepeating();
    if (std::exchange(m_told, true))
        return;
    FlagScope telling(m_telling);
    showMessage(this, text, title);
}

bool frmSearch::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        QTimer::singleShot(0, this, &frmSearch::closeUnlessActive);
    else if (event->type() == QEvent::Move)
        fitFrame();
    return QWidget::event(event);
}

bool frmSearch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_surface && event->type() == QEvent::Paint && m_backColor.isValid()) {
        QPainter(m_surface).fillRect(m_surface->rect(), m_backColor);
        return false;
    }
    if (watched == grdSearch && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grdSearch->currentRow() >= 0) {
            const int row = grdSearch->currentRow() + 1;
            handle([this, row] { grdSearch_DblClick(row); });
            return true;
        }
    }
    if (event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool byTab = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (watched == cbo1 && !byTab && reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            handle([this] { cbo1_GotFocus(); });
        else if (watched == grdSearch && grdSearch->currentRow() < 0 && grdSearch->rowCount() > 0)
            grdSearch->setCurrentCell(0, 0); // a row for Enter to choose, as soon as the grid is reached
        else if (auto *box = qobject_cast<QLineEdit *>(watched))
            box->selectAll();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace seekpane
