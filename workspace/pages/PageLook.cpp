#include "PageLook.h"

#include <QApplication>
#include <QColor>
#include <QLineEdit>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>

#include <cmath>

namespace {

// Relative luminance of an sRGB colour.
double luminance(const QColor &color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

} // namespace

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette boxPalette(const QPalette &base)
{
    QPalette palette = base;
    // The window's colour says "not editable"; the text is an editable box's,
    // a quarter of the way towards the background, or the editable box's own
    // where that would read too faintly.
    const QColor background = base.color(QPalette::Active, QPalette::Window);
    const QColor text = base.color(QPalette::Active, QPalette::Text);
    const auto mix = [](double a, double b) { return a + (b - a) * 0.25; };
    QColor softer = QColor::fromRgbF(float(mix(text.redF(), background.redF())),
                                     float(mix(text.greenF(), background.greenF())),
                                     float(mix(text.blueF(), background.blueF())));
    if (contrastRatio(softer, background) < MinimumContrast)
        softer = text;
    palette.setColor(QPalette::Disabled, QPalette::Base, background);
    palette.setColor(QPalette::Disabled, QPalette::Text, softer);
    return palette;
}

void useBoxPalette(const QList<QLineEdit *> &boxes)
{
    for (QLineEdit *box : boxes)
        box->setPalette(boxPalette(box->palette()));
}

void chainTabOrder(const QList<QWidget *> &widgets)
{
    for (int i = 1; i < widgets.size(); ++i)
        QWidget::setTabOrder(widgets.at(i - 1), widgets.at(i));
}

QScrollArea *scrollable(QWidget *page)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    // The area shows nothing of its own, so Tab passes it by; keys the focused
    // control leaves unused (Page Up, Page Down) still scroll it.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidget(page);
    // Whatever brings the focus into the page (Tab from the page tabs, the
    // program) brings the control into view; a click leaves the page where
    // the user holds it.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area, page](QWidget *, QWidget *now) {
        if (now && page->isAncestorOf(now) && QGuiApplication::mouseButtons() == Qt::NoButton)
            area->ensureWidgetVisible(now);
        // A page whose controls are all disabled (view mode) gets the focus
        // itself when it comes up; its tab is where a reader can say where
        // the user is, and where the keys go on from.
        if (now == area)
            for (QWidget *above = area->parentWidget(); above; above = above->parentWidget())
                if (auto *tabs = qobject_cast<QTabWidget *>(above)) {
                    tabs->tabBar()->setFocus();
                    break;
                }
    });
    return area;
}

QSize roomOfChildren(const QWidget *page)
{
    QRect children;
    for (const QWidget *child : page->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        children |= child->geometry();
    return {children.right() + 1, children.bottom() + 1};
}
