#include "WindowPlace.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace {

const QString GeometryKey = QStringLiteral("Window/geometry");

} // namespace

namespace WindowPlace {

bool restore(QWidget &window)
{
    const QByteArray geometry =
        QSettings(QStringLiteral("invoices"), QStringLiteral("invoices")).value(GeometryKey).toByteArray();
    if (geometry.isEmpty() || !window.restoreGeometry(geometry))
        return false;
    // A place on a screen that is gone: start as a new window does.
    for (const QScreen *screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(window.frameGeometry()))
            return true;
    return false;
}

void save(const QWidget &window)
{
    QSettings(QStringLiteral("invoices"), QStringLiteral("invoices")).setValue(GeometryKey, window.saveGeometry());
}

} // namespace WindowPlace
