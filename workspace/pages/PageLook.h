// What every page shares in how it looks and is walked with the keyboard.
#pragma once

#include <QList>
#include <QPalette>
#include <QSize>

class QColor;
class QLineEdit;
class QScrollArea;
class QWidget;

// The boxes' one palette, the same in edit and view mode: a disabled box
// keeps a dark text (at least 4.5:1 against its background) on the window's
// grey instead of the white of a box that can be typed in.
QPalette boxPalette(const QPalette &base);
// Gives each box the boxes' palette.
void useBoxPalette(const QList<QLineEdit *> &boxes);

// How far apart two colours read (WCAG contrast ratio, 1 to 21), and the
// least that ordinary text needs.
double contrastRatio(const QColor &a, const QColor &b);
inline constexpr double MinimumContrast = 4.5;

// Tab moves through `widgets` in this order. Moving a widget to another
// parent reorders its part of the chain: chain a page once it is in place.
void chainTabOrder(const QList<QWidget *> &widgets);

// From the page's corner to the far edges of its children, shown or not yet.
QSize roomOfChildren(const QWidget *page);

// `page` in a scroll area that shows scroll bars where the page does not fit.
// The area takes no focus; the control that does is scrolled into view.
QScrollArea *scrollable(QWidget *page);
