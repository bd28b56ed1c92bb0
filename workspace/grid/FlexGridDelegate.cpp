/*
 * Paints a cell in layers: background over the whole cell, text in the space the button leaves,
 * then picture, button and, last, the frame, so that nothing covers it. Painting, editor geometry
 * and the grid's click test share buttonRect, which keeps the drawn button and the area that
 * reacts the same. New editors and their key presses and focus losses go to the host. Once
 * detachHost has cleared the host, cells still paint, but without a frame or a sunken button, and
 * editor events take the base class's path.
 */
#include "FlexGridDelegate.h"

#include "FlexGridModel.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionButton>

#include <algorithm>

FlexGridDelegate::FlexGridDelegate(Host &host, const FlexGridModel &model, QWidget *view)
    : QStyledItemDelegate(view), m_host(&host), m_model(model), m_view(view)
{}

QRect FlexGridDelegate::buttonRect(const QRect &cell, const QString &text, const QFontMetrics &metrics)
{
    // For a cell at 0,0 sized 100 by 20 and a text 30 wide, the height is 18, the width 38 and the
    // left edge 99 - 38 = 61. A short text gets a square button, and a cell at most 2 wide yields
    // an invalid rectangle, which paint skips.
    const int height = cell.height() - 2;
    const int width = std::min(std::max(metrics.horizontalAdvance(text) + 8, height), cell.width() - 2);
    return {cell.right() - width, cell.top() + 1, width, height};
}

// The model counts the fixed column as 0, so view column 0 is model column 1.
QString FlexGridDelegate::buttonText(const QModelIndex &index) const { return m_model.buttonText(index.column() + 1); }

void FlexGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    // The picture goes where its own alignment says, the current cell gets
    // its frame below, and the button keeps the cell's right end.
    item.features &= ~QStyleOptionViewItem::HasDecoration;
    item.icon = {};
    item.state &= ~(QStyle::State_HasFocus | QStyle::State_Selected);
    const QString button = buttonText(index);
    const QRect buttonArea = button.isEmpty() ? QRect() : buttonRect(option.rect, button, option.fontMetrics);
    // Filled here because item.rect shrinks next; clearing the brush keeps the style from painting
    // it again.
    if (item.backgroundBrush.style() != Qt::NoBrush) {
        painter->fillRect(option.rect, item.backgroundBrush);
        item.backgroundBrush = Qt::NoBrush;
    }
    if (buttonArea.isValid())
        item.rect.setRight(buttonArea.left() - 1);
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, widget);

    const QPixmap image = index.data(Qt::DecorationRole).value<QPixmap>();
    if (!image.isNull()) {
        const auto align = Qt::Alignment(index.data(FlexGridModel::ImageAlignRole).toInt());
        const QRect place = QStyle::alignedRect(option.direction, align, image.deviceIndependentSize().toSize(),
                                                item.rect.adjusted(2, 1, -2, -1));
        painter->drawPixmap(place, image);
    }

    if (buttonArea.isValid()) {
        QStyleOptionButton face;
        // initFrom also copies the view's focus state, which is why it is cleared below.
        face.initFrom(m_view);
        face.rect = buttonArea;
        face.text = button;
        const bool held = m_host && m_host->buttonHeld(index);
        face.state |= held ? QStyle::State_Sunken : QStyle::State_Raised;
        face.state &= ~QStyle::State_HasFocus; // the cell's frame shows the focus, not every button
        style->drawControl(QStyle::CE_PushButton, &face, painter, widget);
    }

    const Host::Frame look = m_host ? m_host->cellFrame(index) : Host::Frame::None;
    if (look != Host::Frame::None) {
        const QColor frame = look == Host::Frame::Focused ? option.palette.color(QPalette::Highlight)
                                                          : option.palette.color(QPalette::Mid);
        painter->save();
        painter->setPen(QPen(frame, 2));
        painter->setBrush(Qt::NoBrush);
        // Half of the 2-wide pen falls on each side of the line, so the inset of 1 keeps the frame
        // out of neighbouring cells.
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
}

QWidget *FlexGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                        const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (auto *line = qobject_cast<QLineEdit *>(editor))
        line->setAlignment(Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()));
    if (m_host)
        m_host->editorOpened(editor, index);
    return editor;
}

void FlexGridDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                            const QModelIndex &index) const
{
    QStyledItemDelegate::updateEditorGeometry(editor, option, index);
    const QString button = buttonText(index);
    if (!button.isEmpty()) {
        QRect area = editor->geometry();
        // Only the right edge moves: with a button starting at 61 the editor ends at 60.
        area.setRight(buttonRect(option.rect, button, option.fontMetrics).left() - 1);
        editor->setGeometry(area);
    }
}

bool FlexGridDelegate::eventFilter(QObject *object, QEvent *event)
{
    // The host owns the edit: keys that end it and the loss of focus go there.
    auto *editor = qobject_cast<QWidget *>(object);
    // Either answer bypasses the base class, which would itself commit or close the editor on Tab,
    // Enter, Escape or focus loss.
    if (m_host && editor && (event->type() == QEvent::KeyPress || event->type() == QEvent::FocusOut))
        return m_host->editorEvent(editor, event);
    return QStyledItemDelegate::eventFilter(object, event);
}
